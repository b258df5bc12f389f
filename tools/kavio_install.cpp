// kavio_install: creates the practice databases and the aliases file.
//
//   kavio_install [--if-absent] [--data-folder DIR] [--postgres "host=H port=P dbname=D user=U"]
//
// Without --if-absent it refuses to run when any of them exists; with it, it creates only
// what is missing. Nothing existing is ever overwritten.
// With --postgres the two aliases go to that PostgreSQL database (which must exist), kavio in
// the schema "kavio" and Agenda in the schema "agenda"; the password comes from ~/.pgpass.
// The aliases file is written in the data folder as always, ready to be copied to every
// workstation.
#include <QCoreApplication>
#include <QTextStream>

#include "installer.h"
#include "platform/store/errors.h"

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    install::Options options;
    const QStringList args = app.arguments().mid(1);
    QString postgres;
    for (int i = 0; i < args.size(); ++i) {
        if (args[i] == QLatin1String("--if-absent")) {
            options.ifAbsent = true;
        } else if (args[i] == QLatin1String("--data-folder") && i + 1 < args.size()) {
            options.dataFolder = args[++i];
        } else if (args[i] == QLatin1String("--postgres") && i + 1 < args.size()) {
            postgres = args[++i];
        } else {
            QTextStream(stderr) << "usage: kavio_install [--if-absent] [--data-folder DIR] "
                                   "[--postgres \"host=H port=P dbname=D user=U\"]\n";
            return 2;
        }
    }
    QTextStream out(stdout);
    try {
        if (!postgres.isNull())
            install::usePostgres(options, postgres);
        for (const QString &line : install::installPractice(options))
            out << line << '\n';
    } catch (const platform::Error &e) {
        QTextStream(stderr) << e.message() << '\n';
        return 1;
    }
    return 0;
}
