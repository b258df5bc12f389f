/*
 * Helpers shared by the register benchmarks. surname and firstName turn a row number into a
 * repeatable name. fillPractice writes every table of a practice through the store driver in one
 * write transaction, then runs ANALYZE. storeRefreshMove steps a store::Table through the register
 * in name order. Callers point the engine's alias kavio at an installed practice before filling
 * it, and fill it before timing moves.
 */
#pragma once
// The names of the made-up patients the register benchmarks fill their practices with.
#include <QList>
#include <benchmark/benchmark.h>
#include <QString>
#include <QStringList>
#include <utility>

#include "platform/store/catalogue.h"
#include "platform/store/driver.h"
#include "platform/store/engine.h"
#include "platform/store/sortkey.h"
#include "platform/store/table.h"

namespace benchdata {

// Picks one of 24 surnames by i % 24 and appends i / 24 % 997. For example, i = 50 gives
// "THOMAS2". Names repeat every 24 × 997 = 23,928 rows, so a 100,000-patient register holds
// duplicate names, and only N°Dossier tells those rows apart.
inline QString surname(int i)
{
    static const char *const surnames[] = {"MARTIN",   "BERNARD", "THOMAS",  "PETIT",   "ROBERT",   "RICHARD",
                                           "DURAND",   "DUBOIS",  "MOREAU",  "LAURENT", "SIMON",    "MICHEL",
                                           "LEFÈVRE",  "LEROY",   "ROUX",    "DAVID",   "BERTRAND", "MOREL",
                                           "FOURNIER", "GIRARD",  "BONNET",  "DUPONT",  "LAMBERT",  "FONTAINE"};
    // fromUtf8 keeps the È of LEFÈVRE intact.
    return QString::fromUtf8(surnames[i % 24]) + QString::number(i / 24 % 997);
}

// Ten first names chosen by i % 10. For example, i = 15 gives "Élise".
inline QString firstName(int i)
{
    static const char *const names[] = {"Jean", "Marie", "Pierre", "Anne", "Luc",
                                        "Élise", "Paul", "Claire", "Louis", "Zoé"};
    return QString::fromUtf8(names[i % 10]);
}

// Fills the practice of the engine's alias kavio with `patients` made-up patients: the register,
// a row in each of the four clinical tables, the history table and the insurance table for every
// patient, written straight through the driver in one transaction.
inline void fillPractice(int patients)
{
    auto db = store::Engine::instance().database(QStringLiteral("kavio"));
    // driver is a reference taken from db, so db stays alive for the whole fill.
    store::Driver &driver = db->driver();
    const QString no = QStringLiteral("N°Dossier");
    const QString keyNo = store::Catalogue::keyColumn(no);
    // The register's values below must follow this list position by position: 15 columns, ending
    // with the four key columns.
    const QStringList cols{QStringLiteral("NomPrénom"),
                           QStringLiteral("Nom"),
                           QStringLiteral("Prénom"),
                           no,
                           QStringLiteral("Téléphone"),
                           QStringLiteral("Adresse"),
                           QStringLiteral("Jour"),
                           QStringLiteral("Mois"),
                           QStringLiteral("Année"),
                           QStringLiteral("Sexe"),
                           QStringLiteral("SS"),
                           store::Catalogue::keyColumn(QStringLiteral("NomPrénom")),
                           store::Catalogue::keyColumn(QStringLiteral("Nom")),
                           store::Catalogue::keyColumn(QStringLiteral("Prénom")),
                           keyNo};
    // Every patient gets the same memo in each of the four clinical tables.
    const QString memo = QStringLiteral("12/03/2024\r\nMotif: baisse de vision\r\nOdt: 8/10 P2\r\nOGche: 10/10 P2\r\n"
                                        "LAF: RAS\r\nFO: RAS\r\n");
    const QList<std::pair<const char *, const char *>> details{
        {"CONSULT", "Consultation"}, {"ACUITE", "Avodtgche"}, {"LENTILLE", "Lentilles"}, {"VERRES", "Antécédents verres"}};
    driver.beginWrite();
    for (int i = 1; i <= patients; ++i) {
        const QString nom = surname(i), prenom = firstName(i);
        const QString np = nom + u' ' + prenom;
        // Values are derived from i: day 1 + i % 28, month 1 + i % 12, year 1930 to 2009, and
        // Masculin for odd i. The key columns hold frenchSortKey of the names and the number
        // again.
        driver.insertRow(QStringLiteral("donnees"), cols,
                         {np, nom, prenom, double(i), QStringLiteral("01-23-45-67-89"),
                          QStringLiteral("12 rue des Lilas\r\n75001 Paris"), double(1 + i % 28), double(1 + i % 12),
                          1930.0 + i % 80, i % 2 ? QStringLiteral("Masculin") : QStringLiteral("Feminin"),
                          QStringLiteral("1500375123456-12"), store::frenchSortKey(np), store::frenchSortKey(nom),
                          store::frenchSortKey(prenom), double(i)});
        for (const auto &[table, field] : details)
            driver.insertRow(QString::fromLatin1(table), {no, QStringLiteral("Nomprénom"), QString::fromUtf8(field), keyNo},
                             {double(i), np, memo, double(i)});
        // The medical history is "HTA" except when i is a multiple of 3, where it is left empty.
        driver.insertRow(QStringLiteral("ANTE"), {no, QStringLiteral("Nomprénom"), QStringLiteral("Antécédents médicaux"), keyNo},
                         {double(i), np, i % 3 ? QStringLiteral("HTA") : QString(), double(i)});
        driver.insertRow(QStringLiteral("am"), {no, QStringLiteral("Type d'AM"), keyNo},
                         {double(i), QStringLiteral("R G"), double(i)});
    }
    driver.commit();
    // ANALYZE gives SQLite statistics on the freshly filled tables before any benchmark queries
    // them.
    driver.exec(QStringLiteral("ANALYZE"));
}

// The bare store operation under a register window's move: the register refreshed and moved one
// row on (or back), from the names starting with M, wrapping at its ends.
inline void storeRefreshMove(benchmark::State &state, bool forward)
{
    store::Table t(QStringLiteral("kavio"), QStringLiteral("donnees.db"));
    t.setIndexFieldNames(QStringLiteral("NomPrénom;Nom;Prénom;N°Dossier"));
    t.open();
    t.findNearest({QStringLiteral("M")});
    for (auto _ : state) {
        // The refresh runs every round, so the timing includes re-reading the register and not
        // only the move.
        t.refresh();
        if (forward) {
            t.next();
            // At either end the table wraps to the other end, so the loop keeps moving however
            // many rounds the benchmark runs.
            if (t.eof())
                t.first();
        } else {
            t.prior();
            if (t.bof())
                t.last();
        }
    }
}

} // namespace benchdata
