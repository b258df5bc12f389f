#include "installer.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include "platform/errors.h"
#include "platform/store/catalogue.h"
#include "platform/store/driver.h"
#include "platform/store/messages.h"
#include "platform/store/sortkey.h"
#include "platform/textfile.h"

namespace install {

using store::AliasTarget;
using store::Catalogue;

AliasTarget sqliteTarget(const QString &alias, const QString &path)
{
    AliasTarget t;
    t.name = alias;
    t.driver = QStringLiteral("sqlite");
    t.path = path;
    return t;
}

void fillCalendar(store::Driver &driver, const QDate &from, const QDate &to)
{
    const QString jour = QStringLiteral("Jour");
    const QStringList columns{jour, Catalogue::keyColumn(jour)};
    driver.beginWrite();
    try {
        for (QDate d = from; d <= to; d = d.addDays(1)) {
            const QString iso = d.toString(Qt::ISODate);
            driver.insertRow(QStringLiteral("CALEND"), columns, {iso, iso});
        }
        driver.commit();
    } catch (...) {
        driver.rollback();
        throw;
    }
}

namespace {

bool createOne(const AliasTarget &target, const QString &alias, const Options &options, QStringList *report)
{
    auto driver = store::Driver::create(target);
    if (driver->databaseExists(target)) {
        if (!options.ifAbsent)
            throw store::EngineError(store::msg::databaseExists(target.path.isEmpty() ? target.database : target.path));
        *report << QStringLiteral("%1 : base existante conservée").arg(alias);
        return false;
    }
    driver->createDatabase(target, Catalogue::instance().tablesOfAlias(alias));
    if (store::sameName(alias, QStringLiteral("Agenda")))
        fillCalendar(*driver, QDate(options.today.year() - options.yearsBefore, 1, 1),
                     QDate(options.today.year() + options.yearsAfter, 12, 31));
    *report << QStringLiteral("%1 : base créée").arg(alias);
    return true;
}

} // namespace

QStringList installPractice(Options options)
{
    QStringList report;
    if (options.dataFolder.isEmpty())
        options.dataFolder = store::Engine::defaultDataFolder();
    QDir().mkpath(options.dataFolder);
    QFile::setPermissions(options.dataFolder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    const QDir folder(options.dataFolder);
    if (options.kavioTarget.driver.isEmpty())
        options.kavioTarget = sqliteTarget(QStringLiteral("kavio"), folder.filePath(QStringLiteral("kavio.sqlite")));
    if (options.agendaTarget.driver.isEmpty())
        options.agendaTarget = sqliteTarget(QStringLiteral("Agenda"), folder.filePath(QStringLiteral("agenda.sqlite")));
    options.kavioTarget.name = QStringLiteral("kavio");
    options.agendaTarget.name = QStringLiteral("Agenda");

    const QString aliasesPath = folder.filePath(QStringLiteral("aliases.ini"));
    if (QFileInfo::exists(aliasesPath) && !options.ifAbsent)
        throw store::EngineError(store::msg::databaseExists(aliasesPath));

    createOne(options.kavioTarget, QStringLiteral("kavio"), options, &report);
    createOne(options.agendaTarget, QStringLiteral("Agenda"), options, &report);

    if (!QFileInfo::exists(aliasesPath)) {
        store::Aliases aliases;
        AliasTarget k = options.kavioTarget, a = options.agendaTarget;
        // SQLite files beside the aliases file are named relative to it.
        if (k.driver == QLatin1String("sqlite") && QFileInfo(k.path).absolutePath() == folder.absolutePath())
            k.path = QFileInfo(k.path).fileName();
        if (a.driver == QLatin1String("sqlite") && QFileInfo(a.path).absolutePath() == folder.absolutePath())
            a.path = QFileInfo(a.path).fileName();
        aliases.add(k);
        aliases.add(a);
        QSaveFile f(aliasesPath);
        if (!f.open(QIODevice::WriteOnly))
            throw store::EngineError(store::msg::engine(QStringLiteral("Impossible d'écrire %1").arg(aliasesPath)));
        f.write(aliases.toText().toUtf8());
        if (!f.commit())
            throw store::EngineError(store::msg::engine(QStringLiteral("Impossible d'écrire %1").arg(aliasesPath)));
        QFile::setPermissions(aliasesPath, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        report << QStringLiteral("Fichier des alias créé : %1").arg(aliasesPath);
    } else {
        report << QStringLiteral("Fichier des alias existant conservé : %1").arg(aliasesPath);
    }
    return report;
}

} // namespace install
