#include "vando_ui/src/charts/chart_geometry.h"
#include "vando_ui/src/charts/chart_views.h"

#include <QApplication>
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace vando::charts::charttest {

struct ScaleCase {
    const char *name;
    QList<double> values;
    ValueScale expected;
};

TEST(ChartGeometry, ScaleHoldsZeroAndEveryValueWithRoundSteps)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const ScaleCase cases[] = {
        {"empty series", {}, {0, 1, 0.5}},
        {"all zero", {0, 0, 0}, {0, 1, 0.5}},
        {"single point", {5}, {0, 6, 2}},
        {"positive", {3, 17, 9}, {0, 20, 5}},
        {"negative and positive", {-3, 7}, {-5, 7.5, 2.5}},
        {"all negative", {-4, -8}, {-8, 0, 2}},
        {"not finite read as zero", {nan, 4}, {0, 4, 1}},
        {"large", {2'500'000, 100}, {0, 3'000'000, 1'000'000}},
    };
    for (const ScaleCase &c : cases) {
        const ValueScale s = niceScale(c.values);
        EXPECT_DOUBLE_EQ(s.min, c.expected.min) << c.name;
        EXPECT_DOUBLE_EQ(s.max, c.expected.max) << c.name;
        EXPECT_DOUBLE_EQ(s.interval, c.expected.interval) << c.name;
        EXPECT_LE(s.min, 0) << c.name;
        EXPECT_GE(s.max, 0) << c.name;
        EXPECT_FALSE(s.ticks().isEmpty()) << c.name;
        EXPECT_DOUBLE_EQ(s.ticks().last(), s.max) << c.name;
    }
}

struct BarCase {
    const char *name;
    QList<double> values;
    QList<QRectF> expected;
};

TEST(ChartGeometry, BarsRiseFromTheZeroLineOrHangBelowIt)
{
    // A 100 × 100 plot; scale 0 … 10 puts 5 at y 50. Slots of 100 / n, bars 16 wide.
    const QRectF plot(0, 0, 100, 100);
    const BarCase cases[] = {
        {"empty series", {}, {}},
        {"single bar", {5}, {QRectF(42, 50, 16, 50)}},
        {"zero value is flat on the axis", {0, 10}, {QRectF(17, 100, 16, 0), QRectF(67, 0, 16, 100)}},
    };
    for (const BarCase &c : cases) {
        const QList<QRectF> rects = barRects(c.values, plot, {0, 10, 2}, 16);
        ASSERT_EQ(rects.size(), c.expected.size()) << c.name;
        for (int i = 0; i < rects.size(); ++i)
            EXPECT_EQ(rects[i], c.expected[i]) << c.name << " bar " << i;
    }
    // With negatives the zero line sits inside the plot: -5 … 5 puts 0 at y 50.
    const QList<QRectF> mixed = barRects({-5, 5}, plot, {-5, 5, 5}, 16);
    EXPECT_EQ(mixed[0], QRectF(17, 50, 16, 50));
    EXPECT_EQ(mixed[1], QRectF(67, 0, 16, 50));
    // Bars never grow wider than their slot, whatever width is asked.
    const QList<QRectF> crowded = barRects(QList<double>(50, 1.0), plot, {0, 1, 1}, 16);
    EXPECT_LT(crowded[0].width(), 2.0 + 1e-9);
}

