#include "vando_l10n/src/l10n_log.h"
#include "vando_l10n/src/locale_controller.h"
#include "vando_l10n/src/tr3.h"
#include "vando_l10n/src/vando_language_picker.h"
#include "vando_l10n/src/vando_localizations.h"
#include "vando_core/src/services/app_services.h"
#include "vando_core/src/storage/prefs_store.h"
#include "test_support/src/run_task.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QSettings>
#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>

#include <stdexcept>

using vando::LocaleController;
using vando::PrefsStore;
using vando::VandoLocale;
using vando::test::runTask;

namespace {

// A view that keeps its texts the Qt way: re-rendered on QEvent::LanguageChange.
class SampleView : public QWidget {
public:
    SampleView()
    {
        auto *layout = new QVBoxLayout(this);
        title = new QLabel(this);
        input = new QLineEdit(this);
        layout->addWidget(title);
        layout->addWidget(input);
        render();
    }
    QLabel *title;
    QLineEdit *input;

protected:
    void changeEvent(QEvent *event) override
    {
        if (event->type() == QEvent::LanguageChange)
            render();
        QWidget::changeEvent(event);
    }

private:
    void render()
    {
        title->setText(vando::l10n().commonSave() + u" / "
                       + vando::tr3(QStringLiteral("Units"), QStringLiteral("Unités"), QStringLiteral("Vipimo")));
    }
};

} // namespace

static const QString kPref = QString::fromLatin1(LocaleController::kPreferenceKey);

class LocaleControllerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        vando::AppServices::clear();
        PrefsStore::instance().removeNow(kPref);
    }
    void TearDown() override
    {
        vando::AppServices::clear();
        PrefsStore::instance().removeNow(kPref);
    }
};

