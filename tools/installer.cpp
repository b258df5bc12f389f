/*
 * Creates the two practice databases and the aliases file that names them. installPractice fills
 * in defaults for the data folder and both targets, then calls createOne for kavio and for Agenda.
 * createOne builds each database through a store::Driver and, for Agenda, fills the calendar with
 * fillCalendar. postgresTarget turns a libpq-style connection text into a target, and usePostgres
 * points both aliases at one PostgreSQL database in separate schemas before installPractice runs.
 * The aliases file is written last, and only when it is absent.
 */
#include "installer.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include "platform/store/errors.h"
#include "platform/store/catalogue.h"
#include "platform/store/driver.h"
#include "platform/store/messages.h"
#include "platform/store/sortkey.h"
#include "platform/store/textfile.h"

namespace install {

using store::AliasTarget;
using store::Catalogue;

// Only name, driver and path are set; every other field keeps AliasTarget's defaults.
AliasTarget sqliteTarget(const QString &alias, const QString &path)
{
    AliasTarget t;
    t.name = alias;
    t.driver = QStringLiteral("sqlite");
    t.path = path;
    return t;
}

AliasTarget postgresTarget(const QString &alias, const QString &connection, const QString &schema)
{
    AliasTarget t;
    t.name = alias;
    t.driver = QStringLiteral("postgresql");
    t.schema = schema;
    // The text is not repeated back: it may hold a password typed by mistake.
    auto bad = [](const QString &why) {
        return store::EngineError(QStringLiteral("Connexion PostgreSQL incorrecte : %1").arg(why));
    };
    // key = value pairs separated by blanks; a value may be quoted with ' and use \ escapes.
    const QString text = connection;
    // i is the shared read position: skipBlanks and every branch below advance it, so each pass of
    // the loop consumes exactly one key=value pair. Blanks may surround '=', so "dbname = x" reads
    // as dbname=x.
    int i = 0;
    auto skipBlanks = [&] {
        while (i < text.size() && text[i].isSpace())
            ++i;
    };
    bool port = false;
    for (;;) {
        skipBlanks();
        if (i >= text.size())
            break;
        const int start = i;
        while (i < text.size() && !text[i].isSpace() && text[i] != u'=')
            ++i;
        // The key ends at a blank or at '='; an empty key, as in "=x", reaches the unknown-key
        // error.
        const QString key = text.mid(start, i - start);
        skipBlanks();
        if (i >= text.size() || text[i] != u'=')
            throw bad(QStringLiteral("chaque élément s'écrit clé=valeur"));
        ++i;
        skipBlanks();
        QString value;
        if (i < text.size() && text[i] == u'\'') {
            ++i;
            bool closed = false;
            while (i < text.size()) {
                // A backslash takes the next character literally, so 'a\'b' gives a'b. A backslash
                // as the very last character is kept as an ordinary character, and the quote then
                // stays unclosed.
                if (text[i] == u'\\' && i + 1 < text.size()) {
                    value += text[i + 1];
                    i += 2;
                } else if (text[i] == u'\'') {
                    ++i;
                    closed = true;
                    break;
                } else {
                    value += text[i++];
                }
            }
            if (!closed)
                throw bad(QStringLiteral("guillemet non fermé"));
        } else {
            // An unquoted value runs to the next blank and may itself contain '='.
            while (i < text.size() && !text[i].isSpace())
                value += text[i++];
        }
        // A repeated key overwrites the earlier value, except password, which always throws.
        if (key == QLatin1String("host")) {
            t.host = value;
        } else if (key == QLatin1String("port")) {
            bool ok = false;
            t.port = value.toInt(&ok);
            // Only 1 to 65535 is accepted; "0", "70000" or "abc" all throw.
            if (!ok || t.port <= 0 || t.port > 65535)
                throw bad(QStringLiteral("port « %1 »").arg(value));
            port = true;
        } else if (key == QLatin1String("dbname")) {
            t.database = value;
        } else if (key == QLatin1String("user")) {
            t.user = value;
        } else if (key == QLatin1String("password")) {
            throw bad(QStringLiteral("le mot de passe se met dans le fichier ~/.pgpass de chaque utilisateur, "
                                     "jamais dans la ligne de commande ni dans le fichier des alias"));
        } else {
            throw bad(QStringLiteral("clé inconnue « %1 »").arg(key));
        }
    }
    if (t.database.isEmpty())
        throw bad(QStringLiteral("dbname manquant"));
    // port records whether a port was given, so an omitted one defaults to 5432 while an invalid
    // one has already thrown. Example: "host=srv dbname=cab" gives host srv, database cab, port
    // 5432 and an empty user.
    if (!port)
        t.port = 5432;
    return t;
}

void usePostgres(Options &options, const QString &connection)
{
    // Both targets share the connection text and differ only in alias name and schema.
    options.kavioTarget = postgresTarget(QStringLiteral("kavio"), connection, QStringLiteral("kavio"));
    options.agendaTarget = postgresTarget(QStringLiteral("Agenda"), connection, QStringLiteral("agenda"));
}

void fillCalendar(store::Driver &driver, const QDate &from, const QDate &to)
{
    const QString jour = QStringLiteral("Jour");
    // Each CALEND row carries the day twice, in Jour and in its key column, both as ISO text.
    const QStringList columns{jour, Catalogue::keyColumn(jour)};
    // All days go in one write transaction, and any exception rolls it back and is rethrown, so
    // the calendar ends up either complete or empty. When from is after to, the loop is skipped
    // and an empty transaction is committed.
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

// Returns true when it created the database and false when an existing one was kept; report gets
// one line either way. Without ifAbsent, an existing database throws, naming the SQLite file or
// the PostgreSQL database and its schema.
bool createOne(const AliasTarget &target, const QString &alias, const Options &options, QStringList *report)
{
    auto driver = store::Driver::create(target);
    if (driver->databaseExists(target)) {
        if (!options.ifAbsent)
            throw store::EngineError(store::msg::databaseExists(
                target.driver == QLatin1String("sqlite")
                    ? target.path
                    : target.database + (target.schema.isEmpty() ? QString() : QStringLiteral(", schéma ") + target.schema)));
        *report << QStringLiteral("%1 : base existante conservée").arg(alias);
        return false;
    }
    // The new database gets the catalogue's tables for this alias.
    driver->createDatabase(target, Catalogue::instance().tablesOfAlias(alias));
    // Only Agenda gets calendar rows. With today in year Y and the defaults yearsBefore 1 and
    // yearsAfter 20, the days run from 1 January of Y-1 to 31 December of Y+20, which is 22 whole
    // years.
    if (store::sameName(alias, QStringLiteral("Agenda")))
        fillCalendar(*driver, QDate(options.today.year() - options.yearsBefore, 1, 1),
                     QDate(options.today.year() + options.yearsAfter, 12, 31));
    *report << QStringLiteral("%1 : base créée").arg(alias);
    return true;
}

} // namespace

// options is taken by value, so the defaults filled in below stay local to this call.
QStringList installPractice(Options options)
{
    QStringList report;
    if (options.dataFolder.isEmpty())
        options.dataFolder = store::Engine::defaultDataFolder();
    // The data folder is restricted to its owner before any file is created in it.
    platform::makeOwnerOnlyPath(options.dataFolder);
    QFile::setPermissions(options.dataFolder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    const QDir folder(options.dataFolder);
    if (options.kavioTarget.driver.isEmpty())
        options.kavioTarget = sqliteTarget(QStringLiteral("kavio"), folder.filePath(QStringLiteral("kavio.sqlite")));
    if (options.agendaTarget.driver.isEmpty())
        options.agendaTarget = sqliteTarget(QStringLiteral("Agenda"), folder.filePath(QStringLiteral("agenda.sqlite")));
    // The target names are set to the two aliases, whatever a caller put there.
    options.kavioTarget.name = QStringLiteral("kavio");
    options.agendaTarget.name = QStringLiteral("Agenda");

    const QString aliasesPath = folder.filePath(QStringLiteral("aliases.ini"));
    // This check comes before any database is created, so without ifAbsent an existing aliases
    // file stops the run with nothing changed.
    if (QFileInfo::exists(aliasesPath) && !options.ifAbsent)
        throw store::EngineError(store::msg::databaseExists(aliasesPath));

    // The databases are created in order. If Agenda throws, the kavio database just created stays
    // and no aliases file is written; a rerun with ifAbsent keeps kavio and tries Agenda again.
    createOne(options.kavioTarget, QStringLiteral("kavio"), options, &report);
    createOne(options.agendaTarget, QStringLiteral("Agenda"), options, &report);

    if (!QFileInfo::exists(aliasesPath)) {
        store::Aliases aliases;
        // The targets are copied, so the relative paths below affect only the aliases file and not
        // options. Example: with folder /data, a kavio path /data/kavio.sqlite is stored as
        // kavio.sqlite, while a file elsewhere keeps its full path.
        AliasTarget k = options.kavioTarget, a = options.agendaTarget;
        // SQLite files beside the aliases file are named relative to it.
        if (k.driver == QLatin1String("sqlite") && QFileInfo(k.path).absolutePath() == folder.absolutePath())
            k.path = QFileInfo(k.path).fileName();
        if (a.driver == QLatin1String("sqlite") && QFileInfo(a.path).absolutePath() == folder.absolutePath())
            a.path = QFileInfo(a.path).fileName();
        aliases.add(k);
        aliases.add(a);
        // QSaveFile writes to a temporary file and replaces aliasesPath only on commit, so a
        // failed write leaves no partial aliases file.
        QSaveFile f(aliasesPath);
        if (!f.open(QIODevice::WriteOnly))
            throw store::EngineError(store::msg::engine(QStringLiteral("Impossible d'écrire %1").arg(aliasesPath)));
        f.write(aliases.toText().toUtf8());
        if (!f.commit())
            throw store::EngineError(store::msg::engine(QStringLiteral("Impossible d'écrire %1").arg(aliasesPath)));
        // The aliases file is left readable and writable by its owner only.
        QFile::setPermissions(aliasesPath, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        report << QStringLiteral("Fichier des alias créé : %1").arg(aliasesPath);
    } else {
        report << QStringLiteral("Fichier des alias existant conservé : %1").arg(aliasesPath);
    }
    return report;
}

} // namespace install
