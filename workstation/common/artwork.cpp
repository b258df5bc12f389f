/*
 * Draws the main window's pictures in code. A toolbar glyph is a rounded square tile, shaded top
 * to bottom from the glyph's colour, with white content on it. That content is a drawn pair of
 * spectacles for Glasses, or an icon-font character when the glyph has one and the font is
 * installed, or else bold fallback letters. The animation frames are an eye whose pupil moves with
 * the frame index, and the printing picture is the print glyph at 32 pixels.
 */
#include "workstation/common/artwork.h"

#include <QFontDatabase>
#include <QPainter>
#include <QPainterPath>

namespace kavio::artwork {

namespace {

// Icon-font characters (FontAwesome), with a drawn or lettered fallback when the font is missing.
struct GlyphDef {
    // 0 when the glyph has no font character, so the fallback letters or a drawing always stand in
    // for it.
    char16_t icon;
    const char *fallback;
    QColor tile;
};

GlyphDef definition(Glyph g)
{
    const QColor blue(45, 95, 160), green(40, 130, 80), red(175, 45, 45), teal(30, 120, 130), amber(190, 120, 20),
        slate(80, 90, 110), violet(105, 70, 150);
    switch (g) {
    case Glyph::Previous: return {0xf053, "<", blue};
    case Glyph::Next: return {0xf054, ">", blue};
    case Glyph::Search: return {0xf002, "?", blue};
    case Glyph::NewFile: return {0xf234, "+", green};
    case Glyph::Delete: return {0xf235, "X", red};
    case Glyph::Validate: return {0xf00c, "OK", green};
    case Glyph::Recorder: return {0xf130, "M", slate};
    case Glyph::Agenda: return {0xf073, "A", amber};
    case Glyph::PrintRecord: return {0xf02f, "P", slate};
    case Glyph::ReadWindow: return {0xf24d, "L", slate};
    case Glyph::Quit: return {0xf011, "Q", red};
    case Glyph::History: return {0xf02d, "Ant", violet};
    case Glyph::Treatments: return {0xf0fa, "T", violet};
    case Glyph::VisualField: return {0xf140, "CV", teal};
    case Glyph::Exams: return {0xf01c, "Ex", teal};
    case Glyph::LetterSent: return {0xf1d8, "CE", amber};
    case Glyph::LetterReceived: return {0xf0e0, "CR", amber};
    case Glyph::Lenses: return {0xf192, "Le", teal};
    case Glyph::Glasses: return {0, "V", teal};
    case Glyph::Acuity: return {0xf06e, "AV", teal};
    case Glyph::Consultation: return {0xf0f1, "C", blue};
    case Glyph::Prescriptions: return {0, "\xe2\x84\x9e", blue}; // ℞
    }
    // Reached only for a value outside the listed cases, such as an integer cast to Glyph.
    return {0, "?", slate};
}

bool hasIconFont()
{
    // A function-local static, so the font list is read once, on the first call; a font installed
    // after that is not seen.
    static const bool has = QFontDatabase::families().contains(QStringLiteral("FontAwesome"));
    return has;
}

// Lens radius is a fifth of the width, each lens centred 1.25 radii either side of the middle and
// a little low. For a 32-pixel rectangle the radius is 6.4 and the centres stand 8 pixels left and
// right of centre; a curved bridge joins the inner edges and the arms rise from the outer edges.
void drawGlasses(QPainter &p, const QRectF &r)
{
    const qreal rad = r.width() * 0.2;
    const QPointF left(r.center().x() - rad * 1.25, r.center().y() + rad * 0.2);
    const QPointF right(r.center().x() + rad * 1.25, r.center().y() + rad * 0.2);
    p.setPen(QPen(Qt::white, r.width() * 0.07));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(left, rad, rad * 0.85);
    p.drawEllipse(right, rad, rad * 0.85);
    QPainterPath bridge;
    bridge.moveTo(left.x() + rad, left.y() - rad * 0.2);
    bridge.quadTo(r.center().x(), left.y() - rad * 0.8, right.x() - rad, right.y() - rad * 0.2);
    p.drawPath(bridge);
    p.drawLine(QPointF(left.x() - rad, left.y() - rad * 0.2), QPointF(r.left() + r.width() * 0.04, left.y() - rad));
    p.drawLine(QPointF(right.x() + rad, right.y() - rad * 0.2), QPointF(r.right() - r.width() * 0.04, right.y() - rad));
}

} // namespace

QPixmap glyph(Glyph which, int size)
{
    const GlyphDef def = definition(which);
    QPixmap pm(size, size);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    // Inset by one pixel so the one-pixel border stays on the pixmap.
    const QRectF tile(1, 1, size - 2, size - 2);
    QLinearGradient shade(0, 0, 0, size);
    shade.setColorAt(0, def.tile.lighter(135));
    shade.setColorAt(1, def.tile.darker(115));
    p.setPen(QPen(def.tile.darker(140), 1));
    p.setBrush(shade);
    p.drawRoundedRect(tile, size * 0.18, size * 0.18);

    // Glasses has no font character, so it returns before any text is drawn.
    if (which == Glyph::Glasses) {
        drawGlasses(p, tile.adjusted(size * 0.08, size * 0.1, -size * 0.08, -size * 0.1));
        return pm;
    }
    p.setPen(Qt::white);
    if (def.icon && hasIconFont()) {
        QFont f(QStringLiteral("FontAwesome"));
        f.setPixelSize(int(size * 0.55));
        p.setFont(f);
        p.drawText(tile, Qt::AlignCenter, QString(QChar(def.icon)));
    } else {
        const QString text = QString::fromUtf8(def.fallback);
        QFont f(which == Glyph::Prescriptions ? QStringLiteral("DejaVu Serif") : QStringLiteral("Arial"));
        f.setBold(true);
        // The size follows the text length. At size 40, "Ant" gets int(13.2) = 13 pixels, "OK"
        // gets int(16.8) = 16, and "<" gets 24; the decoded prescription sign is one character, so
        // it gets 24 too.
        f.setPixelSize(int(size * (text.size() > 2 ? 0.33 : text.size() == 2 ? 0.42 : 0.6)));
        p.setFont(f);
        p.drawText(tile, Qt::AlignCenter, text);
    }
    return pm;
}

QPixmap animationFrame(int index)
{
    // An eye whose pupil looks left, up, right and down in turn.
    QPixmap pm(32, 32);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath almond;
    almond.moveTo(1, 16);
    almond.quadTo(16, 1, 31, 16);
    almond.quadTo(16, 31, 1, 16);
    p.setPen(QPen(QColor(30, 60, 110), 1.5));
    p.setBrush(Qt::white);
    p.drawPath(almond);
    static const QPointF offsets[4] = {{-5, 0}, {0, -3}, {5, 0}, {0, 3}};
    // The mask wraps any index into 0 to 3 (5 gives 1, the upward look).
    const QPointF c = QPointF(16, 16) + offsets[index & 3];
    // Clipping keeps the iris, moved up to 5 pixels off centre, inside the eye's outline.
    p.setClipPath(almond);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(30, 120, 150));
    p.drawEllipse(c, 6.5, 6.5);
    p.setBrush(Qt::black);
    p.drawEllipse(c, 3, 3);
    p.setBrush(Qt::white);
    p.drawEllipse(c + QPointF(1.8, -1.8), 1.2, 1.2);
    return pm;
}

QPixmap printingPicture()
{
    return glyph(Glyph::PrintRecord, 32);
}

} // namespace kavio::artwork