TEST(VandoLocales, ParseTagAndDirection)
{
    struct Case {
        QString text;
        VandoLocale expected;
    } cases[] = {
        {"", {"en", ""}},
        {"   ", {"en", ""}},
        {"sw_ke", {"sw", "KE"}},
        {" FR-ca ", {"fr", "CA"}},
        {"zh-hant-tw", {"zh", "HANT"}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(vando::parseLocaleTag(c.text), c.expected) << c.text.toStdString();

    EXPECT_EQ(vando::localeTag({"en", ""}), u"en");
    EXPECT_EQ(vando::localeTag({"sw", "KE"}), u"sw-KE");
    EXPECT_TRUE(vando::isRtl({"AR", ""}));
    EXPECT_FALSE(vando::isRtl({"sw", ""}));
    EXPECT_EQ(vando::languageLabel("sw"), u"Kiswahili");
    EXPECT_EQ(vando::languageLabel("de"), u"de");

    QStringList tags;
    for (const VandoLocale &locale : vando::kSupportedLocales())
        tags << vando::localeTag(locale);
    EXPECT_EQ(tags, QStringList({"en", "sw", "fr"}));
}

TEST_F(LocaleControllerTest, HydratePrefersTheStoredChoiceThenThePlatform)
{
    struct Case {
        std::optional<QString> stored;
        std::optional<QString> platform;
        QString expected;
    } cases[] = {
        {std::nullopt, QStringLiteral("fr-FR"), "fr"},
        {std::nullopt, QStringLiteral("de-DE"), "en"},
        {QStringLiteral("  sw  "), QStringLiteral("fr-FR"), "sw"},
        {QStringLiteral("xx"), QStringLiteral("sw-KE"), "sw"},
        {QStringLiteral(""), std::nullopt, "en"},
    };
    for (const Case &c : cases) {
        if (c.stored)
            PrefsStore::instance().setStringNow(kPref, *c.stored);
        else
            PrefsStore::instance().removeNow(kPref);
        LocaleController controller;
        controller.setPlatformTagReader([&] { return c.platform; });
        runTask(controller.hydrate());
        EXPECT_EQ(controller.tag(), c.expected) << c.stored.value_or("-").toStdString();
    }
}

TEST_F(LocaleControllerTest, SetLocaleMatchesStoresAndReports)
{
    QStringList reported;
    LocaleController controller([&](const QString &tag) -> QCoro::Task<> {
        reported << tag;
        co_return;
    });
    QStringList signalled;
    QObject::connect(&controller, &LocaleController::localeChanged, [&](const QString &tag) { signalled << tag; });

    runTask(controller.setLocale("en")); // already English: nothing stored, nothing reported
    EXPECT_FALSE(PrefsStore::instance().getStringNow(kPref));
    runTask(controller.setLocale("pt"));
    EXPECT_EQ(controller.tag(), u"en");
    runTask(controller.setLocale("FR"));
    EXPECT_EQ(controller.tag(), u"fr");
    runTask(controller.setLocale("fr_CA")); // the same language: no change
    runTask(controller.setLocale("sw-TZ"));
    EXPECT_EQ(controller.tag(), u"sw");

    EXPECT_EQ(reported, QStringList({"fr", "sw"}));
    EXPECT_EQ(signalled, QStringList({"fr", "sw"}));
    EXPECT_EQ(PrefsStore::instance().getStringNow(kPref), u"sw");

    // The stored choice is what the next start picks.
    LocaleController next;
    next.setPlatformTagReader([] { return std::optional<QString>(QStringLiteral("fr-FR")); });
    runTask(next.hydrate());
    EXPECT_EQ(next.tag(), u"sw");
}

TEST_F(LocaleControllerTest, AChoiceThatCannotBeStoredIsReportedAndStillApplies)
{
    // The preferences file replaced by a folder: writing it back fails.
    const QString file = QSettings().fileName();
    QSettings().sync();
    QFile::remove(file);
    QDir().mkpath(file);
    LocaleController controller;
    QStringList failed;
    QObject::connect(&controller, &LocaleController::saveFailed, [&](const QString &tag) { failed << tag; });
    runTask(controller.setLocale("fr"));
    QDir(file).removeRecursively();

    EXPECT_EQ(controller.tag(), u"fr");
    EXPECT_EQ(failed, QStringList({"fr"}));
    runTask(controller.setLocale("sw"));
    EXPECT_EQ(failed, QStringList({"fr"}));
    EXPECT_EQ(PrefsStore::instance().getStringNow(kPref), u"sw");
}

TEST_F(LocaleControllerTest, FailingServerReportOnlyLeavesADiagnosticLine)
{
    static QStringList lines;
    lines.clear();
    const_cast<QLoggingCategory &>(vando::lcVandoL10n()).setEnabled(QtDebugMsg, true);
    const QtMessageHandler previous = qInstallMessageHandler([](QtMsgType, const QMessageLogContext &, const QString &msg) {
        lines << msg;
    });
    LocaleController controller([](const QString &) -> QCoro::Task<> {
        throw std::runtime_error("offline");
        co_return;
    });
    runTask(controller.setLocale("fr"));
    // The report runs detached from setLocale: its line is waited for while the handler listens.
    vando::test::waitUntil([] { return lines.contains(QStringLiteral("[vando_l10n] server sync failed: offline")); });
    qInstallMessageHandler(previous);

    EXPECT_EQ(controller.tag(), u"fr");
    EXPECT_EQ(PrefsStore::instance().getStringNow(kPref), u"fr");
    EXPECT_TRUE(lines.contains(QStringLiteral("[vando_l10n] server sync failed: offline"))) << lines.join('\n').toStdString();
}

TEST_F(LocaleControllerTest, ActiveCatalogueAndThreeTextsFollowTheController)
{
    // Without a registered controller everything reads English.
    EXPECT_EQ(vando::l10n().language(), vando::VandoLocalizations::Language::English);
    const vando::Tr3 title{"Units of Measure", "Unités de mesure", "Vipimo"};
    EXPECT_EQ(title.text(), u"Units of Measure");

    LocaleController controller;
    vando::AppServices::put(&controller);
    runTask(controller.setLocale("sw"));
    EXPECT_EQ(vando::l10n().commonSave(), u"Hifadhi");
    EXPECT_EQ(title.text(), u"Vipimo");
    EXPECT_EQ(vando::tr3("Save", "Enregistrer", ""), u"Save"); // a missing translation falls back
    runTask(controller.setLocale("fr"));
    EXPECT_EQ(title.text(), u"Unités de mesure");
    EXPECT_EQ(vando::l10n().localeName(), u"fr");
}

TEST_F(LocaleControllerTest, PickerSwitchesEveryOpenViewAndKeepsTypedText)
{
    LocaleController controller;
    vando::AppServices::put(&controller);

    SampleView view;
    view.show();
    view.input->setText(QStringLiteral("typed by the user"));
    EXPECT_EQ(view.title->text(), u"Save / Units");

    vando::VandoLanguagePicker picker;
    picker.show();
    auto *combo = picker.findChild<QComboBox *>("languagePickerCombo");
    ASSERT_NE(combo, nullptr);
    ASSERT_EQ(combo->count(), 3);
    EXPECT_EQ(combo->currentText(), u"English");
    EXPECT_EQ(combo->itemText(1), u"Kiswahili");
    EXPECT_EQ(combo->itemText(2), u"Français");

    QTest::keyClick(combo, Qt::Key_Down); // English → Kiswahili
    ASSERT_TRUE(vando::test::waitUntil([&] { return controller.tag() == u"sw"; }));
    EXPECT_EQ(PrefsStore::instance().getStringNow(kPref), u"sw");
    EXPECT_EQ(view.title->text(), u"Hifadhi / Vipimo");
    EXPECT_EQ(view.input->text(), u"typed by the user");

    // A change made elsewhere (the header's menu) shows in the picker.
    runTask(controller.setLocale("fr"));
    EXPECT_EQ(combo->currentText(), u"Français");
    EXPECT_EQ(view.title->text(), u"Enregistrer / Unités");
}
