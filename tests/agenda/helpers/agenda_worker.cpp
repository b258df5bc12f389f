// A second copy of the agenda on the same day rows, for the tests that need two processes.
//   agenda_worker ALIASES hold YYYY-MM-DD   edits that day, types into "10h", says "LOCKED" and
//                                           waits for a line: "post" writes, anything else cancels
//   agenda_worker ALIASES edit YYYY-MM-DD   tries to edit that day, says "OK" or the engine's text
#include <QCoreApplication>
#include <QDate>
#include <QTextStream>
#include <iostream>
#include <string>

#include "platform/store/errors.h"
#include "platform/store/engine.h"
#include "platform/store/table.h"

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() < 4)
        return 2;
    store::Engine::instance().setAliasesFile(args[1]);
    QTextStream out(stdout);
    try {
        store::Table calend(QStringLiteral("Agenda"), QStringLiteral("CALEND.DB"));
        calend.setIndexFieldNames(QStringLiteral("Jour"));
        calend.open();
        if (!calend.findKey({QDate::fromString(args[3], Qt::ISODate)})) {
            out << "NOTFOUND\n";
            return 3;
        }
        if (args[2] == QLatin1String("edit")) {
            try {
                calend.edit();
                calend.cancel();
                out << "OK\n";
            } catch (const platform::Error &e) {
                out << QString(e.message()).replace(u'\n', u' ') << '\n';
            }
            return 0;
        }
        if (args[2] == QLatin1String("hold")) {
            calend.edit();
            calend.setAsString(QStringLiteral("10h"), QStringLiteral("WORKER"));
            out << "LOCKED\n";
            out.flush();
            std::string line;
            std::getline(std::cin, line);
            if (line == "post")
                calend.post();
            else
                calend.cancel();
            out << "DONE\n";
            return 0;
        }
    } catch (const platform::Error &e) {
        out << "ERROR " << QString(e.message()).replace(u'\n', u' ') << '\n';
        return 1;
    }
    return 2;
}
