// The register on a 100,000-patient practice: one keystroke of the search dialog's incremental
// search (from the typed key to the highlighted row painted in its grid) and a move to the next
// file with everything the main window shows refreshed; beside each, the bare store operation it
// rests on, in the same run.
#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QVBoxLayout>
#include <benchmark/benchmark.h>

#include "platform/dbcontrols.h"
#include "platform/dialogs.h"
#include "platform/ledlamp.h"
#include "platform/store/catalogue.h"
#include "platform/store/driver.h"
#include "platform/store/engine.h"
#include "platform/store/sortkey.h"
#include "platform/store/table.h"
#include "shared/rechercher.h"
#include "shared/tedbedit.h"
#include "tools/installer.h"
#include "workstation/register_commands.h"

#include "patients.h"

namespace {

using benchdata::firstName;
using benchdata::surname;

constexpr int kPatients = 100000;
const QString kOrder = QStringLiteral("NomPrénom;Nom;Prénom;N°Dossier");
const QString kNo = QStringLiteral("N°Dossier");
QTemporaryDir *g_dir = nullptr;



// The register, and a row in each of the four clinical tables and the history table for every
// patient.
void makePractice()
{
    g_dir = new QTemporaryDir;
    install::Options o;
    o.dataFolder = g_dir->path();
    install::installPractice(o);
    store::Engine::instance().setAliasesFile(g_dir->filePath(QStringLiteral("aliases.ini")));
    benchdata::fillPractice(kPatients);
}

// The search texts a user types, one character at a time.
QStringList searchNames()
{
    QStringList names;
    for (int k = 1; k <= 64; ++k) {
        const int i = k * 7919 % kPatients + 1;
        names << surname(i) + u' ' + firstName(i).left(2);
    }
    return names;
}

// Walks the names one character at a time: the text after each keystroke.
class Typist {
public:
    Typist() : m_names(searchNames()) {}
    // The next keystroke: the character typed, and whether it starts a new name (it then
    // replaces the whole text).
    std::pair<QChar, bool> next()
    {
        const QString &name = m_names[m_name];
        const QChar c = name[m_pos];
        const bool first = m_pos == 0;
        if (++m_pos == name.size()) {
            m_pos = 0;
            m_name = (m_name + 1) % m_names.size();
        }
        return {c, first};
    }
    QString textAfter(QChar c, bool first)
    {
        m_text = first ? QString(c) : m_text + c;
        return m_text;
    }

private:
    QStringList m_names;
    int m_name = 0;
    int m_pos = 0;
    QString m_text;
};

void typeKey(QWidget *w, QChar c)
{
    const int key = c.unicode() < 128 ? int(c.toUpper().unicode()) : int(Qt::Key_unknown);
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, QString(c));
    QApplication::sendEvent(w, &press);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, QString(c));
    QApplication::sendEvent(w, &release);
}

// ---------------------------------------------------------------- one keystroke of the search

void Register_SearchKeystroke(benchmark::State &state)
{
    platform::ScriptedDialogs dialogs;
    TRechercher dialog;
    dialog.show();
    QApplication::processEvents();
    dialog.Recherche->setFocus();
    Typist typist;
    for (auto _ : state) {
        const auto [c, first] = typist.next();
        if (first)
            dialog.Recherche->selectAll();
        typeKey(dialog.Recherche, c);       // the search runs on the text change
        QCoreApplication::sendPostedEvents(); // the grid reads the rows around the highlighted one
        dialog.DBGrid1->viewport()->repaint();
    }
    if (!dialogs.errors().isEmpty())
        state.SkipWithError(dialogs.errors().first().toStdString().c_str());
    state.counters["rows shown"] = dialog.DBGrid1->rowCount();
}

// The store's part of it: refresh the cursor and seek the nearest compound name.
void Store_RefreshNearest(benchmark::State &state)
{
    store::Table t(QStringLiteral("kavio"), QStringLiteral("Donnees.DB"));
    t.setIndexFieldNames(kOrder);
    t.open();
    t.setIndexFieldNames(QStringLiteral("Nomprénom"));
    Typist typist;
    for (auto _ : state) {
        const auto [c, first] = typist.next();
        const QString text = typist.textAfter(c, first);
        t.refresh();
        t.findNearest({text});
        benchmark::DoNotOptimize(t.rowId());
    }
}

// ---------------------------------------------------------------- next file with its details

