#include "vando_business/features/notifications/notifications_pages.h"

#include "vando_business/features/notifications/in_app_notification_controller.h"
#include "vando_business/features/notifications/notifications_common.h"
#include "vando_core/src/api/api_client.h"
#include "vando_l10n/src/tr3.h"
#include "vando_ui/src/kit/page_header.h"
#include "vando_ui/src/kit/vando_icons.h"

#include <QComboBox>
#include <QEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

namespace vando::notifications {

ChannelCatalog ChannelCatalog::fromBody(const Json &body)
{
    ChannelCatalog c;
    const Json &obj = body.is_object() ? body : json::emptyObject();
    c.emailProviders = notifRows(json::list(obj, "email_providers"));
    c.smsChannels = notifRows(json::list(obj, "sms_channels"));
    c.instantChannels = notifRows(json::list(obj, "instant_message_channels"));
    return c;
}

QList<Json> ChannelCatalog::forCampaignChannel(const QString &channel) const
{
    if (channel == QLatin1String("sms"))
        return smsChannels;
    if (channel == QLatin1String("email"))
        return emailProviders;
    if (channel == QLatin1String("push"))
        return {};
    return instantChannels;
}

QString providerLabel(const Json &entry)
{
    for (const char *key : {"name", "custom_name", "id"})
        if (const auto text = json::optText(entry, key); text && !text->isEmpty())
            return *text;
    return {};
}

namespace {

const Tr3 kSendTitle{"Send Notification", "Envoyer une notification", "Tuma Arifa"};
const Tr3 kSendSend{"Send", "Envoyer", "Tuma"};
const Tr3 kSendCancel{"Cancel", "Annuler", "Ghairi"};
const Tr3 kRequired{"Required", "Obligatoire", "Inahitajika"};

QLabel *sendFieldError(QWidget *parent, const QString &name)
{
    auto *l = new QLabel(parent);
    l->setObjectName(name);
    notifErrorText(l, QStringLiteral("font-size: 11px;"));
    l->hide();
    return l;
}

QLabel *sendNotice(QWidget *parent, const QString &name)
{
    auto *l = new QLabel(parent);
    l->setObjectName(name);
    l->setWordWrap(true);
    notifStyle(l, [](const VandoPalette &) -> QString { return notifBoxCss(kNotifOrange) + QStringLiteral(" padding: 8px;"); });
    l->hide();
    return l;
}

class SendNotificationPage : public QWidget {
public:
    explicit SendNotificationPage(QWidget *parent) : QWidget(parent)
    {
        setObjectName(QStringLiteral("sendNotificationPage"));
        auto *outer = new QVBoxLayout(this);
        outer->setContentsMargins(24, 16, 24, 24);
        m_header = new VandoPageHeader({.title = kSendTitle.text(),
                                        .breadcrumbs = QStringList{tr3("Communications", "Communications", "Mawasiliano"),
                                                                   tr3("Notifications", "Notifications", "Arifa"),
                                                                   kSendSend.text()}},
                                       this);
        outer->addWidget(m_header);
        auto *card = new QFrame(this);
        card->setObjectName(QStringLiteral("sendCard"));
        notifCard(card);
        auto *form = new QVBoxLayout(card);
        form->setContentsMargins(20, 20, 20, 20);
        form->setSpacing(6);
        auto label = [card, form](const QString &text) {
            auto *l = new QLabel(text, card);
            form->addWidget(l);
            return l;
        };

        label(tr3("Channel *", "Canal *", "Njia *"));
        m_channel = new QComboBox(card);
        m_channel->setObjectName(QStringLiteral("sendChannel"));
        m_channel->setPlaceholderText(tr3("Select channel…", "Choisir un canal…", "Chagua njia…"));
        m_channel->addItem(QStringLiteral("Email"), QStringLiteral("email"));
        m_channel->addItem(QStringLiteral("SMS"), QStringLiteral("sms"));
        m_channel->addItem(tr3("Instant Message", "Message instantané", "Ujumbe wa papo hapo"), QStringLiteral("instant"));
        m_channel->addItem(QStringLiteral("Push"), QStringLiteral("push"));
        m_channel->setCurrentIndex(-1);
        form->addWidget(m_channel);
        m_channelError = sendFieldError(card, QStringLiteral("sendChannelError"));
        form->addWidget(m_channelError);
        connect(m_channel, &QComboBox::activated, this, [this] { onChannelChanged(m_channel->currentData().toString()); });

        m_catalogProgress = new QProgressBar(card);
        m_catalogProgress->setObjectName(QStringLiteral("sendCatalogLoading"));
        m_catalogProgress->setRange(0, 0);
        m_catalogProgress->setMaximumHeight(4);
        m_catalogProgress->setTextVisible(false);
        form->addWidget(m_catalogProgress);
        m_providerLabel = label(QString());
        m_provider = new QComboBox(card);
        m_provider->setObjectName(QStringLiteral("sendProvider"));
        form->addWidget(m_provider);
        m_providerError = sendFieldError(card, QStringLiteral("sendProviderError"));
        form->addWidget(m_providerError);
        connect(m_provider, &QComboBox::activated, this, [this] { m_providerId = m_provider->currentData().toString(); });
        m_providerNotice = sendNotice(card, QStringLiteral("sendProviderNotice"));
        form->addWidget(m_providerNotice);

        m_pushTypeLabel = label(tr3("Push Recipient Type *", "Type de destinataire push *", "Aina ya mpokeaji wa push *"));
        m_pushType = new QComboBox(card);
        m_pushType->setObjectName(QStringLiteral("sendPushType"));
        m_pushType->addItem(tr3("User ID", "ID utilisateur", "Kitambulisho cha mtumiaji"), QStringLiteral("personal"));
        m_pushType->addItem(tr3("Device Token", "Jeton d'appareil", "Tokeni ya kifaa"), QStringLiteral("device_token"));
        form->addWidget(m_pushType);
        connect(m_pushType, &QComboBox::activated, this, [this] {
            m_pushRecipientType = m_pushType->currentData().toString();
            m_pushUser.reset();
            m_recipient->clear();
            if (m_pushRecipientType == QLatin1String("personal"))
                loadPushRecipients();
            render();
        });
        m_recipientsProgress = new QProgressBar(card);
        m_recipientsProgress->setObjectName(QStringLiteral("sendRecipientsLoading"));
        m_recipientsProgress->setRange(0, 0);
        m_recipientsProgress->setMaximumHeight(4);
        m_recipientsProgress->setTextVisible(false);
        form->addWidget(m_recipientsProgress);
        m_pushUserLabel = label(tr3("Select User *", "Choisir l'utilisateur *", "Chagua Mtumiaji *"));
        m_pushUserBox = new QComboBox(card);
        m_pushUserBox->setObjectName(QStringLiteral("sendPushUser"));
        m_pushUserBox->setPlaceholderText(tr3("Pick user with active push tokens", "Choisir un utilisateur avec des jetons actifs",
                                              "Chagua mtumiaji mwenye tokeni hai"));
        form->addWidget(m_pushUserBox);
        connect(m_pushUserBox, &QComboBox::activated, this, [this] {
            m_pushUser = m_pushUserBox->currentData().toString();
            m_recipient->setText(*m_pushUser);
        });
        m_pushNotice = sendNotice(card, QStringLiteral("sendPushNotice"));
        m_pushNotice->setText(tr3("No active push recipients found yet. A user appears here after opening an app and registering a push token.",
                                  "Aucun destinataire push actif pour le moment. Un utilisateur apparaît ici après avoir ouvert une application et enregistré un jeton.",
                                  "Bado hakuna wapokeaji wa push. Mtumiaji huonekana hapa baada ya kufungua programu na kusajili tokeni."));
        form->addWidget(m_pushNotice);

        m_recipientLabel = label(QString());
        m_recipient = new QLineEdit(card);
        m_recipient->setObjectName(QStringLiteral("sendRecipient"));
        form->addWidget(m_recipient);
        m_recipientHelp = new QLabel(card);
        m_recipientHelp->setWordWrap(true);
        notifHint(m_recipientHelp, QStringLiteral("font-size: 11px;"));
        form->addWidget(m_recipientHelp);
        m_recipientError = sendFieldError(card, QStringLiteral("sendRecipientError"));
        form->addWidget(m_recipientError);
        m_subjectLabel = label(tr3("Subject", "Objet", "Kichwa"));
        m_subject = new QLineEdit(card);
        m_subject->setObjectName(QStringLiteral("sendSubject"));
        form->addWidget(m_subject);
        label(tr3("Message *", "Message *", "Ujumbe *"));
        m_message = new QPlainTextEdit(card);
        m_message->setObjectName(QStringLiteral("sendMessage"));
        m_message->setFixedHeight(m_message->fontMetrics().lineSpacing() * 5 + 14);
        form->addWidget(m_message);
        m_messageError = sendFieldError(card, QStringLiteral("sendMessageError"));
        form->addWidget(m_messageError);

        m_error = notifErrorLabel(card, QStringLiteral("sendError"));
        form->addWidget(m_error);
        m_success = new QLabel(card);
        m_success->setObjectName(QStringLiteral("sendSuccess"));
        notifStyle(m_success, [](const VandoPalette &) -> QString { return notifBoxCss(kNotifGreen) + QStringLiteral(" padding: 8px;"); });
        m_success->hide();
        form->addWidget(m_success);
        auto *buttons = new QHBoxLayout;
        m_send = new QPushButton(card);
        m_send->setObjectName(QStringLiteral("sendSubmit"));
        m_send->setIcon(VandoIcons::icon(QStringLiteral("send"), Qt::white, 18));
        m_send->setStyleSheet(QStringLiteral("QPushButton { padding: 6px 16px; border-radius: 6px; }"));
        m_cancel = new QPushButton(card);
        m_cancel->setObjectName(QStringLiteral("sendCancel"));
        buttons->addWidget(m_send);
        buttons->addWidget(m_cancel);
        buttons->addStretch(1);
        form->addLayout(buttons);
        connect(m_send, &QPushButton::clicked, this, [this] { send(); });
        connect(m_cancel, &QPushButton::clicked, this, [] { notifGo(QStringLiteral("/notifications")); });
        notifAddCapped(outer, card, 680);
        outer->addStretch(1);
        render();
    }

protected:
    void changeEvent(QEvent *event) override
    {
        if (event->type() == QEvent::LanguageChange)
            render();
        QWidget::changeEvent(event);
    }

private:
    bool needsCatalog() const
    {
        return m_channelValue == QLatin1String("sms") || m_channelValue == QLatin1String("instant")
            || m_channelValue == QLatin1String("email");
    }
    QList<Json> currentProviders() const
    {
        if (m_channelValue == QLatin1String("sms"))
            return m_catalog.smsChannels;
        if (m_channelValue == QLatin1String("instant"))
            return m_catalog.instantChannels;
        if (m_channelValue == QLatin1String("email"))
            return m_catalog.emailProviders;
        return {};
    }