TEST(ChartGeometry, LinePointsAndCurveStayWithinTheData)
{
    const QRectF plot(0, 0, 100, 100);
    const ValueScale scale{0, 10, 5};
    const QList<QPointF> lone = linePoints({4}, plot, scale);
    ASSERT_EQ(lone.size(), 1);
    EXPECT_EQ(lone[0], QPointF(50, 60)); // a single point stands in the middle
    EXPECT_TRUE(linePoints({}, plot, scale).isEmpty());
    EXPECT_TRUE(smoothPath({}).isEmpty());

    // A rise, a plateau and a drop: the curve must not bulge above the top value or below the
    // bottom one, and the plateau must stay flat (no overshoot between neighbours).
    const QList<QPointF> pts = linePoints({0, 10, 10, 10, 0}, plot, scale);
    const QPainterPath path = smoothPath(pts);
    const QRectF bounds = path.boundingRect();
    EXPECT_GE(bounds.top(), 0 - 1e-6);
    EXPECT_LE(bounds.bottom(), 100 + 1e-6);
    for (double t = 0; t <= 1; t += 0.005) {
        const QPointF p = path.pointAtPercent(t);
        EXPECT_GE(p.y(), -1e-6) << "above the top value at x " << p.x();
        if (p.x() > 26 && p.x() < 74) {
            EXPECT_NEAR(p.y(), 0, 1e-6) << "plateau bulges at x " << p.x();
        }
    }
}

struct PieCase {
    const char *name;
    QList<double> values;
    QList<PieSliceGeometry> expected;
};

TEST(ChartGeometry, PieSharesAndAngles)
{
    const PieCase cases[] = {
        {"empty", {}, {}},
        {"all zero draws nothing", {0, 0}, {{90, 0, 0}, {90, 0, 0}}},
        {"quarter and rest, clockwise from twelve", {1, 3}, {{90, -90, 25}, {0, -270, 75}}},
        {"negative counts as nothing", {-2, 2}, {{90, 0, 0}, {90, -360, 100}}},
        {"single slice is the whole", {7}, {{90, -360, 100}}},
    };
    for (const PieCase &c : cases) {
        const QList<PieSliceGeometry> slices = pieSlices(c.values);
        ASSERT_EQ(slices.size(), c.expected.size()) << c.name;
        for (int i = 0; i < slices.size(); ++i) {
            EXPECT_DOUBLE_EQ(slices[i].startAngle, c.expected[i].startAngle) << c.name << " " << i;
            EXPECT_DOUBLE_EQ(slices[i].spanAngle, c.expected[i].spanAngle) << c.name << " " << i;
            EXPECT_DOUBLE_EQ(slices[i].percent, c.expected[i].percent) << c.name << " " << i;
        }
    }
}

TEST(ChartGeometry, LabelStepsAndShortValues)
{
    // 20 rows at most ~8 labels: every third and the last.
    const int step = labelStepForCount(20, 8);
    EXPECT_EQ(step, 3);
    QList<int> labelled;
    for (int i = 0; i < 20; ++i)
        if (isLabelled(i, 20, step, true))
            labelled.append(i);
    EXPECT_EQ(labelled, (QList<int>{0, 3, 6, 9, 12, 15, 18, 19}));
    EXPECT_FALSE(isLabelled(-1, 20, 1, true));
    EXPECT_FALSE(isLabelled(20, 20, 1, true));
    EXPECT_EQ(labelStepForCount(0, 8), 1);
    EXPECT_EQ(labelStepForSpacing(23, 56, 24), 3);
    EXPECT_EQ(labelStepForSpacing(100, 56, 5), 1);
    EXPECT_EQ(labelStepForSpacing(1, 56, 5), 5); // clamped to the count
    EXPECT_EQ(labelStepForSpacing(0, 56, 5), 5);

    const std::pair<double, const char *> values[] = {
        {0, "0"}, {250, "250"}, {12.5, "12.5"}, {1234, "1.2K"}, {-5000, "-5K"}, {2'500'000, "2.5M"}, {0.126, "0.13"},
    };
    for (const auto &[value, text] : values)
        EXPECT_EQ(shortValue(value), QString::fromUtf8(text)) << value;
}

