/*
 * Builds, once, the fixed description of every table the store opens: its file name, the alias it
 * belongs to, its fields with kind and size, the field lists a window may order by, and its row
 * rules. The helpers in the anonymous namespace shape the recurring table forms. The constructor
 * fills m_tables and then marks, per table, whether any two field names are equal under sameName,
 * which fieldIndex relies on for a quick exact pass. Every lookup of a table, alias or field
 * compares names with sameName.
 */
#include "catalogue.h"
#include "sortkey.h"

namespace store {

namespace {

FieldDef alpha(const char *name, int size, bool required = false)
{
    // Alpha fields carry a maximum length; number fields always have size 0 and memos are never
    // required.
    return {QString::fromUtf8(name), FieldKind::Alpha, size, required};
}
FieldDef number(const char *name, bool required = false)
{
    return {QString::fromUtf8(name), FieldKind::Number, 0, required};
}
FieldDef memo(const char *name, int size)
{
    return {QString::fromUtf8(name), FieldKind::Memo, size, false};
}
QStringList idx(const char *fields)
{
    // Splits a ';'-separated list into one index's fields in order:
    // "NomPrénom;Nom;Prénom;N°Dossier" gives four.
    return QString::fromUtf8(fields).split(u';');
}

// The file number field shared by the register, the per-patient tables and the archives.
const char *const kNo = "N°Dossier";

TableDef perPatient(const char *name, QList<FieldDef> rest)
{
    TableDef t;
    t.name = QString::fromUtf8(name);
    t.alias = QStringLiteral("kavio");
    // Every per-patient table starts with the file number and the name, followed by its own
    // fields; it is indexed on the file number and holds one row per file number.
    t.fields = {number(kNo), alpha("Nomprénom", 100)};
    t.fields += rest;
    t.indexes = {idx(kNo)};
    t.uniqueFileNumber = true;
    return t;
}

TableDef archive(const char *name)
{
    TableDef t;
    t.name = QString::fromUtf8(name);
    t.alias = QStringLiteral("kavio");
    // An archive has the same two leading fields, followed by one memo that keeps 240 bytes in the
    // record.
    t.fields = {number(kNo), alpha("NomPrénom", 100), memo("Archive", 240)};
    t.indexes = {idx(kNo)};
    t.uniqueFileNumber = true;
    return t;
}

TableDef list(const char *name, QList<FieldDef> fields, const char *index)
{
    TableDef t;
    t.name = QString::fromUtf8(name);
    t.alias = QStringLiteral("kavio");
    t.fields = fields;
    // A null index leaves the table without any order to set, as for MARQUELE.DB.
    if (index)
        t.indexes = {idx(index)};
    return t;
}

} // namespace

QString TableDef::sqlName() const
{
    const int dot = name.lastIndexOf(u'.');
    // Only a dot after position 0 ends the base name: "donnees.db" gives "donnees", while ".db"
    // and "donnees" stay whole.
    return dot > 0 ? name.left(dot) : name;
}

int TableDef::fieldIndex(const QString &anySpelling) const
{
    // Most names come spelled as declared: found without folding, when no two fields of the
    // table differ only by case (the first one would then be the answer).
    if (namesDistinct)
        for (int i = 0; i < fields.size(); ++i)
            if (fields[i].name == anySpelling)
                return i;
    // The pass that folds with sameName; it is also used when the table has fields that sameName
    // equates, and it returns the first such field. -1 means no field matched.
    for (int i = 0; i < fields.size(); ++i)
        if (sameName(fields[i].name, anySpelling))
            return i;
    return -1;
}

const FieldDef *TableDef::field(const QString &anySpelling) const
{
    const int i = fieldIndex(anySpelling);
    // A pointer into the table's own field list, valid for as long as the TableDef lives.
    return i < 0 ? nullptr : &fields[i];
}

QString Catalogue::keyColumn(const QString &fieldName)
{
    // For "Nom" this gives "_key_Nom".
    return QStringLiteral("_key_") + fieldName;
}

Catalogue::Catalogue()
{
    // Register and counter.
    {
        TableDef t;
        t.name = QStringLiteral("donnees.db");
        t.alias = QStringLiteral("kavio");
        // The register requires Nom, Prénom, N°Dossier and Année.
        t.fields = {alpha("NomPrénom", 101),
                    alpha("Nom", 50, true),
                    alpha("Prénom", 50, true),
                    number(kNo, true),
                    alpha("Téléphone", 15),
                    memo("Adresse", 1),
                    alpha("Profession", 50),
                    alpha("Medecin traitant", 50),
                    number("Jour"),
                    number("Mois"),
                    number("Année", true),
                    alpha("Sexe", 10),
                    alpha("SS", 25)};
        // Two orders: by name with the file number as the last key, and by file number alone.
        t.indexes = {idx("NomPrénom;Nom;Prénom;N°Dossier"), idx(kNo)};
        t.uniqueFileNumber = true;
        m_tables << t;
    }
    {
        TableDef t;
        t.name = QStringLiteral("NUMERO.DB");
        t.alias = QStringLiteral("kavio");
        t.fields = {number(kNo)};
        // The counter table keeps one row and has no index.
        t.singleRow = true;
        m_tables << t;
    }
    {
        TableDef t;
        t.name = QStringLiteral("am.db");
        t.alias = QStringLiteral("kavio");
        t.fields = {number(kNo), alpha("Type d'AM", 10)};
        t.indexes = {idx(kNo)};
        t.uniqueFileNumber = true;
        m_tables << t;
    }

    // Per-patient clinical tables.
    m_tables << perPatient("ANTE.DB", {memo("Antécédents médicaux", 60), memo("Antécédents ophtalmo", 60)});
    m_tables << perPatient("CONSULT.DB",
                           {memo("Consultation", 240), {QStringLiteral("Angiographies"), FieldKind::Graphic, 0, false}});
    m_tables << perPatient("ACUITE.DB",
                           {memo("Avodtgche", 70), alpha("Av1odt", 70), alpha("Av1ogche", 70), alpha("Av2odt", 70),
                            alpha("Av2ogche", 70), alpha("Av3odt", 70), alpha("Av3ogche", 70)});
    m_tables << perPatient("VERRES.DB",
                           {alpha("Correctiondroite", 150), alpha("Correctiongauche", 150), alpha("Verre droit", 100),
                            alpha("Verre gauche", 100), alpha("Correctiondroite1", 150),
                            alpha("Correctiongauche1", 150), memo("Antécédents verres", 60)});
    m_tables << perPatient("LENTILLE.DB", {memo("Lentilles", 60), alpha("Lentdroite", 150), alpha("Lentgauche", 150)});
    m_tables << perPatient("TTT.DB", {memo("Traitement général", 60), memo("Traitement ophtalmo", 60)});
    m_tables << perPatient("ARCH.DB", {{QStringLiteral("Prescription"), FieldKind::Blob, 100, false}});

    // Archives.
    m_tables << archive("ACUARCH.DB") << archive("VERARCH.DB") << archive("LENTARCH.DB") << archive("CONSARCH.DB");

    // Word lists and drug lists.
    m_tables << list("MOTSMED.DB", {alpha("Mots", 50)}, "Mots");
    m_tables << list("MOTSOPH.DB", {alpha("Mots", 50)}, "Mots");
    m_tables << list("TTTGE.DB", {alpha("Traitement", 100)}, "Traitement");
    m_tables << list("TTTOPH.DB", {alpha("Traitement", 100)}, "Traitement");
    m_tables << list("LAF.DB", {alpha("Laf", 60)}, "Laf");
    m_tables << list("FO.DB", {alpha("Fo", 60)}, "Fo");
    m_tables << list("MOTIF.DB", {alpha("Motif", 60)}, "Motif");
    m_tables << list("MARQUELE.DB", {alpha("Marque lentille", 50)}, nullptr);
    for (const char *drug : {"BETA.DB", "GLAUC.DB", "CATA.DB", "ANTI.DB", "AUTRES.DB", "VASO.DB"})
        m_tables << list(drug, {alpha("Marque", 50), alpha("Posologie", 50)}, "Marque");

    // The agenda's tables.
    {
        TableDef t;
        t.name = QStringLiteral("CALEND.DB");
        t.alias = QStringLiteral("Agenda");
        t.fields = {{QStringLiteral("Jour"), FieldKind::Date, 0, false}};
        // One alpha field per quarter-hour slot: 12 from 9 h to 11h45 and 21 from 14h to 19h, 33
        // in all, in the order of the day.
        for (const char *slot : {"9 h",   "9h15",  "9h30",  "9h45",  "10h",   "10h15", "10h30", "10h45", "11h",
                                 "11h15", "11h30", "11h45", "14h",   "14h15", "14h30", "14h45", "15h",   "15h15",
                                 "15h30", "15h45", "16h",   "16h15", "16h30", "16h45", "17h",   "17h15", "17h30",
                                 "17h45", "18h",   "18h15", "18h30", "18h45", "19h"})
            t.fields << alpha(slot, 100);
        t.fields << memo("Notes", 200);
        t.indexes = {idx("Jour")};
        m_tables << t;
    }
    {
        TableDef t;
        t.name = QStringLiteral("absences.db");
        t.alias = QStringLiteral("Agenda");
        t.fields = {alpha("Nom", 255), number("Absences")};
        t.indexes = {idx("Nom")};
        m_tables << t;
    }
    // Runs after every table has been added. Each pair of fields is compared once, and one equal
    // pair is enough to switch off the exact pass in fieldIndex.
    for (TableDef &t : m_tables) {
        t.namesDistinct = true;
        for (int i = 0; i < t.fields.size(); ++i)
            for (int j = 0; j < i; ++j)
                if (sameName(t.fields[i].name, t.fields[j].name))
                    t.namesDistinct = false;
    }
}

const Catalogue &Catalogue::instance()
{
    // A function-local static: built on the first call and initialized only once, even when first
    // calls come at the same time.
    static const Catalogue catalogue;
    return catalogue;
}

const TableDef *Catalogue::table(const QString &anySpelling) const
{
    // "Donnees.DB" is trimmed and loses its ".db" in any case, giving "Donnees", which is then
    // compared with each sqlName. The first match in catalogue order wins.
    QString wanted = anySpelling.trimmed();
    if (wanted.endsWith(QLatin1String(".db"), Qt::CaseInsensitive))
        wanted.chop(3);
    for (const TableDef &t : m_tables)
        if (sameName(t.sqlName(), wanted))
            return &t;
    return nullptr;
}

QList<const TableDef *> Catalogue::tablesOfAlias(const QString &alias) const
{
    // Pointers into m_tables, in catalogue order; an alias with no tables gives an empty list.
    QList<const TableDef *> out;
    for (const TableDef &t : m_tables)
        if (sameName(t.alias, alias))
            out << &t;
    return out;
}

} // namespace store
