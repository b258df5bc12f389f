#pragma once
#include <QDate>
#include <QString>
#include <QStringList>

#include "platform/store/engine.h"

namespace install {

// What the installation creates: the practice database (alias kavio), the agenda database
// (alias Agenda) and the aliases file that names them.
struct Options {
    QString dataFolder;          // where the SQLite files and aliases.ini go
    QDate today = QDate::currentDate();
    int yearsBefore = 1;         // CALEND.DB holds every day from 1 January of today's year minus this
    int yearsAfter = 20;         // to 31 December of today's year plus this
    bool ifAbsent = false;       // leave what exists, create only what is missing
    // Set to put an alias on a PostgreSQL server instead of an SQLite file.
    store::AliasTarget kavioTarget;
    store::AliasTarget agendaTarget;
};

// Creates what is missing; returns the lines of its report. Throws store::EngineError when a
// database exists and ifAbsent is false (nothing is overwritten).
QStringList installPractice(Options options);

// The default targets of a data folder: two SQLite files beside the aliases file.
store::AliasTarget sqliteTarget(const QString &alias, const QString &path);

// An alias on a PostgreSQL database, in its own schema, from a connection text in libpq's
// form: "host=serveur port=5432 dbname=cabinet user=kavio" (values may be single-quoted).
// Throws store::EngineError on an unknown key, a missing dbname or a password: passwords
// belong in the user's ~/.pgpass, never in the aliases file.
store::AliasTarget postgresTarget(const QString &alias, const QString &connection, const QString &schema);

// Puts both aliases on one PostgreSQL database: kavio in the schema "kavio", Agenda in "agenda".
void usePostgres(Options &options, const QString &connection);

// Fills CALEND.DB with one row per day from `from` to `to`, both included.
void fillCalendar(store::Driver &driver, const QDate &from, const QDate &to);

} // namespace install
