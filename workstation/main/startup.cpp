/*
 * Builds the workstation program: runWorkstation makes the QApplication, a Workstation creates
 * every window hidden while a splash shows, and run() shows the main window and runs the event
 * loop. create() fills the shared forms() registry and also keeps each window in m_windows in
 * creation order. The destructor deletes the windows last-first and then resets the registry. The
 * hooks let the caller act before any window exists, supply the lock dialog, and act before the
 * first show. create() must come before run(), since run() takes the main window from forms().
 */
#include "workstation/main/startup.h"

#include <QApplication>
#include <QDialog>

#include "workstation/refraction/acuite.h"
#include "workstation/common/acuitearch.h"
#include "workstation/messaging/ajout.h"
#include "workstation/common/artwork.h"
#include "workstation/clinical/atcds.h"
#include "workstation/common/listeditor.h"
#include "workstation/clinical/consultation.h"
#include "workstation/clinical/cornee.h"
#include "workstation/main/courrier.h"
#include "workstation/clinical/dirscan.h"
#include "workstation/common/forms.h"
#include "workstation/common/imprime.h"
#include "workstation/refraction/lentilles.h"
#include "workstation/settings/marges.h"
#include "workstation/messaging/messageeditor.h"
#include "workstation/settings/ordonnance.h"
#include "workstation/settings/paramessage.h"
#include "platform/widgets/dialogs.h"
#include "platform/system/environment.h"
#include "workstation/prescription/presc.h"
#include "shared/apropos.h"
#include "shared/logo.h"
#include "shared/rechercher.h"
#include "workstation/clinical/traitement.h"
#include "workstation/settings/ttttexte.h"
#include "workstation/refraction/verres.h"

namespace kavio {

Workstation::Workstation(StartupHooks hooks) : m_hooks(std::move(hooks)) {}

Workstation::~Workstation()
{
    // Later windows may rely on earlier ones: destroy them in the reverse order.
    while (!m_windows.isEmpty())
        delete m_windows.takeLast();
    // The registry is reset only after the windows are deleted, so no field of forms() is left
    // pointing at a freed window.
    forms() = Forms();
}

TKavio *Workstation::mainWindow() const
{
    // Read from the shared registry, so this reflects whatever create() stored there.
    return forms().Kavio;
}

void Workstation::create()
{
    // beforeWindows runs ahead of the locale, the wait cursor and the splash, so whatever it
    // clears is gone before any window is built.
    if (m_hooks.beforeWindows)
        m_hooks.beforeWindows();
    platform::useFrenchLocale();
    QApplication::setOverrideCursor(Qt::WaitCursor);
    {
        // The splash lives only in this block and is destroyed when the block ends, before the
        // normal pointer comes back.
        TLogo logo(ProductVariant::workstation());
        logo.showNow();
        m_splashShown = true;

        // The title of the program's messages (never Qt's display name, which window managers
        // would add to every caption).
        platform::Dialogs::setApplicationTitle(QStringLiteral("Kavio 2007"));
        QApplication::setWindowIcon(QIcon(artwork::animationFrame(0)));

        // The clinical windows list the practice's own tools in their "&Utilitaires" menu.
        setUtilitiesFiller(fillUtilitiesMenu);

        Forms &f = forms();
        // Each window is recorded in m_windows and returned, so one assignment fills both the
        // registry and the list. The order here is the reverse of the destructor's.
        auto add = [this](auto *window) {
            m_windows << window;
            return window;
        };
        // The main window is made first and gets no parent. Every later window takes it as parent.
        f.Kavio = add(new TKavio(m_hooks.main));
        TKavio *main = f.Kavio;
        f.consultation = add(new Tconsultation(main));
        f.acuite = add(new Tacuite(main));
        f.Verres = add(new TVerres(main));
        f.presc = add(new Tpresc(main));
        f.lentilles = add(new Tlentilles(main));
        f.atcds = add(new Tatcds(main));
        f.Traitement = add(new TTraitement(main));
        f.Courrier = add(new TCourrier(main));
        f.Cornee = add(new TCornee(main));
        f.ttttexte = add(new Tttttexte(main));
        f.acuitearch = add(new Tacuitearch(main));
        f.betablocants = add(new Tbetablocants(main));
        f.ordonnance = add(new Tordonnance(main));
        f.Rechercher = add(new TRechercher(TRechercher::Variant::Workstation, main));
        f.Marges = add(new TMarges(main));
        f.Imprime = add(new TImprime(main));
        f.apropos = add(new Tapropos(ProductVariant::workstation(), main));
        f.frmMessageEditor = add(new TfrmMessageEditor(main));
        f.paramessage = add(new Tparamessage(main));
        f.ajout = add(new Tajout(main));
        // A missing hook, or one that returns null, yields a plain empty dialog named
        // "motdepasse", so f.motdepasse is never null after create().
        QWidget *lock = m_hooks.createLock ? m_hooks.createLock(*main) : nullptr;
        if (!lock) {
            lock = new QDialog(main);
            lock->setObjectName(QStringLiteral("motdepasse"));
        }
        // The lock is the 22nd window: with the 21 added above, this matches kWindowCount.
        f.motdepasse = add(lock);
        // The windows that follow the current patient exist now.
        main->joinPatientWindows();

        logo.hide();
        m_splashShown = false;
    }
    QApplication::restoreOverrideCursor();
}

int Workstation::run()
{
    TKavio *main = mainWindow();
    // Queued, so quit takes effect after the closed signal's other handlers return. With
    // quit-on-last-window turned off, only the main window's closing ends the loop.
    QObject::connect(main, &TKavio::closed, qApp, &QCoreApplication::quit, Qt::QueuedConnection);
    if (m_hooks.beforeFirstShow)
        m_hooks.beforeFirstShow(*main);
    main->show();
    return QApplication::exec();
}

int runWorkstation(int argc, char **argv, StartupHooks hooks)
{
    QApplication app(argc, argv);
    // Hidden windows and dialogs closing must not end the program; run() ties quitting to the main
    // window instead.
    app.setQuitOnLastWindowClosed(false);
    // Declared after app, so it is destroyed first and deletes its windows while the QApplication
    // still exists.
    Workstation workstation(std::move(hooks));
    workstation.create();
    return workstation.run();
}

} // namespace kavio
