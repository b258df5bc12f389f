#include "sortkey.h"

namespace store {

// Builds a case- and accent-free sort key for text and folds or compares names by letter case.
QString frenchSortKey(const QString &text)
{
    // Compatibility decomposition splits accented letters into a base letter and combining marks,
    // which the loop drops: É becomes E followed by an acute mark, giving E.
    const QString decomposed = text.normalized(QString::NormalizationForm_KD);
    QString out;
    out.reserve(decomposed.size());
    for (QChar c : decomposed) {
        switch (c.category()) {
        case QChar::Mark_NonSpacing:
        case QChar::Mark_SpacingCombining:
        case QChar::Mark_Enclosing:
            continue;
        default:
            break;
        }
        const char16_t u = c.unicode();
        // These letters do not decompose, so they are spelled out: œ gives OE and ß gives SS.
        if (u == u'œ' || u == u'Œ') {
            out += QLatin1String("OE");
        } else if (u == u'æ' || u == u'Æ') {
            out += QLatin1String("AE");
        } else if (u == u'ß') {
            out += QLatin1String("SS");
        } else {
            out += c.toUpper();
        }
    }
    return out;
}

QString asciiLower(const QString &text)
{
    QString out = text;
    for (QChar &c : out)
        if (c.unicode() >= 'A' && c.unicode() <= 'Z')
            c = QChar(c.unicode() + 32);
    return out;
}

QString asciiUpper(const QString &text)
{
    QString out = text;
    for (QChar &c : out)
        if (c.unicode() >= 'a' && c.unicode() <= 'z')
            c = QChar(c.unicode() - 32);
    return out;
}

bool sameName(const QString &a, const QString &b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

} // namespace store
