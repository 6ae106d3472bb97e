#include "core_fixture.h"

#include "vando_core/src/api/api_client.h"
#include "vando_core/src/api/public_session_client.h"
#include "vando_core/src/auth/token_storage.h"
#include "vando_core/src/tenant/country_currencies.h"
#include "vando_core/src/tenant/tenant_brand.h"
#include "vando_core/src/tenant/tenant_profile_cache.h"

#include <QSignalSpy>

namespace vando::svctest {

using test::FakeGateway;
using test::FakeReply;
using test::runTask;

class TenantTest : public test::CoreTest {
protected:
    void SetUp() override
    {
        CoreTest::SetUp();
        initializeWith(gw.origin());
        PublicSessionClient::instance().resetForTests();
        TenantBrand::resetForTests();
        TenantProfileCache::reset();
    }
    void TearDown() override
    {
        TenantBrand::resetForTests();
        TenantProfileCache::reset();
        CoreTest::TearDown();
    }

    std::optional<QString> stored(const QString &key) { return runTask(KvStore::instance().read(key)); }

    FakeGateway gw;
};

TEST_F(TenantTest, LogoAddressesThatMayBeLoaded)
{
    const QString gateway = gw.origin();
    struct Case {
        QString raw;
        QString expected;
    };
    const Case cases[] = {
        {"  https://cdn.example.com/logo.png  ", "https://cdn.example.com/logo.png"},
        {"http://cdn.example.com/a.png", "http://cdn.example.com/a.png"},
        {"/api/v1/media/tenants/t1/logo.png", gateway + "/api/v1/media/tenants/t1/logo.png"},
        {"/api/v1/media/tenants/../../auth/me", ""},
        {"/api/v1/media/other/logo.png", ""},
        {"logo.png", ""},
        {"//evil.example/api/v1/media/tenants/x.png", ""},
        {"ftp://cdn.example.com/logo.png", ""},
        {"javascript:alert(1)", ""},
        {"https://user:pw@cdn.example.com/logo.png", ""},
        {"https:///nohost.png", ""},
        {"", ""},
        {"   ", ""},
    };
    for (const Case &c : cases)
        EXPECT_EQ(TenantBrand::resolveLogoUrl(c.raw), c.expected) << c.raw.toStdString();
}

TEST_F(TenantTest, ApplyingKeepsTrimmedValuesAndBlankDeletesTheStoredName)
{
    QSignalSpy spy(&TenantBrand::instance(), &TenantBrand::changesChanged);
    TenantBrand::setDefaultAppName("  ");
    TenantBrand::setDefaultAppName(" Vando Divoruza ");
    EXPECT_EQ(TenantBrand::appName(), "Vando Divoruza");
    EXPECT_EQ(TenantBrand::wordmark(), "Vando");

    runTask(TenantBrand::applyTenant({.name = "  Acme Ltd ", .logoUrl = "/api/v1/media/tenants/acme/l.png"}));
    EXPECT_EQ(stored(TenantBrand::kNameKey), "Acme Ltd");
    EXPECT_EQ(TenantBrand::appName(), "Acme Ltd");
    EXPECT_EQ(TenantBrand::wordmark(), "Acme Ltd");
    EXPECT_TRUE(TenantBrand::hasLogo());
    EXPECT_EQ(TenantBrand::logoUrl(), gw.origin() + "/api/v1/media/tenants/acme/l.png");

    // Only the name given: the logo stays.
    runTask(TenantBrand::applyTenant({.name = "   "}));
    EXPECT_EQ(stored(TenantBrand::kNameKey), std::nullopt);
    EXPECT_EQ(stored(TenantBrand::kLogoUrlKey), "/api/v1/media/tenants/acme/l.png");
    EXPECT_EQ(TenantBrand::wordmark(), "Vando");
    EXPECT_EQ(TenantBrand::appName(), "Vando Divoruza");

    runTask(TenantBrand::applyTenant({}));
    EXPECT_EQ(spy.count(), 3);
    EXPECT_EQ(TenantBrand::changes(), 3);

    runTask(TenantBrand::clear());
    EXPECT_EQ(stored(TenantBrand::kLogoUrlKey), std::nullopt);
    EXPECT_FALSE(TenantBrand::hasLogo());
    EXPECT_EQ(TenantBrand::changes(), 4);
}

TEST_F(TenantTest, HydrateReadsTheLastTenantTrimmed)
{
    runTask(KvStore::instance().write(TenantBrand::kNameKey, "  Shamba Farm "));
    runTask(KvStore::instance().write(TenantBrand::kLogoUrlKey, " https://x.example/l.png "));
    runTask(TenantBrand::hydrate());
    EXPECT_EQ(TenantBrand::tenantName(), "Shamba Farm");
    EXPECT_EQ(TenantBrand::logoUrl(), "https://x.example/l.png");
    EXPECT_EQ(TenantBrand::changes(), 1);
}

TEST_F(TenantTest, BuildOverridesWinOverTheTenant)
{
    runTask(TenantBrand::applyTenant({.name = "Acme", .logoUrl = "https://acme.example/l.png"}));
    TenantBrand::setBuildSettingsForTests({" Clinic Pro ", "https://brand.example/p.png", ""});
    EXPECT_TRUE(TenantBrand::hasAppNameOverride());
    EXPECT_EQ(TenantBrand::appName(), "Clinic Pro");
    EXPECT_EQ(TenantBrand::wordmark(), "Clinic Pro");
    EXPECT_EQ(TenantBrand::logoUrl(), "https://brand.example/p.png");

    // The logo override alone is ignored.
    TenantBrand::setBuildSettingsForTests({"", "https://brand.example/p.png", ""});
    EXPECT_EQ(TenantBrand::logoUrl(), "https://acme.example/l.png");
}

TEST_F(TenantTest, PrimaryColourOfTheBuild)
{
    struct Case {
        const char *hex;
        std::optional<QRgb> argb;
    };
    const Case cases[] = {
        {"#1B8B4B", 0xFF1B8B4B}, {" 801b8b4b ", 0x801B8B4B}, {"1b8b4b", 0xFF1B8B4B},
        {"#12345", std::nullopt}, {"##1B8B4B", std::nullopt}, {"GG8B4B", std::nullopt},
        {"", std::nullopt},
    };
    for (const Case &c : cases) {
        TenantBrand::setBuildSettingsForTests({"", "", QString::fromLatin1(c.hex)});
        const std::optional<QColor> colour = TenantBrand::_parseHexColor();
        ASSERT_EQ(colour.has_value(), c.argb.has_value()) << c.hex;
        if (colour) {
            EXPECT_EQ(colour->rgba(), *c.argb) << c.hex;
        }
    }
}

TEST_F(TenantTest, RefreshAppliesTheProfileOfTheSameSession)
{
    // No session: nothing is asked.
    runTask(TenantBrand::refresh());
    EXPECT_EQ(gw.requests().size(), 0);

    runTask(TokenStorage::saveTenantId("t1"));
    gw.on("GET", "/api/v1/auth/tenant-profile", FakeReply::json(200, {{"name", " Acme "}, {"logo_url", "https://a.example/l.png"}}));
    runTask(TenantBrand::refresh());
    EXPECT_EQ(TenantBrand::tenantName(), "Acme");
    EXPECT_EQ(TenantBrand::logoUrl(), "https://a.example/l.png");

    // A failed answer changes nothing.
    gw.reset();
    gw.on("GET", "/api/v1/auth/tenant-profile", FakeReply::json(500, {{"message", "down"}}));
    runTask(TenantBrand::refresh());
    EXPECT_EQ(TenantBrand::tenantName(), "Acme");

    // An answer that arrives after the user switched tenant is dropped.
    gw.reset();
    gw.on("GET", "/api/v1/auth/tenant-profile", FakeReply::json(200, {{"name", "Old"}}).after(150));
    auto pending = TenantBrand::refresh();
    runTask(TokenStorage::saveTenantId("t2"));
    runTask(std::move(pending));
    EXPECT_EQ(TenantBrand::tenantName(), "Acme");
}

TEST_F(TenantTest, ProfileCurrencyAndCountryRules)
{
    struct Case {
        Json profile;
        std::optional<QString> currency;
        QString country;
    };
    const Case cases[] = {
        {{{"currency", "kes"}, {"country", "ke"}}, "KES", "KE"},
        {{{"currency", "EURO"}, {"country", "KEN"}}, std::nullopt, "KE"},
        {{{"default_currency", " tzs "}, {"country_code", "tz"}}, "TZS", "TZ"},
        {{{"currency", nullptr}, {"default_currency", "UGX"}}, "UGX", "KE"},
        {{{"currency", 840}}, "840", "KE"}, // the text form of whatever the server sent
        {Json::object(), std::nullopt, "KE"},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(TenantProfileCache::currencyOf(c.profile), c.currency) << c.profile.dump();
        EXPECT_EQ(TenantProfileCache::countryOf(c.profile).value_or("KE"), c.country) << c.profile.dump();
    }
}

TEST_F(TenantTest, ProfileIsLoadedOnceAndSharedUntilReset)
{
    gw.on("GET", "/api/v1/auth/tenant-profile",
          FakeReply::json(200, {{"data", {{"currency", "kes"}, {"country", "ug"}, {"timezone", "Africa/Nairobi"}}}}).after(50));
    auto first = TenantProfileCache::get();
    auto second = TenantProfileCache::currency();
    EXPECT_EQ(runTask(std::move(first)).value("timezone", ""), "Africa/Nairobi");
    EXPECT_EQ(runTask(std::move(second)), "KES");
    EXPECT_EQ(runTask(TenantProfileCache::countryCode()), "UG");
    EXPECT_EQ(TenantProfileCache::cachedCurrency(), "KES");
    EXPECT_EQ(gw.count("GET", "/api/v1/auth/tenant-profile"), 1);

    TenantProfileCache::reset();
    EXPECT_EQ(TenantProfileCache::cachedCurrency(), std::nullopt);
}

TEST_F(TenantTest, AFailedProfileLoadStaysEmptyUntilReset)
{
    gw.on("GET", "/api/v1/auth/tenant-profile", FakeReply::json(401, {{"message", "no session"}}));
    gw.on("GET", "/api/v1/auth/tenant-profile", FakeReply::json(200, {{"currency", "usd"}, {"country", "KE"}}));
    EXPECT_EQ(runTask(TenantProfileCache::get()), Json::object());
    EXPECT_EQ(runTask(TenantProfileCache::currency("EUR")), "EUR");
    EXPECT_EQ(runTask(TenantProfileCache::countryCode()), "KE");
    EXPECT_EQ(TenantProfileCache::cachedCurrency(), std::nullopt);
    EXPECT_EQ(gw.count("GET", "/api/v1/auth/tenant-profile"), 1);

    TenantProfileCache::reset(); // signed in
    EXPECT_EQ(runTask(TenantProfileCache::currency()), "USD");
    EXPECT_EQ(TenantProfileCache::cachedCurrency(), "USD");
    EXPECT_EQ(gw.count("GET", "/api/v1/auth/tenant-profile"), 2);
}

TEST_F(TenantTest, AProfileAnswerThatArrivesAfterResetLeavesTheCurrencyAlone)
{
    gw.on("GET", "/api/v1/auth/tenant-profile", FakeReply::json(200, {{"currency", "KES"}}).after(100));
    auto stale = TenantProfileCache::get();
    TenantProfileCache::reset();
    runTask(std::move(stale));
    EXPECT_EQ(TenantProfileCache::cachedCurrency(), std::nullopt);
}

TEST(CountryCurrencyTest, TableAndLookup)
{
    const auto &table = countryCurrencyTable();
    EXPECT_EQ(table.size(), 224);
    QSet<QString> countries;
    for (const auto &row : table) {
        EXPECT_EQ(row.first.size(), 2);
        EXPECT_EQ(row.second.size(), 3);
        countries.insert(row.first);
    }
    EXPECT_EQ(countries.size(), 224);
    EXPECT_EQ(table.first(), qMakePair(QStringLiteral("AO"), QStringLiteral("AOA")));
    EXPECT_EQ(table.last(), qMakePair(QStringLiteral("WS"), QStringLiteral("WST")));

    struct Case {
        std::optional<QString> code;
        std::optional<QString> currency;
    };
    const Case cases[] = {
        {" ke ", "KES"}, {"KE", "KES"}, {"zw", "USD"}, {"EH", "MAD"}, {"PS", "ILS"}, {"TL", "USD"},
        {"XK", "EUR"},   {"CW", "ANG"}, {"SX", "ANG"}, {"SL", "SLE"}, {"", std::nullopt},
        {"ZZ", std::nullopt}, {"KEN", std::nullopt}, {std::nullopt, std::nullopt},
    };
    for (const Case &c : cases)
        EXPECT_EQ(defaultCurrencyForCountry(c.code), c.currency) << c.code.value_or("<none>").toStdString();
}

} // namespace vando::svctest
