#include "vando_business/shared/erp/erp_theme.h"
#include "vando_business/features/settings/integrations_settings_page.h"

#include "vando_business/core/utils/date_format.h"
#include "vando_business/features/settings/settings_kit.h"
#include "vando_business/shared/documents/confirm_dialog.h"
#include "vando_core/src/api/api_client.h"
#include "vando_core/src/api/path_encoding.h"
#include "vando_ui/src/kit/bottom_dialog.h"
#include "vando_ui/src/kit/flow_layout.h"
#include "vando_ui/src/kit/page_header.h"
#include "vando_ui/src/kit/vando_icons.h"
#include "vando_ui/src/kit/vando_snack.h"
#include "vando_ui/src/kit/vando_spinner.h"
#include "vando_ui/src/theme/vando_theme.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QDialog>
#include <QEvent>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>
#include <QCoro/QCoroSignal>

#include <cmath>

namespace vando::settings {

namespace integ_text {
const Tr3 title{"Integrations", "Intégrations", "Uunganishaji"};
const Tr3 subtitle{"API keys, webhooks, and third-party service connections", "Clés API, webhooks et connexions tiers",
                   "Vitufe vya API, webhooks, na miunganisho ya huduma za tatu"};
const Tr3 apiClients{"API clients", "Clients API", "Wateja wa API"};
const Tr3 apiKey{"API Key", "Clé API", "Ufunguo wa API"};
const Tr3 apiKeyLine{"Use this key for server-to-server API calls.", "Utilisez cette clé pour les appels API de serveur à serveur.",
                     "Tumia ufunguo huu kwa simu za API za seva hadi seva."};
const Tr3 copy{"Copy", "Copier", "Nakili"};
const Tr3 copied{"Copied to clipboard", "Copié dans le presse-papiers", "Imenakiliwa kwenye ubao wa nakili"};
const Tr3 regenerateKey{"Regenerate Key", "Régénérer la clé", "Tengeneza Tena Ufunguo"};
const Tr3 webhooksLine{"Receive HTTP callbacks when events occur.", "Recevez des rappels HTTP lorsque des événements se produisent.",
                       "Pokea arifa za HTTP zinaposimama matukio."};
const Tr3 addWebhook{"Add Webhook", "Ajouter un webhook", "Ongeza Webhook"};
const Tr3 noWebhooks{"No webhooks configured", "Aucun webhook configuré", "Hakuna webhooks zilizosanidiwa"};
const Tr3 regenerateTitle{"Regenerate API Key?", "Régénérer la clé API ?", "Tengeneza Tena Ufunguo wa API?"};
const Tr3 regenerateBody{"The current key will be invalidated immediately. Any integrations using the old key will stop working.",
                         "La clé actuelle sera invalidée immédiatement.", "Ufunguo wa sasa utabatilishwa mara moja."};
const Tr3 regenerate{"Regenerate", "Régénérer", "Tengeneza Tena"};
const Tr3 resumeTitle{"Resume webhook?", "Reprendre le webhook ?", "Anzisha webhook tena?"};
const Tr3 resume{"Resume", "Reprendre", "Anzisha tena"};
const Tr3 deleteTitle{"Delete Webhook?", "Supprimer le webhook ?", "Futa Webhook?"};
const Tr3 deleteBody{"Remove endpoint:\n%1", "Supprimer le point de terminaison :\n%1", "Ondoa endpoint:\n%1"};
const Tr3 deleteText{"Delete", "Supprimer", "Futa"};
const Tr3 requestFailed{"Request failed", "Echec de la requete", "Ombi limeshindwa"};
const Tr3 resumeBreaker{"Resume (clear breaker)", "Reprendre (réinitialiser le disjoncteur)", "Endelea (ondoa kizuizi)"};
const Tr3 edit{"Edit", "Modifier", "Hariri"};
const Tr3 deliveries{"Deliveries", "Livraisons", "Utoaji"};
const Tr3 dispatcher{"Dispatcher metrics", "Metriques du dispatcher", "Takwimu za mtumaji"};
const Tr3 uptime{"uptime %1", "disponibilite %1", "muda wa kufanya kazi %1"};
const Tr3 delivered{"Delivered", "Livre", "Imewasilishwa"};
const Tr3 retrying{"Retrying", "Nouvelle tentative", "Inajaribu tena"};
const Tr3 dead{"Dead", "Echec", "Imeshindikana"};
const Tr3 paused{"Paused", "En pause", "Imesitishwa"};
const Tr3 purged{"Purged", "Purge", "Imeondolewa"};
const Tr3 slowest{"Slowest event: %1 · %2 ms avg", "Evenement le plus lent : %1 · moyenne %2 ms", "Tukio la polepole zaidi: %1 · wastani wa ms %2"};
const Tr3 addTitle{"Add Webhook", "Ajouter un webhook", "Ongeza Webhook"};
const Tr3 editTitle{"Edit Webhook", "Modifier le webhook", "Hariri Webhook"};
const Tr3 url{"Endpoint URL *", "URL du point de terminaison *", "URL ya Endpoint *"};
const Tr3 secret{"Secret (optional)", "Secret (facultatif)", "Siri (si lazima)"};
const Tr3 secretHint{"Used to sign payloads", "Utilise pour signer les donnees", "Hutumika kusaini mizigo ya data"};
const Tr3 authentication{"Authentication", "Authentification", "Uthibitishaji"};
const Tr3 authMethod{"Auth method", "Methode d'authentification", "Njia ya uthibitishaji"};
const Tr3 password{"Password *", "Mot de Passe *", "Nywila *"};
const Tr3 events{"Events", "Événements", "Matukio"};
const Tr3 customEvent{"Custom event", "Evenement personnalise", "Tukio maalum"};
const Tr3 customHint{"e.g. report.generated", "ex. report.generated", "mfano report.generated"};
const Tr3 addEvent{"Add event", "Ajouter événement", "Ongeza tukio"};
const Tr3 active{"Active", "Actif", "Hai"};
const Tr3 save{"Save", "Enregistrer", "Hifadhi"};
const Tr3 add{"Add", "Ajouter", "Ongeza"};
const Tr3 payloadCopied{"Payload copied", "Charge copiée", "Mzigo ulinakiliwa"};
const Tr3 badUrl{"URL must start with http:// or https://", "L'URL doit commencer par http:// ou https://",
                 "Anwani lazima ianze na http:// au https://"};
const Tr3 deliveriesTitle{"Deliveries", "Livraisons", "Mifululizo ya uwasilishaji"};
const Tr3 reload{"Reload", "Recharger", "Pakia Upya"};
const Tr3 attempt{"attempt ", "tentative ", "jaribio "};
const Tr3 redeliver{"Redeliver", "Relivrer", "Tuma tena"};
const Tr3 delivery{"Delivery", "Livraison", "Utoaji"};
const Tr3 queued{"Redelivery queued", "Nouvelle livraison mise en file", "Utumaji tena umewekwa kwenye foleni"};
const Tr3 redeliveryFailed{"Redelivery failed", "Echec de la nouvelle livraison", "Utumaji tena umeshindwa"};
const Tr3 loadFailed{"Failed to load", "Échec de chargement", "Imeshindwa kupakia"};
} // namespace integ_text

namespace {

QString integText(const Json &object, std::string_view key)
{
    const Json *value = json::find(object, key);
    return value ? json::textForm(*value).value_or(QString()) : QString();
}

bool isTrue(const Json &object, std::string_view key)
{
    const Json *value = json::find(object, key);
    return value && value->is_boolean() && value->get<bool>();
}

// The page's own message for a failed answer: the body's text "message", else "Request failed".
QString integrationApiError(const ApiResponse &response)
{
    const Json *message = json::find(response.body(), "message");
    return message && message->is_string() ? json::textForm(*message).value_or(QString()) : QStringLiteral("Request failed");
}

QString webhookPath(const QString &id)
{
    return pathWithId(QStringLiteral("/settings/integrations/webhooks"), id);
}

// A chip of a status tone, or a plain one naming an event when no tone is given.
QLabel *integChip(const QString &label, QWidget *parent, std::optional<QColor> tone = std::nullopt)
{
    auto *chip = new QLabel(label, parent);
    if (tone)
        styleToneChip(chip, *tone, 8, 11);
    else
        styleNeutralChip(chip, 8, 11);
    return chip;
}

const QStringList &initialChips()
{
    static const QStringList chips{"*",           "user.created",   "user.updated",     "user.deleted",    "order.created",
                                   "order.updated", "order.completed", "payment.received", "invoice.created", "invoice.paid",
                                   "employee.created", "employee.updated", "leave.approved", "leave.rejected"};
    return chips;
}

// ---- editor ------------------------------------------------------------------------------

class WebhookDialog : public QDialog {
public:
    WebhookDialog(std::optional<Json> existing, QWidget *parent) : QDialog(parent), m_isEdit(existing.has_value())
    {
        setObjectName(QStringLiteral("webhookDialog"));
        setModal(true);
        resize(520, 680);
        m_chips = initialChips();
        auto *outer = new QVBoxLayout(this);
        auto *title = makeHeading(this, 13);
        title->setText(m_isEdit ? integ_text::editTitle.text() : integ_text::addTitle.text());
        outer->addWidget(title);
        auto *scroll = new QScrollArea(this);
        scroll->setWidgetResizable(true);
        scroll->setFrameShape(QFrame::NoFrame);
        auto *body = new QWidget(scroll);
        scroll->setWidget(body);
        m_rows = new QVBoxLayout(body);
        m_url = field(body, "webhookUrl", integ_text::url.text(), QStringLiteral("https://example.com/webhook"), false);
        m_secret = field(body, "webhookSecret", integ_text::secret.text(), integ_text::secretHint.text(), true);
        m_rows->addWidget(makeHeading(body, 9));
        static_cast<QLabel *>(m_rows->itemAt(m_rows->count() - 1)->widget())->setText(integ_text::authentication.text());
        m_auth = new QComboBox(body);
        m_auth->setObjectName(QStringLiteral("webhookAuth"));
        m_auth->setToolTip(integ_text::authMethod.text());
        const struct {
            const char *value, *icon;
        } kinds[] = {{"none", "lock_open"}, {"bearer", "token"}, {"basic", "person"}, {"api_key", "key"}, {"custom_header", "tune"}};
        for (const auto &k : kinds)
            m_auth->addItem(VandoIcons::icon(QString::fromLatin1(k.icon), erptone::hint(), 18),
                            IntegrationsSettingsPage::authTypeLabel(QString::fromLatin1(k.value)), QString::fromLatin1(k.value));
        connect(m_auth, &QComboBox::activated, this, [this](int index) {
            m_kind = m_auth->itemData(index).toString();
            if (m_kind.isEmpty())
                m_kind = QStringLiteral("none");
            m_errorText.reset();
            render();
        });
        m_rows->addWidget(m_auth);
        m_bearerBox = group(body);
        m_token = field(m_bearerBox, "authToken", QStringLiteral("Bearer Token *"), {}, true);
        m_basicBox = group(body);
        m_user = field(m_basicBox, "authUser", QStringLiteral("Username *"), {}, false);
        m_password = field(m_basicBox, "authPassword", integ_text::password.text(), {}, true);
        auto *eye = m_password->addAction(VandoIcons::icon(QStringLiteral("visibility"), erptone::hint(), 18), QLineEdit::TrailingPosition);
        connect(eye, &QAction::triggered, this, [this, eye] {
            m_passwordVisible = !m_passwordVisible;
            m_password->setEchoMode(m_passwordVisible ? QLineEdit::Normal : QLineEdit::Password);
            eye->setIcon(VandoIcons::icon(m_passwordVisible ? QStringLiteral("visibility_off") : QStringLiteral("visibility"), erptone::hint(), 18));
        });
        m_apiKeyBox = group(body);
        m_apiHeader = field(m_apiKeyBox, "authApiHeader", QStringLiteral("Header name *"), QStringLiteral("e.g. X-API-Key"), false);
        m_apiValue = field(m_apiKeyBox, "authApiValue", QStringLiteral("Key value *"), {}, true);
        m_customBox = group(body);
        m_customHeader = field(m_customBox, "authCustomHeader", QStringLiteral("Header name *"), QStringLiteral("e.g. X-Custom-Token"), false);
        m_customValue = field(m_customBox, "authCustomValue", QStringLiteral("Header value *"), {}, true);

        auto *eventsLabel = makeHeading(body, 9);
        eventsLabel->setText(integ_text::events.text());
        m_rows->addWidget(eventsLabel);
        auto *eventsHint = makeHint(body);
        eventsHint->setText(QStringLiteral("Tap a chip to preview its payload structure."));
        m_rows->addWidget(eventsHint);
        m_chipBox = new QWidget(body);
        m_chipFlow = new FlowLayout(m_chipBox, 6, 6);
        m_rows->addWidget(m_chipBox);
        auto *customRow = new QHBoxLayout;
        m_custom = new QLineEdit(body);
        m_custom->setObjectName(QStringLiteral("customEvent"));
        m_custom->setPlaceholderText(integ_text::customHint.text());
        m_custom->setToolTip(integ_text::customEvent.text());
        customRow->addWidget(m_custom, 1);
        auto *addEvent = new QToolButton(body);
        addEvent->setObjectName(QStringLiteral("addEvent"));
        addEvent->setIcon(VandoIcons::icon(QStringLiteral("add_circle_outline"), palette::grey700));
        addEvent->setToolTip(integ_text::addEvent.text());
        connect(addEvent, &QToolButton::clicked, this, [this] {
            const QString event = m_custom->text().trimmed();
            if (event.isEmpty())
                return;
            m_selected.removeAll(event);
            m_selected.append(event);
            m_preview = event;
            m_custom->clear();
            render();
        });
        customRow->addWidget(addEvent);
        m_rows->addLayout(customRow);
        m_previewBox = makeCard(body, 8);
        auto *previewRows = new QVBoxLayout(m_previewBox);
        auto *previewTop = new QHBoxLayout;
        m_previewTitle = new QLabel(m_previewBox);
        m_previewTitle->setObjectName(QStringLiteral("previewTitle"));
        previewTop->addWidget(m_previewTitle, 1);
        auto *copy = new QPushButton(integ_text::copy.text(), m_previewBox);
        copy->setObjectName(QStringLiteral("copyPayload"));
        copy->setFlat(true);
        connect(copy, &QPushButton::clicked, this, [this] {
            QApplication::clipboard()->setText(m_previewText->text());
            if (VandoSnackHost *host = VandoSnackHost::of(this))
                host->showMessage(SnackTone::info, integ_text::payloadCopied.text(), 2000);
        });
        previewTop->addWidget(copy);
        previewRows->addLayout(previewTop);
        m_previewText = new QLabel(m_previewBox);
        m_previewText->setObjectName(QStringLiteral("previewPayload"));
        m_previewText->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
        m_previewText->setTextInteractionFlags(Qt::TextSelectableByMouse);
        previewRows->addWidget(m_previewText);
        m_rows->addWidget(m_previewBox);
        m_active = new QCheckBox(integ_text::active.text(), body);
        m_active->setObjectName(QStringLiteral("webhookActive"));
        m_active->setChecked(true);
        m_active->setVisible(m_isEdit);
        m_rows->addWidget(m_active);
        m_error = new QLabel(body);
        m_error->setObjectName(QStringLiteral("webhookError"));
        styleToneText(m_error, palette::red700, QStringLiteral("font-size:12px;"));
        m_rows->addWidget(m_error);
        m_rows->addStretch(1);
        outer->addWidget(scroll, 1);
        auto *buttons = new QHBoxLayout;
        buttons->addStretch(1);
        auto *cancel = new QPushButton(kit_text::cancel.text(), this);
        cancel->setObjectName(QStringLiteral("webhookCancel"));
        connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
        buttons->addWidget(cancel);
        auto *submit = new QPushButton(m_isEdit ? integ_text::save.text() : integ_text::add.text(), this);
        submit->setObjectName(QStringLiteral("webhookSubmit"));
        submit->setDefault(true);
        connect(submit, &QPushButton::clicked, this, [this] { this->submit(); });
        buttons->addWidget(submit);
        outer->addLayout(buttons);

        if (existing)
            fill(*existing);
        render();
        m_url->setFocus();
        loadCatalog();
    }