TEST(ChartViews, PieLegendShowsFromItsBreakpointWithShares)
{
    PieChartView pie;
    pie.setSpec({.slices = {{"Big", 95.1, Qt::red}, {"Small", 4.9, Qt::blue}}, .animationMs = 0});
    pie.resize(479, 280);
    EXPECT_FALSE(pie.isLegendShown());
    pie.resize(480, 280);
    EXPECT_TRUE(pie.isLegendShown());
    EXPECT_EQ(pie.sliceTitles(), (QStringList{"95.1%", ""})); // a small slice has no title
    ASSERT_EQ(pie.legendItems().size(), 2);
    EXPECT_EQ(pie.legendItems()[1]->text(), "Small");
    EXPECT_EQ(pie.legendItems()[1]->trailing(), "4.9%"); // but the legend names its share

    pie.setSpec({.slices = {{"A", 0, Qt::red}, {"B", 0, Qt::blue}}, .animationMs = 0});
    EXPECT_EQ(pie.sliceTitles(), (QStringList{"", ""}));
    EXPECT_EQ(pie.legendItems()[0]->trailing(), "");
    EXPECT_EQ(pie.tooltipFor(0), "A: 0");
    EXPECT_EQ(pie.tooltipFor(5), "");
}

TEST(ChartViews, HoverFindsTheBarOrPointUnderThePointer)
{
    BarChartView bars;
    bars.resize(244, 200); // plot from x 44, 196 wide: slots of 49
    bars.setSpec({.values = {1, 2, 3, 4}, .labels = {"Q1", "Q2", "Q3", "Q4"}, .animationMs = 0});
    const QRectF plot = bars.plotRect();
    EXPECT_EQ(bars.indexAt(QPointF(plot.left() + 10, plot.center().y())), 0);
    EXPECT_EQ(bars.indexAt(QPointF(plot.left() + 160, plot.center().y())), 3);
    EXPECT_EQ(bars.indexAt(QPointF(5, plot.center().y())), -1); // over the value axis
    EXPECT_EQ(bars.tooltipFor(1), "Q2: 2");
    bars.setSpec({.values = {}, .animationMs = 0});
    EXPECT_EQ(bars.indexAt(plot.center()), -1);
    EXPECT_TRUE(bars.barRects().isEmpty());

    LineChartView lines;
    lines.resize(300, 200);
    lines.setSpec({.series = {{.name = "revenue", .values = {1, 5, 3}, .color = Qt::blue},
                              {.name = "expenses", .values = {2, 2, 2}, .color = Qt::red}},
                   .labels = {"Jan", "Feb", "Mar"},
                   .animationMs = 0});
    const QRectF lp = lines.plotRect();
    EXPECT_EQ(lines.indexAt(QPointF(lp.right(), lp.center().y())), 2);
    EXPECT_EQ(lines.tooltipFor(1), "Feb\nrevenue: 5\nexpenses: 2");
    ASSERT_EQ(lines.points(0).size(), 3);
    EXPECT_DOUBLE_EQ(lines.points(0)[0].x(), lp.left());
    EXPECT_TRUE(lines.points(2).isEmpty());
}

TEST(ChartViews, EdgeSeriesPaintWithoutFault)
{
    // Each shape of data the charts meet must paint (grab runs paintEvent) at small sizes too.
    const QList<QList<double>> series = {{}, {0}, {0, 0, 0}, {-3, -1, -7}, {5}, {1e12, -1e12}};
    for (const QList<double> &values : series) {
        for (const QSize size : {QSize(320, 200), QSize(30, 20)}) {
            BarChartView bar;
            bar.resize(size);
            bar.setSpec({.values = values, .animationMs = 0});
            EXPECT_FALSE(bar.grab().isNull());
            LineChartView line;
            line.resize(size);
            line.setSpec({.series = {{.values = values, .color = Qt::blue, .fill = QColor(Qt::cyan)}}, .animationMs = 0});
            EXPECT_FALSE(line.grab().isNull());
            PieChartView pie;
            pie.resize(size);
            PieChartSpec spec{.holeRadius = 30, .animationMs = 0};
            for (double v : values)
                spec.slices.append({"x", v, Qt::green});
            pie.setSpec(spec);
            EXPECT_FALSE(pie.grab().isNull());
        }
    }
}

} // namespace vando::charts::charttest
