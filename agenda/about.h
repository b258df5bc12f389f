#pragma once
#include <QDialog>

namespace agenda {

// "A propos d'Agenda": the program's name, version, notice and the machine's memory.
class TAboutBox : public QDialog {
    Q_OBJECT
public:
    explicit TAboutBox(QWidget *parent = nullptr);
    static void showModal(QWidget *parent);
    // Total and available memory of the machine, in kilobytes (0 when unknown).
    static qint64 totalMemoryKb();
    static qint64 availableMemoryKb();
};

} // namespace agenda
