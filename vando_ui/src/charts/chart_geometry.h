#pragma once

#include <QList>
#include <QPainterPath>
#include <QPointF>
#include <QRectF>
#include <QString>

namespace vando::charts {

// The value axis of a bar or line chart: from `min` to `max` in steps of `interval`. It always
// holds 0, so bars rise from (or hang below) the axis line and all-positive data start at 0.
struct ValueScale {
    double min = 0;
    double max = 1;
    double interval = 1;

    // The y coordinate of a value inside the plot rectangle (max at the top).
    double yFor(double value, const QRectF &plot) const;
    // The tick values from min to max, both included.
    QList<double> ticks() const;
    bool operator==(const ValueScale &) const = default;
};

// A scale with round steps (1, 2, 2.5 or 5 times a power of ten) around the values, with about
// `targetTicks` intervals. No values, or values that are all 0, give 0 … 1; values that are not
// finite are read as 0.
ValueScale niceScale(const QList<double> &values, int targetTicks = 4);

// A value as the axis shows it: whole numbers plainly, thousands and millions shortened (1.2K,
// 2.5M), other fractions with up to two decimals.
QString shortValue(double value);

// Every k-th index is labelled (0, k, 2k …), and the last index too when `alsoLast`.
bool isLabelled(int index, int count, int step, bool alsoLast);
// The step that keeps labels at least `minSpacing` apart when each index has `slot` pixels.
int labelStepForSpacing(double slot, double minSpacing, int count);
// The step that shows at most about `maxLabels` labels over `count` indexes.
int labelStepForCount(int count, int maxLabels);

// One bar per value: the slot of index i is plot.width / n wide, the bar centred in it. A
// negative value hangs below the zero line; a value of 0 gives a rectangle of height 0.
QList<QRectF> barRects(const QList<double> &values, const QRectF &plot, const ValueScale &scale,
                       double barWidth);
// The centre x of slot i among `count` slots.
double slotCentre(int index, int count, const QRectF &plot);

// The points of a line series: index i at x = left + i × width / (n − 1) (a lone point in the
// middle), y from the scale.
QList<QPointF> linePoints(const QList<double> &values, const QRectF &plot, const ValueScale &scale);
// A curve through the points that never overshoots them between two neighbours (monotone cubic),
// so a flat stretch stays flat and no bump goes above the highest point.
QPainterPath smoothPath(const QList<QPointF> &points);

// One slice of a pie, angles in degrees as QPainter counts them (0 at three o'clock,
// counter-clockwise positive); slices go clockwise from twelve o'clock in row order.
struct PieSliceGeometry {
    double startAngle = 90;
    double spanAngle = 0;
    double percent = 0; // share of the total, 0 when the total is not above 0
    bool operator==(const PieSliceGeometry &) const = default;
};
// Values below 0 (or not finite) count as 0: a share of a whole cannot be negative.
QList<PieSliceGeometry> pieSlices(const QList<double> &values);

} // namespace vando::charts
