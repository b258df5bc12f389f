#include "printer.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPageLayout>
#include <QPageSize>
#include <QPrintEngine>
#include <QPrinter>
#include <QScopeGuard>
#include <QStandardPaths>
#include <QTemporaryFile>
#include <cups/cups.h>
#include <vector>

#include "platform/dialogs.h"
#include "platform/environment.h"
#include "platform/errors.h"
#include "paintercanvas.h"

namespace platform {

namespace {
bool g_recording = false;
Printer *g_instance = nullptr;

// The print engine's CUPS options chosen in the print dialog (name, value, name, value...).
constexpr auto kCupsOptions = QPrintEngine::PrintEnginePropertyKey(0xfe00);

// A queue name and its instance ("name/instance").
struct QueueName {
    QByteArray name;
    QByteArray instance;
};
QueueName queueName(const QString &printer)
{
    const qsizetype slash = printer.indexOf(u'/');
    if (slash < 0)
        return {printer.toLocal8Bit(), {}};
    return {printer.left(slash).toLocal8Bit(), printer.mid(slash + 1).toLocal8Bit()};
}
} // namespace

QStringList RecordedJob::texts() const
{
    QStringList out;
    for (const CanvasItem &item : items)
        if (item.kind == CanvasItem::Text)
            out << item.text;
    return out;
}

Printer &Printer::instance()
{
    static Printer printer;
    return printer;
}

Printer::Printer() : m_printer(std::make_unique<QPrinter>(QPrinter::HighResolution))
{
    // Without a printer of the system, Qt chooses PDF output.
    applyLayout();
    g_instance = this;
}

Printer::~Printer()
{
    g_instance = nullptr;
}

void Printer::useCupsServer(const QString &server)
{
    qputenv("CUPS_SERVER", server.toLocal8Bit());
    cupsSetServer(server.toLocal8Bit().constData());
    if (g_instance && !g_instance->m_canvas) {
        g_instance->m_printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
        g_instance->m_chosenFile.clear();
        g_instance->applyLayout();
    }
}

void Printer::applyLayout()
{
    m_printer->setResolution(m_resolution);
    if (isPdf()) {
        m_printer->setFullPage(false);
        m_printer->setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(0, 0, 0, 0),
                                             QPageLayout::Millimeter));
    }
}

QPrinter &Printer::qprinter()
{
    return *m_printer;
}

void Printer::setResolution(int dpi)
{
    m_resolution = dpi;
    m_printer->setResolution(dpi);
}

bool Printer::isPdf() const
{
    return m_printer->outputFormat() == QPrinter::PdfFormat;
}

QString Printer::printerName() const
{
    return isPdf() ? QStringLiteral("PDF") : m_printer->printerName();
}

QString Printer::pdfFolder() const
{
    if (!m_pdfFolder.isEmpty())
        return m_pdfFolder;
    return QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation) + QStringLiteral("/Kavio");
}

void Printer::setPdfFolder(const QString &folder)
{
    m_pdfFolder = folder;
}

int Printer::pageWidth() const
{
    return m_printer->pageLayout().paintRectPixels(m_resolution).width();
}

int Printer::pageHeight() const
{
    return m_printer->pageLayout().paintRectPixels(m_resolution).height();
}

QSize Printer::physicalPageSize() const
{
    return m_printer->pageLayout().fullRectPixels(m_resolution).size();
}

QPoint Printer::physicalOffset() const
{
    return m_printer->pageLayout().paintRectPixels(m_resolution).topLeft();
}

bool Printer::landscape() const
{
    return m_printer->pageLayout().orientation() == QPageLayout::Landscape;
}

void Printer::setLandscape(bool landscape)
{
    m_printer->setPageOrientation(landscape ? QPageLayout::Landscape : QPageLayout::Portrait);
}

QString Printer::nextPdfFile(const QString &title) const
{
    QString base = title.isEmpty() ? QStringLiteral("Impression") : title;
    for (QChar &c : base)
        if (c == u'/' || c == u'\\' || c == u':' || c == u'*' || c == u'?' || c == u'"' || c == u'<' || c == u'>' ||
            c == u'|')
            c = u'_';
    const QString stamp = platform::now().toString(QStringLiteral("yyyyMMdd-HHmmss"));
    QDir dir(pdfFolder());
    QString path = dir.filePath(QStringLiteral("%1 %2.pdf").arg(base, stamp));
    for (int n = 2; QFileInfo::exists(path); ++n)
        path = dir.filePath(QStringLiteral("%1 %2 (%3).pdf").arg(base, stamp).arg(n));
    return path;
}

