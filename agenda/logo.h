#pragma once
#include <QLabel>

namespace agenda {

// The splash window shown while the agenda starts: one picture, borderless, centred.
class TLogo : public QLabel {
    Q_OBJECT
public:
    explicit TLogo(QWidget *parent = nullptr);
};

} // namespace agenda
