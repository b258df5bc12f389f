// kavio_install: creates the practice databases and the aliases file.
//
//   kavio_install [--if-absent] [--data-folder DIR]
//
// Without --if-absent it refuses to run when any of them exists; with it, it creates only
// what is missing. Nothing existing is ever overwritten.
#include <QCoreApplication>
#include <QTextStream>

#include "installer.h"
#include "platform/errors.h"

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    install::Options options;
    const QStringList args = app.arguments().mid(1);
    for (int i = 0; i < args.size(); ++i) {
        if (args[i] == QLatin1String("--if-absent")) {
            options.ifAbsent = true;
        } else if (args[i] == QLatin1String("--data-folder") && i + 1 < args.size()) {
            options.dataFolder = args[++i];
        } else {
            QTextStream(stderr) << "usage: kavio_install [--if-absent] [--data-folder DIR]\n";
            return 2;
        }
    }
    QTextStream out(stdout);
    try {
        for (const QString &line : install::installPractice(options))
            out << line << '\n';
    } catch (const platform::Error &e) {
        QTextStream(stderr) << e.message() << '\n';
        return 1;
    }
    return 0;
}
