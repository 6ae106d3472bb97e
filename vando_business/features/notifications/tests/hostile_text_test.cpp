#include "vando_business/features/notifications/tests/notif_test_support.h"

#include "vando_business/features/notifications/in_app_notifications_page.h"
#include "vando_business/features/notifications/notif_trash_dialog.h"
#include "vando_business/features/notifications/notifications_group_dialogs.h"
#include "vando_business/features/notifications/notifications_pages.h"
#include "test_support/src/hostile_text.h"

#include <QDialog>
#include <QPushButton>

namespace vando::notiftest {

namespace {

// Every text a messaging record may carry, as a careless or hostile sender could have written it.
Json hostileRecord(const char *id)
{
    const QString h = test::kHostileText;
    Json r{{"id", id}};
    for (const char *key : {"name", "custom_name", "description", "email", "phone", "recipient", "recipient_type", "subject",
                            "message", "status", "channel", "provider", "message_id", "error_message", "label", "deleted_by",
                            "title", "from_email", "from_name", "mailer", "source", "app_type", "target_mode",
                            "send_message_url", "created_by"})
        r[key] = h;
    r["created_at"] = h;
    r["is_active"] = true;
    r["member_count"] = 2;
    r["total_recipients"] = 2;
    return r;
}

Json hostileList(const char *id) { return Json{{"data", Json::array({hostileRecord(id)})}}; }

} // namespace

class NotifHostileTextTest : public NotifTest {};

// Names, messages, log fields, group names and server answers reach labels on every page of the
// messaging centre; none of them may render as markup (an <img> there would read a local file).
TEST_F(NotifHostileTextTest, ServerAndUserTextStaysPlain)
{
    const QString h = test::kHostileText;
    const Json hostileFailure{{"message", h}};
    gw.on("GET", kApi + "/notifications/notifications", FakeReply::json(200, hostileList("n1")));
    gw.on("GET", kApi + "/notifications/notifications/n1", FakeReply::json(200, {{"data", hostileRecord("n1")}}));
    gw.on("GET", kApi + "/notifications/email-providers", FakeReply::json(200, hostileList("p1")));
    gw.on("GET", kApi + "/notifications/notifications/n2", FakeReply::json(404, hostileFailure));
    gw.on("GET", kApi + "/notifications/email-providers/p1", FakeReply::json(200, {{"data", hostileRecord("p1")}}));
    gw.on("GET", kApi + "/notifications/email-providers/p2", FakeReply::json(500, hostileFailure));
    gw.on("GET", kApi + "/notifications/contacts", FakeReply::json(200, hostileList("k1")));
    gw.on("GET", kApi + "/notifications/contacts/k1", FakeReply::json(200, {{"data", hostileRecord("k1")}}));
    gw.on("GET", kApi + "/notifications/contacts/k1/groups", FakeReply::json(200, hostileList("g1")));
    gw.on("GET", kApi + "/notifications/contact-groups", FakeReply::json(200, hostileList("g1")));
    gw.on("GET", kApi + "/notifications/contact-groups/g1",
          FakeReply::json(200, {{"data", {{"group", hostileRecord("g1")}, {"members", Json::array({hostileRecord("k1")})}}}}));
    gw.on("GET", kApi + "/notifications/campaigns", FakeReply::json(200, hostileList("c1")));
    gw.on("GET", kApi + "/notifications/campaigns/c1", FakeReply::json(200, {{"data", hostileRecord("c1")}}));
    gw.on("GET", kApi + "/notifications/campaigns/c1/recipients", FakeReply::json(200, hostileList("r1")));
    gw.on("GET", kApi + "/notifications/sms-channels", FakeReply::json(200, hostileList("s1")));
    gw.on("GET", kApi + "/notifications/instant-message-channels", FakeReply::json(200, hostileList("i1")));
    gw.on("GET", kApi + "/notifications/trash/contacts", FakeReply::json(200, hostileList("t1")));
    gw.on("GET", kApi + "/notifications/in-app/me", FakeReply::json(200, hostileList("m1")));
    gw.on("GET", kApi + "/notifications/in-app/me/unread-count", FakeReply::json(200, {{"unread_count", 1}}));
    gw.on("GET", kApi + "/crm/contacts", FakeReply::json(403, hostileFailure));

    const struct {
        const char *name;
        std::function<QWidget *(QWidget *)> open;
        // Some sources start only when asked.
        std::function<void(QWidget *)> act;
    } pages[] = {
        {"sent log", [](QWidget *p) { return notifications::createNotificationsListPage(p); }, {}},
        {"sent record", [](QWidget *p) { return notifications::createNotificationDetailPage(QStringLiteral("n1"), p); }, {}},
        {"sent record refused", [](QWidget *p) { return notifications::createNotificationDetailPage(QStringLiteral("n2"), p); }, {}},
        {"provider", [](QWidget *p) { return notifications::createEmailProviderDetailPage(QStringLiteral("p1"), p); }, {}},
        {"provider refused", [](QWidget *p) { return notifications::createEmailProviderDetailPage(QStringLiteral("p2"), p); }, {}},
        {"contacts", [](QWidget *p) { return notifications::createContactsListPage(p); }, {}},
        {"contact groups of a contact", [](QWidget *p) { return notifications::createContactForm(QStringLiteral("k1"), p); }, {}},
        {"groups", [](QWidget *p) { return notifications::createContactGroupsListPage(p); }, {}},
        {"group and members", [](QWidget *p) { return notifications::createContactGroupDetailPage(QStringLiteral("g1"), p); }, {}},
        {"campaigns", [](QWidget *p) { return notifications::createCampaignsListPage(p); }, {}},
        {"campaign", [](QWidget *p) { return notifications::createCampaignDetailPage(QStringLiteral("c1"), p); }, {}},
        {"inbox", [](QWidget *p) { return new notifications::InAppNotificationsPage(p); }, {}},
        {"trash", [](QWidget *p) { return new notifications::NotifTrashDialog(QStringLiteral("contacts"), QStringLiteral("Trash"), p); }, {}},
        {"members dialog",
         [](QWidget *p) { return new notifications::ManageGroupContactsDialog({hostileRecord("k1")}, {QStringLiteral("k1")}, p); },
         {}},
        {"import from modules", [](QWidget *p) { return notifications::createImportFromModuleSheet([] {}, p); },
         [](QWidget *sheet) {
             for (auto *card : sheet->findChildren<QWidget *>(QStringLiteral("importSource_crm-contacts")))
                 if (card->isVisibleTo(sheet))
                     card->findChild<QPushButton *>(QStringLiteral("importSync"))->click();
         }},
    };
    host.show();
    for (const auto &c : pages) {
        SCOPED_TRACE(c.name);
        QWidget *page = c.open(&host);
        if (auto *dialog = qobject_cast<QDialog *>(page))
            dialog->open();
        else
            page->show();
        if (c.act)
            c.act(page);
        // Shown escaped or plain, the text is on screen once "Acme" is.
        EXPECT_TRUE(waitUntil([page] {
            for (auto *label : page->findChildren<QLabel *>())
                if (label->text().contains(QStringLiteral("Acme")))
                    return true;
            return false;
        }));
        settle();
        EXPECT_EQ(test::labelsRenderingMarkup(page, h), QStringList());
        delete page;
    }
}

} // namespace vando::notiftest
