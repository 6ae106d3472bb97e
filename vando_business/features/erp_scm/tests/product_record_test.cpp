#include "vando_business/features/erp_scm/product_record.h"

#include <gtest/gtest.h>

namespace vando::scm {
namespace {

Json parsed(const char *text)
{
    return *json::parse(QString::fromUtf8(text));
}

TEST(ScmProductRecord, ReadsEveryKeyLeniently)
{
    const struct {
        const char *record;
        const char *costMethod;
        const char *type;
        qint64 version;
        bool linked;
    } cases[] = {
        {R"({})", "moving_average", "goods", 0, true},
        {R"({"cost_method":"  STANDARD ","product_type":"  ","version":"7"})", "standard", "goods", 7, true},
        {R"({"cost_method":"fifo","product_type":"kit","version":3.9})", "moving_average", "kit", 3, true},
        {R"({"buy_price":1500.5,"unit_cost":1500.5,"version":null})", "moving_average", "goods", 0, true},
        {R"({"buy_price":1500.5,"unit_cost":1400})", "moving_average", "goods", 0, false},
        {R"({"buy_price":200,"unit_cost":null})", "moving_average", "goods", 0, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.record);
        const ScmProductRecord r = ScmProductRecord::fromJson(parsed(c.record));
        EXPECT_EQ(r.costMethod, QLatin1String(c.costMethod));
        EXPECT_EQ(r.productType, QLatin1String(c.type));
        EXPECT_EQ(r.version, c.version);
        EXPECT_EQ(r.unitCostFollowsBuyPrice(), c.linked);
    }
    const ScmProductRecord full = ScmProductRecord::fromJson(parsed(
        R"({"name":"Tea","price":120,"buy_price":"99.50","category_id":12,"tax_rate_id":"t-1","tax_rate":"0.16","tax_code":"A",
            "can_be_sold":false,"can_be_purchased":null,"available_in_pos":true})"));
    EXPECT_EQ(full.price, QStringLiteral("120"));
    EXPECT_EQ(full.buyPrice, QStringLiteral("99.50"));
    EXPECT_EQ(full.categoryId, QStringLiteral("12"));
    EXPECT_EQ(full.taxRate->toJson(), Json(0.16));
    EXPECT_FALSE(full.canBeSold);
    EXPECT_TRUE(full.canBePurchased);
    EXPECT_TRUE(full.availableInPos);
    EXPECT_FALSE(full.unitId.has_value());
}

TEST(ScmProductRecord, PayloadOfANewProductWithOnlyAName)
{
    ScmProductRecord r;
    r.name = QStringLiteral("  Tea  ");
    r.barcode = QStringLiteral("4006381333931");
    const Json body = r.payload(std::nullopt);
    EXPECT_EQ(json::dump(body),
              QByteArray(R"({"name":"Tea","sku":"","barcode":"4006381333931","description":"","category_id":null,"unit_id":null,)"
                         R"("price":null,"buy_price":null,"regular_price":null,"cost_method":"moving_average","can_be_sold":true,)"
                         R"("can_be_purchased":true,"can_be_expensed":false,"available_in_pos":false,"available_in_ecommerce":false,)"
                         R"("product_type":"goods","tax_rate_id":null,"tax_rate":null,"tax_code":null})"));
}

TEST(ScmProductRecord, PricesAndTheRevisionAreSentAsNumbers)
{
    ScmProductRecord r;
    r.name = QStringLiteral("Tea");
    r.buyPrice = QStringLiteral("1,500.50");
    r.unitCost = QStringLiteral("1,500.50");
    r.price = QStringLiteral("2,000");
    r.version = 7;
    const Json update = r.payload(QStringLiteral("p-1"));
    EXPECT_EQ(update["buy_price"], Json(1500.5));
    EXPECT_EQ(update["unit_cost"], Json(1500.5));
    EXPECT_EQ(update["price"], Json(2000));
    EXPECT_EQ(update["version"], Json(7));
    // A record loaded without a revision, or a new one, sends none.
    EXPECT_FALSE(r.payload(std::nullopt).contains("version"));
    r.version = 0;
    EXPECT_FALSE(r.payload(QStringLiteral("p-1")).contains("version"));
}

TEST(ScmProductRecord, PriceTexts)
{
    const struct {
        const char *text;
        std::optional<double> value;
    } cases[] = {
        {"1,500.50", 1500.5}, {" 12 ", 12}, {"-3.25", -3.25}, {"", std::nullopt}, {"  ", std::nullopt}, {".", std::nullopt}, {"abc", std::nullopt},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        const std::optional<Decimal> value = _parsePrice(QString::fromLatin1(c.text));
        ASSERT_EQ(value.has_value(), c.value.has_value());
        if (value) {
            EXPECT_DOUBLE_EQ(value->toDouble(), *c.value);
        }
    }
    ScmProductRecord r;
    r.regularPrice = QStringLiteral("-");
    ASSERT_TRUE(r.unreadablePrice().has_value());
    EXPECT_EQ(r.unreadablePrice()->en, QStringLiteral("Regular Price (MSRP)"));
}

TEST(ScmProductRecord, TaxRateLabelsAndPublicationTitles)
{
    EXPECT_EQ(scmTaxRateLabel(parsed(R"({"id":"t1","name":"VAT","code":"A","rate":0.16})")), QStringLiteral("VAT (16%)"));
    EXPECT_EQ(scmTaxRateLabel(parsed(R"({"id":"t2","code":"Z","rate":0.005})")), QStringLiteral("Z (1%)"));
    EXPECT_EQ(scmPublicationTitle(parsed(R"({"id":"0123456789ab","title":""})")), QStringLiteral("Publication 01234567"));
    EXPECT_EQ(scmPublicationTitle(parsed(R"({"id":"pub-1"})")), QStringLiteral("Publication pub-1"));
    EXPECT_EQ(scmPublicationTitle(parsed(R"({"id":"x","title":"Main shop"})")), QStringLiteral("Main shop"));
}

} // namespace
} // namespace vando::scm