Canvas &Printer::beginDoc(const QString &title)
{
    if (m_canvas)
        throw Error(QStringLiteral("Impression déjà en cours"));
    m_title = title;
    const QSize page(pageWidth(), pageHeight());
    if (g_recording) {
        m_canvas = std::make_unique<RecordingCanvas>(m_resolution, page);
        return *m_canvas;
    }
    m_printer->setDocName(title);
    QString pdfFile;
    if (!isPdf()) {
        checkQueue();
        // Drawn into a file of its own (a name without ".pdf" keeps the printer's format and
        // layout), which endDoc hands to the queue.
        m_jobFile = std::make_unique<QTemporaryFile>(QDir::temp().filePath(QStringLiteral("kavio-impression-XXXXXX.job")));
        if (!m_jobFile->open()) {
            m_jobFile.reset();
            throw Error(QStringLiteral("L'impression n'a pas pu commencer sur l'imprimante %1").arg(printerName()));
        }
        m_jobFile->close();
        m_printer->setOutputFileName(m_jobFile->fileName());
    } else {
        const QString file = m_chosenFile.isEmpty() ? nextPdfFile(title) : m_chosenFile;
        const QString folder = QFileInfo(file).absolutePath();
        // The documents' folder holds patients' prints: its owner's only, found so or not. A folder
        // named in the set-up dialog is the user's own and is only made when it is missing.
        if (m_chosenFile.isEmpty() || !QFileInfo::exists(folder))
            ownerOnlyFolder(folder);
        QFile::remove(file); // what is found there after the job is this document
        // Made the owner's only before the printer writes into it (the printer keeps the mode of
        // the file it finds).
        QFile pdf(file);
        if (pdf.open(QIODevice::WriteOnly, QFileDevice::ReadOwner | QFileDevice::WriteOwner)) {
            pdf.close();
            pdfFile = file;
        }
        QFile::setPermissions(file, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        m_printer->setOutputFileName(file);
        m_lastOutput = file;
    }
    m_printer->setResolution(m_resolution);
    auto canvas = std::make_unique<PainterCanvas>(m_printer.get(), m_resolution, page);
    if (!canvas->isActive()) {
        canvas.reset();
        dropJobFile();
        if (!pdfFile.isEmpty())
            QFile::remove(pdfFile); // the empty file made for it
        throw Error(QStringLiteral("L'impression n'a pas pu commencer sur l'imprimante %1").arg(printerName()));
    }
    m_canvas = std::move(canvas);
    return *m_canvas;
}

Canvas &Printer::canvas()
{
    if (!m_canvas)
        throw Error(QStringLiteral("L'imprimante n'imprime pas"));
    return *m_canvas;
}

void Printer::newPage()
{
    canvas().newPage();
}

void Printer::endDoc()
{
    if (!m_canvas)
        return;
    if (auto *recording = dynamic_cast<RecordingCanvas *>(m_canvas.get())) {
        recordedJobs() << RecordedJob{m_title, recording->items};
        m_canvas.reset();
        return;
    }
    if (auto *painter = dynamic_cast<PainterCanvas *>(m_canvas.get()))
        painter->end();
    m_canvas.reset();
    auto dropFile = qScopeGuard([this] { dropJobFile(); });
    if (m_printer->printerState() == QPrinter::Error)
        throw Error(QStringLiteral("L'imprimante %1 est en erreur : le document n'a pas été imprimé").arg(printerName()));
    if (m_jobFile) {
        submitJob();
    } else if (isPdf()) {
        const QFileInfo written(m_lastOutput);
        if (!written.exists() || written.size() == 0)
            throw Error(QStringLiteral("Le fichier %1 n'a pas pu être écrit").arg(QDir::toNativeSeparators(m_lastOutput)));
    }
}

void Printer::abort()
{
    if (!m_canvas)
        return;
    if (!dynamic_cast<RecordingCanvas *>(m_canvas.get()))
        m_printer->abort();
    m_canvas.reset();
    dropJobFile();
}

// Asks the queue, before anything is drawn, whether it takes jobs now.
void Printer::checkQueue() const
{
    const QString name = printerName();
    const QueueName queue = queueName(name);
    cups_dest_t *dest = cupsGetNamedDest(CUPS_HTTP_DEFAULT, queue.name.constData(),
                                         queue.instance.isEmpty() ? nullptr : queue.instance.constData());
    if (!dest)
        throw Error(QStringLiteral("L'imprimante %1 est introuvable ou le service d'impression ne répond pas : "
                                   "le document n'a pas été imprimé")
                        .arg(name));
    const QByteArray accepting = cupsGetOption("printer-is-accepting-jobs", dest->num_options, dest->options);
    const QByteArray state = cupsGetOption("printer-state", dest->num_options, dest->options);
    cupsFreeDests(1, dest);
    if (accepting == "false")
        throw Error(QStringLiteral("L'imprimante %1 refuse les impressions : le document n'a pas été imprimé").arg(name));
    if (state == QByteArray::number(IPP_PSTATE_STOPPED))
        throw Error(QStringLiteral("L'imprimante %1 est arrêtée : le document n'a pas été imprimé").arg(name));
}

// Hands the drawn document to the queue with the choices of the print dialog, as Qt would, and
// checks that the spooler created the job.
void Printer::submitJob()
{
    if (QFileInfo(m_jobFile->fileName()).size() == 0)
        throw Error(QStringLiteral("L'imprimante %1 est en erreur : le document n'a pas été imprimé").arg(printerName()));
    std::vector<std::pair<QByteArray, QByteArray>> options;
    const QPageLayout layout = m_printer->pageLayout();
    options.emplace_back("media", layout.pageSize().key().toLocal8Bit());
    const int copies = m_printer->copyCount();
    if (copies > 1) {
        options.emplace_back("copies", QByteArray::number(copies));
        if (m_printer->collateCopies())
            options.emplace_back("Collate", "True");
    }
    switch (m_printer->duplex()) {
    case QPrinter::DuplexNone:
        options.emplace_back("sides", "one-sided");
        break;
    case QPrinter::DuplexAuto:
        options.emplace_back("sides", layout.orientation() == QPageLayout::Portrait ? "two-sided-long-edge"
                                                                                   : "two-sided-short-edge");
        break;
    case QPrinter::DuplexLongSide:
        options.emplace_back("sides", "two-sided-long-edge");
        break;
    case QPrinter::DuplexShortSide:
        options.emplace_back("sides", "two-sided-short-edge");
        break;
    }
    if (layout.orientation() == QPageLayout::Landscape)
        options.emplace_back("landscape", "");
    const QStringList chosen = m_printer->printEngine()->property(kCupsOptions).toStringList();
    for (qsizetype i = 0; i + 1 < chosen.size(); i += 2)
        options.emplace_back(chosen[i].toLocal8Bit(), chosen[i + 1].toLocal8Bit());
    std::vector<cups_option_t> cupsOptions;
    for (auto &option : options)
        cupsOptions.push_back({option.first.data(), option.second.data()});

    const QString name = printerName();
    const QueueName queue = queueName(name);
    const int job = cupsPrintFile2(CUPS_HTTP_DEFAULT, queue.name.constData(),
                                   QFile::encodeName(m_jobFile->fileName()).constData(), m_title.toUtf8().constData(),
                                   int(cupsOptions.size()), cupsOptions.data());
    if (job <= 0)
        throw Error(QStringLiteral("L'imprimante %1 n'a pas pris le document (%2) : il n'a pas été imprimé")
                        .arg(name, QString::fromUtf8(cupsLastErrorString())));
}

// Forgets the file drawn for the queue; the printer's next documents go to the queue again.
void Printer::dropJobFile()
{
    if (!m_jobFile)
        return;
    m_printer->setOutputFileName(QString());
    m_jobFile.reset();
}

bool Printer::setup(QWidget *parent)
{
    return runDialog(false, parent);
}

bool Printer::choose(QWidget *parent)
{
    return runDialog(true, parent);
}

bool Printer::runDialog(bool print, QWidget *parent)
{
    const bool wasPdf = isPdf();
    const QString kept = proposeOutputFile();
    const QString before = m_printer->outputFileName();
    Dialogs &dialogs = Dialogs::current();
    if (!(print ? dialogs.printDialog(m_printer.get(), parent) : dialogs.printerSetup(m_printer.get(), parent))) {
        m_printer->setOutputFileName(kept);
        return false;
    }
    takeChoices(wasPdf, before);
    return true;
}

bool Printer::printDialog(int minPage, int maxPage, int *fromPage, int *toPage, QWidget *parent)
{
    const bool wasPdf = isPdf();
    const QString kept = proposeOutputFile();
    const QString before = m_printer->outputFileName();
    if (!Dialogs::current().printDialog(m_printer.get(), minPage, maxPage, fromPage, toPage, parent)) {
        m_printer->setOutputFileName(kept);
        return false;
    }
    takeChoices(wasPdf, before);
    return true;
}

QString Printer::proposeOutputFile()
{
    const QString kept = m_printer->outputFileName();
    // The PDF printer's file is still the document printed last, which the next document does
    // not replace: the dialog shows the name a next document would get, so that confirming it
    // asks nothing about overwriting the last one.
    if (isPdf() && m_chosenFile.isEmpty())
        m_printer->setOutputFileName(nextPdfFile(m_title));
    return kept;
}

void Printer::takeChoices(bool wasPdf, const QString &before)
{
    if (isPdf()) {
        // A file named in the dialog receives the following documents.
        const QString chosen = m_printer->outputFileName();
        if (!chosen.isEmpty() && (chosen != before || !wasPdf))
            m_chosenFile = chosen;
    } else {
        m_chosenFile.clear();
    }
    m_printer->setResolution(m_resolution);
}

void Printer::setRecording(bool on)
{
    g_recording = on;
    recordedJobs().clear();
}

bool Printer::recording()
{
    return g_recording;
}

QList<RecordedJob> &Printer::recordedJobs()
{
    static QList<RecordedJob> jobs;
    return jobs;
}

} // namespace platform