    void onChannelChanged(const QString &channel)
    {
        m_channelValue = channel;
        m_providerId.clear();
        m_pushUser.reset();
        if (channel != QLatin1String("push"))
            m_pushRecipientType = QStringLiteral("personal");
        loadCatalog();
        if (channel == QLatin1String("push"))
            loadPushRecipients();
        render();
    }

    QCoro::Task<> loadCatalog()
    {
        QPointer<SendNotificationPage> self(this);
        ++m_catalogLoads;
        render();
        std::optional<ApiResponse> res;
        try {
            const QString path = QStringLiteral("/notifications/channels/catalog");
            res = co_await ApiClient::instance().get(path);
        } catch (...) {
        }
        if (!self)
            co_return;
        if (res && res->isSuccess())
            m_catalog = ChannelCatalog::fromBody(res->body());
        // The first answer to arrive ends the loading state.
        m_catalogLoads = 0;
        render();
    }

    QCoro::Task<> loadPushRecipients()
    {
        if (m_channelValue != QLatin1String("push") || m_pushRecipientType != QLatin1String("personal"))
            co_return;
        QPointer<SendNotificationPage> self(this);
        m_recipientsLoading = true;
        render();
        std::optional<ApiResponse> res;
        try {
            const QString path = QStringLiteral("/notifications/push/tokens/recipients");
            res = co_await ApiClient::instance().get(path);
        } catch (...) {
        }
        if (!self)
            co_return;
        m_recipients = res && res->isSuccess() ? notifRows(res->list()) : QList<Json>();
        m_recipientsLoading = false;
        render();
    }