    const std::optional<Json> &result() const { return m_result; }

private:
    QLineEdit *field(QWidget *parent, const char *name, const QString &label, const QString &hint, bool obscure)
    {
        QVBoxLayout *rows = parent->layout() ? static_cast<QVBoxLayout *>(parent->layout()) : m_rows;
        rows->addWidget(new QLabel(label, parent));
        auto *edit = new QLineEdit(parent);
        edit->setObjectName(QString::fromLatin1(name));
        edit->setPlaceholderText(hint);
        if (obscure)
            edit->setEchoMode(QLineEdit::Password);
        rows->addWidget(edit);
        return edit;
    }

    QWidget *group(QWidget *body)
    {
        auto *box = new QWidget(body);
        auto *rows = new QVBoxLayout(box);
        rows->setContentsMargins(0, 0, 0, 0);
        m_rows->addWidget(box);
        return box;
    }

    void fill(const Json &record)
    {
        m_url->setText(integText(record, "url"));
        m_secret->setText(integText(record, "secret"));
        m_active->setChecked(isTrue(record, "active"));
        m_kind = json::has(record, "auth_type") ? integText(record, "auth_type") : QStringLiteral("none");
        m_selected = json::textList(json::list(record, "events"));
        const QString authValue = integText(record, "auth_value");
        if (authValue.isEmpty())
            return;
        const std::optional<Json> decoded = json::parse(authValue);
        if (!decoded || !decoded->is_object())
            return;
        const auto take = [&decoded](const char *key, std::initializer_list<QLineEdit *> edits) {
            const Json *value = json::find(*decoded, key);
            if (value && !value->is_string())
                return false;
            for (QLineEdit *edit : edits)
                edit->setText(value ? json::textForm(*value).value_or(QString()) : QString());
            return true;
        };
        take("token", {m_token}) && take("username", {m_user}) && take("password", {m_password})
            && take("header", {m_apiHeader, m_customHeader}) && take("value", {m_apiValue, m_customValue});
    }

