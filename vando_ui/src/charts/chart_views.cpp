#include "vando_ui/src/charts/chart_views.h"

#include "vando_ui/src/theme/vando_theme.h"

#include <QBoxLayout>
#include <QHelpEvent>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPainterPathStroker>
#include <QToolTip>
#include <QVariantAnimation>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace vando::charts {

namespace {

constexpr QRgb kChartAccent = 0xFF5F63F2;

QColor chartMutedText()
{
    return VandoTheme::current().palette.textSecondary;
}

QColor chartGridColor()
{
    return VandoTheme::current().palette.border;
}

QString chartValueText(const AxisStyle &axis, double value)
{
    return axis.formatValue ? axis.formatValue(value) : shortValue(value);
}

QRectF chartPlotRect(const QRect &bounds, const AxisStyle &axis)
{
    // A little room at the top keeps the highest tick label inside the widget.
    const int top = axis.valueFontPx / 2 + 2;
    return QRectF(bounds.left() + axis.leftReserve, bounds.top() + top,
                  std::max(1, bounds.width() - axis.leftReserve - 4),
                  std::max(1, bounds.height() - axis.bottomReserve - top));
}

void drawValueAxis(QPainter &p, const QRectF &plot, const ValueScale &scale, const AxisStyle &axis)
{
    QFont font = p.font();
    font.setPixelSize(axis.valueFontPx);
    p.setFont(font);
    QPen grid(chartGridColor(), 1, Qt::DashLine);
    const QList<double> ticks = scale.ticks();
    for (int i = 0; i < ticks.size(); ++i) {
        const double y = std::round(scale.yFor(ticks[i], plot)) + 0.5;
        p.setPen(grid);
        p.drawLine(QPointF(plot.left(), y), QPointF(plot.right(), y));
        if (i == ticks.size() - 1 && !axis.topValueLabel)
            continue;
        p.setPen(chartMutedText());
        const QRectF box(0, y - axis.valueFontPx, axis.leftReserve - 8, axis.valueFontPx * 2);
        p.drawText(box, Qt::AlignRight | Qt::AlignVCenter, chartValueText(axis, ticks[i]));
    }
}

void drawBottomLabels(QPainter &p, const QRectF &plot, const QStringList &labels,
                      const QList<double> &xs, double boxWidth, const AxisStyle &axis)
{
    QFont font = p.font();
    font.setPixelSize(axis.labelFontPx);
    p.setFont(font);
    p.setPen(chartMutedText());
    const QFontMetricsF fm(font);
    for (int i = 0; i < labels.size() && i < xs.size(); ++i) {
        if (labels[i].isEmpty())
            continue;
        const double y = plot.bottom() + axis.labelGap;
        if (axis.labelAngle == 0) {
            const QString text = fm.elidedText(labels[i], Qt::ElideRight, std::max(1.0, boxWidth));
            p.drawText(QRectF(xs[i] - boxWidth / 2, y, boxWidth, fm.height()),
                       Qt::AlignHCenter | Qt::AlignTop, text);
            continue;
        }
        // A turned label ends under its bar and rises to the left, cut to what the reserved
        // height can hold.
        const double room = (axis.bottomReserve - axis.labelGap) / std::sin(std::abs(axis.labelAngle));
        const QString text = fm.elidedText(labels[i], Qt::ElideRight, std::max(1.0, room));
        p.save();
        p.translate(xs[i], y + fm.ascent() / 2);
        p.rotate(axis.labelAngle * 180 / std::numbers::pi);
        p.drawText(QRectF(-fm.horizontalAdvance(text), -fm.height() / 2, fm.horizontalAdvance(text) + 2,
                          fm.height()),
                   Qt::AlignRight | Qt::AlignVCenter, text);
        p.restore();
    }
}

QList<double> chartBlend(const QList<double> &from, const QList<double> &to, double t)
{
    QList<double> out = to;
    if (t >= 1)
        return out;
    for (int i = 0; i < out.size(); ++i) {
        const double start = i < from.size() ? from[i] : 0.0;
        out[i] = start + (to[i] - start) * t;
    }
    return out;
}

QVariantAnimation *makeChartAnimation(QWidget *owner)
{
    auto *anim = new QVariantAnimation(owner);
    anim->setStartValue(0.0);
    anim->setEndValue(1.0);
    anim->setEasingCurve(QEasingCurve::Linear);
    QObject::connect(anim, &QVariantAnimation::valueChanged, owner, [owner] { owner->update(); });
    return anim;
}

double chartProgress(const QVariantAnimation *anim)
{
    return anim->state() == QAbstractAnimation::Running ? anim->currentValue().toDouble() : 1.0;
}

void startChartAnimation(QVariantAnimation *anim, int ms)
{
    anim->stop();
    if (ms <= 0)
        return;
    anim->setDuration(ms);
    anim->start();
}

void showChartTooltip(QWidget *view, QHelpEvent *help, const QString &text)
{
    if (text.isEmpty())
        QToolTip::hideText();
    else
        QToolTip::showText(help->globalPos(), text, view);
}

QPainterPath roundedBar(const QRectF &r, double radius, bool hanging)
{
    QPainterPath path;
    const double rr = std::min({radius, r.width() / 2, r.height()});
    if (rr <= 0) {
        path.addRect(r);
        return path;
    }
    if (!hanging) {
        path.moveTo(r.bottomLeft());
        path.lineTo(r.left(), r.top() + rr);
        path.quadTo(r.topLeft(), QPointF(r.left() + rr, r.top()));
        path.lineTo(r.right() - rr, r.top());
        path.quadTo(r.topRight(), QPointF(r.right(), r.top() + rr));
        path.lineTo(r.bottomRight());
    } else {
        path.moveTo(r.topLeft());
        path.lineTo(r.left(), r.bottom() - rr);
        path.quadTo(r.bottomLeft(), QPointF(r.left() + rr, r.bottom()));
        path.lineTo(r.right() - rr, r.bottom());
        path.quadTo(r.bottomRight(), QPointF(r.right(), r.bottom() - rr));
        path.lineTo(r.topRight());
    }
    path.closeSubpath();
    return path;
}

} // namespace

