#pragma once
#include <QString>

namespace platform {

// Whole numbers typed by users or stored as text (settings, line-list files), read as the class
// library reads them: leading blanks, an optional sign, then decimal digits, or hexadecimal digits
// after "$" or "0x". Anything else, an empty text or a value outside 32 bits is refused.
bool tryStrToInt(const QString &text, int *value);
// Throws ConversionError "'<text>' n'est pas une valeur entière correcte" when refused.
int strToInt(const QString &text);

// A decimal number typed by users or read from a file: blanks around it, a point or a comma, the
// C locale whatever the machine's. "nan", "inf" and values out of range are refused.
bool tryTextToFloat(const QString &text, double *value);

} // namespace platform
