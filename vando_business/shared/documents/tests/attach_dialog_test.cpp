#include "vando_business/shared/documents/attach_dialog.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <gtest/gtest.h>

namespace vando {
namespace {

using Json = nlohmann::ordered_json;
using Answer = QMap<QString, QString>;

TEST(AttachDialog, DefaultTitleTypeChoiceAndAnswer)
{
    const Json typeA{{"id", 7}, {"name", "Contract"}, {"is_required", true}};
    const Json typeB{{"id", "b"}, {"name", "Invoice"}};
    const Json noId{{"name", "Other"}};
    const struct {
        const char *file;
        QList<Json> types;
        bool hasTypeChoice;
        Answer answer; // untouched dialog accepted
    } cases[] = {
        {"annual_report-2024.pdf", {}, false,
         {{"title", "annual report 2024"}, {"description", ""}, {"document_type_id", ""}, {"document_type_name", ""}}},
        {"report.final.draft.docx", {typeA}, true,
         {{"title", "report.final.draft"}, {"description", ""}, {"document_type_id", "7"}, {"document_type_name", "Contract"}}},
        {"__scan--01__.pdf", {typeA, typeB}, true,
         {{"title", "scan 01"}, {"description", ""}, {"document_type_id", ""}, {"document_type_name", ""}}},
        {"README", {noId}, true, {{"title", "README"}, {"description", ""}, {"document_type_id", ""}, {"document_type_name", ""}}},
    };
    for (const auto &c : cases) {
        AttachDialog dialog(c.file, c.types);
        EXPECT_EQ(dialog.findChild<QComboBox *>("attachType") != nullptr, c.hasTypeChoice) << c.file;
        EXPECT_EQ(dialog.answer(), c.answer) << c.file;
    }

    AttachDialog dialog("x.pdf", {typeA, typeB});
    dialog.findChild<QComboBox *>("attachType")->setCurrentIndex(1);
    dialog.findChild<QLineEdit *>("attachTitle")->setText("  Invoice March ");
    dialog.findChild<QPlainTextEdit *>("attachDescription")->setPlainText(" paid \n");
    EXPECT_EQ(dialog.answer(), (Answer{{"title", "Invoice March"}, {"description", "paid"}, {"document_type_id", "b"},
                                       {"document_type_name", "Invoice"}}));
    EXPECT_TRUE(dialog.findChild<QComboBox *>("attachType")->itemText(0).endsWith("[required]"));
}

} // namespace
} // namespace vando
