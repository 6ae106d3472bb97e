#pragma once

#include "vando_ui/src/charts/chart_geometry.h"

#include <QColor>
#include <QList>
#include <QStringList>
#include <QWidget>

#include <functional>
#include <optional>

class QLabel;
class QVariantAnimation;
class QVBoxLayout;

namespace vando::charts {

// The shared look of the value axis and the bottom labels of bar and line charts. Dashed
// horizontal grid lines at the value ticks; no vertical grid, no border, no top or right labels.
struct AxisStyle {
    int leftReserve = 44;   // room for the value labels
    int bottomReserve = 24; // room for the bottom labels
    double labelAngle = 0;  // radians; −0.5 turns the bottom labels up towards the left
    int labelFontPx = 10;
    int valueFontPx = 11;
    int labelGap = 4;       // between the axis line and a bottom label
    bool topValueLabel = true;
    int targetTicks = 4;
    std::function<QString(double)> formatValue; // default: shortValue
};

struct BarChartSpec {
    QList<double> values;
    QStringList labels;       // the bottom label of each bar; an empty text draws none
    QList<QColor> colors;     // by bar index, repeated; none: the accent colour
    double barWidth = 16;
    double radius = 4;        // top corners (bottom corners of a negative bar)
    double labelBoxWidth = 0; // width a bottom label is cut to; 0: one slot
    QStringList tooltips;     // per bar; none: the label and the value
    AxisStyle axis;
    int animationMs = 150;
};

struct LineSeries {
    QString name;
    QList<double> values;
    QColor color;
    std::optional<QColor> fill; // the area between the line and the zero line
    double width = 2;
};

struct LineChartSpec {
    QList<LineSeries> series;
    QStringList labels; // by point index; an empty text draws none
    AxisStyle axis;
    int animationMs = 150;
};

struct PieSlice {
    QString label;
    double value = 0;
    QColor color;
};

struct PieChartSpec {
    QList<PieSlice> slices;
    double radius = 80;
    double holeRadius = 0; // above 0: a ring
    double gap = 2;        // between slices
    double titleMinPercent = 5; // smaller slices carry no percentage on them
    bool legend = true;
    int legendMinWidth = 480; // narrower than this the pie is shown alone
    int legendWidth = 220;
    int animationMs = 150;
};

// Bars from the zero line, one per value, each in its own slot of the plot's width.
class BarChartView : public QWidget {
    Q_OBJECT
public:
    explicit BarChartView(QWidget *parent = nullptr);

    void setSpec(BarChartSpec spec);
    // For charts whose bars and labels depend on the room they get: the spec is built again
    // from the width at every resize (without animating).
    void setSpecBuilder(std::function<BarChartSpec(int width)> builder);
    const BarChartSpec &spec() const { return m_spec; }

    // The geometry of the data as it ends once any animation is over.
    QRectF plotRect() const;
    ValueScale scale() const;
    QList<QRectF> barRects() const;
    // The bar under a point of the widget, or −1.
    int indexAt(const QPointF &pos) const;
    QString tooltipFor(int index) const;

    QSize sizeHint() const override { return {320, 200}; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    bool event(QEvent *event) override;

private:
    BarChartSpec m_spec;
    std::function<BarChartSpec(int)> m_builder;
    QList<double> m_from;
    QVariantAnimation *m_anim;
};

// One to two (or more) series drawn as smooth lines without dots, the first optionally filled.
class LineChartView : public QWidget {
    Q_OBJECT
public:
    explicit LineChartView(QWidget *parent = nullptr);

    void setSpec(LineChartSpec spec);
    const LineChartSpec &spec() const { return m_spec; }

    QRectF plotRect() const;
    ValueScale scale() const;
    QList<QPointF> points(int series) const;
    // The point index nearest to a point of the widget, or −1 outside the plot.
    int indexAt(const QPointF &pos) const;
    QString tooltipFor(int index) const;

    QSize sizeHint() const override { return {320, 200}; }

protected:
    void paintEvent(QPaintEvent *event) override;
    bool event(QEvent *event) override;

private:
    int pointCount() const;

    LineChartSpec m_spec;
    QList<QList<double>> m_from;
    QVariantAnimation *m_anim;
};

// A legend entry: a colour mark (a 12 × 3 bar for a series, a 10 × 10 square for a slice),
// the text and an optional trailing text (a share).
class ChartLegendItem : public QWidget {
    Q_OBJECT
public:
    enum class Mark { bar, square };
    ChartLegendItem(Mark mark, const QColor &color, const QString &text,
                    const QString &trailing = {}, QWidget *parent = nullptr);
    QString text() const;
    QString trailing() const;
    QColor color() const { return m_color; }

private:
    QColor m_color;
    QLabel *m_text;
    QLabel *m_trailing;
};

// A pie or ring with a percentage on each slice big enough for it and, when wide enough, the
// legend list beside it.
class PieChartView : public QWidget {
    Q_OBJECT
public:
    explicit PieChartView(QWidget *parent = nullptr);

    void setSpec(PieChartSpec spec);
    const PieChartSpec &spec() const { return m_spec; }

    QList<PieSliceGeometry> slices() const;
    // The text drawn on each slice ("" when none).
    QStringList sliceTitles() const;
    bool isLegendShown() const;
    QList<ChartLegendItem *> legendItems() const;
    // The slice under a point of the canvas, or −1.
    int indexAt(const QPointF &canvasPos) const;
    QString tooltipFor(int index) const;
    QWidget *canvas() const;

    QSize sizeHint() const override { return {480, 200}; }

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    class Canvas;
    void rebuildLegend();
    void updateLegendVisibility();

    PieChartSpec m_spec;
    Canvas *m_canvas;
    QWidget *m_legend;
    QVBoxLayout *m_legendRows;
    QList<ChartLegendItem *> m_items;
};

} // namespace vando::charts