    void render()
    {
        m_auth->setCurrentIndex(std::max(0, m_auth->findData(m_kind)));
        m_bearerBox->setVisible(m_kind == QLatin1String("bearer"));
        m_basicBox->setVisible(m_kind == QLatin1String("basic"));
        m_apiKeyBox->setVisible(m_kind == QLatin1String("api_key"));
        m_customBox->setVisible(m_kind == QLatin1String("custom_header"));
        while (QLayoutItem *item = m_chipFlow->takeAt(0)) {
            delete item->widget();
            delete item;
        }
        for (const QString &event : std::as_const(m_chips)) {
            auto *chip = new QPushButton(event, m_chipBox);
            chip->setObjectName(QStringLiteral("eventChip"));
            chip->setCheckable(true);
            VandoTheme::setStyleProperty(chip, "vandoChip", true);
            chip->setChecked(m_selected.contains(event));
            connect(chip, &QPushButton::clicked, this, [this, event] {
                if (m_selected.contains(event))
                    m_selected.removeAll(event);
                else
                    m_selected.append(event);
                m_preview = event;
                QMetaObject::invokeMethod(this, [this] { render(); }, Qt::QueuedConnection);
            });
            m_chipFlow->addWidget(chip);
        }
        m_previewBox->setVisible(m_preview.has_value());
        if (m_preview) {
            m_previewTitle->setText(QStringLiteral("Sample payload — ") + *m_preview);
            m_previewText->setText(IntegrationsSettingsPage::prettyJson(IntegrationsSettingsPage::samplePayload(*m_preview)));
        }
        m_error->setVisible(m_errorText.has_value());
        m_error->setText(m_errorText.value_or(QString()));
    }

    QCoro::Task<> loadCatalog()
    {
        QPointer<WebhookDialog> self(this);
        std::optional<ApiResponse> response = co_await settingsGet(QStringLiteral("/settings/integrations/events/catalog"));
        if (!self || !response || !response->isSuccess() || !response->body().is_object())
            co_return;
        QStringList chips{QStringLiteral("*")};
        for (const Json &group : json::list(response->body(), "catalog")) {
            if (!group.is_object())
                continue;
            for (const Json &event : json::list(group, "events"))
                if (event.is_string() && !event.get_ref<const std::string &>().empty()) {
                    const QString name = json::textForm(event).value_or(QString());
                    if (!chips.contains(name))
                        chips.append(name);
                }
        }
        for (const QString &selected : std::as_const(self->m_selected))
            if (!chips.contains(selected))
                chips.append(selected);
        std::sort(chips.begin(), chips.end());
        self->m_chips = chips;
        self->render();
    }

    void submit()
    {
        const QString url = m_url->text().trimmed();
        std::optional<QString> problem;
        if (!url.startsWith(QLatin1String("http://")) && !url.startsWith(QLatin1String("https://")))
            problem = integ_text::badUrl.text();
        else if (m_kind == QLatin1String("bearer") && m_token->text().trimmed().isEmpty())
            problem = QStringLiteral("Bearer token is required");
        else if (m_kind == QLatin1String("basic") && (m_user->text().trimmed().isEmpty() || m_password->text().isEmpty()))
            problem = QStringLiteral("Username and password are required for Basic Auth");
        else if (m_kind == QLatin1String("api_key") && (m_apiHeader->text().trimmed().isEmpty() || m_apiValue->text().trimmed().isEmpty()))
            problem = QStringLiteral("Header name and key value are required");
        else if (m_kind == QLatin1String("custom_header")
                 && (m_customHeader->text().trimmed().isEmpty() || m_customValue->text().trimmed().isEmpty()))
            problem = QStringLiteral("Header name and value are required");
        m_errorText = problem;
        if (problem) {
            render();
            return;
        }
        const bool apiKind = m_kind == QLatin1String("api_key");
        m_result = Json{{"url", url},
                        {"events", m_selected},
                        {"secret", m_secret->text().trimmed()},
                        {"active", m_isEdit ? m_active->isChecked() : true},
                        {"auth_type", m_kind},
                        {"auth_value", IntegrationsSettingsPage::authValue(m_kind, m_token->text(), m_user->text(), m_password->text(),
                                                                           apiKind ? m_apiHeader->text() : m_customHeader->text(),
                                                                           apiKind ? m_apiValue->text() : m_customValue->text())}};
        accept();
    }

    bool m_isEdit;
    QString m_kind = QStringLiteral("none");
    QStringList m_selected;
    QStringList m_chips;
    std::optional<QString> m_preview;
    std::optional<QString> m_errorText;
    std::optional<Json> m_result;
    bool m_passwordVisible = false;
    QVBoxLayout *m_rows = nullptr;
    QLineEdit *m_url = nullptr, *m_secret = nullptr, *m_token = nullptr, *m_user = nullptr, *m_password = nullptr;
    QLineEdit *m_apiHeader = nullptr, *m_apiValue = nullptr, *m_customHeader = nullptr, *m_customValue = nullptr, *m_custom = nullptr;
    QComboBox *m_auth = nullptr;
    QWidget *m_bearerBox = nullptr, *m_basicBox = nullptr, *m_apiKeyBox = nullptr, *m_customBox = nullptr, *m_chipBox = nullptr;
    FlowLayout *m_chipFlow = nullptr;
    QFrame *m_previewBox = nullptr;
    QLabel *m_previewTitle = nullptr, *m_previewText = nullptr, *m_error = nullptr;
    QCheckBox *m_active = nullptr;
};

// ---- deliveries sheet ----------------------------------------------------------------------

class DeliveriesSheet : public VandoBottomDialog {
public:
    DeliveriesSheet(Json webhook, QWidget *parent) : VandoBottomDialog(parent), m_webhook(std::move(webhook))
    {
        setObjectName(QStringLiteral("deliveriesSheet"));
        setMaxWidth(900);
        auto *header = new QHBoxLayout;
        auto *titles = new QVBoxLayout;
        auto *title = makeHeading(this, 12);
        title->setText(integ_text::deliveriesTitle.text());
        titles->addWidget(title);
        auto *url = makeHint(this);
        url->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
        url->setWordWrap(false);
        url->setText(integText(m_webhook, "url"));
        titles->addWidget(url);
        header->addLayout(titles, 1);
        m_reload = makeRefreshButton(this);
        m_reload->setObjectName(QStringLiteral("deliveriesReload"));
        m_reload->setToolTip(integ_text::reload.text());
        connect(m_reload, &QToolButton::clicked, this, [this] { load(); });
        header->addWidget(m_reload);
        contentLayout()->addLayout(header);
        m_spinner = new VandoSpinner(36, 4, this);
        contentLayout()->addWidget(m_spinner, 0, Qt::AlignHCenter);
        m_message = new QLabel(this);
        m_message->setObjectName(QStringLiteral("deliveriesMessage"));
        m_message->setAlignment(Qt::AlignCenter);
        m_message->setWordWrap(true);
        contentLayout()->addWidget(m_message);
        m_scroll = new QScrollArea(this);
        m_scroll->setWidgetResizable(true);
        m_scroll->setFrameShape(QFrame::NoFrame);
        m_scroll->setMinimumHeight(260);
        auto *list = new QWidget(m_scroll);
        m_scroll->setWidget(list);
        m_list = new QVBoxLayout(list);
        m_list->addStretch(1);
        contentLayout()->addWidget(m_scroll, 1);
        render();
        load();
    }

private:
    QCoro::Task<> load()
    {
        QPointer<DeliveriesSheet> self(this);
        m_loading = true;
        m_error.reset();
        render();
        std::optional<ApiResponse> response;
        try {
            const QString path = webhookPath(integText(m_webhook, "id")) + QStringLiteral("/deliveries?limit=50");
            response = co_await ApiClient::instance().get(path);
        } catch (...) {
        }
        if (!self)
            co_return;
        self->m_loading = false;
        if (!response) {
            self->m_error = integ_text::requestFailed.text();
        } else if (response->isSuccess() && response->body().is_object()) {
            self->m_deliveries.clear();
            for (const Json &d : json::list(response->body(), "deliveries"))
                if (d.is_object())
                    self->m_deliveries.append(d);
        } else {
            const Json *message = json::find(response->body(), "message");
            self->m_error = message ? json::textForm(*message).value_or(integ_text::loadFailed.text()) : integ_text::loadFailed.text();
        }
        self->render();
    }