// ---- bars

BarChartView::BarChartView(QWidget *parent)
    : QWidget(parent)
    , m_anim(makeChartAnimation(this))
{
    setObjectName(QStringLiteral("barChart"));
    setMouseTracking(true);
}

void BarChartView::setSpec(BarChartSpec spec)
{
    const QList<double> shown = chartBlend(m_from, m_spec.values, chartProgress(m_anim));
    m_from = shown;
    m_spec = std::move(spec);
    startChartAnimation(m_anim, m_spec.animationMs);
    update();
}

void BarChartView::setSpecBuilder(std::function<BarChartSpec(int width)> builder)
{
    m_builder = std::move(builder);
    if (m_builder)
        setSpec(m_builder(width()));
}

void BarChartView::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    if (!m_builder)
        return;
    // A running animation keeps its start; otherwise the bars are simply laid out again.
    const bool running = m_anim->state() == QAbstractAnimation::Running;
    m_spec = m_builder(width());
    if (!running)
        m_from = m_spec.values;
    update();
}

QRectF BarChartView::plotRect() const
{
    return chartPlotRect(rect(), m_spec.axis);
}

ValueScale BarChartView::scale() const
{
    return niceScale(m_spec.values, m_spec.axis.targetTicks);
}

QList<QRectF> BarChartView::barRects() const
{
    return charts::barRects(m_spec.values, plotRect(), scale(), m_spec.barWidth);
}

int BarChartView::indexAt(const QPointF &pos) const
{
    const QRectF plot = plotRect();
    const int n = int(m_spec.values.size());
    if (n == 0 || pos.x() < plot.left() || pos.x() >= plot.right() || pos.y() < plot.top()
        || pos.y() > plot.bottom() + m_spec.axis.bottomReserve)
        return -1;
    return std::clamp(int((pos.x() - plot.left()) / (plot.width() / n)), 0, n - 1);
}

