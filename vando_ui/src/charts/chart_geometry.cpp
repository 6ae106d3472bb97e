#include "vando_ui/src/charts/chart_geometry.h"

#include <algorithm>
#include <cmath>

namespace vando::charts {

namespace {

double finiteOrZero(double v)
{
    return std::isfinite(v) ? v : 0.0;
}

QString trimmedDecimal(double value, int decimals)
{
    QString text = QString::number(value, 'f', decimals);
    if (text.contains(QLatin1Char('.'))) {
        while (text.endsWith(QLatin1Char('0')))
            text.chop(1);
        if (text.endsWith(QLatin1Char('.')))
            text.chop(1);
    }
    return text == QLatin1String("-0") ? QStringLiteral("0") : text;
}

} // namespace

double ValueScale::yFor(double value, const QRectF &plot) const
{
    const double span = max - min;
    if (span <= 0)
        return plot.bottom();
    return plot.bottom() - (finiteOrZero(value) - min) / span * plot.height();
}

QList<double> ValueScale::ticks() const
{
    QList<double> out;
    if (interval <= 0 || max < min)
        return out;
    const int steps = int(std::llround((max - min) / interval));
    for (int i = 0; i <= steps && i <= 1000; ++i)
        out.append(min + i * interval);
    return out;
}

ValueScale niceScale(const QList<double> &values, int targetTicks)
{
    double lo = 0;
    double hi = 0;
    for (double raw : values) {
        const double v = finiteOrZero(raw);
        lo = std::min(lo, v);
        hi = std::max(hi, v);
    }
    if (hi == lo)
        return {0, 1, 0.5};
    const double rough = (hi - lo) / std::max(1, targetTicks);
    const double magnitude = std::pow(10.0, std::floor(std::log10(rough)));
    double step = magnitude * 10;
    for (double f : {1.0, 2.0, 2.5, 5.0, 10.0}) {
        if (f * magnitude >= rough * (1 - 1e-9)) {
            step = f * magnitude;
            break;
        }
    }
    ValueScale scale;
    scale.interval = step;
    scale.min = std::floor(lo / step + 1e-9) * step;
    scale.max = std::ceil(hi / step - 1e-9) * step;
    if (scale.min > 0)
        scale.min = 0;
    if (scale.max < 0)
        scale.max = 0;
    if (scale.max == scale.min)
        scale.max = scale.min + step;
    return scale;
}

QString shortValue(double value)
{
    const double v = finiteOrZero(value);
    const double a = std::abs(v);
    if (a >= 1e6)
        return trimmedDecimal(v / 1e6, 1) + QLatin1Char('M');
    if (a >= 1e3)
        return trimmedDecimal(v / 1e3, 1) + QLatin1Char('K');
    return trimmedDecimal(v, 2);
}

bool isLabelled(int index, int count, int step, bool alsoLast)
{
    if (index < 0 || index >= count)
        return false;
    const int k = std::max(1, step);
    return index % k == 0 || (alsoLast && index == count - 1);
}

int labelStepForSpacing(double slot, double minSpacing, int count)
{
    const int n = std::max(1, count);
    if (slot <= 0)
        return n;
    const double k = std::ceil(minSpacing / slot);
    return int(std::clamp(k, 1.0, double(n)));
}

int labelStepForCount(int count, int maxLabels)
{
    const int k = int(std::ceil(double(std::max(0, count)) / std::max(1, maxLabels)));
    return std::clamp(k, 1, 999);
}

double slotCentre(int index, int count, const QRectF &plot)
{
    const double slot = plot.width() / std::max(1, count);
    return plot.left() + slot * (index + 0.5);
}

QList<QRectF> barRects(const QList<double> &values, const QRectF &plot, const ValueScale &scale,
                       double barWidth)
{
    QList<QRectF> out;
    const int n = int(values.size());
    if (n == 0)
        return out;
    const double slot = plot.width() / n;
    const double width = std::max(1.0, std::min(barWidth, slot - 2));
    const double zero = scale.yFor(0, plot);
    for (int i = 0; i < n; ++i) {
        const double y = scale.yFor(values[i], plot);
        const double cx = slotCentre(i, n, plot);
        out.append(QRectF(QPointF(cx - width / 2, std::min(y, zero)),
                          QPointF(cx + width / 2, std::max(y, zero))));
    }
    return out;
}

QList<QPointF> linePoints(const QList<double> &values, const QRectF &plot, const ValueScale &scale)
{
    QList<QPointF> out;
    const int n = int(values.size());
    for (int i = 0; i < n; ++i) {
        const double x = n == 1 ? plot.center().x() : plot.left() + i * plot.width() / (n - 1);
        out.append(QPointF(x, scale.yFor(values[i], plot)));
    }
    return out;
}

QPainterPath smoothPath(const QList<QPointF> &points)
{
    QPainterPath path;
    const int n = int(points.size());
    if (n == 0)
        return path;
    path.moveTo(points[0]);
    if (n == 1)
        return path;
    if (n == 2) {
        path.lineTo(points[1]);
        return path;
    }
    // Fritsch–Carlson: secant slopes, tangents averaged where the slope keeps its sign and set to
    // 0 at every turn, then limited so that no segment overshoots its two ends.
    QList<double> h(n - 1), delta(n - 1), m(n);
    for (int i = 0; i < n - 1; ++i) {
        h[i] = points[i + 1].x() - points[i].x();
        delta[i] = h[i] == 0 ? 0 : (points[i + 1].y() - points[i].y()) / h[i];
    }
    m[0] = delta[0];
    m[n - 1] = delta[n - 2];
    for (int i = 1; i < n - 1; ++i)
        m[i] = delta[i - 1] * delta[i] <= 0 ? 0 : (delta[i - 1] + delta[i]) / 2;
    for (int i = 0; i < n - 1; ++i) {
        if (delta[i] == 0) {
            m[i] = 0;
            m[i + 1] = 0;
            continue;
        }
        const double a = m[i] / delta[i];
        const double b = m[i + 1] / delta[i];
        const double s = a * a + b * b;
        if (s > 9) {
            const double t = 3 / std::sqrt(s);
            m[i] = t * a * delta[i];
            m[i + 1] = t * b * delta[i];
        }
    }
    for (int i = 0; i < n - 1; ++i) {
        const QPointF &p0 = points[i];
        const QPointF &p1 = points[i + 1];
        const double third = h[i] / 3;
        path.cubicTo(QPointF(p0.x() + third, p0.y() + m[i] * third),
                     QPointF(p1.x() - third, p1.y() - m[i + 1] * third), p1);
    }
    return path;
}

QList<PieSliceGeometry> pieSlices(const QList<double> &values)
{
    double total = 0;
    for (double v : values)
        total += std::max(0.0, finiteOrZero(v));
    QList<PieSliceGeometry> out;
    double start = 90;
    for (double raw : values) {
        const double v = std::max(0.0, finiteOrZero(raw));
        PieSliceGeometry slice;
        slice.startAngle = start;
        if (total > 0) {
            slice.percent = v / total * 100;
            slice.spanAngle = -v / total * 360;
        }
        start += slice.spanAngle;
        out.append(slice);
    }
    return out;
}

} // namespace vando::charts