    QCoro::Task<> redeliver(QString deliveryId)
    {
        QPointer<DeliveriesSheet> self(this);
        std::optional<ApiResponse> response;
        try {
            const QString path = webhookPath(integText(m_webhook, "id")) + QStringLiteral("/deliveries/") + encodePathSegment(deliveryId)
                                 + QStringLiteral("/redeliver");
            Json emptyBody = Json::object();
            response = co_await ApiClient::instance().post(path, std::move(emptyBody));
        } catch (...) {
        }
        if (!self)
            co_return;
        if (!response) {
            VandoSnack::error(self, integ_text::requestFailed.text());
        } else if (response->isSuccess()) {
            VandoSnack::info(self, integ_text::queued.text());
            self->load();
        } else {
            VandoSnack::error(self, integ_text::redeliveryFailed.text());
        }
    }

    void render()
    {
        m_reload->setEnabled(!m_loading);
        m_spinner->setVisible(m_loading);
        while (m_list->count() > 1) {
            QLayoutItem *item = m_list->takeAt(0);
            delete item->widget();
            delete item;
        }
        const bool showList = !m_loading && !m_error && !m_deliveries.isEmpty();
        m_scroll->setVisible(showList);
        m_message->setVisible(!m_loading && !showList);
        m_message->setStyleSheet(QStringLiteral("color:%1;").arg(m_error ? erptone::on(palette::red700).name() : erptone::hint().name()));
        m_message->setText(m_error ? *m_error : QStringLiteral("No deliveries yet.\nTrigger an event to see one appear here."));
        if (!showList)
            return;
        int at = 0;
        for (const Json &delivery : std::as_const(m_deliveries))
            m_list->insertWidget(at++, row(delivery));
    }

    QWidget *row(const Json &delivery)
    {
        const QString status = integText(delivery, "status");
        QColor colour(0x75, 0x75, 0x75);
        QString icon = QStringLiteral("schedule");
        if (status == QLatin1String("delivered")) {
            colour = QColor(0x43, 0xA0, 0x47);
            icon = QStringLiteral("check_circle_outline");
        } else if (status == QLatin1String("dead")) {
            colour = QColor(0xE5, 0x39, 0x35);
            icon = QStringLiteral("error_outline");
        } else if (status == QLatin1String("retry")) {
            colour = QColor(0xF5, 0x7C, 0x00);
            icon = QStringLiteral("replay");
        } else if (status == QLatin1String("in_flight")) {
            colour = QColor(0x1E, 0x88, 0xE5);
            icon = QStringLiteral("sync");
        }
        auto *frame = new QPushButton;
        frame->setObjectName(QStringLiteral("deliveryRow"));
        frame->setFlat(true);
        frame->setMinimumHeight(56);
        auto *line = new QHBoxLayout(frame);
        auto *iconLabel = new QLabel(frame);
        iconLabel->setPixmap(VandoIcons::pixmap(icon, 20, erptone::on(colour), devicePixelRatioF()));
        line->addWidget(iconLabel);
        auto *texts = new QVBoxLayout;
        auto *top = new QHBoxLayout;
        auto *event = new QLabel(integText(delivery, "event_type"), frame);
        event->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
        event->setStyleSheet(QStringLiteral("font-weight:600;"));
        top->addWidget(event);
        top->addWidget(integChip(status, frame, colour));
        const qint64 lastStatus = IntegrationsSettingsPage::toInt(json::find(delivery, "last_status"));
        if (lastStatus > 0) {
            auto *http = new QLabel(QStringLiteral("HTTP ") + QString::number(lastStatus), frame);
            http->setObjectName(QStringLiteral("deliveryHttp"));
            top->addWidget(http);
        }
        top->addStretch(1);
        texts->addLayout(top);
        auto *subtitle = makeHint(frame);
        subtitle->setObjectName(QStringLiteral("deliverySubtitle"));
        subtitle->setText(integ_text::attempt.text() + QString::number(IntegrationsSettingsPage::toInt(json::find(delivery, "attempt")))
                          + QStringLiteral(" · ") + IntegrationsSettingsPage::deliveryTime(integText(delivery, "updated_at")));
        texts->addWidget(subtitle);
        if (const QString error = integText(delivery, "last_error"); !error.isEmpty()) {
            auto *label = new QLabel(error, frame);
            label->setStyleSheet(QStringLiteral("color:%1;font-size:11px;").arg(erptone::on(QColor(0xEF, 0x53, 0x50)).name()));
            label->setWordWrap(true);
            texts->addWidget(label);
        }
        line->addLayout(texts, 1);
        auto *again = new QToolButton(frame);
        again->setObjectName(QStringLiteral("redeliver"));
        again->setIcon(VandoIcons::icon(QStringLiteral("replay"), erptone::hint()));
        again->setToolTip(integ_text::redeliver.text());
        const QString id = integText(delivery, "id");
        connect(again, &QToolButton::clicked, this, [this, id] { redeliver(id); });
        line->addWidget(again);
        connect(frame, &QPushButton::clicked, this, [this, delivery] { showRaw(delivery); });
        return frame;
    }

    void showRaw(const Json &delivery)
    {
        auto *dialog = new QDialog(this);
        dialog->setObjectName(QStringLiteral("deliveryRaw"));
        dialog->setAttribute(Qt::WA_DeleteOnClose);
        dialog->resize(520, 480);
        const QString event = integText(delivery, "event_type");
        dialog->setWindowTitle(event.isEmpty() ? integ_text::delivery.text() : event);
        auto *rows = new QVBoxLayout(dialog);
        auto *text = new QPlainTextEdit(IntegrationsSettingsPage::prettyJson(delivery), dialog);
        text->setReadOnly(true);
        text->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
        rows->addWidget(text);
        auto *close = new QPushButton(kit_text::close.text(), dialog);
        connect(close, &QPushButton::clicked, dialog, &QDialog::accept);
        rows->addWidget(close, 0, Qt::AlignRight);
        dialog->open();
    }

