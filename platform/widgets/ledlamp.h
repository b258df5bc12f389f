#pragma once
#include <QWidget>

namespace platform {

// A round indicator lamp, off or on. A lamp of type Out changes what it shows at each click; a
// lamp of type In does nothing when clicked.
class LedLamp : public QWidget {
    Q_OBJECT
public:
    enum class Type { In, Out };
    explicit LedLamp(Type type = Type::In, QWidget *parent = nullptr);

    Type type() const { return m_type; }
    bool isOn() const { return m_on; }
    void setOn(bool on);
    QSize sizeHint() const override { return {16, 16}; }

Q_SIGNALS:
    void changed(bool on);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;

private:
    Type m_type;
    bool m_on = false;
};

} // namespace platform
