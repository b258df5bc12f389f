#pragma once
#include <QColor>
#include <QImage>
#include <QList>
#include <QString>
#include <QWidget>

class QPainter;

namespace statistics {

struct ChartBar {
    QString label;
    qint64 value = 0;
    QColor colour;
};

// What a chart shows: a title and one series of bars, each with a mark giving its share of the
// sum of all the bars.
struct ChartContents {
    QString title;
    QList<ChartBar> bars;
    qint64 total() const;
    QString markText(int bar) const;
};

// The chart the statistics window draws through: one series of coloured bars with their labels
// and percent marks, and a title.
class BarChart {
public:
    virtual ~BarChart() = default;
    virtual QWidget *widget() = 0;
    virtual void clear() = 0; // empties the series and the title
    virtual void setTitle(const QString &title) = 0;
    virtual void addBar(const QString &label, qint64 value, const QColor &colour) = 0;
    virtual const ChartContents &contents() const = 0;
    // The chart as shown, drawn at the given size in device pixels (for printing).
    virtual QImage render(const QSize &pixels) const = 0;
};

// Draws a chart on any painter: a gradient background from white to silver, the title in bold
// red, a value axis with its grid, the bars in order with their labels below and, above each
// bar, an arrow 20 pixels long up to its percent mark.
class ChartPainter {
public:
    static constexpr int kArrowLength = 20;

    // Where each part of a chart goes in an area.
    struct Layout {
        QRectF title;
        QRectF plot;          // the bars stand on its bottom; the tallest reaches its top
        qint64 top = 1;       // the value at the top of the plot
        qint64 step = 1;      // the value between two grid lines
        double labelWidth = 0;
        QList<QRectF> bars;
        QList<QRectF> labels; // below the bars
        QList<QRectF> marks;  // above the bars, at the end of their arrows
    };
    static Layout layout(const QRect &area, const ChartContents &contents);
    static void paint(QPainter &painter, const QRect &area, const ChartContents &contents);
};

// The chart drawn with QPainter in a widget.
class PainterChart : public QWidget, public BarChart {
    Q_OBJECT
public:
    explicit PainterChart(QWidget *parent = nullptr);

    QWidget *widget() override { return this; }
    void clear() override;
    void setTitle(const QString &title) override;
    void addBar(const QString &label, qint64 value, const QColor &colour) override;
    const ChartContents &contents() const override { return m_contents; }
    QImage render(const QSize &pixels) const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    ChartContents m_contents;
};

} // namespace statistics