    Json m_webhook;
    bool m_loading = true;
    std::optional<QString> m_error;
    QList<Json> m_deliveries;
    QToolButton *m_reload = nullptr;
    VandoSpinner *m_spinner = nullptr;
    QLabel *m_message = nullptr;
    QScrollArea *m_scroll = nullptr;
    QVBoxLayout *m_list = nullptr;
};

// ---- the page ------------------------------------------------------------------------------

class IntegrationsWidget : public QWidget {
public:
    explicit IntegrationsWidget(QWidget *parent) : QWidget(parent)
    {
        setObjectName(QStringLiteral("integrationsSettingsPage"));
        QVBoxLayout *column = makeScrollColumn(this);
        auto *clients = m_texts.text(new QPushButton(VandoIcons::icon(QStringLiteral("vpn_key"), Qt::white, 18), QString(), this), integ_text::apiClients);
        clients->setObjectName(QStringLiteral("apiClientsButton"));
        connect(clients, &QPushButton::clicked, this, [] { settingsGo(QStringLiteral("/settings/api-clients")); });
        m_refresh = makeRefreshButton(this);
        m_texts.custom(m_refresh, [this] { m_refresh->setToolTip(kit_text::refresh.text()); });
        connect(m_refresh, &QToolButton::clicked, this, [this] { load(); });
        auto *pageHeader = buildVandoPageHeader(QString(), {clients, m_refresh}, QStringList{}, QString(), this);
        m_texts.custom(pageHeader, [pageHeader] {
            pageHeader->setTitle(integ_text::title.text());
            pageHeader->setSubtitle(integ_text::subtitle.text());
            pageHeader->setBreadcrumbs(QStringList{kit_text::settings.text(), integ_text::title.text()});
        });
        column->addWidget(pageHeader);
        m_spinner = new VandoSpinner(36, 4, this);
        column->addWidget(m_spinner, 0, Qt::AlignHCenter);

        m_keyCard = makeCard(this);
        auto *keyRows = new QVBoxLayout(m_keyCard);
        keyRows->setContentsMargins(16, 16, 16, 16);
        auto *keyTitle = makeHeading(m_keyCard);
        m_texts.custom(keyTitle, [keyTitle] { keyTitle->setText(integ_text::apiKey.text()); });
        keyRows->addWidget(keyTitle);
        auto *keyLine = makeHint(m_keyCard);
        m_texts.custom(keyLine, [keyLine] { keyLine->setText(integ_text::apiKeyLine.text()); });
        keyRows->addWidget(keyLine);
        auto *keyBox = new QHBoxLayout;
        m_key = new QLabel(m_keyCard);
        m_key->setObjectName(QStringLiteral("apiKey"));
        m_key->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
        m_key->setTextInteractionFlags(Qt::TextSelectableByMouse);
        keyBox->addWidget(m_key, 1);
        m_copyKey = new QToolButton(m_keyCard);
        m_copyKey->setObjectName(QStringLiteral("copyKey"));
        VandoTheme::follow(m_copyKey, [this] { m_copyKey->setIcon(VandoIcons::icon(QStringLiteral("content_copy"), erptone::hint(), 18)); });
        m_texts.custom(m_copyKey, [this] { m_copyKey->setToolTip(integ_text::copy.text()); });
        connect(m_copyKey, &QToolButton::clicked, this, [this] {
            if (!m_apiKey)
                return;
            QApplication::clipboard()->setText(*m_apiKey);
            VandoSnack::info(this, integ_text::copied.text());
        });
        keyBox->addWidget(m_copyKey);
        keyRows->addLayout(keyBox);
        auto *regenerate = m_texts.text(new QPushButton(VandoIcons::icon(QStringLiteral("refresh"), Qt::white, 18),
                                                        QString(), m_keyCard),
                                        integ_text::regenerateKey);
        regenerate->setObjectName(QStringLiteral("regenerateKey"));
        connect(regenerate, &QPushButton::clicked, this, [this] { regenerateKey(); });
        keyRows->addWidget(regenerate, 0, Qt::AlignLeft);
        column->addWidget(m_keyCard);

        m_hooksCard = makeCard(this);
        auto *hookRows = new QVBoxLayout(m_hooksCard);
        hookRows->setContentsMargins(16, 16, 16, 16);
        auto *headingBlock = new QWidget(m_hooksCard);
        auto *hookTitles = new QVBoxLayout(headingBlock);
        hookTitles->setContentsMargins(0, 0, 0, 0);
        auto *hooksTitle = makeHeading(headingBlock);
        hooksTitle->setText(QStringLiteral("Webhooks"));
        hookTitles->addWidget(hooksTitle);
        auto *hooksLine = makeHint(headingBlock);
        m_texts.custom(hooksLine, [hooksLine] { hooksLine->setText(integ_text::webhooksLine.text()); });
        hookTitles->addWidget(hooksLine);
        auto *add = m_texts.text(new QPushButton(VandoIcons::icon(QStringLiteral("add"), Qt::white, 18), QString(), m_hooksCard), integ_text::addWebhook);
        add->setObjectName(QStringLiteral("addWebhook"));
        add->setStyleSheet(QStringLiteral("QPushButton{background:#1565C0;color:white;padding:6px 12px;border-radius:6px;}"));
        connect(add, &QPushButton::clicked, this, [this] { openWebhookDialog(std::nullopt); });
        // The button shares the heading's line while the card is at least 480 wide.
        QPointer<QFrame> card = m_hooksCard;
        auto *hookHead = new BreakpointRow({.breakpoint = 480, .measure = [card] { return card ? availableWidth(card) : 0; }},
                                           headingBlock, add, m_hooksCard);
        hookHead->setObjectName(QStringLiteral("webhooksHeading"));
        hookRows->addWidget(hookHead);
        m_hooks = new QVBoxLayout;
        hookRows->addLayout(m_hooks);
        column->addWidget(m_hooksCard);
        m_metricsBox = new QVBoxLayout;
        column->addLayout(m_metricsBox);
        column->addStretch(1);
        render();
        load();
    }

protected:
    // A new language re-renders the texts in place; what the user typed stays.
    void changeEvent(QEvent *event) override
    {
        QWidget::changeEvent(event);
        if (event->type() == QEvent::LanguageChange) {
            m_texts.apply();
            render();
        }
    }

public:

private:
    QCoro::Task<> load()
    {
        QPointer<IntegrationsWidget> self(this);
        std::optional<ApiResponse> response = co_await settingsGet(QStringLiteral("/settings/integrations"));
        if (!self)
            co_return;
        if (self->applyLoad(response))
            self->loadMetrics();
    }

    bool applyLoad(const std::optional<ApiResponse> &response)
    {
        m_loading = false;
        if (!response) {
            render();
            return false;
        }
        const Json &body = response->body().is_object() ? response->body() : json::emptyObject();
        const Json *key = json::find(body, "api_key");
        if (key && !key->is_null() && !key->is_string()) {
            render();
            return false;
        }
        m_apiKey = key && key->is_string() ? json::textForm(*key) : std::nullopt;
        const Json *hooks = json::find(body, "webhooks");
        QList<Json> list;
        if (hooks && !hooks->is_null()) {
            bool wellFormed = hooks->is_array();
            if (wellFormed)
                for (const Json &hook : *hooks) {
                    if (!hook.is_object()) {
                        wellFormed = false;
                        break;
                    }
                    list.append(hook);
                }
            if (!wellFormed) {
                render();
                return false;
            }
        }
        m_webhooks = list;
        render();
        return true;
    }

    QCoro::Task<> loadMetrics()
    {
        QPointer<IntegrationsWidget> self(this);
        std::optional<ApiResponse> response = co_await settingsGet(QStringLiteral("/settings/integrations/webhooks/metrics"));
        if (!self || !response || !response->isSuccess() || !response->body().is_object())
            co_return;
        const Json *metrics = json::find(response->body(), "metrics");
        if (!metrics || !metrics->is_object())
            co_return;
        self->m_metrics = *metrics;
        self->render();
    }

    // One action at a time: a second press of regenerate, toggle, delete or resume while one runs
    // would race the first on the server and on the list.
    bool beginAction()
    {
        if (m_acting)
            return false;
        m_acting = true;
        return true;
    }

    QCoro::Task<> regenerateKey()
    {
        if (!beginAction())
            co_return;
        QPointer<IntegrationsWidget> self(this);
        const QString title = integ_text::regenerateTitle.text();
        const QString body = integ_text::regenerateBody.text();
        const QString cancel = kit_text::cancel.text();
        const QString confirm = integ_text::regenerate.text();
        const bool yes = co_await askConfirmation(this, title, body, cancel, confirm, false);
        if (!self)
            co_return;
        if (!yes) {
            self->m_acting = false;
            co_return;
        }
        std::optional<ApiResponse> response;
        try {
            Json emptyBody = Json::object();
            response = co_await ApiClient::instance().post(QStringLiteral("/settings/integrations/regenerate-key"), std::move(emptyBody));
        } catch (...) {
        }
        if (!self)
            co_return;
        self->m_acting = false;
        if (response && response->isSuccess() && response->body().is_object()) {
            const Json *key = json::find(response->body(), "api_key");
            self->m_apiKey = key && key->is_string() ? json::textForm(*key) : std::nullopt;
            self->render();
            VandoSnack::info(self, QStringLiteral("API key regenerated"));
        } else {
            VandoSnack::error(self, QStringLiteral("Failed to regenerate"));
        }
    }