    bool validate()
    {
        const bool hasChannel = !m_channelValue.isEmpty();
        const bool instantNeedsProvider = m_channelValue == QLatin1String("instant") && !m_catalogLoads
            && !currentProviders().isEmpty() && m_providerId.isEmpty();
        const bool hasRecipient = !m_recipient->text().trimmed().isEmpty();
        const bool hasMessage = !m_message->toPlainText().trimmed().isEmpty();
        m_channelError->setText(kRequired.text());
        m_channelError->setVisible(!hasChannel);
        m_providerError->setText(tr3("Please select a channel", "Veuillez choisir un canal", "Tafadhali chagua njia"));
        m_providerError->setVisible(instantNeedsProvider);
        m_recipientError->setText(kRequired.text());
        m_recipientError->setVisible(!hasRecipient);
        m_messageError->setText(kRequired.text());
        m_messageError->setVisible(!hasMessage);
        return hasChannel && !instantNeedsProvider && hasRecipient && hasMessage;
    }

    QCoro::Task<> send()
    {
        if (m_sending || !validate())
            co_return;
        QPointer<SendNotificationPage> self(this);
        m_sending = true;
        m_errorText.reset();
        m_successText.reset();
        render();
        Json body{{"channel", m_channelValue},
                  {"recipient", m_recipient->text().trimmed()},
                  {"message", m_message->toPlainText().trimmed()}};
        if (m_channelValue == QLatin1String("push"))
            body["recipient_type"] = m_pushRecipientType;
        const QString subject = m_subject->text().trimmed();
        if (m_channelValue == QLatin1String("email") && !subject.isEmpty())
            body["subject"] = subject;
        if (!m_providerId.isEmpty())
            body["provider_id"] = m_providerId;
        std::optional<ApiResponse> res;
        QString failure;
        try {
            const QString path = QStringLiteral("/notifications/notifications");
            res = co_await ApiClient::instance().post(path, std::move(body));
        } catch (...) {
            failure = notificationFailureText(std::current_exception());
        }
        if (!self)
            co_return;
        if (!res) {
            m_errorText = failure;
        } else if (!res->isSuccess()) {
            const QString message = res->message();
            m_errorText = message.isEmpty() ? QStringLiteral("Failed (%1)").arg(res->statusCode()) : message;
        } else {
            m_successText = tr3("Notification sent successfully.", "Notification envoyée avec succès.", "Arifa imetumwa.");
        }
        m_sending = false;
        render();
    }

