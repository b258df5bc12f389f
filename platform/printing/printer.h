#pragma once
#include <QList>
#include <QPoint>
#include <QSize>
#include <QString>
#include <memory>

#include "canvas.h"
#include "recordingcanvas.h"

class QPrinter;
class QTemporaryFile;
class QWidget;

namespace platform {

class PainterCanvas;

// A document printed while the printer records (tests).
struct RecordedJob {
    QString title;
    QList<CanvasItem> items;
    QStringList texts() const;
};

// The program's one printer: a printer of the system (CUPS) or, when the system has none, a PDF
// file, whose name the person is told once it is written. Every print and the printer set-up
// command share it. Its resolution and page layout are set explicitly, so that a device unit means
// the same on every printer. Each printed document is its own job: BeginDoc, drawing on the canvas,
// EndDoc.
// On a system printer a document counts as printed only when the spooler took it: BeginDoc first
// asks the queue whether it takes jobs (a queue that refuses them, is stopped or cannot be reached
// throws before anything is drawn); the document is drawn into a file of its own and EndDoc hands
// it to the queue itself, throwing unless the spooler answered with a new job.
// A printer that existed and is gone is a failed print, not "no printer": while the printer writes
// PDF files that nobody chose, a document meant for a queue (the one printed to last on this
// server or chosen in the set-up, kept for the user by every program, or the system's configured
// default destination) goes to that queue when its server knows it again, and is otherwise not
// printed; PDF files are for a machine that has no printer at all, or for the person who chose them.
class Printer {
public:
    static Printer &instance();
    ~Printer();

    static constexpr int kDefaultResolution = 300;

    QPrinter &qprinter();
    int resolution() const { return m_resolution; }
    void setResolution(int dpi);

    bool isPdf() const;
    // The system printer's name, or "PDF".
    QString printerName() const;
    // Where PDF documents go: a chosen file, or a new file per document in the documents folder.
    QString pdfFolder() const;
    void setPdfFolder(const QString &folder);
    QString lastOutputFile() const { return m_lastOutput; }

    // The printable area in device units.
    int pageWidth() const;
    int pageHeight() const;
    // The whole sheet in device units, and where the printable area starts on it.
    QSize physicalPageSize() const;
    QPoint physicalOffset() const;
    bool landscape() const;
    void setLandscape(bool landscape);

    // Starts a document; throws platform::Error when the printer cannot start one or its queue
    // does not take jobs.
    Canvas &beginDoc(const QString &title = QString());
    Canvas &canvas();
    bool printing() const { return m_canvas != nullptr; }
    void newPage();
    // Ends the document; throws platform::Error when the printer reports an error, the spooler did
    // not create the job, or the PDF file was not written.
    void endDoc();
    // Drops the document being drawn (nothing is printed).
    void abort();

    // The system's printer set-up dialog ("Confi&gurer l'imprimante"); the printer and settings
    // chosen there become this printer's. Returns true when the dialog was accepted.
    bool setup(QWidget *parent = nullptr);
    // The system's print dialog before a document: the printer and settings chosen there become
    // this printer's, as with the set-up. Returns true when the dialog was accepted.
    bool choose(QWidget *parent = nullptr);
    // The print dialog with page numbers (minPage to maxPage allowed, *fromPage to *toPage proposed,
    // the chosen range returned); its printer choices are taken as in the set-up dialog.
    bool printDialog(int minPage, int maxPage, int *fromPage, int *toPage, QWidget *parent = nullptr);

    // Tests: while recording, documents are kept instead of printed.
    static void setRecording(bool on);
    static bool recording();
    static QList<RecordedJob> &recordedJobs();
    // Tests: the CUPS server (a local socket or a host) the program asks in place of the
    // system's; the printer is chosen again from it: its default queue, or PDF files when it has
    // none (an unreachable server has none).
    static void useCupsServer(const QString &server);

private:
    Printer();
    void applyLayout();
    bool runDialog(bool print, QWidget *parent);
    void takeChoices(bool wasPdf, const QString &outputBefore);
    // Before a dialog: the file name it proposes; returns the printer's file name until then.
    QString proposeOutputFile();
    QString nextPdfFile(const QString &title) const;
    void findMeantQueue();
    void checkQueue() const;
    void submitJob();
    void dropJobFile();

    std::unique_ptr<QPrinter> m_printer;
    int m_resolution = kDefaultResolution;
    QString m_pdfFolder;
    QString m_chosenFile; // a PDF file named in the set-up dialog
    bool m_pdfChosen = false; // PDF output chosen in the set-up or print dialog
    QString m_lastOutput;
    QString m_title;
    std::unique_ptr<Canvas> m_canvas;
    std::unique_ptr<QTemporaryFile> m_jobFile; // the document drawn for the queue
};

// The program's printer.
inline Printer &printer()
{
    return Printer::instance();
}

} // namespace platform