QString BarChartView::tooltipFor(int index) const
{
    if (index < 0 || index >= m_spec.values.size())
        return {};
    if (index < m_spec.tooltips.size())
        return m_spec.tooltips[index];
    const QString label = index < m_spec.labels.size() ? m_spec.labels[index] : QString();
    const QString value = chartValueText(m_spec.axis, m_spec.values[index]);
    return label.isEmpty() ? value : label + QStringLiteral(": ") + value;
}

void BarChartView::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF plot = plotRect();
    const ValueScale sc = scale();
    drawValueAxis(p, plot, sc, m_spec.axis);
    const QList<double> shown = chartBlend(m_from, m_spec.values, chartProgress(m_anim));
    const QList<QRectF> bars = charts::barRects(shown, plot, sc, m_spec.barWidth);
    p.setPen(Qt::NoPen);
    for (int i = 0; i < bars.size(); ++i) {
        const QColor color = m_spec.colors.isEmpty() ? QColor::fromRgba(kChartAccent)
                                                      : m_spec.colors[i % m_spec.colors.size()];
        p.setBrush(color);
        p.drawPath(roundedBar(bars[i], m_spec.radius, shown[i] < 0));
    }
    QList<double> xs;
    for (int i = 0; i < m_spec.values.size(); ++i)
        xs.append(slotCentre(i, int(m_spec.values.size()), plot));
    const double slot = plot.width() / std::max<qsizetype>(1, m_spec.values.size());
    drawBottomLabels(p, plot, m_spec.labels, xs, m_spec.labelBoxWidth > 0 ? m_spec.labelBoxWidth : slot,
                     m_spec.axis);
}

bool BarChartView::event(QEvent *event)
{
    if (event->type() == QEvent::ToolTip) {
        auto *help = static_cast<QHelpEvent *>(event);
        showChartTooltip(this, help, tooltipFor(indexAt(help->pos())));
        return true;
    }
    return QWidget::event(event);
}

// ---- lines

LineChartView::LineChartView(QWidget *parent)
    : QWidget(parent)
    , m_anim(makeChartAnimation(this))
{
    setObjectName(QStringLiteral("lineChart"));
    setMouseTracking(true);
}

void LineChartView::setSpec(LineChartSpec spec)
{
    const double t = chartProgress(m_anim);
    QList<QList<double>> shown;
    for (int s = 0; s < m_spec.series.size(); ++s)
        shown.append(chartBlend(s < m_from.size() ? m_from[s] : QList<double>{}, m_spec.series[s].values, t));
    m_from = shown;
    m_spec = std::move(spec);
    startChartAnimation(m_anim, m_spec.animationMs);
    update();
}

QRectF LineChartView::plotRect() const
{
    // Half a label's width of room on the right keeps the last point's label inside.
    QRectF plot = chartPlotRect(rect(), m_spec.axis);
    plot.setRight(plot.right() - 8);
    return plot;
}

ValueScale LineChartView::scale() const
{
    QList<double> all;
    for (const LineSeries &s : m_spec.series)
        all.append(s.values);
    return niceScale(all, m_spec.axis.targetTicks);
}

QList<QPointF> LineChartView::points(int series) const
{
    if (series < 0 || series >= m_spec.series.size())
        return {};
    return linePoints(m_spec.series[series].values, plotRect(), scale());
}

int LineChartView::pointCount() const
{
    int n = 0;
    for (const LineSeries &s : m_spec.series)
        n = std::max(n, int(s.values.size()));
    return n;
}

int LineChartView::indexAt(const QPointF &pos) const
{
    const QRectF plot = plotRect();
    const int n = pointCount();
    if (n == 0 || pos.x() < plot.left() - 8 || pos.x() > plot.right() + 8 || pos.y() < plot.top()
        || pos.y() > plot.bottom())
        return -1;
    if (n == 1)
        return 0;
    const double step = plot.width() / (n - 1);
    return std::clamp(int(std::lround((pos.x() - plot.left()) / step)), 0, n - 1);
}

