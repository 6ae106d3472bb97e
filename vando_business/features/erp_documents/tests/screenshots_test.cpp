#include "vando_core/tests/core_fixture.h"

#include "vando_business/shared/media/markdown_text.h"
#include "vando_core/src/services/app_services.h"

#include <QDir>

namespace vando::shots {

// Renders a view into a PNG for review when VANDO_SCREENSHOTS names a folder; skipped otherwise.
class Screenshots : public test::CoreTest {
protected:
    void SetUp() override
    {
        folder = qEnvironmentVariable("VANDO_SCREENSHOTS");
        if (folder.isEmpty())
            GTEST_SKIP() << "VANDO_SCREENSHOTS not set";
        QDir().mkpath(folder);
        CoreTest::SetUp();
        initializeWith(gw.origin());
        AppServices::clear();
    }
    void save(QWidget *widget, const QString &name)
    {
        test::pumpEvents(150);
        EXPECT_TRUE(widget->grab().save(folder + "/" + name + ".png"));
    }
    QString folder;
    test::FakeGateway gw;
};

// The module's other views are taken in the running window (app_walk_tests); no page of the
// application shows markdown yet.
TEST_F(Screenshots, MarkdownText)
{
    QFont font;
    font.setPointSize(11);
    MarkdownText text("## Sales this quarter\nRevenue grew **12%** on *last* quarter; see `orders_q3`.\n- Retail up\n- Export flat\n"
                      "| Region | Revenue | Change |\n|---|---:|---|\n| Nairobi | 4,200,000 | +15% |\n| Mombasa | 1,100,000 |\n"
                      "<script>alert('stays text')</script>",
                      MarkdownStyle{.font = font});
    text.resize(560, 360);
    text.show();
    save(&text, "markdown_text");
}

} // namespace vando::shots
