/*
 * Draws a bar chart of counts with a percentage mark above each bar, both in a widget and into an
 * image. ChartPainter::layout works out every rectangle from the area and the contents. paint
 * draws the background, the title, the value axis, the bars and then the marks, so the marks lie
 * over the bars. PainterChart holds the contents and schedules a repaint after each change. render
 * paints at the on-screen size and scales the result to any pixel size.
 */
#include "chart.h"

#include <QFontMetrics>
#include <QLinearGradient>
#include <QPaintEvent>
#include <QPainter>
#include <cmath>

#include "counts.h"

namespace statistics {

qint64 ChartContents::total() const
{
    // The sum of all bars is the denominator that markText passes to percentText for each bar.
    qint64 sum = 0;
    for (const ChartBar &bar : bars)
        sum += bar.value;
    return sum;
}

QString ChartContents::markText(int bar) const
{
    return percentText(bars.value(bar).value, total());
}

// ---------------------------------------------------------------- drawing

namespace {

const QColor kMarkBack(255, 255, 225);
const QColor kGrid(128, 128, 128);

QFont chartFont(bool bold = false)
{
    QFont font(QStringLiteral("Liberation Sans"));
    font.setPixelSize(11);
    font.setBold(bold);
    return font;
}

// The value between two grid lines: 1, 2 or 5 times a power of ten, so that the lines stand at
// least `minGap` pixels apart.
qint64 gridStep(qint64 top, double height, double minGap)
{
    // Example: top 730, height 300 and minGap 26 give about 11.5 lines and a raw step of 63.3. The
    // loop tries 1, 2, 5, 10, 20 and 50 and returns 100, which puts lines at 0, 100, …, 700. A raw
    // step of 1 or less returns 1.
    const double lines = std::max(1.0, height / minGap);
    const double raw = double(top) / lines;
    qint64 step = 1;
    while (step < raw) {
        if (step * 2 >= raw)
            return step * 2;
        if (step * 5 >= raw)
            return step * 5;
        step *= 10;
    }
    return step;
}

} // namespace

ChartPainter::Layout ChartPainter::layout(const QRect &area, const ChartContents &c)
{
    Layout l;
    const QFontMetricsF fm(chartFont());
    // The margins are 3% of the width on each side and 4% of the height at top and bottom.
    const double left = area.left() + area.width() * 0.03, right = area.right() - area.width() * 0.03;
    double y = area.top() + area.height() * 0.04;
    const double bottom = area.bottom() - area.height() * 0.04;
    if (!c.title.isEmpty()) {
        l.title = QRectF(left, y, right - left, QFontMetricsF(chartFont(true)).height());
        y = l.title.bottom() + 4;
    }
    // Room above the tallest bar for its arrow and its mark.
    const double markHeight = fm.height() + 4;
    const double plotTop = y + kArrowLength + markHeight + 2;
    // The plot is kept at least 1 px tall even when the area is tiny.
    const double plotBottom = std::max(plotTop + 1, bottom - fm.height() - 6);
    // top starts at 1, so an empty or all-zero chart never divides by zero when bar heights and
    // grid positions are scaled.
    l.top = 1;
    for (const ChartBar &bar : c.bars)
        l.top = std::max(l.top, bar.value);
    l.step = gridStep(l.top, plotBottom - plotTop, fm.height() * 2);
    for (qint64 v = 0; v <= l.top; v += l.step)
        l.labelWidth = std::max(l.labelWidth, fm.horizontalAdvance(QString::number(v)));
    const double plotLeft = left + l.labelWidth + 8;
    l.plot = QRectF(QPointF(plotLeft, plotTop), QPointF(std::max(plotLeft + 1, right), plotBottom));

    const int n = c.bars.size();
    // Example: a 700 px plot with 5 bars gives 140 px slots, 98 px bars and centres at 70, 210, …
    // from the plot's left edge.
    const double slot = n > 0 ? l.plot.width() / n : 0;
    const double barWidth = slot * 0.7;
    for (int i = 0; i < n; ++i) {
        const double cx = l.plot.left() + slot * (i + 0.5);
        // Negative values are drawn as bars of height zero.
        const double by = l.plot.bottom() - double(std::max<qint64>(0, c.bars[i].value)) * l.plot.height() / double(l.top);
        l.bars << QRectF(QPointF(cx - barWidth / 2, by), QPointF(cx + barWidth / 2, l.plot.bottom()));
        // Each label box is 40 px wider than its slot, so a long label can run into its neighbours
        // instead of being cut.
        l.labels << QRectF(cx - slot / 2 - 20, l.plot.bottom() + 5, slot + 40, fm.height());
        const double w = fm.horizontalAdvance(c.markText(i)) + 6;
        // The mark sits above the bar's top by the arrow's length.
        l.marks << QRectF(cx - w / 2, by - kArrowLength - markHeight, w, markHeight);
    }
    return l;
}

void ChartPainter::paint(QPainter &p, const QRect &area, const ChartContents &c)
{
    p.save();
    QLinearGradient gradient(area.topLeft(), area.bottomLeft());
    gradient.setColorAt(0, Qt::white);
    gradient.setColorAt(1, colours::silver);
    p.fillRect(area, gradient);
    // A raised edge around the chart.
    p.setPen(Qt::white);
    p.drawLine(area.topLeft(), area.topRight());
    p.drawLine(area.topLeft(), area.bottomLeft());
    p.setPen(colours::gray);
    p.drawLine(area.bottomLeft(), area.bottomRight());
    p.drawLine(area.topRight(), area.bottomRight());

    // The layout is computed again on each paint, so a resize or new bars need no separate step.
    const Layout l = layout(area, c);
    if (!c.title.isEmpty()) {
        p.setFont(chartFont(true));
        p.setPen(colours::red);
        p.drawText(l.title, Qt::AlignHCenter | Qt::AlignTop | Qt::TextSingleLine, c.title);
    }

    // The value axis: grid lines, ticks and values.
    const QFont font = chartFont();
    const QFontMetricsF fm(font);
    p.setFont(font);
    for (qint64 v = 0; v <= l.top; v += l.step) {
        const double gy = l.plot.bottom() - double(v) * l.plot.height() / double(l.top);
        // The zero line gets no dotted line, because the axis is drawn there.
        if (v > 0) {
            p.setPen(QPen(kGrid, 1, Qt::DotLine));
            p.drawLine(QPointF(l.plot.left(), gy), QPointF(l.plot.right(), gy));
        }
        p.setPen(Qt::black);
        p.drawLine(QPointF(l.plot.left() - 4, gy), QPointF(l.plot.left(), gy));
        p.drawText(QRectF(l.plot.left() - 8 - l.labelWidth, gy - fm.height() / 2, l.labelWidth + 2, fm.height()),
                   Qt::AlignRight | Qt::AlignVCenter | Qt::TextSingleLine, QString::number(v));
    }
    p.setPen(Qt::black);
    p.drawLine(l.plot.topLeft(), l.plot.bottomLeft());
    p.drawLine(l.plot.bottomLeft(), l.plot.bottomRight());

    for (int i = 0; i < l.bars.size(); ++i) {
        const QRectF &bar = l.bars[i];
        p.setPen(Qt::black);
        p.setBrush(c.bars[i].colour);
        p.drawRect(bar);
        // A short tick below each bar ties it to its label.
        p.drawLine(QPointF(bar.center().x(), bar.bottom()), QPointF(bar.center().x(), bar.bottom() + 4));
        p.drawText(l.labels[i], Qt::AlignHCenter | Qt::AlignTop | Qt::TextSingleLine, c.bars[i].label);
    }
    // The marks go over the bars.
    for (int i = 0; i < l.marks.size(); ++i) {
        const QPointF at(l.bars[i].center().x(), l.bars[i].top());
        p.setPen(colours::gray);
        p.drawLine(at, QPointF(at.x(), at.y() - kArrowLength));
        p.setPen(Qt::black);
        p.setBrush(kMarkBack);
        p.drawRect(l.marks[i]);
        p.drawText(l.marks[i], Qt::AlignCenter | Qt::TextSingleLine, c.markText(i));
    }
    p.restore();
}

// ---------------------------------------------------------------- the widget

PainterChart::PainterChart(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("Chart1"));
}

void PainterChart::clear()
{
    // This resets both the title and the bars.
    m_contents = ChartContents{};
    update();
}

void PainterChart::setTitle(const QString &title)
{
    m_contents.title = title;
    update();
}

void PainterChart::addBar(const QString &label, qint64 value, const QColor &colour)
{
    m_contents.bars << ChartBar{label, value, colour};
    update();
}

void PainterChart::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    ChartPainter::paint(p, rect(), m_contents);
}

QImage PainterChart::render(const QSize &pixels) const
{
    QImage image(pixels, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    // Drawn at the size shown on screen, scaled to the page.
    const QSize shown = size().isEmpty() ? QSize(728, 520) : size();
    // Example: 1456 × 1040 pixels with a 728 × 520 widget gives a scale of 2, so fonts and lines
    // double as well.
    p.scale(double(pixels.width()) / shown.width(), double(pixels.height()) / shown.height());
    ChartPainter::paint(p, QRect(QPoint(0, 0), shown), m_contents);
    return image;
}

} // namespace statistics