// The main window's register: the identity controls, the four clinical memos, the insurance
// group, the hidden history memos and the lamps, all following the register through the commands.
struct Window {
    store::Table donnees{QStringLiteral("kavio"), QStringLiteral("donnees.db")};
    store::Table numero{QStringLiteral("kavio"), QStringLiteral("NUMERO.DB")};
    store::Table consult{QStringLiteral("Kavio"), QStringLiteral("Consult.db")};
    store::Table acuite{QStringLiteral("Kavio"), QStringLiteral("Acuite.db")};
    store::Table lentille{QStringLiteral("Kavio"), QStringLiteral("Lentille.db")};
    store::Table verres{QStringLiteral("Kavio"), QStringLiteral("Verres.db")};
    store::Table am{QStringLiteral("Kavio"), QStringLiteral("am.db")};
    store::Table ante{QStringLiteral("Kavio"), QStringLiteral("Ante.db")};
    store::Table table2{QStringLiteral("Kavio"), QStringLiteral("Ante.db")};
    QWidget panel;
    platform::LedLamp led1{platform::LedLamp::Type::In}, led2{platform::LedLamp::Type::Out};
    std::unique_ptr<kavio::RegisterCommands> commands;
    QString age;

    Window()
    {
        donnees.setIndexFieldNames(kOrder);
        donnees.open();
        auto *box = new QVBoxLayout(&panel);
        for (store::Table *detail : {&consult, &acuite, &lentille, &verres, &am, &ante}) {
            detail->setIndexFieldNames(kNo);
            detail->setMasterSource(&donnees);
            detail->open();
        }
        const QList<std::pair<store::Table *, QString>> memos{{&consult, QStringLiteral("Consultation")},
                                                              {&acuite, QStringLiteral("Avodtgche")},
                                                              {&lentille, QStringLiteral("Lentilles")},
                                                              {&verres, QStringLiteral("Antécédents verres")},
                                                              {&ante, QStringLiteral("Antécédents médicaux")},
                                                              {&ante, QStringLiteral("Antécédents ophtalmo")}};
        for (const auto &[table, field] : memos) {
            auto *m = new platform::DbMemo(table, field);
            m->setReadOnly(true);
            box->addWidget(m);
        }
        box->addWidget(new platform::DbRadioGroup(&am, QStringLiteral("Type d'AM"), kavio::insuranceTypes()));
        box->addWidget(new platform::DbRadioGroup(&donnees, QStringLiteral("Sexe"),
                                                  {QStringLiteral("Masculin"), QStringLiteral("Feminin")}, 2));
        for (const char *field : {"Nom", "Prénom", "Jour", "Mois", "Téléphone", "Profession", "Medecin traitant", "SS"})
            box->addWidget(new TEDBEdit(&donnees, QString::fromUtf8(field)));
        auto *year = new TEDBEdit(&donnees, QStringLiteral("Année"));
        QObject::connect(year, &QLineEdit::textChanged, [this](const QString &text) {
            age = kavio::ageText(text, QDate(2026, 3, 6)).value_or(age);
        });
        box->addWidget(year);
        box->addWidget(new platform::DbMemo(&donnees, QStringLiteral("Adresse")));
        box->addWidget(new platform::DbEdit(&donnees, QStringLiteral("NomPrénom")));
        auto *number = new platform::DbEdit(&donnees, kNo);
        QObject::connect(number, &QLineEdit::textChanged, [this](const QString &text) {
            led1.setOn(false);
            led2.setOn(false);
            const kavio::HistoryLamps lamps = kavio::readHistoryLamps(table2, text);
            led1.setOn(lamps.medical);
            led2.setOn(lamps.ophthalmic);
        });
        box->addWidget(number);
        commands = std::make_unique<kavio::RegisterCommands>(&donnees, &numero, nullptr);
        panel.show();
        QApplication::processEvents();
    }
};

void Register_NextFileWithDetails(benchmark::State &state)
{
    platform::ScriptedDialogs dialogs;
    Window w;
    w.donnees.findNearest({QStringLiteral("M")});
    for (auto _ : state) {
        w.commands->nextFile();
        if (w.donnees.eof())
            w.donnees.first();
    }
    if (!dialogs.errors().isEmpty())
        state.SkipWithError(dialogs.errors().first().toStdString().c_str());
}

// The store's part: the register's move alone, without details or controls.
void Store_Next(benchmark::State &state)
{
    store::Table t(QStringLiteral("kavio"), QStringLiteral("donnees.db"));
    t.setIndexFieldNames(kOrder);
    t.open();
    t.findNearest({QStringLiteral("M")});
    for (auto _ : state) {
        t.next();
        if (t.eof())
            t.first();
    }
}

// The same with the refresh that the command does first.
void Store_RefreshNext(benchmark::State &state)
{
    benchdata::storeRefreshMove(state, true);
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    makePractice();
    benchmark::RegisterBenchmark("Register/SearchKeystroke", Register_SearchKeystroke)->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("Store/RefreshNearest", Store_RefreshNearest)->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("Register/NextFileWithDetails", Register_NextFileWithDetails)
        ->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("Store/Next", Store_Next)->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("Store/RefreshNext", Store_RefreshNext)->Unit(benchmark::kMicrosecond);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    store::Engine::instance().reset();
    delete g_dir;
    return 0;
}