QString LineChartView::tooltipFor(int index) const
{
    if (index < 0 || index >= pointCount())
        return {};
    QStringList lines;
    if (index < m_spec.labels.size() && !m_spec.labels[index].isEmpty())
        lines.append(m_spec.labels[index]);
    for (const LineSeries &s : m_spec.series) {
        if (index >= s.values.size())
            continue;
        const QString value = chartValueText(m_spec.axis, s.values[index]);
        lines.append(s.name.isEmpty() ? value : s.name + QStringLiteral(": ") + value);
    }
    return lines.join(QLatin1Char('\n'));
}

void LineChartView::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF plot = plotRect();
    const ValueScale sc = scale();
    drawValueAxis(p, plot, sc, m_spec.axis);
    const double t = chartProgress(m_anim);
    const double zero = sc.yFor(0, plot);
    for (int s = 0; s < m_spec.series.size(); ++s) {
        const LineSeries &series = m_spec.series[s];
        const QList<double> shown = chartBlend(s < m_from.size() ? m_from[s] : QList<double>{}, series.values, t);
        const QList<QPointF> pts = linePoints(shown, plot, sc);
        if (pts.isEmpty())
            continue;
        const QPainterPath curve = smoothPath(pts);
        if (series.fill && pts.size() > 1) {
            QPainterPath area = curve;
            area.lineTo(pts.last().x(), zero);
            area.lineTo(pts.first().x(), zero);
            area.closeSubpath();
            p.setPen(Qt::NoPen);
            p.setBrush(*series.fill);
            p.drawPath(area);
        }
        p.setBrush(Qt::NoBrush);
        p.setPen(QPen(series.color, series.width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        if (pts.size() == 1) {
            // A lone value has no line to draw; a short mark keeps it visible.
            p.drawLine(pts[0] - QPointF(6, 0), pts[0] + QPointF(6, 0));
        } else {
            p.drawPath(curve);
        }
    }
    const int n = pointCount();
    QList<double> xs;
    for (int i = 0; i < n; ++i)
        xs.append(n == 1 ? plot.center().x() : plot.left() + i * plot.width() / (n - 1));
    const double box = n > 1 ? std::max(24.0, plot.width() / (n - 1)) : plot.width();
    drawBottomLabels(p, plot, m_spec.labels, xs, box, m_spec.axis);
}

bool LineChartView::event(QEvent *event)
{
    if (event->type() == QEvent::ToolTip) {
        auto *help = static_cast<QHelpEvent *>(event);
        showChartTooltip(this, help, tooltipFor(indexAt(help->pos())));
        return true;
    }
    return QWidget::event(event);
}

// ---- legend entries

namespace {

class ChartLegendMark : public QWidget {
public:
    ChartLegendMark(ChartLegendItem::Mark mark, QColor color, QWidget *parent)
        : QWidget(parent)
        , m_color(color)
    {
        if (mark == ChartLegendItem::Mark::bar)
            setFixedSize(12, 3);
        else
            setFixedSize(10, 10);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.fillRect(rect(), m_color);
    }

private:
    QColor m_color;
};

} // namespace

ChartLegendItem::ChartLegendItem(Mark mark, const QColor &color, const QString &text,
                                 const QString &trailing, QWidget *parent)
    : QWidget(parent)
    , m_color(color)
{
    setObjectName(QStringLiteral("chartLegendItem"));
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 2, 0, 2);
    row->setSpacing(mark == Mark::bar ? 6 : 8);
    row->addWidget(new ChartLegendMark(mark, color, this), 0, Qt::AlignVCenter);
    m_text = new QLabel(text, this);
    m_text->setObjectName(QStringLiteral("chartLegendText"));
    QFont font = m_text->font();
    font.setPixelSize(12);
    m_text->setFont(font);
    m_trailing = new QLabel(trailing, this);
    m_trailing->setObjectName(QStringLiteral("chartLegendShare"));
    m_trailing->setFont(font);
    m_trailing->setVisible(!trailing.isEmpty());
    if (mark == Mark::square) {
        // In a list the text takes the free width and is cut; the share stays whole.
        m_text->setMinimumWidth(1);
        m_text->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
        row->addWidget(m_text, 1);
    } else {
        row->addWidget(m_text);
    }
    row->addWidget(m_trailing);
}

QString ChartLegendItem::text() const
{
    return m_text->text();
}

QString ChartLegendItem::trailing() const
{
    return m_trailing->text();
}

