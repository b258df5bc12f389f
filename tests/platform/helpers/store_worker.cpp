// A second program on the same practice, for the tests that need real processes side by side.
//   store_worker ALIASES newfiles N    takes N new file numbers and inserts a register row for each
//   store_worker ALIASES nextnumber    takes one new file number: reads the counter, says "READY" and
//                                      waits for a line on its input before it writes; then says the
//                                      number it got
//   store_worker ALIASES hold NUMBER [FIELD VALUE]
//                                      edits that register row, puts VALUE in FIELD (Profession:
//                                      HELD), says "LOCKED" and waits for a line on its input:
//                                      "post" posts, anything else cancels
//   store_worker ALIASES edit NUMBER   tries to edit that row, says "OK" or the engine's text
//   store_worker ALIASES sql STATEMENT...
//                                      runs the statements in turn on the practice's connection
//                                      ("WAIT" says "WAITING" and waits for a line); says "DONE"
//   store_worker ALIASES write FILE    opens a write transaction on that SQLite file, says "WRITING"
//                                      and holds it until a line comes on its input
#include <QCoreApplication>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTextStream>
#include <QThread>
#include <cstdio>
#include <iostream>
#include <string>

#include "platform/store/errors.h"
#include "platform/store/engine.h"
#include "platform/store/table.h"

namespace {
const QString kNo = QStringLiteral("N°Dossier");

int newFiles(int count)
{
    store::Table numero(QStringLiteral("kavio"), QStringLiteral("NUMERO.DB"));
    store::Table donnees(QStringLiteral("kavio"), QStringLiteral("donnees.db"));
    donnees.setIndexFieldNames(QStringLiteral("NomPrénom;Nom;Prénom;N°Dossier"));
    donnees.open();
    QTextStream out(stdout);
    for (int i = 0; i < count; ++i) {
        double number = 0;
        for (;;) {
            try {
                numero.close();
                numero.open();
                numero.edit();
                numero.setAsFloat(kNo, numero.asFloat(kNo) + 1);
                numero.post();
                number = numero.asFloat(kNo);
                break;
            } catch (const store::LockError &) {
                numero.cancel();
                QThread::usleep(200);
            }
        }
        donnees.insert();
        donnees.setAsString(QStringLiteral("Nom"), QStringLiteral("WORKER"));
        donnees.setAsString(QStringLiteral("Prénom"), QStringLiteral("P%1").arg(QCoreApplication::applicationPid()));
        donnees.setAsString(QStringLiteral("NomPrénom"), QStringLiteral("WORKER P"));
        donnees.setAsFloat(kNo, number);
        donnees.setAsFloat(QStringLiteral("Année"), 1970);
        donnees.post();
        out << static_cast<qint64>(number) << '\n';
        out.flush();
    }
    return 0;
}

int nextNumber()
{
    store::Table numero(QStringLiteral("kavio"), QStringLiteral("NUMERO.DB"));
    numero.open();
    QTextStream out(stdout);
    bool waited = false;
    // Between the read of the counter and its write: every program has read the same value.
    numero.addUpdateRecordStep(&numero, [&] {
        if (waited)
            return;
        waited = true;
        out << "READY\n";
        out.flush();
        std::string line;
        std::getline(std::cin, line);
    });
    for (;;) {
        try {
            numero.edit();
            numero.setAsFloat(kNo, numero.asFloat(kNo) + 1);
            numero.post();
            break;
        } catch (const store::LockError &) {
            numero.cancel();
            QThread::usleep(200);
            numero.close();
            numero.open();
        }
    }
    out << static_cast<qint64>(numero.asFloat(kNo)) << '\n';
    return 0;
}
} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() < (args.value(2) == QLatin1String("nextnumber") ? 3 : 4))
        return 2;
    store::Engine::instance().setAliasesFile(args[1]);
    QTextStream out(stdout);
    if (args[2] == QLatin1String("write")) {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"));
        db.setDatabaseName(args[3]);
        QSqlQuery q(db);
        if (!db.open() || !q.exec(QStringLiteral("BEGIN IMMEDIATE"))) {
            out << "ERROR\n";
            return 1;
        }
        out << "WRITING\n";
        out.flush();
        std::string line;
        std::getline(std::cin, line);
        q.exec(QStringLiteral("ROLLBACK"));
        out << "DONE\n";
        return 0;
    }
    try {
        if (args[2] == QLatin1String("sql")) {
            std::shared_ptr<store::Database> db = store::Engine::instance().database(QStringLiteral("kavio"));
            QSqlQuery q(db->sql());
            for (const QString &statement : args.mid(3)) {
                if (statement == QLatin1String("WAIT")) {
                    out << "WAITING\n";
                    out.flush();
                    std::string line;
                    std::getline(std::cin, line);
                } else if (!q.exec(statement)) {
                    out << "ERROR " << q.lastError().text() << '\n';
                    return 1;
                }
            }
            out << "DONE\n";
            return 0;
        }
        if (args[2] == QLatin1String("newfiles"))
            return newFiles(args[3].toInt());
        if (args[2] == QLatin1String("nextnumber"))
            return nextNumber();
        store::Table donnees(QStringLiteral("kavio"), QStringLiteral("donnees.db"));
        donnees.open();
        if (!donnees.locate(kNo, args[3].toDouble())) {
            out << "NOTFOUND\n";
            return 3;
        }
        if (args[2] == QLatin1String("edit")) {
            try {
                donnees.edit();
                donnees.cancel();
                out << "OK\n";
            } catch (const platform::Error &e) {
                out << QString(e.message()).replace(u'\n', u' ') << '\n';
            }
            return 0;
        }
        if (args[2] == QLatin1String("hold")) {
            donnees.edit();
            donnees.setAsString(args.value(4, QStringLiteral("Profession")), args.value(5, QStringLiteral("HELD")));
            out << "LOCKED\n";
            out.flush();
            std::string line;
            std::getline(std::cin, line);
            if (line == "post")
                donnees.post();
            else
                donnees.cancel();
            out << "DONE\n";
            return 0;
        }
    } catch (const platform::Error &e) {
        out << "ERROR " << e.message() << '\n';
        return 1;
    }
    return 2;
}
