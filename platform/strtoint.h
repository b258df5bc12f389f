#pragma once
#include <QString>

namespace platform {

// Whole numbers typed by users or stored as text (settings, line-list files), read as the class
// library reads them: leading blanks, an optional sign, then decimal digits, or hexadecimal digits
// after "$" or "0x". Anything else, an empty text or a value outside 32 bits is refused.
bool tryStrToInt(const QString &text, int *value);
// Throws ConversionError "'<text>' n'est pas une valeur entière correcte" when refused.
int strToInt(const QString &text);

} // namespace platform
