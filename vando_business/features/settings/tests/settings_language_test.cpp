#include "vando_business/features/settings/tests/settings_fixture.h"

#include "vando_business/features/settings/api_clients_settings_page.h"
#include "vando_business/features/settings/backup_settings_page.h"
#include "vando_business/features/settings/email_settings_page.h"
#include "vando_business/features/settings/integrations_settings_page.h"
#include "vando_business/features/settings/maps_settings_page.h"
#include "vando_business/features/settings/notification_settings_page.h"
#include "vando_business/features/settings/service_logs_page.h"
#include "vando_business/features/settings/service_wallet_page.h"
#include "vando_l10n/src/locale_controller.h"

#include <QEvent>
#include <QLabel>
#include <QLineEdit>

namespace vando::settings::settingstest {

using test::waitUntil;

namespace {

QWidget *languageServiceLogs(QWidget *parent)
{
    return ServiceLogsPage::create(ServiceLogKind::application, parent);
}

bool languageShows(QWidget *page, const QString &text)
{
    for (QLabel *label : page->findChildren<QLabel *>()) {
        if (label->text() == text)
            return true;
    }
    return false;
}

} // namespace

// A change of language re-renders the page where it stands: its texts follow and what was typed
// stays.
TEST_F(SettingsPageTest, PagesTakeANewLanguageInPlace)
{
    test::FakeReply unknown = test::FakeReply::json(404, {{"message", "not here"}});
    gw.setFallback(unknown);
    LocaleController locale;
    AppServices::put<LocaleController>(&locale);
    const struct {
        const char *name;
        QWidget *(*create)(QWidget *);
        const char *english;
        const char *french;
    } cases[] = {
        {"backup", &BackupSettingsPage::create, "Backup & Data", "Sauvegarde & Données"},
        {"notifications", &NotificationSettingsPage::create, "Control how and when you receive notifications",
         "Contrôlez comment vous recevez les notifications"},
        {"email", &EmailSettingsPage::create, "Add and configure email providers", "Ajouter et configurer fournisseurs email"},
        {"service logs", &languageServiceLogs, "Review, filter, and export service activity.",
         "Consulter, filtrer et exporter l'activité du service."},
        {"maps", &MapsSettingsPage::create, "Maps", "Cartes"},
        {"wallet", &ServiceWalletPage::create, "Prepaid Wallet", "Portefeuille prépayé"},
        {"api clients", &ApiClientsSettingsPage::create, "API clients", "Clients API"},
        {"integrations", &IntegrationsSettingsPage::create, "Integrations", "Intégrations"},
    };
    for (const auto &c : cases) {
        test::runTask(locale.setLocale("en"));
        open(c.create);
        ASSERT_TRUE(waitUntil([&] { return languageShows(page, QString::fromUtf8(c.english)); })) << c.name;
        EXPECT_TRUE(languageShows(page, QString::fromUtf8(c.english))) << c.name;
        QLineEdit *typed = page->findChild<QLineEdit *>();
        if (typed)
            typed->setText("typed 42");
        test::runTask(locale.setLocale("fr"));
        QEvent change(QEvent::LanguageChange);
        QApplication::sendEvent(page, &change);
        EXPECT_TRUE(languageShows(page, QString::fromUtf8(c.french))) << c.name;
        EXPECT_FALSE(languageShows(page, QString::fromUtf8(c.english))) << c.name;
        if (typed) {
            EXPECT_EQ(typed->text(), "typed 42") << c.name;
        }
        delete page;
        page = nullptr;
    }
    test::runTask(locale.setLocale("en"));
    AppServices::remove<LocaleController>();
}

} // namespace vando::settings::settingstest