    QCoro::Task<> openWebhookDialog(std::optional<Json> existing)
    {
        if (!beginAction())
            co_return;
        QPointer<IntegrationsWidget> self(this);
        auto *dialog = new WebhookDialog(existing, this);
        QPointer<WebhookDialog> guard(dialog);
        dialog->open();
        co_await qCoro(dialog, &QDialog::finished);
        std::optional<Json> result;
        if (guard) {
            result = guard->result();
            guard->deleteLater();
        }
        if (!self)
            co_return;
        if (!result) {
            self->m_acting = false;
            co_return;
        }
        const QString id = existing ? integText(*existing, "id") : QString();
        if (existing && !isAddressableSegment(id)) {
            self->m_acting = false;
            VandoSnack::error(self, integ_text::requestFailed.text());
            co_return;
        }
        std::optional<ApiResponse> response;
        Json body = *result;
        try {
            if (existing) {
                const QString path = webhookPath(id);
                response = co_await ApiClient::instance().put(path, std::move(body));
            } else {
                response = co_await ApiClient::instance().post(QStringLiteral("/settings/integrations/webhooks"), std::move(body));
            }
        } catch (...) {
        }
        if (!self)
            co_return;
        self->m_acting = false;
        if (!response) {
            VandoSnack::error(self, integ_text::requestFailed.text());
        } else if (response->isSuccess() && response->body().is_object()) {
            if (!existing) {
                self->m_webhooks.prepend(response->body());
            } else {
                for (Json &hook : self->m_webhooks)
                    if (integText(hook, "id") == id) {
                        hook = response->body();
                        break;
                    }
            }
            self->render();
            VandoSnack::info(self, existing ? QStringLiteral("Webhook updated") : QStringLiteral("Webhook created"));
        } else {
            VandoSnack::error(self, integrationApiError(*response));
        }
    }

    QCoro::Task<> toggleWebhook(Json record)
    {
        const QString id = integText(record, "id");
        if (!isAddressableSegment(id) || !beginAction()) {
            render();
            co_return;
        }
        QPointer<IntegrationsWidget> self(this);
        std::optional<ApiResponse> response;
        try {
            const QString path = webhookPath(id) + QStringLiteral("/toggle");
            Json emptyBody = Json::object();
            response = co_await ApiClient::instance().patch(path, std::move(emptyBody));
        } catch (...) {
        }
        if (!self)
            co_return;
        self->m_acting = false;
        if (!response) {
            self->render();
            VandoSnack::error(self, integ_text::requestFailed.text());
        } else if (response->isSuccess() && response->body().is_object()) {
            const Json *active = json::find(response->body(), "active");
            const bool now = active && active->is_boolean() ? active->get<bool>() : !isTrue(record, "active");
            for (Json &hook : self->m_webhooks)
                if (integText(hook, "id") == id) {
                    hook["active"] = now;
                    break;
                }
            self->render();
        } else {
            self->render();
            VandoSnack::error(self, QStringLiteral("Failed to toggle webhook"));
        }
    }

    QCoro::Task<> deleteWebhook(Json record)
    {
        const QString id = integText(record, "id");
        if (!isAddressableSegment(id) || !beginAction())
            co_return;
        QPointer<IntegrationsWidget> self(this);
        const QString title = integ_text::deleteTitle.text();
        const QString body = integ_text::deleteBody.text().arg(integText(record, "url"));
        const QString cancel = kit_text::cancel.text();
        const QString confirm = integ_text::deleteText.text();
        const bool yes = co_await askConfirmation(this, title, body, cancel, confirm, true);
        if (!self)
            co_return;
        if (!yes) {
            self->m_acting = false;
            co_return;
        }
        std::optional<ApiResponse> response;
        try {
            const QString path = webhookPath(id);
            response = co_await ApiClient::instance().del(path);
        } catch (...) {
        }
        if (!self)
            co_return;
        self->m_acting = false;
        if (!response) {
            VandoSnack::error(self, integ_text::requestFailed.text());
        } else if (response->isSuccess()) {
            self->m_webhooks.removeIf([&id](const Json &hook) { return integText(hook, "id") == id; });
            self->render();
            VandoSnack::info(self, QStringLiteral("Webhook deleted"));
        } else {
            VandoSnack::error(self, integrationApiError(*response));
        }
    }

    QCoro::Task<> resumeWebhook(Json record)
    {
        const QString id = integText(record, "id");
        if (!isAddressableSegment(id) || !beginAction())
            co_return;
        QPointer<IntegrationsWidget> self(this);
        const QString title = integ_text::resumeTitle.text();
        const QString body = QStringLiteral("The dispatcher auto-paused this subscription after repeated failures. Only resume it after "
                                            "you've verified the endpoint (")
                             + integText(record, "url") + QStringLiteral(") is healthy — otherwise it will trip again.");
        const QString cancel = kit_text::cancel.text();
        const QString confirm = integ_text::resume.text();
        const bool yes = co_await askConfirmation(this, title, body, cancel, confirm, false);
        if (!self)
            co_return;
        if (!yes) {
            self->m_acting = false;
            co_return;
        }
        std::optional<ApiResponse> response;
        try {
            const QString path = webhookPath(id) + QStringLiteral("/resume");
            Json emptyBody = Json::object();
            response = co_await ApiClient::instance().post(path, std::move(emptyBody));
        } catch (...) {
        }
        if (!self)
            co_return;
        self->m_acting = false;
        if (!response) {
            VandoSnack::error(self, integ_text::requestFailed.text());
        } else if (response->isSuccess()) {
            VandoSnack::info(self, QStringLiteral("Subscription resumed"));
            self->load();
        } else {
            VandoSnack::error(self, integrationApiError(*response));
        }
    }

    void openDeliveries(const Json &record)
    {
        if (!isAddressableSegment(integText(record, "id")))
            return;
        auto *sheet = new DeliveriesSheet(record, this);
        sheet->setAttribute(Qt::WA_DeleteOnClose);
        sheet->open();
    }

    void render()
    {
        m_refresh->setEnabled(!m_loading);
        m_spinner->setVisible(m_loading);
        m_keyCard->setVisible(!m_loading);
        m_hooksCard->setVisible(!m_loading);
        m_key->setText(m_apiKey ? IntegrationsSettingsPage::maskKey(*m_apiKey) : QStringLiteral("No key generated"));
        m_copyKey->setVisible(m_apiKey.has_value());
        while (QLayoutItem *item = m_hooks->takeAt(0)) {
            delete item->widget();
            delete item;
        }
        if (m_webhooks.isEmpty()) {
            auto *empty = new QLabel(integ_text::noWebhooks.text(), m_hooksCard);
            empty->setObjectName(QStringLiteral("noWebhooks"));
            empty->setAlignment(Qt::AlignCenter);
            styleHint(empty, QStringLiteral("padding:16px;"));
            m_hooks->addWidget(empty);
        }
        for (const Json &hook : std::as_const(m_webhooks))
            m_hooks->addWidget(tile(hook));
        while (QLayoutItem *item = m_metricsBox->takeAt(0)) {
            delete item->widget();
            delete item;
        }
        if (!m_loading && m_metrics && isTrue(*m_metrics, "enabled"))
            m_metricsBox->addWidget(metricsCard(*m_metrics));
    }

