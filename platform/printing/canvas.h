#pragma once
#include <QColor>
#include <QFont>
#include <QImage>
#include <QList>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>

namespace platform {

// Font styles, combined as flags.
enum FontStyle { fsBold = 1, fsItalic = 2, fsUnderline = 4, fsStrikeOut = 8 };

// The font of a canvas: face, size in points, styles and colour.
struct CanvasFont {
    QString name = QStringLiteral("Arial");
    int size = 10;
    int style = 0;
    QColor color = Qt::black;

    bool operator==(const CanvasFont &o) const
    {
        return name == o.name && size == o.size && style == o.style && color == o.color;
    }
};

// The surface a print draws on, in device units of the printer. The font persists between texts
// until it is changed; a text is placed by its top-left corner; the pen keeps its position between
// MoveTo and LineTo.
class Canvas {
public:
    explicit Canvas(int resolution, const QSize &pageSize) : m_resolution(resolution), m_pageSize(pageSize) {}
    virtual ~Canvas() = default;
    Canvas(const Canvas &) = delete;
    Canvas &operator=(const Canvas &) = delete;

    int resolution() const { return m_resolution; } // device units per inch
    QSize pageSize() const { return m_pageSize; }   // the printable area in device units

    const CanvasFont &font() const { return m_font; }
    void setFont(const CanvasFont &font) { m_font = font; }
    void setFontName(const QString &name) { m_font.name = name; }
    void setFontSize(int points) { m_font.size = points; }
    void setFontStyle(int style) { m_font.style = style; }
    void setFontColor(const QColor &color) { m_font.color = color; }

    int penWidth() const { return m_penWidth; }
    void setPenWidth(int width) { m_penWidth = width; }
    QPoint penPos() const { return m_penPos; }

    void moveTo(int x, int y) { m_penPos = QPoint(x, y); }
    void lineTo(int x, int y);
    virtual void textOut(int x, int y, const QString &text) = 0;
    virtual void rectangle(const QRect &rect) = 0;
    virtual void drawImage(const QRect &target, const QImage &image) = 0;
    // A rectangle filled with one colour, without a frame.
    virtual void fillRect(const QRect &rect, const QColor &color) = 0;
    virtual void newPage() = 0;

    // Clipping: drawing is narrowed to a rectangle until the clipping is removed.
    virtual void setClipRect(const QRect &rect) = 0;
    virtual void clearClip() = 0;
    // The origin: every coordinate given afterwards is moved by it.
    QPoint origin() const { return m_origin; }
    virtual void setOrigin(const QPoint &origin) { m_origin = origin; }

    virtual int textWidth(const QString &text) const = 0;
    virtual int textHeight(const QString &text) const = 0;

    // The Qt font of the current canvas font: its pixel size is the point size at this canvas's
    // resolution (rounded half away from zero), so that text has the same size on
    // every device.
    QFont qfont() const;
    static int pixelSize(int points, int resolution);

protected:
    virtual void drawLine(const QPoint &from, const QPoint &to) = 0;

private:
    int m_resolution;
    QSize m_pageSize;
    CanvasFont m_font;
    int m_penWidth = 1;
    QPoint m_penPos;
    QPoint m_origin;
};

} // namespace platform
