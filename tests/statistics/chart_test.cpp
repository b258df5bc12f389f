/*
 * Checks the layout and painting of the statistics bar chart. ChartPainter::layout returns the
 * title and plot rectangles plus, per bar, its rectangle, value mark and label, and paint draws
 * the same into an image. chart() builds contents whose bars cycle through four colours, and
 * draw() paints them over a 728 by 520 area.
 */
#include <QImage>
#include <QPainter>
#include <gtest/gtest.h>

#include "statistics/chart.h"

using statistics::ChartContents;
using statistics::ChartPainter;

namespace {

const QRect kArea(0, 0, 728, 520);

ChartContents chart(const QList<qint64> &values)
{
    const QColor colours[] = {Qt::blue, Qt::red, QColor(0, 128, 0), Qt::yellow};
    ChartContents c;
    c.title = QStringLiteral("Répartition des principales pathologies médicales: 3 Patients sur 4");
    for (int i = 0; i < values.size(); ++i)
        c.bars << statistics::ChartBar{QStringLiteral("B%1").arg(i), values[i], colours[i % 4]};
    return c;
}

QImage draw(const ChartContents &c)
{
    // An RGB32 image has opaque pixels, so sampled colours compare directly with the bar colours.
    QImage image(kArea.size(), QImage::Format_RGB32);
    QPainter p(&image);
    ChartPainter::paint(p, kArea, c);
    return image;
}

} // namespace

TEST(Chart, BarsStandInOrderOnTheAxisWithTheirMarksAtTheEndOfTwentyPixelArrows)
{
    const ChartContents c = chart({30, 10, 0, 20});
    // With values 30, 10, 0 and 20, the largest bar fills the plot height, bar 1 is a third of it
    // and bar 2 is flat on the axis.
    const ChartPainter::Layout l = ChartPainter::layout(kArea, c);
    ASSERT_EQ(l.bars.size(), 4);
    EXPECT_TRUE(kArea.contains(l.title.toRect()));
    for (int i = 0; i < 4; ++i) {
        const QRectF &bar = l.bars[i];
        EXPECT_DOUBLE_EQ(bar.bottom(), l.plot.bottom());
        EXPECT_NEAR(bar.height(), l.plot.height() * c.bars[i].value / 30.0, 1e-9);
        if (i > 0) {
            EXPECT_GT(bar.left(), l.bars[i - 1].right()) << "bars in order, apart";
        }
        EXPECT_DOUBLE_EQ(l.marks[i].bottom(), bar.top() - ChartPainter::kArrowLength);
        EXPECT_GE(l.marks[i].top(), l.title.bottom()) << "the tallest mark stays below the title";
        EXPECT_TRUE(l.labels[i].top() > bar.bottom() && kArea.contains(l.labels[i].center().toPoint()));
    }
    EXPECT_DOUBLE_EQ(l.bars[0].top(), l.plot.top());

    const QImage image = draw(c);
    // Bar 2 has zero height, so its centre is not sampled.
    for (int i : {0, 1, 3})
        EXPECT_EQ(image.pixelColor(l.bars[i].center().toPoint()), c.bars[i].colour) << "bar " << i;
    // The title is drawn in red; the background ends in silver.
    bool red = false;
    // Scans the title box until a strongly red pixel turns up.
    for (int x = int(l.title.left()); x < l.title.right() && !red; ++x)
        for (int y = int(l.title.top()); y < l.title.bottom() && !red; ++y)
            red = image.pixelColor(x, y).red() > 200 && image.pixelColor(x, y).green() < 80;
    EXPECT_TRUE(red);
    EXPECT_EQ(image.pixelColor(kArea.width() / 2, kArea.bottom() - 2), QColor(192, 192, 192));
}

TEST(Chart, EveryBarAtZeroLiesOnTheAxisWithItsMark)
{
    // All-zero values must still give flat bars on the axis, marks one arrow length above it
    // reading "0 %", and a drawable image.
    const ChartContents c = chart({0, 0, 0});
    const ChartPainter::Layout l = ChartPainter::layout(kArea, c);
    for (int i = 0; i < 3; ++i) {
        EXPECT_DOUBLE_EQ(l.bars[i].height(), 0);
        EXPECT_DOUBLE_EQ(l.marks[i].bottom(), l.plot.bottom() - ChartPainter::kArrowLength);
        EXPECT_EQ(c.markText(i), QStringLiteral("0 %"));
    }
    EXPECT_FALSE(draw(c).isNull());
}