    void render()
    {
        m_header->setTitle(kSendTitle.text());
        const bool catalogVisible = needsCatalog();
        const QList<Json> providers = currentProviders();
        m_catalogProgress->setVisible(catalogVisible && m_catalogLoads > 0);
        const bool showProviders = catalogVisible && m_catalogLoads == 0 && !providers.isEmpty();
        m_providerLabel->setVisible(showProviders);
        m_provider->setVisible(showProviders);
        if (!showProviders)
            m_providerError->hide();
        if (m_channelValue == QLatin1String("sms"))
            m_providerLabel->setText(tr3("SMS Channel (optional — uses default if blank)",
                                         "Canal SMS (facultatif — par défaut si vide)", "Njia ya SMS (hiari — chaguo-msingi ikiwa tupu)"));
        else if (m_channelValue == QLatin1String("instant"))
            m_providerLabel->setText(tr3("Instant Channel", "Canal instantané", "Njia ya papo hapo"));
        else
            m_providerLabel->setText(tr3("Email Provider (optional — uses default if blank)",
                                         "Fournisseur e-mail (facultatif — par défaut si vide)",
                                         "Mtoa barua pepe (hiari — chaguo-msingi ikiwa tupu)"));
        if (showProviders) {
            const QSignalBlocker block(m_provider);
            m_provider->clear();
            m_provider->setPlaceholderText(tr3("Select…", "Choisir…", "Chagua…"));
            m_provider->addItem(tr3("— Use default —", "— Par défaut —", "— Tumia chaguo-msingi —"), QString());
            for (const Json &p : providers) {
                const QString label = providerLabel(p);
                m_provider->addItem(m_provider->fontMetrics().elidedText(label, Qt::ElideRight, 420), json::text(p, "id"));
            }
            const int idx = m_providerId.isEmpty() ? -1 : m_provider->findData(m_providerId);
            m_provider->setCurrentIndex(idx);
        }
        m_providerNotice->setVisible(catalogVisible && m_catalogLoads == 0 && providers.isEmpty());
        if (m_channelValue == QLatin1String("sms"))
            m_providerNotice->setText(tr3("No active SMS channels configured. Go to Communications → SMS Channels to add one.",
                                          "Aucun canal SMS actif. Allez dans Communications → Canaux SMS pour en ajouter un.",
                                          "Hakuna njia ya SMS iliyowekwa. Nenda Mawasiliano → Njia za SMS kuongeza moja."));
        else if (m_channelValue == QLatin1String("instant"))
            m_providerNotice->setText(tr3("No active instant message channels configured. Go to Communications → Instant Channels to add one.",
                                          "Aucun canal de messagerie instantanée actif. Allez dans Communications → Canaux instantanés pour en ajouter un.",
                                          "Hakuna njia ya ujumbe wa papo hapo. Nenda Mawasiliano → Njia za Papo Hapo kuongeza moja."));
        else
            m_providerNotice->setText(tr3("No active email providers configured. Go to Communications → Email Providers to add one.",
                                          "Aucun fournisseur e-mail actif. Allez dans Communications → Fournisseurs e-mail pour en ajouter un.",
                                          "Hakuna mtoa barua pepe. Nenda Mawasiliano → Watoa Barua Pepe kuongeza mmoja."));

        const bool push = m_channelValue == QLatin1String("push");
        const bool personal = m_pushRecipientType == QLatin1String("personal");
        m_pushTypeLabel->setVisible(push);
        m_pushType->setVisible(push);
        m_pushType->setCurrentIndex(m_pushType->findData(m_pushRecipientType));
        m_recipientsProgress->setVisible(push && personal && m_recipientsLoading);
        const bool showUsers = push && personal && !m_recipientsLoading && !m_recipients.isEmpty();
        m_pushUserLabel->setVisible(showUsers);
        m_pushUserBox->setVisible(showUsers);
        if (showUsers) {
            const QSignalBlocker block(m_pushUserBox);
            m_pushUserBox->clear();
            for (const Json &r : m_recipients) {
                const QString id = json::text(r, "user_id");
                const qint64 tokens = json::integer(r, "active_tokens").value_or(0);
                m_pushUserBox->addItem(QStringLiteral("%1 (%2 tokens)").arg(id).arg(tokens), id);
            }
            m_pushUserBox->setCurrentIndex(m_pushUser ? m_pushUserBox->findData(*m_pushUser) : -1);
        }
        m_pushNotice->setVisible(push && personal && !m_recipientsLoading && m_recipients.isEmpty());

        if (push && !personal)
            m_recipientLabel->setText(tr3("Recipient Device Token *", "Jeton de l'appareil destinataire *", "Tokeni ya kifaa cha mpokeaji *"));
        else if (push)
            m_recipientLabel->setText(tr3("Recipient User ID *", "ID utilisateur destinataire *", "Kitambulisho cha mpokeaji *"));
        else
            m_recipientLabel->setText(tr3("Recipient *", "Destinataire *", "Mpokeaji *"));
        m_recipientHelp->setVisible(push);
        m_recipientHelp->setText(personal ? tr3("Enter the target user id; active device tokens for that user will be used.",
                                                "Saisissez l'id de l'utilisateur ; ses jetons actifs seront utilisés.",
                                                "Weka kitambulisho cha mtumiaji; tokeni zake hai zitatumika.")
                                          : tr3("Paste the target FCM device token.", "Collez le jeton FCM de l'appareil.",
                                                "Bandika tokeni ya FCM ya kifaa."));
        m_subjectLabel->setVisible(m_channelValue == QLatin1String("email"));
        m_subject->setVisible(m_channelValue == QLatin1String("email"));
        m_error->setText(m_errorText.value_or(QString()));
        m_error->setVisible(m_errorText.has_value());
        m_success->setText(m_successText.value_or(QString()));
        m_success->setVisible(m_successText.has_value());
        m_send->setText(kSendSend.text());
        m_send->setEnabled(!m_sending);
        m_cancel->setText(kSendCancel.text());
    }

