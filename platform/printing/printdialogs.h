#pragma once

class QPrinter;
class QWidget;

namespace platform {

class ScriptedDialogs;

// The system's printer set-up and print dialogs, which the printer opens (printer.h). They are
// the dialogs interface's (platform/widgets/dialogs.h) only ones on Qt's printing, and live here, beside
// the printer, so that the widgets below need no printing.
class PrintDialogs {
public:
    virtual ~PrintDialogs() = default;

    // The system's printer set-up dialog on the given printer; the choices are made on it when the
    // dialog is accepted. Returns true when accepted.
    virtual bool printerSetup(QPrinter *printer, QWidget *parent = nullptr) = 0;
    // The system's print dialog ("Imprimer") on the given printer, before a document is printed;
    // the choices are made on it when the dialog is accepted. Returns true when accepted.
    virtual bool printDialog(QPrinter *printer, QWidget *parent = nullptr) = 0;
    // The print dialog with page numbers: pages minPage to maxPage allowed, *fromPage to *toPage
    // proposed and, when accepted, the chosen range. Returns true when accepted.
    virtual bool printDialog(QPrinter *printer, int minPage, int maxPage, int *fromPage, int *toPage,
                             QWidget *parent = nullptr)
        = 0;

    // The print dialogs that go with the installed dialogs (Dialogs::current()): while a
    // ScriptedDialogs is installed, scripted ones that record and answer through it, otherwise
    // the real ones. Valid until the next call.
    static PrintDialogs &current();
};

// The real print dialogs, in French.
class QtPrintDialogs : public PrintDialogs {
public:
    bool printerSetup(QPrinter *printer, QWidget *parent) override;
    bool printDialog(QPrinter *printer, QWidget *parent) override;
    bool printDialog(QPrinter *printer, int minPage, int maxPage, int *fromPage, int *toPage, QWidget *parent) override;
};

// The print dialogs of a ScriptedDialogs: recorded in its list among the other dialogs, in the
// order shown, and answered from its script.
class ScriptedPrintDialogs : public PrintDialogs {
public:
    explicit ScriptedPrintDialogs(ScriptedDialogs &dialogs) : m_dialogs(dialogs) {}

    // Recorded as "printerSetup"; answered mrOk (accepted) or mrCancel from the script.
    bool printerSetup(QPrinter *printer, QWidget *parent) override;
    // Recorded as "printDialog"; answered like the printer set-up.
    bool printDialog(QPrinter *printer, QWidget *parent) override;
    // Recorded as "printDialog" with the proposed range as its detail ("1-3"); answered like the
    // set-up dialog, the range left as proposed.
    bool printDialog(QPrinter *printer, int minPage, int maxPage, int *fromPage, int *toPage, QWidget *parent) override;

private:
    ScriptedDialogs &m_dialogs;
};

} // namespace platform