    QWidget *tile(const Json &hook)
    {
        const bool paused = isTrue(hook, "paused");
        const bool active = isTrue(hook, "active");
        const qint64 failures = IntegrationsSettingsPage::toInt(json::find(hook, "consecutive_failures"));
        auto *frame = new QFrame(m_hooksCard);
        frame->setObjectName(QStringLiteral("webhookTile"));
        setThemedStyleSheet(frame, [paused] {
            if (paused)
                return QStringLiteral("QFrame#webhookTile{background:%1;border:1px solid #E57373;border-radius:8px;}")
                    .arg(VandoTheme::chipColors(palette::red).fill.name(QColor::HexArgb));
            return QStringLiteral("QFrame#webhookTile{border:1px solid %1;border-radius:8px;}").arg(erptone::border().name());
        });
        auto *lead = new QWidget(frame);
        auto *line = new QHBoxLayout(lead);
        line->setContentsMargins(0, 0, 0, 0);
        auto *icon = new QLabel(lead);
        VandoTheme::follow(icon, [icon, paused, active] {
            icon->setPixmap(VandoIcons::pixmap(paused ? QStringLiteral("pause_circle") : QStringLiteral("webhook"), 22,
                                               paused ? erptone::on(palette::red) : active ? erptone::on(palette::blue) : erptone::hint(),
                                               icon->devicePixelRatioF()));
        });
        line->addWidget(icon, 0, Qt::AlignTop);
        auto *texts = new QVBoxLayout;
        auto *url = new QLabel(integText(hook, "url"), frame);
        url->setObjectName(QStringLiteral("webhookUrl"));
        url->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
        url->setWordWrap(true);
        texts->addWidget(url);
        if (paused || failures > 0) {
            auto *health = new QHBoxLayout;
            if (paused)
                health->addWidget(integChip(QStringLiteral("PAUSED"), frame, palette::red700));
            if (failures > 0) {
                QLabel *chip = integChip(QString::number(failures) + QStringLiteral(" fail") + (failures == 1 ? QString() : QStringLiteral("s")),
                                         frame, QColor(0xE6, 0x51, 0x00));
                chip->setObjectName(QStringLiteral("failureChip"));
                health->addWidget(chip);
            }
            health->addStretch(1);
            texts->addLayout(health);
            if (paused && !integText(hook, "pause_reason").isEmpty()) {
                auto *reason = new QLabel(integText(hook, "pause_reason"), frame);
                reason->setObjectName(QStringLiteral("pauseReason"));
                styleToneText(reason, palette::red700, QStringLiteral("font-size:11px;"));
                reason->setWordWrap(true);
                texts->addWidget(reason);
            }
        }
        const QStringList events = json::textList(json::list(hook, "events"));
        const QString kind = json::has(hook, "auth_type") ? integText(hook, "auth_type") : QStringLiteral("none");
        if (!events.isEmpty() || kind != QLatin1String("none")) {
            auto *chips = new QWidget(frame);
            auto *flow = new FlowLayout(chips, 4, 4);
            for (const QString &event : events)
                flow->addWidget(integChip(event, chips));
            if (kind != QLatin1String("none")) {
                QLabel *chip = integChip(IntegrationsSettingsPage::authTypeLabel(kind), chips, palette::purple);
                chip->setObjectName(QStringLiteral("authChip"));
                flow->addWidget(chip);
            }
            texts->addWidget(chips);
        }
        line->addLayout(texts, 1);
        auto *trail = new QWidget(frame);
        auto *actions = new QHBoxLayout(trail);
        actions->setContentsMargins(0, 0, 0, 0);
        actions->setSpacing(2);
        if (paused) {
            auto *resume = new QToolButton(frame);
            resume->setObjectName(QStringLiteral("resumeWebhook"));
            resume->setIcon(VandoIcons::icon(QStringLiteral("play_arrow"), palette::green));
            resume->setToolTip(integ_text::resumeBreaker.text());
            connect(resume, &QToolButton::clicked, this, [this, hook] { resumeWebhook(hook); });
            actions->addWidget(resume, 0, Qt::AlignTop);
        }
        auto *toggle = new QCheckBox(frame);
        toggle->setObjectName(QStringLiteral("toggleWebhook"));
        toggle->setChecked(active);
        toggle->setToolTip(active ? QStringLiteral("Active – click to disable") : QStringLiteral("Inactive – click to enable"));
        connect(toggle, &QCheckBox::clicked, this, [this, hook] { toggleWebhook(hook); });
        actions->addWidget(toggle, 0, Qt::AlignTop);
        const auto action = [trail, actions](const char *name, const char *icon, const QColor &colour, const Tr3 &tip) {
            auto *button = new QToolButton(trail);
            button->setObjectName(QString::fromLatin1(name));
            VandoTheme::follow(button, [button, icon, colour] { button->setIcon(VandoIcons::icon(QString::fromLatin1(icon), colour.isValid() ? erptone::on(colour) : erptone::hint())); });
            button->setToolTip(tip.text());
            button->setAutoRaise(true);
            actions->addWidget(button, 0, Qt::AlignTop);
            return button;
        };
        connect(action("editWebhook", "edit", QColor(), integ_text::edit), &QToolButton::clicked, this,
                [this, hook] { openWebhookDialog(hook); });
        connect(action("webhookDeliveries", "receipt", QColor(), integ_text::deliveries), &QToolButton::clicked, this,
                [this, hook] { openDeliveries(hook); });
        connect(action("deleteWebhook", "delete_outline", palette::red, integ_text::deleteText), &QToolButton::clicked, this,
                [this, hook] { deleteWebhook(hook); });
        // From 560 the actions end the tile's line; narrower they get a line of their own at the end.
        auto *tileBox = new QVBoxLayout(frame);
        tileBox->addWidget(new BreakpointRow({.breakpoint = 560, .trailBelow = Qt::AlignRight,
                                              .measure = [frame] { return availableWidth(frame); }},
                                             lead, trail, frame));
        return frame;
    }

    QWidget *metricsCard(const Json &metrics)
    {
        QFrame *card = makeCard(this);
        card->setObjectName(QStringLiteral("metricsCard"));
        auto *rows = new QVBoxLayout(card);
        rows->setContentsMargins(16, 12, 16, 12);
        auto *head = new QHBoxLayout;
        auto *title = makeHeading(card);
        title->setText(integ_text::dispatcher.text());
        head->addWidget(title, 1);
        auto *uptime = makeHint(card);
        uptime->setObjectName(QStringLiteral("metricsUptime"));
        uptime->setText(integ_text::uptime.text().arg(
            IntegrationsSettingsPage::formatDuration(IntegrationsSettingsPage::toInt(json::find(metrics, "uptime_seconds")))));
        head->addWidget(uptime);
        auto *refresh = makeRefreshButton(card);
        refresh->setObjectName(QStringLiteral("metricsRefresh"));
        connect(refresh, &QToolButton::clicked, this, [this] { loadMetrics(); });
        head->addWidget(refresh);
        rows->addLayout(head);
        const Json &totals = json::object(metrics, "totals_by_status");
        auto *pills = new QHBoxLayout;
        const auto pill = [card, pills](const QColor &colour, qint64 count, const QString &label) {
            auto *text = new QLabel(card);
            text->setTextFormat(Qt::RichText);
            text->setText(QStringLiteral("<span style='color:%1'>●</span> <b>%2</b> %3").arg(erptone::on(colour).name()).arg(count).arg(label.toHtmlEscaped()));
            text->setObjectName(QStringLiteral("metricPill"));
            pills->addWidget(text);
        };
        pill(palette::green, IntegrationsSettingsPage::toInt(json::find(totals, "delivered")), integ_text::delivered.text());
        pill(palette::orange, IntegrationsSettingsPage::toInt(json::find(totals, "retry")), integ_text::retrying.text());
        pill(palette::red, IntegrationsSettingsPage::toInt(json::find(totals, "dead")), integ_text::dead.text());
        pill(palette::purple, IntegrationsSettingsPage::toInt(json::find(totals, "paused")), integ_text::paused.text());
        const qint64 purged = IntegrationsSettingsPage::toInt(json::find(metrics, "events_purged"));
        if (purged > 0)
            pill(palette::blueGrey, purged, integ_text::purged.text());
        pills->addStretch(1);
        rows->addLayout(pills);
        QString slowestEvent;
        double best = 0;
        const Json &averages = json::object(metrics, "avg_duration_ms");
        for (auto it = averages.begin(); it != averages.end(); ++it) {
            double value = 0;
            if (it.value().is_number())
                value = it.value().get<double>();
            else
                value = json::textForm(it.value()).value_or(QString()).toDouble();
            if (value > best) {
                best = value;
                slowestEvent = QString::fromStdString(it.key());
            }
        }
        if (!slowestEvent.isEmpty() || best > 0) {
            auto *slow = makeHint(card);
            slow->setObjectName(QStringLiteral("metricsSlowest"));
            slow->setText(integ_text::slowest.text().arg(slowestEvent, QString::number(best, 'f', 1)));
            rows->addWidget(slow);
        }
        return card;
    }

