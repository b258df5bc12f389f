#pragma once

#include <QString>

// Names of the fields every program reads in the register and in the per-patient tables.
namespace kavio::fields {

inline const QString kFileNumber = QStringLiteral("N°Dossier");
inline const QString kSurname = QStringLiteral("Nom");
inline const QString kFirstName = QStringLiteral("Prénom");
inline const QString kCompoundName = QStringLiteral("NomPrénom");

} // namespace kavio::fields
