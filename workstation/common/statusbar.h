#pragma once
#include <QList>
#include <QStatusBar>
#include <QStringList>

class QLabel;

// A status bar of fixed-width panels with centred text; the last panel takes the rest of the width.
// A panel the bar's width cannot hold is not shown (a narrow window shows its first panels whole),
// and a text longer than its panel is shown shortened in the middle, whole in its tooltip.
class PanelStatusBar : public QStatusBar {
    Q_OBJECT
public:
    explicit PanelStatusBar(const QList<int> &widths, QWidget *parent = nullptr);

    int panelCount() const { return m_panels.size(); }
    // The whole text, however the panel shows it.
    QString panelText(int index) const;
    void setPanelText(int index, const QString &text);
    QLabel *panel(int index) const { return m_panels.value(index); }

protected:
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void fitPanels();
    void showText(int index);

    QList<QLabel *> m_panels;
    QList<int> m_widths;
    QStringList m_texts;
    QList<bool> m_hiddenForWidth;
    bool m_unshown = false; // texts set while the bar was out of sight, not yet on their panels
};
