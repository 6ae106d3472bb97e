#pragma once

#include "vando_core/src/json/json.h"
#include "vando_l10n/src/tr3.h"

#include <QList>
#include <QString>

#include <functional>

#include <optional>

class QLineEdit;
class QWidget;

namespace vando::notifications {

// The providers of the channel catalogue by list, each entry an object.
struct ChannelCatalog {
    QList<Json> emailProviders;
    QList<Json> smsChannels;
    QList<Json> instantChannels;

    // From the catalogue answer's body; a missing list reads as empty.
    static ChannelCatalog fromBody(const Json &body);
    // The list the campaign pages offer for a channel: "sms" and "email" their own, "push"
    // none, every other channel the instant-message channels.
    QList<Json> forCampaignChannel(const QString &channel) const;
};

// A provider's label: "name", else "custom_name", else "id".
QString providerLabel(const Json &entry);

// The pages of the messaging centre; each takes its parent and answers the page.
QWidget *createSendNotificationPage(QWidget *parent);
QWidget *createCampaignsListPage(QWidget *parent);
QWidget *createCampaignAddPage(QWidget *parent);
QWidget *createCampaignDetailPage(const QString &id, QWidget *parent);

} // namespace vando::notifications

namespace vando::notifications {
// Tests: the campaign detail page's poll period (0 restores three seconds).
void setCampaignPollPeriodForTests(int ms);
} // namespace vando::notifications

namespace vando::notifications {
// One settings field of an e-mail provider kind; "type" is "password", "number" or empty.
struct MailerField {
    QString key;
    Tr3 label;
    bool required = false;
    QString type;
};
// The settings fields of a kind, in order; none for "managed" and unknown kinds.
QList<MailerField> mailerFields(const QString &mailer);
// Stored settings: an object, or JSON text encoded up to three times; anything else is empty.
Json decodeStoredSettings(const Json &value);
// A masked input with a reveal toggle (named after the input plus "Reveal").
QWidget *secretInput(QLineEdit *edit, QWidget *parent);

QWidget *createEmailProvidersListPage(QWidget *parent);
// Without an id the add form, with one the edit form of that record.
QWidget *createEmailProviderForm(std::optional<QString> id, QWidget *parent);
} // namespace vando::notifications

namespace vando::notifications {
// A stored JSON setting as the forms show it: indented JSON, or the text as it is.
QString prettyJsonText(const Json &value);
QWidget *createSmsChannelsListPage(QWidget *parent);
QWidget *createInstantChannelsListPage(QWidget *parent);
QWidget *createSmsChannelForm(std::optional<QString> id, QWidget *parent);
// Without an id the add form with its presets; with one the generic record form of that channel.
QWidget *createInstantChannelForm(std::optional<QString> id, QWidget *parent);
QWidget *createInstantChannelEditPage(const QString &id, QWidget *parent);
} // namespace vando::notifications

class QDialog;
namespace vando::notifications {
// A row of another module as the contact it becomes: "name", "email", "phone", "source" and
// "source_id", all texts.
Json extractImportedContact(const QString &source, const Json &row);
QWidget *createContactGroupsListPage(QWidget *parent);
QWidget *createContactGroupDetailPage(const QString &id, QWidget *parent);
QDialog *createQuickCampaignSheet(const QString &groupId, const QString &groupName, QWidget *parent);
QDialog *createImportFromModuleSheet(std::function<void()> onSynced, QWidget *parent);
} // namespace vando::notifications

namespace vando::notifications {
// The contacts whose name, e-mail or phone holds the search text (any case, not trimmed).
QList<Json> filterContacts(const QList<Json> &all, const QString &search);
QWidget *createContactsListPage(QWidget *parent);
// Without an id the add form, with one the edit form of that contact.
QWidget *createContactForm(std::optional<QString> id, QWidget *parent);
} // namespace vando::notifications

namespace vando::notifications {
QWidget *createNotificationsListPage(QWidget *parent);
QWidget *createNotificationDetailPage(const QString &id, QWidget *parent);
QWidget *createEmailProviderDetailPage(const QString &id, QWidget *parent);
} // namespace vando::notifications
