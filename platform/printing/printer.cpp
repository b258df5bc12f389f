#include "printer.h"

#include <QApplication>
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
#include <QTextStream>
#include <cups/cups.h>
#include <vector>

#include "platform/widgets/dialogs.h"
#include "platform/system/environment.h"
#include "platform/store/errors.h"
#include "paintercanvas.h"
#include "printdialogs.h"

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

// Whether the CUPS server knows the queue now (an unreachable server knows none).
bool queueAnswers(const QString &printer)
{
    const QueueName queue = queueName(printer);
    cups_dest_t *dest = cupsGetNamedDest(CUPS_HTTP_DEFAULT, queue.name.constData(),
                                         queue.instance.isEmpty() ? nullptr : queue.instance.constData());
    if (!dest)
        return false;
    cupsFreeDests(1, dest);
    return true;
}

QString goneMessage(const QString &printer)
{
    return QStringLiteral("L'imprimante %1 est introuvable ou le service d'impression ne répond pas : "
                          "le document n'a pas été imprimé")
        .arg(printer);
}

// The queue the program printed to last, or chose in the printer set-up, kept for the user by
// every program: the key "Kavio Impression" holds it with the server it was on. Compared with the
// server asked now, the system's own local server counts as one whether its socket is there or not
// (a stopped server has none, and the client then names it "localhost").
const QString kMemoryKey = QStringLiteral("Kavio Impression");
const QString kMemoryQueue = QStringLiteral("Imprimante");
const QString kMemoryServer = QStringLiteral("Serveur");

QString serverAskedNow()
{
    const QString server = QString::fromLocal8Bit(cupsServer());
    if (server == QLatin1String("/run/cups/cups.sock") || server == QLatin1String("/var/run/cups/cups.sock"))
        return QStringLiteral("localhost");
    return server;
}

QString rememberedQueue()
{
    const SettingsKey key(kMemoryKey);
    if (!key.exists() || key.read(kMemoryServer) != serverAskedNow())
        return QString();
    return key.read(kMemoryQueue);
}

void rememberQueue(const QString &printer)
{
    SettingsKey key(kMemoryKey);
    const QString server = serverAskedNow();
    if (key.exists() && key.read(kMemoryQueue) == printer && key.read(kMemoryServer) == server)
        return;
    key.write(kMemoryServer, server);
    key.write(kMemoryQueue, printer);
}

void forgetQueue()
{
    SettingsKey key(kMemoryKey);
    if (key.exists() && key.hasValue(kMemoryQueue))
        key.remove(kMemoryQueue);
}

// The default destination the user's CUPS client configuration names ("Default" in lpoptions),
// the user's own file before the system's.
QString lpoptionsDefault()
{
    for (const QString &file :
         {QDir::homePath() + QStringLiteral("/.cups/lpoptions"), QStringLiteral("/etc/cups/lpoptions")}) {
        QFile f(file);
        if (!f.open(QIODevice::ReadOnly | QIODevice::Text))
            continue;
        QString found;
        QTextStream in(&f);
        while (!in.atEnd()) {
            const QStringList words = in.readLine().simplified().split(u' ', Qt::SkipEmptyParts);
            if (words.size() >= 2 && words[0].compare(QLatin1String("Default"), Qt::CaseInsensitive) == 0)
                found = words[1];
        }
        if (!found.isEmpty())
            return found;
    }
    return QString();
}

// The queue a document is meant for while the printer writes PDF files without the person having
// chosen them: the queue printed to before on this server (or chosen in the set-up), else the
// system's configured default destination. Empty on a machine that never had a printer.
QString meantQueue()
{
    QString queue = rememberedQueue();
    if (queue.isEmpty())
        queue = QString::fromLocal8Bit(cupsGetDefault2(CUPS_HTTP_DEFAULT)); // LPDEST, PRINTER, the server's
    if (queue.isEmpty())
        queue = lpoptionsDefault();
    return queue;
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
        g_instance->m_pdfChosen = false;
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
    if (isPdf() && !m_pdfChosen && m_chosenFile.isEmpty())
        findMeantQueue();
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
        rememberQueue(printerName());
    } else if (isPdf()) {
        const QString file = QDir::toNativeSeparators(m_lastOutput);
        const QFileInfo written(m_lastOutput);
        if (!written.exists() || written.size() == 0)
            throw Error(QStringLiteral("Le fichier %1 n'a pas pu être écrit").arg(file));
        // Nothing went to paper: the person is told where the document is.
        const QString told = m_pdfChosen || !m_chosenFile.isEmpty()
                                 ? QStringLiteral("Le document a été enregistré dans le fichier %1").arg(file)
                                 : QStringLiteral("Aucune imprimante n'est disponible : le document a été enregistré "
                                                  "dans le fichier %1")
                                       .arg(file);
        Dialogs::current().messageDlg(told, MsgType::Information, {mrOk}, mrOk, QApplication::activeWindow());
    }
}

// The printer writes PDF files because the system named no printer when it was chosen. On a
// machine that never had one that is what it is for; but a queue the program printed to before,
// chose in the set-up or that the system names as its default, is not given up for a file: it is
// taken again when its server knows it now, and otherwise the document is not printed.
void Printer::findMeantQueue()
{
    const QString queue = meantQueue();
    if (queue.isEmpty())
        return;
    if (!queueAnswers(queue))
        throw Error(goneMessage(queue));
    m_printer->setPrinterName(queue);
    if (isPdf())
        throw Error(goneMessage(queue));
    applyLayout();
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
        throw Error(goneMessage(name));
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
    PrintDialogs &dialogs = PrintDialogs::current();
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
    if (!PrintDialogs::current().printDialog(m_printer.get(), minPage, maxPage, fromPage, toPage, parent)) {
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
        // PDF files are the person's choice now, not a printer given up.
        m_pdfChosen = true;
        forgetQueue();
    } else {
        m_chosenFile.clear();
        m_pdfChosen = false;
        rememberQueue(printerName());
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