    QString m_channelValue;
    QString m_providerId;
    QString m_pushRecipientType = QStringLiteral("personal");
    std::optional<QString> m_pushUser;
    ChannelCatalog m_catalog;
    QList<Json> m_recipients;
    int m_catalogLoads = 0;
    bool m_recipientsLoading = false;
    bool m_sending = false;
    std::optional<QString> m_errorText;
    std::optional<QString> m_successText;

    VandoPageHeader *m_header = nullptr;
    QComboBox *m_channel = nullptr;
    QLabel *m_channelError = nullptr;
    QProgressBar *m_catalogProgress = nullptr;
    QLabel *m_providerLabel = nullptr;
    QComboBox *m_provider = nullptr;
    QLabel *m_providerError = nullptr;
    QLabel *m_providerNotice = nullptr;
    QLabel *m_pushTypeLabel = nullptr;
    QComboBox *m_pushType = nullptr;
    QProgressBar *m_recipientsProgress = nullptr;
    QLabel *m_pushUserLabel = nullptr;
    QComboBox *m_pushUserBox = nullptr;
    QLabel *m_pushNotice = nullptr;
    QLabel *m_recipientLabel = nullptr;
    QLineEdit *m_recipient = nullptr;
    QLabel *m_recipientHelp = nullptr;
    QLabel *m_recipientError = nullptr;
    QLabel *m_subjectLabel = nullptr;
    QLineEdit *m_subject = nullptr;
    QPlainTextEdit *m_message = nullptr;
    QLabel *m_messageError = nullptr;
    QLabel *m_error = nullptr;
    QLabel *m_success = nullptr;
    QPushButton *m_send = nullptr;
    QPushButton *m_cancel = nullptr;
};

} // namespace

QWidget *createSendNotificationPage(QWidget *parent)
{
    return new SendNotificationPage(parent);
}

} // namespace vando::notifications
