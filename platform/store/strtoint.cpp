/*
 * Parses integers and decimals from typed or stored text, whatever the machine's locale.
 * tryStrToInt walks the text by hand, strToInt throws on refusal, and tryTextToFloat relies on the
 * C locale.
 */
#include "strtoint.h"

#include <QLocale>
#include <cmath>

#include "errors.h"
#include "platform/store/messages.h"

namespace platform {

bool tryStrToInt(const QString &text, int *value)
{
    int i = 0;
    const int n = text.size();
    while (i < n && text[i] == u' ')
        ++i;
    bool negative = false;
    if (i < n && (text[i] == u'-' || text[i] == u'+')) {
        negative = text[i] == u'-';
        ++i;
    }
    int base = 10;
    if (i < n && text[i] == u'$') {
        base = 16;
        ++i;
    } else if (i + 1 < n && text[i] == u'0' && (text[i + 1] == u'x' || text[i + 1] == u'X')) {
        base = 16;
        i += 2;
    }
    if (i >= n)
        return false;
    // Digits gather in 64 bits and are checked after each one, so the magnitude cannot overflow
    // before the range test.
    qint64 magnitude = 0;
    for (; i < n; ++i) {
        const char16_t c = text[i].unicode();
        int digit;
        if (c >= u'0' && c <= u'9')
            digit = c - u'0';
        else if (base == 16 && c >= u'a' && c <= u'f')
            digit = c - u'a' + 10;
        else if (base == 16 && c >= u'A' && c <= u'F')
            digit = c - u'A' + 10;
        else
            return false;
        magnitude = magnitude * base + digit;
        // Hexadecimal texts may spell the whole 32-bit pattern ("$FFFFFFFF" is -1).
        if (magnitude > (base == 16 ? Q_INT64_C(0xFFFFFFFF) : Q_INT64_C(0x80000000)))
            return false;
    }
    qint64 v = negative ? -magnitude : magnitude;
    // A hexadecimal pattern above the int maximum wraps: $80000000 is 2147483648, and subtracting
    // 2^32 gives -2147483648.
    if (base == 16 && !negative && v > 0x7FFFFFFF)
        v -= Q_INT64_C(0x100000000);
    // Catches an unsigned decimal 2147483648, which the digit loop let through for the sake of the
    // negative bound.
    if (v > 0x7FFFFFFF || v < -Q_INT64_C(0x80000000))
        return false;
    *value = static_cast<int>(v);
    return true;
}

int strToInt(const QString &text)
{
    int v = 0;
    if (!tryStrToInt(text, &v))
        throw ConversionError(store::msg::notInteger(text));
    return v;
}

bool tryTextToFloat(const QString &text, double *value)
{
    const QString t = text.trimmed();
    bool ok = false;
    double d = QLocale::c().toDouble(t, &ok);
    if (!ok)
        d = QLocale::c().toDouble(QString(t).replace(u',', u'.'), &ok);
    if (!ok || !std::isfinite(d))
        return false;
    *value = d;
    return true;
}

} // namespace platform