// ---- pie

class PieChartView::Canvas : public QWidget {
public:
    explicit Canvas(PieChartView *owner)
        : QWidget(owner)
        , m_owner(owner)
        , m_anim(makeChartAnimation(this))
    {
        setObjectName(QStringLiteral("pieCanvas"));
        setMouseTracking(true);
        setMinimumSize(1, 1);
    }

    void restart(int ms) { startChartAnimation(m_anim, ms); }

    QPointF centre() const { return QRectF(rect()).center(); }

    int indexAt(const QPointF &pos) const
    {
        const PieChartSpec &spec = m_owner->spec();
        const QPointF d = pos - centre();
        const double r = std::hypot(d.x(), d.y());
        if (r > spec.radius || r < spec.holeRadius)
            return -1;
        // QPainter angles: counter-clockwise from three o'clock, with y pointing down.
        double angle = std::atan2(-d.y(), d.x()) * 180 / std::numbers::pi;
        const QList<PieSliceGeometry> slices = m_owner->slices();
        for (int i = 0; i < slices.size(); ++i) {
            const PieSliceGeometry &s = slices[i];
            if (s.spanAngle == 0)
                continue;
            // Slices run clockwise: from start down to start + span (span negative).
            double rel = std::fmod(s.startAngle - angle, 360.0);
            if (rel < 0)
                rel += 360;
            if (rel <= -s.spanAngle)
                return i;
        }
        return -1;
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const PieChartSpec &spec = m_owner->spec();
        const QList<PieSliceGeometry> slices = m_owner->slices();
        const QStringList titles = m_owner->sliceTitles();
        const double t = chartProgress(m_anim);
        const QPointF c = centre();
        const double r = spec.radius;
        const QRectF outer(c.x() - r, c.y() - r, 2 * r, 2 * r);
        const QRectF inner(c.x() - spec.holeRadius, c.y() - spec.holeRadius, 2 * spec.holeRadius,
                           2 * spec.holeRadius);
        // Gaps and the hole are cut out of the slices, so whatever lies behind shows through.
        QPainterPath cuts;
        if (spec.holeRadius > 0)
            cuts.addEllipse(inner);
        if (spec.gap > 0 && slices.size() > 1) {
            QPainterPath spokes;
            for (const PieSliceGeometry &s : slices) {
                if (s.spanAngle == 0)
                    continue;
                const double a = (s.startAngle * t + 90 * (1 - t)) * std::numbers::pi / 180;
                spokes.moveTo(c);
                spokes.lineTo(c + QPointF(std::cos(a) * (r + 1), -std::sin(a) * (r + 1)));
            }
            QPainterPathStroker stroker;
            stroker.setWidth(spec.gap);
            cuts = cuts.united(stroker.createStroke(spokes));
        }
        bool drewSlice = false;
        p.setPen(Qt::NoPen);
        for (int i = 0; i < slices.size(); ++i) {
            const PieSliceGeometry &s = slices[i];
            if (s.spanAngle == 0)
                continue;
            drewSlice = true;
            QPainterPath path;
            path.moveTo(c);
            path.arcTo(outer, s.startAngle * t + 90 * (1 - t), s.spanAngle * t);
            path.closeSubpath();
            p.setBrush(spec.slices[i].color);
            p.drawPath(cuts.isEmpty() ? path : path.subtracted(cuts));
        }
        if (!drewSlice) {
            // Nothing to share out: an empty ring keeps the chart's place.
            p.setPen(QPen(chartGridColor(), 2));
            p.setBrush(Qt::NoBrush);
            p.drawEllipse(outer.adjusted(1, 1, -1, -1));
        }
        if (t < 1)
            return;
        QFont font = p.font();
        font.setPixelSize(11);
        font.setBold(true);
        p.setFont(font);
        p.setPen(Qt::white);
        const double titleRadius = spec.holeRadius > 0 ? (spec.holeRadius + r) / 2 : r / 2;
        for (int i = 0; i < slices.size() && i < titles.size(); ++i) {
            if (titles[i].isEmpty())
                continue;
            const double mid = (slices[i].startAngle + slices[i].spanAngle / 2) * std::numbers::pi / 180;
            const QPointF at = c + QPointF(std::cos(mid) * titleRadius, -std::sin(mid) * titleRadius);
            p.drawText(QRectF(at.x() - 30, at.y() - 8, 60, 16), Qt::AlignCenter, titles[i]);
        }
    }

