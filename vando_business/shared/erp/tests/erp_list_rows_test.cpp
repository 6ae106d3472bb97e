#include "vando_business/shared/erp/erp_list_rows.h"

#include <gtest/gtest.h>

namespace vando {
namespace {

ErpListRows erpRowsOf(const char *answer)
{
    QByteArray text(answer);
    std::optional<JsonRows> rows = JsonRows::fromAnswer(text);
    EXPECT_TRUE(rows) << answer;
    return ErpListRows(rows ? std::move(*rows) : JsonRows());
}

TEST(ErpListRows, SearchFindsEachRowOnceAndNeverAcrossRows)
{
    const ErpListRows rows = erpRowsOf(R"({"data": [
        {"id": "a1", "name": "Ärger GmbH", "total": 3.0, "tags": ["Retail", "Nairobi"], "note": null},
        {"id": "a2", "name": "Zawadi & Sons", "active": true, "meta": {"Region": "Coast"}},
        {"id": "a3", "name": "a2 again", "city": "Mombasa"}
    ]})");
    struct Case {
        const char *query; // lower case, as the page folds it
        QList<int> rows;
    };
    const Case cases[] = {
        {"", {0, 1, 2}},
        {"ärger", {0}},                 // folded beyond ASCII
        {"3.0", {0}},                   // a decimal keeps its point
        {"[retail, nairobi]", {0}},     // a list in its text form
        {"{region: coast}", {1}},       // a map too
        {"true", {1}},
        {"null", {}},                   // nothing is made of a null
        {"a2", {1, 2}},                 // one entry per row, however many hits it holds
        {"nairobi]\na2", {}},           // the end of one row and the start of the next
        {"gmbh\n3.0", {0}},             // two values of one row stand a line apart
        {"mombasa\n", {2}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.query);
        EXPECT_EQ(rows.search(QString::fromUtf8(c.query)), c.rows);
    }
}

TEST(ErpListRows, CustomValuesJoinTheRowsTheSearchAndTheExport)
{
    ErpListRows rows = erpRowsOf(R"([{"id": 7, "name": "Seven", "cf.colour": "stale"}, {"id": "8", "name": "Eight"}])");
    const QList<CustomFieldDef> defs{CustomFieldDef{.fieldKey = QStringLiteral("colour")},
                                     CustomFieldDef{.fieldKey = QStringLiteral("size")}};
    QHash<QString, Json> values;
    values.insert(QStringLiteral("7"), Json::parse(R"({"colour": "Teal", "size": 3})"));
    EXPECT_TRUE(rows.search(QStringLiteral("stale")) == QList<int>{0});
    rows.mergeCustomValues(defs, values);

    EXPECT_EQ(rows.row(0), Json::parse(R"({"id": 7, "name": "Seven", "cf.colour": "Teal", "cf.size": 3})"));
    EXPECT_EQ(rows.row(1), Json::parse(R"({"id": "8", "name": "Eight", "cf.colour": null, "cf.size": null})"));
    EXPECT_EQ(rows.idAt(0), QStringLiteral("7"));
    EXPECT_TRUE(rows.search(QStringLiteral("teal")) == QList<int>{0});
    EXPECT_TRUE(rows.search(QStringLiteral("stale")).isEmpty()) << "the merged value stands for the answer's own";

    const QByteArray csv = rows.csv({QStringLiteral("Name"), QStringLiteral("Colour"), QStringLiteral("Size")},
                                    {QStringLiteral("name"), QStringLiteral("cf.colour"), QStringLiteral("cf.size")}, {1, 0});
    EXPECT_EQ(csv, QByteArray("Name,Colour,Size\r\nEight,,\r\nSeven,Teal,3"));
}

} // namespace
} // namespace vando
