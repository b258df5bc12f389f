/*
 * Builds each user-facing error text of the store as an inline function that returns a French
 * QString, with its placeholders filled by QString::arg. engine.cpp and fieldvalue.cpp wrap these
 * texts in EngineError, LockError or ConversionError, whose message reaches the user's error box
 * unchanged. Any change of wording here therefore shows directly to the user.
 */
#pragma once
#include <QString>

// The engine's texts, in French, as the user sees them in the error box.
namespace store::msg {

inline QString unknownAlias(const QString &alias)
{
    return QStringLiteral("Alias inconnu : %1").arg(alias);
}
inline QString aliasesUnreadable(const QString &path)
{
    // Aliases::load passes the path already converted to native separators.
    return QStringLiteral("Impossible de lire le fichier des alias %1 : ce n'est pas un fichier ordinaire lisible.")
        .arg(path);
}
inline QString databaseMissing(const QString &alias, const QString &where)
{
    // The two-argument arg fills %1 and %2 in one pass, so an alias that contains "%2" is not
    // substituted a second time.
    return QStringLiteral("Impossible d'ouvrir la base de données de l'alias %1 : %2 est introuvable.").arg(alias, where);
}
inline QString notADatabase(const QString &alias, const QString &where)
{
    return QStringLiteral("Impossible d'ouvrir la base de données de l'alias %1 : %2 n'est pas une base de données.")
        .arg(alias, where);
}
inline QString connectionFailed(const QString &alias, const QString &detail)
{
    // The driver's detail goes on its own line below the alias.
    return QStringLiteral("Impossible de se connecter à la base de données de l'alias %1.\n%2").arg(alias, detail);
}
inline QString unknownTable(const QString &table)
{
    return QStringLiteral("Table inconnue : %1").arg(table);
}
inline QString tableMissing(const QString &table, const QString &alias)
{
    // Database::checkTable raises this when the driver reports no columns for the table.
    return QStringLiteral("Table introuvable : %1 (alias %2)").arg(table, alias);
}
inline QString fieldMissing(const QString &field, const QString &table)
{
    return QStringLiteral("Champ '%1' introuvable dans la table %2").arg(field, table);
}
inline QString fieldNotFound(const QString &field)
{
    return QStringLiteral("Champ '%1' non trouvé").arg(field);
}
inline QString locked(const QString &table)
{
    // Database::lockRow raises this as a LockError when the driver refuses the row lock.
    return QStringLiteral("Enregistrement verrouillé par un autre utilisateur.\nTable : %1").arg(table);
}
inline QString rowDeleted(const QString &table)
{
    return QStringLiteral("L'enregistrement a été supprimé par un autre utilisateur.\nTable : %1").arg(table);
}
inline QString keyViolation(const QString &table)
{
    return QStringLiteral("Violation de clé.\nTable : %1").arg(table);
}
inline QString required(const QString &field)
{
    return QStringLiteral("Le champ '%1' doit avoir une valeur").arg(field);
}
// This text and the next few are fixed and have no placeholder, for operations that the dataset's
// state refuses.
inline QString notEditing()
{
    return QStringLiteral("Ensemble de données pas en mode édition ou insertion");
}
inline QString closedDataset()
{
    return QStringLiteral("Opération impossible sur un ensemble de données fermé");
}
inline QString openDataset()
{
    return QStringLiteral("Opération impossible sur un ensemble de données ouvert");
}
inline QString emptyDataset()
{
    return QStringLiteral("Opération impossible sur un ensemble de données vide");
}
inline QString readOnly(const QString &table)
{
    return QStringLiteral("Impossible de modifier un ensemble de données en lecture seule.\nTable : %1").arg(table);
}
inline QString noIndex(const QString &fields, const QString &table)
{
    // checkTable passes the index's field names joined by ';'.
    return QStringLiteral("Aucun index pour les champs '%1' de la table %2").arg(fields, table);
}
inline QString notFloat(const QString &text, const QString &field)
{
    // The shown callers pass the value's text untrimmed, so the user sees it as given.
    return QStringLiteral("'%1' n'est pas une valeur en virgule flottante correcte pour le champ '%2'").arg(text, field);
}
inline QString notInteger(const QString &text)
{
    return QStringLiteral("'%1' n'est pas une valeur entière correcte").arg(text);
}
// stored() passes the text already trimmed and no field name.
inline QString notDate(const QString &text)
{
    return QStringLiteral("'%1' n'est pas une date correcte").arg(text);
}
inline QString engine(const QString &detail)
{
    return QStringLiteral("Erreur du moteur de base de données :\n%1").arg(detail);
}
inline QString databaseExists(const QString &where)
{
    return QStringLiteral("La base de données existe déjà : %1").arg(where);
}

} // namespace store::msg
