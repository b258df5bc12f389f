/*
 * Maps each toolbar button kind to its French hint text.
 */
#include "pscommon.h"

namespace agenda::preview {

const QString &buttonHint(TButtonKind kind)
{
    // Built once on first use; the entries follow the TButtonKind order, and btnUser gets an empty
    // string.
    static const std::array<QString, kButtonKinds> hints{
        QStringLiteral("Imprimer"),       QStringLiteral("Dialogue imprimante"),
        QStringLiteral("Configurer l'imprimante"), QStringLiteral("Première page"),
        QStringLiteral("Page précédente"), QStringLiteral("Page suivante"),
        QStringLiteral("Dernière page"),   QStringLiteral("Page entière"),
        QStringLiteral("Largeur page"),    QStringLiteral("Zoom -"),
        QStringLiteral("Zoom +"),          QStringLiteral("Actualiser"),
        QStringLiteral("Fermer"),          QString()};
    // No range check: kind must lie in 0 to kButtonKinds - 1.
    return hints[size_t(kind)];
}

} // namespace agenda::preview
