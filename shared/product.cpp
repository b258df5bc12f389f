/*
 * Provides what the splash window and the About box share: the two variant presets, a painted
 * product picture, helpers that place and own windows, and the About colour read from the ini
 * file. OwnedByOpener moves a window under its opener's top-level window while the object lives,
 * and its destructor puts back the earlier parent, so it has to outlive the modal showing it
 * wraps. aboutColourFromIni takes the first line of the ini file and decodes it through
 * classLibraryColour. That function reads non-negative numbers as red, green and blue bytes and
 * maps a negative number's low byte to a palette role.
 */
#include "product.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPalette>
#include <QRadialGradient>
#include <QScreen>
#include <QWidget>
#include <QWindow>

#include "platform/store/errors.h"
#include "platform/store/strtoint.h"
#include "platform/store/textfile.h"

namespace kavio {

ProductVariant ProductVariant::workstation()
{
    // The values fill the fields in declaration order: a width of 248, centred on the main window,
    // and no report of an unreadable ini file.
    return {QStringLiteral("Kavio 2012"), QStringLiteral("Kavio 2012  pour Windows XP/Vista/7/8"), 248, false, false};
}

ProductVariant ProductVariant::secretary()
{
    // A width of 245, centred on the screen, and the About box reports an unreadable ini file
    // itself.
    return {QStringLiteral("Kavio 2006"), QStringLiteral("Kavio 2006  pour Windows 98/NT/XP"), 245, true, true};
}

QPixmap productPicture()
{
    // The picture is painted again on each call. The vertical gradient below covers every pixel of
    // the new pixmap before anything else is drawn.
    const int w = 232, h = 300;
    QPixmap pm(w, h);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);

    QLinearGradient sky(0, 0, 0, h);
    sky.setColorAt(0, QColor(12, 34, 74));
    sky.setColorAt(1, QColor(2, 8, 22));
    p.fillRect(pm.rect(), sky);

    // An eye: the almond of the lids, the iris and the pupil with a highlight.
    const QPointF c(w / 2.0, 112);
    // Two quadratic curves run from the left tip (c.x − 100) to the right tip and back, with
    // control points 92 px above and below, so the lids span 200 px.
    QPainterPath almond;
    almond.moveTo(c.x() - 100, c.y());
    almond.quadTo(c.x(), c.y() - 92, c.x() + 100, c.y());
    almond.quadTo(c.x(), c.y() + 92, c.x() - 100, c.y());
    p.setPen(QPen(QColor(190, 205, 225), 3));
    p.setBrush(QColor(240, 244, 250));
    p.drawPath(almond);
    // The clip keeps the parts of the iris outside the lids hidden. restore() removes the clip
    // again before the rings are drawn outside the almond.
    p.save();
    p.setClipPath(almond);
    QRadialGradient iris(c, 40);
    iris.setColorAt(0.0, QColor(120, 200, 210));
    iris.setColorAt(0.55, QColor(30, 120, 150));
    iris.setColorAt(1.0, QColor(10, 50, 80));
    p.setPen(QPen(QColor(8, 40, 60), 2));
    p.setBrush(iris);
    p.drawEllipse(c, 40, 40);
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::black);
    p.drawEllipse(c, 16, 16);
    p.setBrush(QColor(255, 255, 255, 220));
    // The highlight sits up and to the right of the centre, at (+12, −13), with a radius of 7.
    p.drawEllipse(QPointF(c.x() + 12, c.y() - 13), 7, 7);
    p.restore();

    // Rings of a visual field around the eye.
    p.setBrush(Qt::NoBrush);
    // There are three rings, each 9 px larger in both radii than the last, with alpha 110, 80 and
    // 50, so the outer rings fade.
    for (int r = 0; r < 3; ++r) {
        p.setPen(QPen(QColor(90, 150, 220, 110 - 30 * r), 1.5));
        p.drawEllipse(c, 108.0 + 9 * r, 60.0 + 9 * r);
    }

    QFont title(QStringLiteral("Arial"));
    title.setPixelSize(40);
    title.setBold(true);
    p.setFont(title);
    p.setPen(QColor(210, 220, 235));
    p.drawText(QRect(0, 188, w, 46), Qt::AlignCenter, QStringLiteral("KAVIO"));
    QFont sub(QStringLiteral("Arial"));
    sub.setPixelSize(13);
    sub.setItalic(true);
    p.setFont(sub);
    p.setPen(QColor(150, 175, 205));
    p.drawText(QRect(0, 232, w, 18), Qt::AlignCenter, QStringLiteral("Ophtalmologie"));
    return pm;
}