    bool m_loading = true;
    bool m_acting = false;
    std::optional<QString> m_apiKey;
    QList<Json> m_webhooks;
    std::optional<Json> m_metrics;
    QToolButton *m_refresh = nullptr, *m_copyKey = nullptr;
    VandoSpinner *m_spinner = nullptr;
    QFrame *m_keyCard = nullptr, *m_hooksCard = nullptr;
    QLabel *m_key = nullptr;
    QVBoxLayout *m_hooks = nullptr, *m_metricsBox = nullptr;

private:
    TextBinder m_texts;
};

} // namespace

QWidget *IntegrationsSettingsPage::create(QWidget *parent)
{
    return new IntegrationsWidget(parent);
}

QString IntegrationsSettingsPage::authTypeLabel(const QString &kind)
{
    if (kind == QLatin1String("bearer"))
        return QStringLiteral("Bearer Token");
    if (kind == QLatin1String("basic"))
        return QStringLiteral("Basic Auth");
    if (kind == QLatin1String("api_key"))
        return QStringLiteral("API Key Header");
    if (kind == QLatin1String("custom_header"))
        return QStringLiteral("Custom Header");
    return QStringLiteral("None");
}

QString IntegrationsSettingsPage::authValue(const QString &kind, const QString &token, const QString &user, const QString &password,
                                            const QString &header, const QString &value)
{
    Json out;
    if (kind == QLatin1String("bearer"))
        out = Json{{"token", token.trimmed()}};
    else if (kind == QLatin1String("basic"))
        out = Json{{"username", user.trimmed()}, {"password", password}};
    else if (kind == QLatin1String("api_key") || kind == QLatin1String("custom_header"))
        out = Json{{"header", header.trimmed()}, {"value", value.trimmed()}};
    else
        return QString();
    return QString::fromUtf8(json::dump(out));
}

Json IntegrationsSettingsPage::samplePayload(const QString &event)
{
    const auto sample = [&event](const char *time, Json data) {
        return Json{{"event", event == QLatin1String("*") ? QStringLiteral("<any_event>") : event},
                    {"timestamp", time},
                    {"tenant_id", "tenant_abc123"},
                    {"data", std::move(data)}};
    };
    const Json cents = Json::parse("15.0");
    const Json thirty = Json::parse("30.0");
    const Json hundredTwenty = Json::parse("120.0");
    if (event == QLatin1String("*"))
        return sample("2026-06-05T10:00:00Z", {{"note", "Wildcard – you will receive every event type."}});
    if (event == QLatin1String("user.created"))
        return sample("2026-06-05T10:00:00Z", {{"id", "usr_001"}, {"username", "jdoe"}, {"email", "jdoe@example.com"},
                                                {"roles", {"staff"}}, {"status", true}});
    if (event == QLatin1String("user.updated"))
        return sample("2026-06-05T10:05:00Z", {{"id", "usr_001"}, {"username", "jdoe"}, {"changed_fields", {"email", "status"}}});
    if (event == QLatin1String("user.deleted"))
        return sample("2026-06-05T10:10:00Z", {{"id", "usr_001"}, {"username", "jdoe"}});
    if (event == QLatin1String("order.created"))
        return sample("2026-06-05T11:00:00Z", {{"id", "ord_0042"}, {"customer_id", "cust_007"},
                                                {"items", Json::array({{{"sku", "PROD-A"}, {"qty", 2}, {"unit_price", cents}}})},
                                                {"total", thirty}, {"currency", "USD"}, {"status", "pending"}});
    if (event == QLatin1String("order.updated"))
        return sample("2026-06-05T11:15:00Z", {{"id", "ord_0042"}, {"status", "processing"}, {"changed_fields", {"status"}}});
    if (event == QLatin1String("order.completed"))
        return sample("2026-06-05T12:00:00Z", {{"id", "ord_0042"}, {"total", thirty}, {"completed_at", "2026-06-05T12:00:00Z"}});
    if (event == QLatin1String("payment.received"))
        return sample("2026-06-05T12:05:00Z", {{"id", "pay_8821"}, {"reference", "ord_0042"}, {"amount", thirty}, {"currency", "USD"},
                                                {"method", "card"}, {"status", "captured"}});
    if (event == QLatin1String("invoice.created"))
        return sample("2026-06-05T13:00:00Z", {{"id", "inv_3301"}, {"customer_id", "cust_007"}, {"amount_due", hundredTwenty},
                                                {"currency", "USD"}, {"due_date", "2026-06-20"}, {"status", "open"}});
    if (event == QLatin1String("invoice.paid"))
        return sample("2026-06-05T14:00:00Z", {{"id", "inv_3301"}, {"amount_paid", hundredTwenty}, {"currency", "USD"},
                                                {"paid_at", "2026-06-05T14:00:00Z"}});
    if (event == QLatin1String("employee.created"))
        return sample("2026-06-05T09:00:00Z", {{"id", "emp_0201"}, {"name", "Amina Wanjiru"}, {"email", "amina@example.com"},
                                                {"department", "Engineering"}, {"position", "Software Engineer"}, {"start_date", "2026-06-05"}});
    if (event == QLatin1String("employee.updated"))
        return sample("2026-06-05T09:30:00Z", {{"id", "emp_0201"}, {"changed_fields", {"department", "position"}}});
    if (event == QLatin1String("leave.approved"))
        return sample("2026-06-05T10:00:00Z", {{"id", "lv_0088"}, {"employee_id", "emp_0201"}, {"leave_type", "Annual"},
                                                {"from", "2026-06-10"}, {"to", "2026-06-14"}, {"approved_by", "emp_0050"}});
    if (event == QLatin1String("leave.rejected"))
        return sample("2026-06-05T10:05:00Z", {{"id", "lv_0088"}, {"employee_id", "emp_0201"}, {"reason", "Insufficient leave balance"},
                                                {"rejected_by", "emp_0050"}});
    return sample("2026-06-05T10:00:00Z", {{"note", "No sample available for custom events."}});
}

QString IntegrationsSettingsPage::prettyJson(const Json &value)
{
    return QString::fromStdString(value.dump(2));
}

QString IntegrationsSettingsPage::formatDuration(qint64 seconds)
{
    const auto rounded = [seconds](double unit) { return QString::number(qint64(std::round(double(seconds) / unit))); };
    if (seconds < 60)
        return QString::number(seconds) + QLatin1Char('s');
    if (seconds < 3600)
        return rounded(60) + QLatin1Char('m');
    if (seconds < 86400)
        return rounded(3600) + QLatin1Char('h');
    return rounded(86400) + QLatin1Char('d');
}

qint64 IntegrationsSettingsPage::toInt(const Json *value)
{
    if (!value)
        return 0;
    if (value->is_number_integer())
        return value->get<qint64>();
    if (value->is_number())
        return qint64(std::trunc(value->get<double>()));
    if (value->is_string())
        return parseWholeNumber(json::textForm(*value).value_or(QString())).value_or(0);
    return 0;
}

QString IntegrationsSettingsPage::deliveryTime(const QString &value, const QDateTime &now)
{
    if (value.isEmpty())
        return {};
    const std::optional<QDateTime> when = DateValue::parseIso(value);
    if (!when)
        return value;
    const qint64 seconds = when->secsTo(now);
    if (seconds < 60)
        return QString::number(seconds) + QStringLiteral("s ago");
    if (seconds < 3600)
        return QString::number(seconds / 60) + QStringLiteral("m ago");
    if (seconds < 86400)
        return QString::number(seconds / 3600) + QStringLiteral("h ago");
    if (seconds < 7 * 86400)
        return QString::number(seconds / 86400) + QStringLiteral("d ago");
    return when->toLocalTime().date().toString(QStringLiteral("yyyy-MM-dd"));
}

QString IntegrationsSettingsPage::maskKey(const QString &key)
{
    if (key.size() <= 4)
        return QString(key.size(), QChar(0x2022));
    return QString(std::min<qsizetype>(key.size() - 4, 24), QChar(0x2022)) + key.right(4);
}

} // namespace vando::settings
