#include "host/src/desktop_entry.h"
#include "host/src/host_main.h"
#include "host/tests/fake_host_platform.h"

#include <gtest/gtest.h>

namespace vando::host {
namespace {

struct HandOverCase {
    const char *name;
    std::vector<std::string> arguments;
    bool instanceRunning;
    bool handedOver;
    int lookups;
};

TEST(HostHandOver, DecidesFromArgumentsThenRunningInstance)
{
    const std::string link = "vando-business://payment-return?route=%2Fpos";
    const HandOverCase cases[] = {
        {"lone link, instance running", {link}, true, true, 1},
        {"lone link, no instance", {link}, false, false, 1},
        {"bare prefix", {"vando-business://payment-return"}, true, true, 1},
        {"prefix without separator", {"vando-business://payment-returned"}, true, true, 1},
        {"capital letters", {"VANDO-BUSINESS://payment-return?route=%2Fpos"}, true, false, 0},
        {"capital path", {"vando-business://Payment-Return"}, true, false, 0},
        {"two arguments", {link, "--verbose"}, true, false, 0},
        {"link second", {"--verbose", link}, true, false, 0},
        {"other link of the scheme", {"vando-business://pos"}, true, false, 0},
        {"leading blank", {" " + link}, true, false, 0},
        {"no arguments", {}, true, false, 0},
        {"empty argument", {""}, true, false, 0},
    };
    for (const HandOverCase &c : cases) {
        SCOPED_TRACE(c.name);
        fakes::FakeHostPlatform platform;
        platform.instanceRunning = c.instanceRunning;
        EXPECT_EQ(TryHandOver(platform, c.arguments), c.handedOver);
        EXPECT_EQ(platform.lookups, c.lookups) << "the running instance is looked up only for a lone link";
        if (c.handedOver) {
            ASSERT_EQ(platform.handOvers.size(), 1u);
            EXPECT_EQ(platform.handOvers.front().toStdString(), c.arguments.front());
        }
    }
}

TEST(HostHandOver, HandedOverStartEndsWithoutWindowAndExitCodeZero)
{
    fakes::FakeHostPlatform platform;
    platform.arguments = {"vando-business://payment-return?route=%2Fpos"};
    platform.instanceRunning = true;
    EXPECT_EQ(HostMain(platform), 0);
    EXPECT_EQ(platform.protocolWrites.size(), 1u) << "the protocol is registered before the hand-over";
    EXPECT_EQ(platform.classRegistrations, 0) << "no window was made";
}

TEST(HostProtocol, CommandTextAndPathLimit)
{
    EXPECT_EQ(ProtocolCommandText(QStringLiteral("C:\\Program Files\\Vando\\vando_business.exe")),
              QStringLiteral("\"C:\\Program Files\\Vando\\vando_business.exe\" \"%1\""));

    EXPECT_EQ(RegistrableProgramPath(QString()), std::nullopt);
    const QString at259 = u'/' + QString(258, u'a');
    const QString at260 = at259 + u'a';
    ASSERT_EQ(at259.size(), 259);
    EXPECT_EQ(RegistrableProgramPath(at259), at259);
    EXPECT_EQ(RegistrableProgramPath(at260), std::nullopt);
    EXPECT_EQ(RegistrableProgramPath(at260 + u'b'), std::nullopt);
}

TEST(HostProtocol, RegistrationCarriesSchemeDescriptionAndPath)
{
    fakes::FakeHostPlatform platform;
    RegisterPaymentReturnProtocol(platform);
    platform.program = QString(300, u'x');
    RegisterPaymentReturnProtocol(platform);
    ASSERT_EQ(platform.protocolWrites.size(), 2u);
    const UrlProtocolRegistration &first = platform.protocolWrites[0];
    EXPECT_EQ(first.scheme, QStringLiteral("vando-business"));
    EXPECT_EQ(first.description, QStringLiteral("URL:Vando Divoruza Payment Return"));
    EXPECT_EQ(first.programPath, QStringLiteral("/opt/vando/vando_business"));
    EXPECT_EQ(platform.protocolWrites[1].programPath, std::nullopt)
        << "a path at the limit leaves the command as it was";
}

TEST(HostProtocol, DesktopExecQuotesThePath)
{
    const struct {
        QString path;
        std::optional<QString> exec;
    } cases[] = {
        {QStringLiteral("/opt/vando/vando_business"), QStringLiteral("\"/opt/vando/vando_business\" %u")},
        {QStringLiteral("/home/a b/vando"), QStringLiteral("\"/home/a b/vando\" %u")},
        {QStringLiteral("/x/100%/vando"), QStringLiteral("\"/x/100%%/vando\" %u")},
        {QStringLiteral("/x/$HOME/vando"), QStringLiteral("\"/x/\\\\$HOME/vando\" %u")},
        {QStringLiteral("/x/say\"hi\"/vando"), QStringLiteral("\"/x/say\\\\\"hi\\\\\"/vando\" %u")},
        {QStringLiteral("/x/back\\slash"), QStringLiteral("\"/x/back\\\\\\\\slash\" %u")},
        {QStringLiteral("/x/`cmd`"), QStringLiteral("\"/x/\\\\`cmd\\\\`\" %u")},
        {QStringLiteral("/x/new\nExec=evil"), std::nullopt},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.path.toStdString());
        EXPECT_EQ(DesktopExecLine(c.path), c.exec);
    }
}

TEST(HostProtocol, DesktopEntryTextAndExistingExec)
{
    const QString text = DesktopEntryText(QStringLiteral("vando-business"),
                                          QStringLiteral("URL:Vando Divoruza Payment Return"),
                                          QStringLiteral("\"/opt/v\" %u"));
    EXPECT_EQ(text, QStringLiteral("[Desktop Entry]\nType=Application\nName=Vando Divoruza Payment Return\n"
                                   "Exec=\"/opt/v\" %u\nNoDisplay=true\n"
                                   "MimeType=x-scheme-handler/vando-business;\n"));
    EXPECT_EQ(ExistingExecLine(text), QStringLiteral("\"/opt/v\" %u"));
    EXPECT_EQ(ExistingExecLine(QStringLiteral("[Other]\nExec=x\n")), std::nullopt);
    EXPECT_FALSE(DesktopEntryText(QStringLiteral("s"), QStringLiteral("d"), std::nullopt).contains(QStringLiteral("Exec=")));
}

TEST(HostText, WideToUtf8IsStrict)
{
    const struct {
        const char *name;
        std::u16string wide;
        std::string utf8;
    } cases[] = {
        {"empty", u"", ""},
        {"ascii", u"vando-business://payment-return", "vando-business://payment-return"},
        {"two-byte", u"caf\u00e9", "caf\xc3\xa9"},
        {"three-byte", u"\u20ac5", "\xe2\x82\xac" "5"},
        {"surrogate pair", {u'a', 0xD83D, 0xDE00, u'b'}, "a\xf0\x9f\x98\x80" "b"},
        {"lone high surrogate", {u'a', u'b', 0xD83D, u'c'}, ""},
        {"lone low surrogate", {u'a', u'b', 0xDE00}, ""},
        {"high surrogate at end", {u'a', u'b', 0xD83D}, ""},
        {"pair reversed", {0xDE00, 0xD83D}, ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(WideToUtf8(c.wide.c_str()), c.utf8);
    }
    EXPECT_EQ(WideToUtf8(nullptr), "");
}

TEST(HostText, WideToUtf8ConvertsAtMost32767Units)
{
    const std::u16string longer(40000, u'a');
    EXPECT_EQ(WideToUtf8(longer.c_str()), std::string(32767, 'a'));

    // A pair cut by the limit leaves a lone surrogate, which does not convert.
    std::u16string cut(32766, u'a');
    cut.push_back(0xD83D);
    cut.push_back(0xDE00);
    EXPECT_EQ(WideToUtf8(cut.c_str()), "");
    std::u16string fits(32765, u'a');
    fits.push_back(0xD83D);
    fits.push_back(0xDE00);
    EXPECT_EQ(WideToUtf8(fits.c_str()).size(), 32765u + 4u);
}

TEST(HostText, CollectCommandLineArgumentsSkipsProgramAndBlanksInvalidText)
{
    const char *argv[] = {"/opt/vando/vando_business", "vando-business://payment-return?route=%2Fpos",
                          "", "caf\xc3\xa9", "bad\xff\xfe", "\xed\xa0\xbd", "last", nullptr};
    const std::vector<std::string> arguments = CollectCommandLineArguments(7, argv);
    const std::vector<std::string> expected = {"vando-business://payment-return?route=%2Fpos", "",
                                               "caf\xc3\xa9", "", "", "last"};
    EXPECT_EQ(arguments, expected);

    const char *onlyProgram[] = {"/opt/vando/vando_business", nullptr};
    EXPECT_TRUE(CollectCommandLineArguments(1, onlyProgram).empty());
    EXPECT_TRUE(CollectCommandLineArguments(0, nullptr).empty());
}

TEST(HostWindowPlacement, ScalesByDpiAndTruncates)
{
    const struct {
        int dpi;
        QRect expected;
    } cases[] = {
        {96, {10, 10, 1280, 720}},
        {144, {15, 15, 1920, 1080}},
        {120, {12, 12, 1600, 900}},
        {168, {17, 17, 2240, 1260}},
        {72, {7, 7, 960, 540}},
        {97, {10, 10, 1293, 727}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.dpi);
        EXPECT_EQ(ScaleToDpi(kWindowOrigin, kWindowSize, c.dpi), c.expected);
    }
}

} // namespace
} // namespace vando::host