    bool event(QEvent *event) override
    {
        if (event->type() == QEvent::ToolTip) {
            auto *help = static_cast<QHelpEvent *>(event);
            showChartTooltip(this, help, m_owner->tooltipFor(indexAt(help->pos())));
            return true;
        }
        return QWidget::event(event);
    }

private:
    PieChartView *m_owner;
    QVariantAnimation *m_anim;
};

PieChartView::PieChartView(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("pieChart"));
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(16);
    m_canvas = new Canvas(this);
    row->addWidget(m_canvas, 1);
    m_legend = new QWidget(this);
    m_legend->setObjectName(QStringLiteral("pieLegend"));
    auto *legendColumn = new QVBoxLayout(m_legend);
    legendColumn->setContentsMargins(0, 0, 0, 0);
    legendColumn->addStretch(1);
    m_legendRows = new QVBoxLayout;
    m_legendRows->setSpacing(4);
    legendColumn->addLayout(m_legendRows);
    legendColumn->addStretch(1);
    row->addWidget(m_legend);
}

void PieChartView::setSpec(PieChartSpec spec)
{
    m_spec = std::move(spec);
    m_legend->setFixedWidth(m_spec.legendWidth);
    rebuildLegend();
    updateLegendVisibility();
    m_canvas->restart(m_spec.animationMs);
    m_canvas->update();
}

QList<PieSliceGeometry> PieChartView::slices() const
{
    QList<double> values;
    for (const PieSlice &s : m_spec.slices)
        values.append(s.value);
    return pieSlices(values);
}

QStringList PieChartView::sliceTitles() const
{
    QStringList out;
    for (const PieSliceGeometry &s : slices())
        out.append(s.spanAngle != 0 && s.percent >= m_spec.titleMinPercent
                       ? QString::number(s.percent, 'f', 1) + QLatin1Char('%')
                       : QString());
    return out;
}

bool PieChartView::isLegendShown() const
{
    return m_spec.legend && width() >= m_spec.legendMinWidth;
}

QList<ChartLegendItem *> PieChartView::legendItems() const
{
    return m_items;
}

QWidget *PieChartView::canvas() const
{
    return m_canvas;
}

int PieChartView::indexAt(const QPointF &canvasPos) const
{
    return m_canvas->indexAt(canvasPos);
}

QString PieChartView::tooltipFor(int index) const
{
    if (index < 0 || index >= m_spec.slices.size())
        return {};
    const PieSliceGeometry s = slices().value(index);
    const PieSlice &slice = m_spec.slices[index];
    QString text = slice.label.isEmpty() ? QString() : slice.label + QStringLiteral(": ");
    text += shortValue(slice.value);
    if (s.spanAngle != 0)
        text += QStringLiteral(" (") + QString::number(s.percent, 'f', 1) + QStringLiteral("%)");
    return text;
}

void PieChartView::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    updateLegendVisibility();
}

void PieChartView::rebuildLegend()
{
    qDeleteAll(m_items);
    m_items.clear();
    const QList<PieSliceGeometry> geometry = slices();
    double total = 0;
    for (const PieSlice &s : m_spec.slices)
        total += std::max(0.0, std::isfinite(s.value) ? s.value : 0.0);
    for (int i = 0; i < m_spec.slices.size(); ++i) {
        const QString share = total > 0 ? QString::number(geometry[i].percent, 'f', 1) + QLatin1Char('%')
                                        : QString();
        auto *item = new ChartLegendItem(ChartLegendItem::Mark::square, m_spec.slices[i].color,
                                         m_spec.slices[i].label, share, m_legend);
        m_legendRows->addWidget(item);
        m_items.append(item);
    }
}

void PieChartView::updateLegendVisibility()
{
    m_legend->setVisible(isLegendShown());
}

} // namespace vando::charts
