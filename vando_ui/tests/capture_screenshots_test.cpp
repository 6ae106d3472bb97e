#include "capture_fixture.h"

#include "vando_ui/src/capture/capture_review_view.h"
#include "vando_ui/src/theme/vando_theme.h"

#include <QDir>

namespace vando::capturetest {

using Json = nlohmann::ordered_json;

using CaptureScreenshots = CaptureTest;

// Renders a bill in review, with checks and a PDF beside it, in both themes. With
// VANDO_UI_SCREENSHOTS set to a folder the images are written there; otherwise only the page
// colour is checked.
TEST_F(CaptureScreenshots, ReviewViewInBothThemes)
{
    Json c = captureJson("c1", "review");
    c["vendor_id"] = "v1";
    c["vendor_match"] = "name";
    c["document_ids"] = {"pdf1"};
    c["file_names"] = {"INV-2024-0193.pdf"};
    c["mime_types"] = {"application/pdf"};
    c["fields"] = {{"supplier_name", "Acme Office Supplies Ltd"}, {"supplier_kra_pin", "P051234567X"},
                   {"invoice_number", "INV-2024-0193"}, {"date", "2024-03-05"}, {"due_date", "2024-04-04"},
                   {"currency", "KES"}, {"subtotal", 12500}, {"vat_amount", 2000}, {"total", 14500},
                   {"lines", {{{"description", "A4 paper, 5 reams"}, {"quantity", 5}, {"unit_price", 1500},
                               {"amount", 7500}, {"vat_rate", 16}},
                              {{"description", "Toner cartridge"}, {"quantity", 1}, {"unit_price", 5000},
                               {"amount", 5000}, {"vat_rate", 16}}}}};
    c["checks"] = {{{"level", "warning"}, {"field", "due_date"}, {"message", "The due date is far off."}},
                   {{"level", "error"}, {"field", ""}, {"message", "This invoice number was already captured."}},
                   {{"level", "info"}, {"field", "supplier_kra_pin"}, {"message", "KRA PIN format is valid."}}};
    gw.on("GET", capturePath("/c1"), FakeReply::json(200, c));
    gw.on("GET", "/api/v1/accounting/vendors/", FakeReply::json(200, {{{"id", "v1"}, {"name", "Acme Office Supplies"}}}));

    const QString folder = qEnvironmentVariable("VANDO_UI_SCREENSHOTS");
    for (const bool dark : {false, true}) {
        const VandoThemeData theme = dark ? VandoTheme::dark() : VandoTheme::light();
        VandoTheme::apply(theme);
        DocumentCaptureReviewView view({.api = api, .captureId = "c1"});
        view.setAutoFillBackground(true);
        view.resize(1100, 1250);
        view.show();
        ASSERT_TRUE(waitUntil([&] { return view.vendors().size() == 1; }));
        test::pumpEvents(50);
        const QImage shot = view.grab().toImage();
        ASSERT_FALSE(shot.isNull());
        EXPECT_EQ(shot.pixelColor(2, shot.height() - 2).lightness() < 128, dark);
        if (!folder.isEmpty()) {
            QDir().mkpath(folder);
            shot.save(QDir(folder).filePath(QStringLiteral("capture_review_%1.png")
                                                .arg(dark ? QStringLiteral("dark") : QStringLiteral("light"))));
        }
    }
    VandoTheme::apply(VandoTheme::light());
}

} // namespace vando::capturetest