void centreOn(QWidget *window, QWidget *on)
{
    QRect area;
    // A visible `on` gives its frame as the area. Otherwise the screen of `on` (or of the window)
    // is used, then the primary screen. With no screen at all, the window is not moved.
    if (on && on->isVisible()) {
        area = on->frameGeometry();
    } else {
        QScreen *screen = on ? on->screen() : window->screen();
        if (!screen)
            screen = QGuiApplication::primaryScreen();
        if (!screen)
            return;
        area = screen->availableGeometry();
    }
    const QSize size = window->frameGeometry().size();
    // QRect::center() rounds down because right() is left + width − 1, and the +1 makes up for it.
    // For an area of QRect(0,0,1000,800) and a 400 × 300 frame, x = 499 − 200 + 1 = 300 and y =
    // 399 − 150 + 1 = 250, which is exactly centred.
    window->move(area.center().x() - size.width() / 2 + 1, area.center().y() - size.height() / 2 + 1);
}

OwnedByOpener::OwnedByOpener(QWidget *window, QWidget *opener) : m_window(window)
{
    if (!window || !opener)
        return;
    // Ownership goes to the opener's top-level window, not to the child widget that was passed.
    opener = opener->window();
    // If nothing changes, m_parent stays null and the destructor does nothing.
    if (opener == window || opener == window->parentWidget())
        return;
    m_parent = window->parentWidget();
    const QPoint at = window->pos();
    // Passing the window's own flags keeps it a top-level window across setParent. The position is
    // carried over explicitly.
    window->setParent(opener, window->windowFlags());
    window->move(at);
    // A native window kept from an earlier showing keeps the owner it was made with.
    if (QWindow *handle = window->windowHandle())
        handle->setTransientParent(opener->windowHandle());
}

OwnedByOpener::~OwnedByOpener()
{
    // Both pointers are QPointers, so if the window or its earlier parent was destroyed in the
    // meantime, nothing is restored.
    if (m_window && m_parent) {
        const QPoint at = m_window->pos();
        m_window->setParent(m_parent, m_window->windowFlags());
        m_window->move(at);
        if (QWindow *handle = m_window->windowHandle())
            handle->setTransientParent(m_parent->window()->windowHandle());
    }
}

QColor classLibraryColour(qint32 value)
{
    if (value >= 0) {
        // Example: 0x00FF8000 gives red 0x00, green 0x80 and blue 0xFF.
        const quint32 v = quint32(value);
        return QColor(int(v & 0xFF), int((v >> 8) & 0xFF), int((v >> 16) & 0xFF));
    }
    // System colours, by the index of the system's colour table.
    static const QPalette::ColorRole roles[] = {
        QPalette::Button,        QPalette::Dark,          QPalette::Highlight,  QPalette::Mid,
        QPalette::Window,        QPalette::Base,          QPalette::Shadow,     QPalette::WindowText,
        QPalette::Text,          QPalette::HighlightedText, QPalette::Button,   QPalette::Button,
        QPalette::Mid,           QPalette::Highlight,     QPalette::HighlightedText, QPalette::Button,
        QPalette::Mid,           QPalette::PlaceholderText, QPalette::ButtonText, QPalette::WindowText,
        QPalette::Light,         QPalette::Shadow,        QPalette::Midlight,   QPalette::ToolTipText,
        QPalette::ToolTipBase};
    // Only the low byte picks the role. For example, 0x8000000F (−2147483633) gives index 15,
    // which is Button. The table has 25 entries, so index 25 and above fall back to Window.
    const int index = value & 0xFF;
    const QPalette palette = QApplication::palette();
    if (index < int(sizeof roles / sizeof roles[0]))
        return palette.color(roles[index]);
    return palette.color(QPalette::Window);
}

std::optional<QColor> aboutColourFromIni(const QString &programFolder, bool tellUnreadable)
{
    // The file name is looked up through platform::findFileNoCase in the program folder.
    const QString path = platform::findFileNoCase(QDir(programFolder).filePath(QStringLiteral("kavio.ini")));
    if (!QFileInfo::exists(path))
        return std::nullopt;
    QString text;
    if (!platform::readTextFile(path, &text)) {
        if (!tellUnreadable)
            return std::nullopt;
        throw platform::Error(
            QStringLiteral("Impossible d'ouvrir le fichier '%1'").arg(QDir::toNativeSeparators(path)));
    }
    const QStringList lines = platform::splitLines(text);
    // A file that splitLines turns into no line at all throws the same list-index error that index
    // 0 would throw.
    if (lines.isEmpty())
        throw platform::Error(QStringLiteral("Indice de liste hors limites (0)"));
    return classLibraryColour(platform::strToInt(lines.first()));
}

} // namespace kavio
