// The router tests of this executable open vando::test inside namespace vando, which makes the
// core's async helpers (vando::detail) ambiguous when a later file of the same unity batch
// includes them; these tests therefore reach the API client only through the services.
#include "router_test_support.h"
#include "vando_core/tests/core_fixture.h"

#include "vando_business/core/services/app_date_format.h"
#include "vando_business/core/utils/date_format.h"
#include "vando_core/src/tenant/tenant_profile_cache.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>

namespace vando::svctest {

using test::FakeGateway;
using test::FakeReply;
using test::runTask;

TEST(DatePatternTest, LettersQuotesAndNames)
{
    const QDateTime afternoon(QDate(2024, 3, 5), QTime(14, 7, 9), QTimeZone::utc()); // a Tuesday
    const QDateTime midnight(QDate(2005, 12, 25), QTime(0, 0, 0), QTimeZone::utc());  // a Sunday
    struct Case {
        const QDateTime &value;
        const char *pattern;
        const char *expected;
    };
    const Case cases[] = {
        {afternoon, "dd/MM/yyyy", "05/03/2024"},
        {afternoon, "d MMM ''yy", "5 Mar '24"},
        {afternoon, "EEEE, MMMM d, yyyy", "Tuesday, March 5, 2024"},
        {afternoon, "EEE, d MMM yyyy", "Tue, 5 Mar 2024"},
        {afternoon, "E d MMMM, y", "Tue 5 March, 2024"},
        {afternoon, "h:mm:ss a", "2:07:09 PM"},
        {afternoon, "hh:mm a", "02:07 PM"},
        {afternoon, "H:m:s", "14:7:9"},
        {afternoon, "HH:mm:ss", "14:07:09"},
        {afternoon, "yyyy-MM-dd'T'HH:mm", "2024-03-05T14:07"},
        {afternoon, "dd/MM/yyyy 'at' h:mm a", "05/03/2024 at 2:07 PM"},
        {afternoon, "'o''clock' h", "o'clock 2"},
        {afternoon, "'unterminated", "unterminated"},
        {afternoon, "M/d · Q", "3/5 · Q"},
        {midnight, "h:mm a EEE yy", "12:00 AM Sun 05"},
        {midnight, "HH:mm dd MMM", "00:00 25 Dec"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(formatDatePattern(c.value, QString::fromUtf8(c.pattern)), QString::fromUtf8(c.expected)) << c.pattern;
}

TEST(DateValueTest, ReadingServerValues)
{
    AppDateFormat::setMachineZoneForTests("Africa/Nairobi");
    const QDateTime instant(QDate(2024, 3, 5), QTime(21, 30), QTimeZone::utc());
    struct Case {
        DateValue value;
        std::optional<QDateTime> expected;
    };
    const Case cases[] = {
        {"2024-03-05T21:30:00Z", instant},
        {"  2024-03-05T21:30:00z ", instant},
        {"2024-03-05T21:30:00.123456Z", instant.addMSecs(123)},
        {"2024-03-06T00:30:00+03:00", instant},
        {"2024-03-05 21:30:00+00:00", instant},
        {"2024-03-06T00:30:00", instant},       // machine time: Nairobi
        {"2024-03-05", instant.addSecs(-(24 * 3600 + 30 * 60))}, // local midnight
        {QVariant(QDate(2024, 3, 5)), instant.addSecs(-(24 * 3600 + 30 * 60))},
        {QVariant(instant), instant},
        {Json("2024-03-05T21:30:00Z"), instant},
        {Json(nullptr), std::nullopt},
        {Json(1709674200), std::nullopt},
        {QVariant(), std::nullopt},
        {std::nullopt, std::nullopt},
        {"", std::nullopt},
        {"   ", std::nullopt},
        {"yesterday", std::nullopt},
        {"2024-13-45", std::nullopt},
    };
    int row = 0;
    for (const Case &c : cases) {
        ASSERT_EQ(c.value.dateTime().has_value(), c.expected.has_value()) << "row " << row;
        if (c.expected) {
            EXPECT_EQ(c.value.dateTime()->toMSecsSinceEpoch(), c.expected->toMSecsSinceEpoch()) << "row " << row;
        }
        ++row;
    }
    AppDateFormat::setMachineZoneForTests({});
}

class AppDateFormatTest : public test::CoreTest {
protected:
    void SetUp() override
    {
        CoreTest::SetUp();
        initializeWith(gw.origin());
        TenantProfileCache::reset();
        format().resetForTests();
        AppDateFormat::setMachineZoneForTests("UTC");
    }
    void TearDown() override
    {
        format().resetForTests();
        AppDateFormat::setMachineZoneForTests({});
        TenantProfileCache::reset();
        CoreTest::TearDown();
    }

    static AppDateFormat &format() { return AppDateFormat::instance(); }

    void hydrateWithProfile(const Json &profile)
    {
        gw.reset();
        gw.on("GET", "/api/v1/auth/tenant-profile", FakeReply::json(200, profile));
        TenantProfileCache::reset();
        runTask(format().hydrate());
    }

    FakeGateway gw;
};

TEST_F(AppDateFormatTest, DefaultsAndTenantSettings)
{
    EXPECT_EQ(format().dateTimePattern(), "dd/MM/yyyy, HH:mm");

    QSignalSpy spy(&format(), &AppDateFormat::changed);
    format().apply({.dateFormat = "MMM DD, YYYY", .datetimeStyle = "dot", .timeFormat = "24h"});
    EXPECT_EQ(spy.count(), 1);
    EXPECT_EQ(format().dateTimePattern(), QString::fromUtf8("MMM dd, yyyy \u00B7 HH:mm"));
    format().apply({.dateFormat = "MMM DD, YYYY", .timeFormat = ""});
    EXPECT_EQ(spy.count(), 1) << "nothing new: silent";

    // Values the server may send that the client does not know.
    format().apply({.dateFormat = "YYYY/DD/MM", .datetimeStyle = "semicolon", .timeFormat = "12H"});
    EXPECT_EQ(format().dateFormat(), "DD/MM/YYYY");
    EXPECT_EQ(format().datetimeStyle(), "comma");
    EXPECT_EQ(format().timeFormat(), "24h");
    EXPECT_EQ(format().dateTimeSeparator(), ", ");

    format().apply({.datetimeStyle = "at", .showSeconds = true, .timeFormat = "12h"});
    EXPECT_EQ(format().dateTimePattern(), "dd/MM/yyyy 'at' h:mm:ss a");
    const QDateTime value(QDate(2024, 3, 5), QTime(14, 7, 9), QTimeZone::utc());
    EXPECT_EQ(formatDateTime(value), "05/03/2024 at 2:07:09 PM");
    EXPECT_EQ(formatTime(value), "2:07:09 PM");

    format().apply({.datetimeStyle = "space", .showSeconds = false, .timeFormat = "24h"});
    EXPECT_EQ(formatDateTime(value), "05/03/2024 14:07");
}

TEST_F(AppDateFormatTest, ShowSecondsFlagReading)
{
    struct Case {
        Json value;
        std::optional<bool> expected;
    };
    const Case cases[] = {
        {true, true},    {false, false}, {" YES ", true}, {"1", true},  {1, true},
        {"no", false},   {0, false},     {"False", false}, {"", std::nullopt},
        {"maybe", std::nullopt}, {nullptr, std::nullopt},
    };
    for (const Case &c : cases)
        EXPECT_EQ(AppDateFormat::readShowSeconds(&c.value), c.expected) << c.value.dump();
    EXPECT_EQ(AppDateFormat::readShowSeconds(nullptr), std::nullopt);
}

TEST_F(AppDateFormatTest, ActiveZoneDecidesTheDay)
{
    const QString evening = "2024-03-05T21:30:00Z";
    struct Case {
        const char *machineZone;
        const char *tenantZone;
        const char *storedChoice; // "app.dtfmt.use_tenant_tz", or none
        const char *activeName;
        const char *date;
        const char *time;
    };
    const Case cases[] = {
        {"UTC", "Africa/Nairobi", nullptr, "Africa/Nairobi", "06/03/2024", "00:30"},
        {"UTC", "Africa/Nairobi", "false", "UTC", "05/03/2024", "21:30"},
        {"UTC", "Africa/Nairobi", "1", "Africa/Nairobi", "06/03/2024", "00:30"},
        {"UTC", "Africa/Nairobi", "yes", "UTC", "05/03/2024", "21:30"},
        {"Asia/Tokyo", "", nullptr, "Asia/Tokyo", "06/03/2024", "06:30"},
        {"America/Chicago", "Mars/Olympus_Mons", nullptr, "Mars/Olympus_Mons", "05/03/2024", "21:30"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.machineZone) + " / " + c.tenantZone);
        format().resetForTests();
        AppDateFormat::setMachineZoneForTests(c.machineZone);
        runTask(KvStore::instance().remove(AppDateFormat::kUseTenantTimezoneKey));
        if (c.storedChoice)
            runTask(KvStore::instance().write(AppDateFormat::kUseTenantTimezoneKey, c.storedChoice));
        hydrateWithProfile(Json{{"timezone", c.tenantZone}});
        EXPECT_EQ(format().activeTimezoneName(), c.activeName);
        EXPECT_EQ(formatDate(evening), c.date);
        EXPECT_EQ(formatTime(evening), c.time);
        // The caller's own pattern is never converted to the active zone.
        EXPECT_EQ(formatWithPattern(evening, u"HH:mm"), "21:30");
    }
}

TEST_F(AppDateFormatTest, ATenantZoneNameIsNeverReadAsAPath)
{
    // Zone rules that sit outside the zone folder, reachable by a relative name from it.
    QTemporaryDir dir(QDir::tempPath() + QStringLiteral("/tzXXXXXX"));
    ASSERT_TRUE(dir.isValid());
    const QString planted = dir.filePath(QStringLiteral("Planted"));
    const QString tokyo = QStringLiteral("/usr/share/zoneinfo/Asia/Tokyo");
    if (!QFile::exists(tokyo))
        GTEST_SKIP() << "no zone files on this machine";
    ASSERT_TRUE(QFile::copy(tokyo, planted));
    const QString escaping = QStringLiteral("../../../..") + planted;

    const QString evening = "2024-03-05T21:30:00Z";
    for (const QString &name : {escaping, QStringLiteral("../../../../dev/null"),
                                QStringLiteral("Africa/../Asia/Tokyo"), QStringLiteral("Asia/Tokyo/")}) {
        SCOPED_TRACE(name.toStdString());
        format().resetForTests();
        hydrateWithProfile(Json{{"timezone", name}});
        EXPECT_EQ(format().activeLocation(), QTimeZone::utc());
        EXPECT_EQ(formatTime(evening), "21:30");
    }
    // A name of the zone database itself is taken.
    hydrateWithProfile(Json{{"timezone", "Asia/Tokyo"}});
    EXPECT_EQ(formatTime(evening), "06:30");
}

TEST(DatePatternTest, AnInvalidDateTimePrintsNothing)
{
    // Month and weekday names are looked up by number; an invalid date has none.
    for (const QDateTime &value : {QDateTime(), QDateTime(QDate(), QTime(10, 0), QTimeZone::utc()),
                                   QDateTime(QDate(2024, 2, 30), QTime(10, 0), QTimeZone::utc())}) {
        EXPECT_EQ(formatDatePattern(value, u"EEEE, d MMMM yyyy 'at' HH:mm"), "");
        EXPECT_EQ(formatDatePattern(value, u"MMM EEE"), "");
    }
}

TEST_F(AppDateFormatTest, PlainDateIsMidnightOfTheMachine)
{
    // The machine in Nairobi, the tenant in UTC: Nairobi's midnight is still the day before.
    AppDateFormat::setMachineZoneForTests("Africa/Nairobi");
    hydrateWithProfile(Json{{"timezone", "UTC"}});
    EXPECT_EQ(formatDate("2024-03-05"), "04/03/2024");
    EXPECT_EQ(formatDateTime("2024-03-05"), "04/03/2024, 21:00");
    EXPECT_EQ(formatWithPattern("2024-03-05", u"d MMM yyyy HH:mm"), "5 Mar 2024 00:00");
}

TEST_F(AppDateFormatTest, NothingReadableFormatsAsEmpty)
{
    for (const DateValue &value : {DateValue(""), DateValue(std::nullopt), DateValue("not a date"),
                                   DateValue(Json(nullptr)), DateValue(QVariant())}) {
        EXPECT_EQ(formatDate(value), "");
        EXPECT_EQ(formatDateTime(value), "");
        EXPECT_EQ(formatTime(value), "");
        EXPECT_EQ(formatWithPattern(value, u"yyyy"), "");
    }
}

TEST_F(AppDateFormatTest, HydrateTakesTheTenantProfileAndAlwaysNotifies)
{
    QSignalSpy spy(&format(), &AppDateFormat::changed);
    hydrateWithProfile(Json{{"data",
                             {{"date_format", "dddd, D MMMM YYYY"},
                              {"time_format", "12h"},
                              {"datetime_style", "dot"},
                              {"show_seconds", "yes"},
                              {"timezone", "  Africa/Nairobi  "}}}});
    EXPECT_EQ(format().deviceTimezone(), "UTC");
    EXPECT_EQ(format().tenantTimezone(), "Africa/Nairobi");
    EXPECT_EQ(formatDateTime("2024-03-05T21:30:05Z"), QString::fromUtf8("Wednesday, 6 March 2024 \u00B7 12:30:05 AM"));
    EXPECT_EQ(spy.count(), 2); // apply, then hydrate's own

    // A profile that cannot be read leaves the settings and still notifies.
    gw.reset();
    gw.on("GET", "/api/v1/auth/tenant-profile", FakeReply::dropped());
    TenantProfileCache::reset();
    runTask(format().hydrate());
    EXPECT_EQ(format().dateFormat(), "dddd, D MMMM YYYY");
    EXPECT_EQ(spy.count(), 3);
}

TEST_F(AppDateFormatTest, UsersZoneChoiceIsStored)
{
    QSignalSpy spy(&format(), &AppDateFormat::changed);
    runTask(format().setUseTenantTimezone(true));
    EXPECT_EQ(spy.count(), 0);
    runTask(format().setUseTenantTimezone(false));
    EXPECT_EQ(spy.count(), 1);
    EXPECT_EQ(runTask(KvStore::instance().read(AppDateFormat::kUseTenantTimezoneKey)), "false");
    runTask(format().setUseTenantTimezone(true));
    EXPECT_EQ(runTask(KvStore::instance().read(AppDateFormat::kUseTenantTimezoneKey)), "true");
}

} // namespace vando::svctest
