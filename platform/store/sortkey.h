#pragma once
#include <QString>

namespace store {

// The one French sort rule of the store: case- and accent-insensitive.
// "Émile" and "EMILE" get the same key; the store breaks ties by row identity.
QString frenchSortKey(const QString &text);

// Folds A-Z to a-z only, leaving every other character (accented capitals included) as it is.
QString asciiLower(const QString &text);
QString asciiUpper(const QString &text);

// Case-insensitive comparison of names (tables, fields, aliases) that folds A-Z only.
bool sameName(const QString &a, const QString &b);

} // namespace store
