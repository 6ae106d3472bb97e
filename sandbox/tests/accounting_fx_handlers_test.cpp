#include "sandbox/tests/sandbox_test_client.h"

#include <QDateTime>

#include <gtest/gtest.h>

namespace sandbox_accounting_fx_tests {

using Json = nlohmann::ordered_json;
using FxReply = vando::sandbox::SandboxCallReply;

class AccountingFxHandlersTest : public vando::sandbox::SandboxAdminTest {
protected:
    static QString today() { return QDateTime::currentDateTimeUtc().date().toString(Qt::ISODate); }
    Json rates(const QString &query = {}) { return call("GET", "/accounting/fx/rates" + query).body["data"]; }
};

TEST_F(AccountingFxHandlersTest, RatesAreListedByPairAndDateAndARefreshUpsertsTodaysFeed)
{
    const Json seeded = rates();
    ASSERT_FALSE(seeded.empty());
    // The newest USD/KES on or before yesterday is the feed's, not the older manual pin.
    const QString yesterday = QDateTime::currentDateTimeUtc().date().addDays(-1).toString(Qt::ISODate);
    const Json usdKes = rates("?base=usd&quote=KES&as_of=" + yesterday);
    ASSERT_EQ(usdKes.size(), 1u);
    EXPECT_EQ(usdKes[0]["source"], "ecb");
    EXPECT_EQ(rates("?base=USD&quote=KES&as_of=2000-01-01").size(), 0u);

    const FxReply refreshed = call("POST", "/accounting/fx/refresh?source=ecb", Json::object());
    ASSERT_EQ(refreshed.status, 200);
    EXPECT_EQ(refreshed.body["data"]["rows_upserted"], 10);
    // The same refresh again replaces today's rows rather than adding to them.
    const size_t afterFirst = rates().size();
    EXPECT_EQ(call("POST", "/accounting/fx/refresh?source=ecb", Json::object()).status, 200);
    EXPECT_EQ(rates().size(), afterFirst);
    EXPECT_EQ(rates("?base=EUR&quote=USD&as_of=" + today())[0]["as_of"], today().toStdString());
    EXPECT_EQ(call("POST", "/accounting/fx/refresh?source=openexchangerates", Json::object()).body["data"]["rows_upserted"], 10);
    EXPECT_EQ(call("POST", "/accounting/fx/refresh?source=bloomberg", Json::object()).status, 422);
}

TEST_F(AccountingFxHandlersTest, AHandEnteredRateIsCheckedAndStoredAsManual)
{
    const struct {
        Json body;
        int status;
    } cases[] = {
        {{{"base_code", "chf"}, {"quote_code", "KES"}, {"rate", 145.5}, {"as_of", "2024-05-01"}, {"provider_ref", "contract#9"}}, 201},
        {{{"base_code", "CHF"}, {"quote_code", "CHF"}, {"rate", 1}, {"as_of", "2024-05-01"}}, 422},
        {{{"base_code", "CHF"}, {"quote_code", "KES"}, {"rate", 0}, {"as_of", "2024-05-01"}}, 422},
        {{{"base_code", "CHF"}, {"quote_code", "KES"}, {"rate", 2}, {"as_of", "2024-13-45"}}, 422},
        {{{"base_code", "SWISS"}, {"quote_code", "KES"}, {"rate", 2}, {"as_of", "2024-05-01"}}, 422},
    };
    for (const auto &c : cases)
        EXPECT_EQ(call("POST", "/accounting/fx/rates", c.body).status, c.status) << c.body.dump();
    const Json stored = rates("?base=CHF&quote=KES");
    ASSERT_EQ(stored.size(), 1u);
    EXPECT_EQ(stored[0]["source"], "manual");
    EXPECT_EQ(stored[0]["provider_ref"], "contract#9");
    EXPECT_EQ(stored[0]["rate"], 145.5);
}

TEST_F(AccountingFxHandlersTest, OverridesAreKeyedByTheirPair)
{
    const FxReply saved = call("PUT", "/accounting/fx/overrides", {{"base_code", "eur"}, {"quote_code", "KES"}, {"markup_bps", -25}, {"fixed_rate", nullptr}});
    ASSERT_EQ(saved.status, 200);
    EXPECT_EQ(call("PUT", "/accounting/fx/overrides", {{"base_code", "EUR"}, {"quote_code", "KES"}, {"markup_bps", 0}, {"fixed_rate", 141.25}}).status, 200);
    EXPECT_EQ(call("PUT", "/accounting/fx/overrides", {{"base_code", "EUR"}, {"quote_code", "KES"}, {"markup_bps", 1.5}, {"fixed_rate", nullptr}}).status,
              422);
    EXPECT_EQ(call("PUT", "/accounting/fx/overrides", {{"base_code", "EUR"}, {"quote_code", "KES"}, {"markup_bps", 0}, {"fixed_rate", 0}}).status, 422);
    const Json listed = call("GET", "/accounting/fx/overrides").body["data"];
    Json eurKes;
    for (const Json &row : listed)
        if (row["base_code"] == "EUR")
            eurKes = row;
    EXPECT_EQ(eurKes["fixed_rate"], 141.25);
    EXPECT_EQ(eurKes["markup_bps"], 0);
    EXPECT_EQ(call("DELETE", "/accounting/fx/overrides/EUR/KES").status, 200);
    EXPECT_EQ(call("DELETE", "/accounting/fx/overrides/EUR/KES").status, 404);
    EXPECT_EQ(call("GET", "/accounting/fx/overrides").body["data"].size(), 1u); // the demo USD/KES
}

TEST_F(AccountingFxHandlersTest, RevaluationMarksForeignBalancesAndItsReversalNamesTheirEntries)
{
    const FxReply invoice = call("POST", "/accounting/invoices",
                                 {{"customer_name", "Globex"}, {"currency", "USD"}, {"status", "sent"}, {"total_amount", 1000}, {"amount_due", 1000},
                                  {"exchange_rate", 120}});
    ASSERT_EQ(invoice.status, 201) << invoice.body.dump();
    const FxReply run = call("POST", "/accounting/fx/revalue-unrealized", {{"as_of", today().toStdString()}});
    ASSERT_EQ(run.status, 200) << run.body.dump();
    const Json &result = run.body["data"];
    EXPECT_EQ(result["as_of"], today().toStdString());
    Json usd;
    for (const Json &line : result["lines"])
        if (line["currency"] == "USD")
            usd = line;
    ASSERT_TRUE(usd.is_object()) << result.dump();
    EXPECT_EQ(usd["side"], "AR");
    EXPECT_GT(usd["delta_functional"].get<double>(), 0);
    const std::string je = usd["journal_entry_id"].get<std::string>();
    EXPECT_FALSE(je.empty());

    EXPECT_EQ(call("POST", "/accounting/fx/revalue-unrealized", {{"as_of", "soon"}}).status, 422);
    const FxReply reversed = call("POST", "/accounting/fx/reverse-unrealized", {{"prev_as_of", today().toStdString()}});
    ASSERT_EQ(reversed.status, 200);
    EXPECT_EQ(reversed.body["data"]["reversed_journal_entry_ids"], Json::array({je}));
    EXPECT_EQ(call("POST", "/accounting/fx/reverse-unrealized", {{"prev_as_of", "1999-01-31"}}).body["data"]["reversed_journal_entry_ids"],
              Json::array());
}

TEST_F(AccountingFxHandlersTest, ACommittedRestatementFlipsTheFunctionalCurrency)
{
    const std::string before = call("GET", "/accounting/fx/settings").body["data"]["functional_currency"];
    ASSERT_EQ(before, "KES");
    const Json request{{"new_functional", "USD"}, {"as_of", today().toStdString()}};
    const FxReply preview = call("POST", "/accounting/fx/restate/preview", request);
    ASSERT_EQ(preview.status, 200) << preview.body.dump();
    EXPECT_EQ(preview.body["data"]["old_functional"], "KES");
    EXPECT_EQ(preview.body["data"]["new_functional"], "USD");
    EXPECT_GT(preview.body["data"]["spot_rate"].get<double>(), 0);
    EXPECT_EQ(call("GET", "/accounting/fx/settings").body["data"]["functional_currency"], "KES");

    EXPECT_EQ(call("POST", "/accounting/fx/restate/preview", {{"new_functional", "XAU"}, {"as_of", today().toStdString()}}).status, 422);
    EXPECT_EQ(call("POST", "/accounting/fx/restate/preview", {{"new_functional", "KES"}, {"as_of", today().toStdString()}}).status, 422);

    const FxReply commit = call("POST", "/accounting/fx/restate/commit", request);
    ASSERT_EQ(commit.status, 200) << commit.body.dump();
    EXPECT_EQ(commit.body["data"]["new_functional"], "USD");
    EXPECT_EQ(call("GET", "/accounting/fx/settings").body["data"]["functional_currency"], "USD");
}

} // namespace sandbox_accounting_fx_tests
