// The front desk or the workstation as a real process on a shared practice, for the tests that run
// both programs side by side. Their real windows are created offscreen and driven by their commands.
//   frontdesk_worker ALIASES FOLDER secretary|workstation newfiles N
//       makes N new files through the window's new-file command and validation; prints each number
//   frontdesk_worker ALIASES FOLDER secretary|workstation hold NUMBER
//       types into that file's profession, says "LOCKED", waits for a line, then validates
//   frontdesk_worker ALIASES FOLDER secretary|workstation type NUMBER
//       types into that file's profession and prints the first message shown (on one line), or "OK"
//   frontdesk_worker ALIASES FOLDER workstation clinical NUMBER consultation|acuity|glasses|lenses TEXT
//       opens that clinical window on the file from the main window, types TEXT at the end of its
//       memo, closes the window (which stores it) and prints "SAVED"
#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <QTextStream>
#include <QThread>
#include <iostream>
#include <string>

#include "platform/widgets/dbcontrols.h"
#include "platform/widgets/dialogs.h"
#include "platform/system/environment.h"
#include "platform/widgets/guard.h"
#include "platform/store/engine.h"
#include "platform/store/table.h"
#include "secretary/kavio.h"
#include "secretary/startup.h"
#include "shared/tedbedit.h"
#include "workstation/refraction/acuite.h"
#include "workstation/clinical/consultation.h"
#include "workstation/common/forms.h"
#include "workstation/main/kavio.h"
#include "workstation/refraction/lentilles.h"
#include "workstation/main/startup.h"
#include "workstation/refraction/verres.h"

namespace {

// What both main windows offer to the worker.
struct Window {
    QWidget *window = nullptr;
    store::Table *donnees = nullptr;
    TEDBEdit *nom = nullptr;
    TEDBEdit *prenom = nullptr;
    TEDBEdit *annee = nullptr;
    TEDBEdit *profession = nullptr;
    std::function<void()> newFile;
    std::function<void()> validate;
};

bool run(const std::function<void()> &step)
{
    return platform::guarded(step);
}

// The clinical window opened on the main window's file, as the doctor opens it: TEXT typed at the
// end of its memo, then the window closed.
int typeInClinicalWindow(TKavio &k, const QString &number, const QString &kind, const QString &text)
{
    k.activateWindow();
    if (!QTest::qWaitForWindowActive(&k))
        return 4;
    kavio::Forms &f = kavio::forms();
    platform::DbMemo *memo = nullptr;
    if (kind == QLatin1String("consultation")) {
        k.BitBtn7Click();
        memo = f.consultation->consul;
    } else if (kind == QLatin1String("acuity")) {
        k.BitBtn8Click();
        memo = f.acuite->avodtgche;
    } else if (kind == QLatin1String("glasses")) {
        k.BitBtn9Click();
        memo = f.Verres->atcd;
    } else if (kind == QLatin1String("lenses")) {
        k.BitBtn11Click();
        memo = f.lentilles->presc;
    } else {
        return 2;
    }
    QWidget *window = memo->window();
    if (!QTest::qWaitForWindowActive(window))
        return 4;
    // The activation steps bind the file's row.
    if (!QTest::qWaitFor([&] {
            return memo->table()->isActive() && memo->table()->asString(QStringLiteral("N°Dossier")) == number;
        }))
        return 5;
    memo->setFocus();
    memo->moveCursor(QTextCursor::End);
    QTest::keyClicks(memo, text);
    window->close();
    QTextStream(stdout) << (memo->table()->isEditing() ? "NOT SAVED" : "SAVED") << '\n';
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() < 6)
        return 2;
    store::Engine::instance().setAliasesFile(args[1]);
    platform::setProgramFolder(args[2]);
    platform::setWindowsFolder(args[2]);
    platform::SettingsKey::setFolder(args[2]);
    platform::Launcher::setRecording(true);
    platform::ScriptedDialogs dialogs; // every question answered by its default (Yes), every message OK

    std::unique_ptr<secretary::Secretariat> desk;
    std::unique_ptr<kavio::Workstation> station;
    Window w;
    if (args[3] == QLatin1String("secretary")) {
        desk = std::make_unique<secretary::Secretariat>();
        desk->setSplashMilliseconds(0);
        desk->create();
        secretary::TKavio *k = desk->mainWindow();
        w = {k, k->Table1, k->EditNom, k->EditPrnom, k->EditAnne, k->EditProfession,
             [k, &dialogs] { dialogs.answer(platform::mrYes); k->SpeedButton7Click(); },
             [k] { k->SpeedButton40Click(); }};
    } else {
        station = std::make_unique<kavio::Workstation>();
        station->create();
        TKavio *k = station->mainWindow();
        w = {k, k->Table1, k->EditNom, k->EditPrnom, k->EditAnne, k->EditProfession,
             [k] { k->registerCommands()->newFile(); }, [k] { k->BitBtn4Click(); }};
    }
    w.window->show();
    QTextStream out(stdout);
    const QString mode = args[4];
    const int value = args[5].toInt();
    const QString tag = args[3].left(3).toUpper();

    if (mode == QLatin1String("newfiles")) {
        for (int i = 0; i < value; ++i) {
            // A command refused by the engine (the counter held by the other program) is tried again,
            // as the person at the desk would.
            while (!run(w.newFile) || !w.donnees->isEditing())
                QThread::usleep(500);
            const QString number = w.donnees->asString(QStringLiteral("N°Dossier"));
            w.donnees->setAsString(QStringLiteral("Nom"), tag);
            w.donnees->setAsString(QStringLiteral("Prénom"), QStringLiteral("P") + number);
            w.donnees->setAsString(QStringLiteral("Année"), QStringLiteral("1970"));
            while (!run(w.validate))
                QThread::usleep(500);
            out << number << '\n';
            out.flush();
        }
        return 0;
    }

    if (!w.donnees->locate(QStringLiteral("N°Dossier"), value))
        return 3;
    if (mode == QLatin1String("clinical") && station && args.size() >= 8)
        return typeInClinicalWindow(*station->mainWindow(), args[5], args[6], args[7]);
    w.profession->setFocus();
    QTest::keyClicks(w.profession, tag);
    if (mode == QLatin1String("hold")) {
        out << (w.donnees->isEditing() ? "LOCKED" : "NOT LOCKED") << '\n';
        out.flush();
        std::string line;
        std::getline(std::cin, line);
        run(w.validate);
        out << "POSTED\n";
        out.flush();
        return 0;
    }
    const QStringList errors = dialogs.errors();
    // The first message, on one line.
    out << (errors.isEmpty() ? QStringLiteral("OK") : QString(errors.first()).replace(u'\n', u' ')) << '\n';
    out.flush();
    return 0;
}
