#pragma once
#include <QList>
#include <QString>
#include <QStringList>

namespace store {

enum class FieldKind { Alpha, Number, Memo, Blob, Graphic, Date };

struct FieldDef {
    QString name;      // exact spelling, used as a quoted identifier
    FieldKind kind;
    int size = 0;      // alpha: maximum characters; memo/blob: bytes kept in the record
    bool required = false;
};

struct TableDef {
    QString name;              // canonical file name, e.g. "donnees.db"
    QString alias;             // "kavio" or "Agenda"
    QList<FieldDef> fields;    // in declared order
    QList<QStringList> indexes;// field lists a window may set as current order
    bool singleRow = false;    // a counter table: at most one row
    bool uniqueFileNumber = false; // one row per N°Dossier
    bool namesDistinct = false;    // no two fields whose names differ only by case

    // Name of the table inside the database ("donnees" for "donnees.db").
    QString sqlName() const;
    const FieldDef *field(const QString &anySpelling) const;
    int fieldIndex(const QString &anySpelling) const;
};

// Every table of the practice and of the agenda, with every field it must hold to open.
class Catalogue {
public:
    static const Catalogue &instance();

    // Resolves any spelling ("Donnees.DB", "donnees", "DONNEES.DB") to the table, or nullptr.
    const TableDef *table(const QString &anySpelling) const;
    const QList<TableDef> &tables() const { return m_tables; }
    QList<const TableDef *> tablesOfAlias(const QString &alias) const;

    // Field name under which the store keeps the sort key of an indexed field.
    static QString keyColumn(const QString &fieldName);
    static constexpr const char *kRowId = "_rowid";

private:
    Catalogue();
    QList<TableDef> m_tables;
};

} // namespace store
