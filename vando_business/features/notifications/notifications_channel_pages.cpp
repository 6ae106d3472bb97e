#include "vando_business/features/notifications/notifications_pages.h"

#include "vando_business/features/notifications/in_app_notification_controller.h"
#include "vando_business/features/notifications/notif_trash_dialog.h"
#include "vando_business/features/notifications/notifications_common.h"
#include "vando_business/shared/erp/erp_form_page.h"
#include "vando_business/shared/erp/erp_list_page.h"
#include "vando_core/src/api/api_client.h"
#include "vando_l10n/src/tr3.h"
#include "vando_ui/src/kit/page_header.h"
#include "vando_ui/src/kit/vando_icons.h"
#include "vando_ui/src/kit/vando_spinner.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFontDatabase>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace vando::notifications {

QString prettyJsonText(const Json &value)
{
    if (value.is_null())
        return {};
    if (value.is_string()) {
        const QString text = QString::fromStdString(value.get<std::string>());
        Json current = value;
        // Text holding JSON, possibly encoded twice.
        for (int round = 0; round < 2 && current.is_string(); ++round) {
            const auto parsed = json::parse(QString::fromStdString(current.get<std::string>()));
            if (!parsed)
                return round == 0 ? text : QString::fromStdString(current.get<std::string>());
            current = *parsed;
        }
        return current.is_string() ? QString::fromStdString(current.get<std::string>()) : QString::fromStdString(current.dump(2));
    }
    return QString::fromStdString(value.dump(2));
}

namespace {

const Tr3 kChComms{"Communications", "Communications", "Mawasiliano"};
const Tr3 kChSms{"SMS Channels", "SMS Canaux", "SMS Njia"};
const Tr3 kChInstant{"Instant Message Channels", "Canaux messagerie instantanée", "Chaneli za Ujumbe wa Papo hapo"};
const Tr3 kChRequired{"Required", "Obligatoire", "Inahitajika"};

struct Preset {
    const char *type, *label, *description, *mode, *url, *credentials, *headers, *body, *successPath, *messageIdPath;
};
const Preset kPresets[] = {
    {"whatsapp", "WhatsApp", "WhatsApp via Meta Cloud API", "personal", "https://graph.facebook.com/v19.0/PHONE_NUMBER_ID/messages",
     "{\n  \"access_token\": \"YOUR_ACCESS_TOKEN\",\n  \"phone_number_id\": \"YOUR_PHONE_NUMBER_ID\"\n}",
     "{\n  \"Authorization\": \"Bearer {{credentials.access_token}}\",\n  \"Content-Type\": \"application/json\"\n}",
     "{\n  \"messaging_product\": \"whatsapp\",\n  \"to\": \"{{recipient}}\",\n  \"type\": \"text\",\n  \"text\": {\"body\": \"{{message}}\"}\n}",
     "messages.0.id", "messages.0.id"},
    {"telegram", "Telegram", "Telegram Bot API", "personal", "https://api.telegram.org/botBOT_TOKEN/sendMessage",
     "{\n  \"bot_token\": \"YOUR_BOT_TOKEN\"\n}", "{\n  \"Content-Type\": \"application/json\"\n}",
     "{\n  \"chat_id\": \"{{recipient}}\",\n  \"text\": \"{{message}}\"\n}", "ok", "result.message_id"},
    {"slack", "Slack", "Slack Bot via Web API", "group", "https://slack.com/api/chat.postMessage",
     "{\n  \"bot_token\": \"xoxb-YOUR-BOT-TOKEN\"\n}",
     "{\n  \"Authorization\": \"Bearer {{credentials.bot_token}}\",\n  \"Content-Type\": \"application/json\"\n}",
     "{\n  \"channel\": \"{{recipient}}\",\n  \"text\": \"{{message}}\"\n}", "ok", "ts"},
    {"discord", "Discord", "Discord Bot via REST API", "group", "https://discord.com/api/v10/channels/CHANNEL_ID/messages",
     "{\n  \"bot_token\": \"YOUR_BOT_TOKEN\"\n}",
     "{\n  \"Authorization\": \"Bot {{credentials.bot_token}}\",\n  \"Content-Type\": \"application/json\"\n}",
     "{\n  \"content\": \"{{message}}\"\n}", "id", "id"},
};

// A multi-line secret: hidden behind bullets until revealed.
class SecretTextInput : public QWidget {
public:
    SecretTextInput(const QString &name, int lines, QWidget *parent) : QWidget(parent)
    {
        auto *h = new QHBoxLayout(this);
        h->setContentsMargins(0, 0, 0, 0);
        m_stack = new QStackedWidget(this);
        m_mask = new QLabel(QStringLiteral("••••••••"), m_stack);
        m_mask->setObjectName(name + QStringLiteral("Mask"));
        // Shown where the field is, as a field.
        notifStyle(m_mask, [](const VandoPalette &p) -> QString {
            return QStringLiteral("background: %1; border: 1px solid %2; border-radius: 6px; padding: 8px; color: %3;")
                .arg(notifCss(p.inputFill), notifCss(p.border), notifCss(p.textSecondary));
        });
        edit = new QPlainTextEdit(m_stack);
        edit->setObjectName(name);
        edit->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
        edit->setFixedHeight(edit->fontMetrics().lineSpacing() * lines + 14);
        // The mask takes the place of the field, no more.
        m_stack->setFixedHeight(edit->height());
        m_mask->setAlignment(Qt::AlignTop | Qt::AlignLeft);
        m_stack->addWidget(m_mask);
        m_stack->addWidget(edit);
        reveal = new QToolButton(this);
        reveal->setObjectName(name + QStringLiteral("Reveal"));
        reveal->setCheckable(true);
        reveal->setAutoRaise(true);
        notifIcon(reveal, QStringLiteral("visibility"), 18, NotifInk::secondary);
        reveal->setToolTip(tr3("Show", "Afficher", "Onyesha"));
        connect(reveal, &QToolButton::toggled, this, [this](bool on) {
            m_stack->setCurrentIndex(on ? 1 : 0);
            reveal->setToolTip(on ? tr3("Hide", "Masquer", "Ficha") : tr3("Show", "Afficher", "Onyesha"));
        });
        h->addWidget(m_stack, 1);
        h->addWidget(reveal, 0, Qt::AlignTop);
    }
    bool isRevealed() const { return m_stack->currentIndex() == 1; }
    QPlainTextEdit *edit = nullptr;
    QToolButton *reveal = nullptr;

private:
    QStackedWidget *m_stack = nullptr;
    QLabel *m_mask = nullptr;
};

// The SMS and instant-message channel forms share their provider fields; the kind decides the
// resource, the extra fields and where the page goes after a save.
class ChannelForm : public QWidget {
public:
    enum class Kind { Sms, Instant };

    ChannelForm(Kind kind, std::optional<QString> id, QWidget *parent) : QWidget(parent), m_kind(kind), m_id(std::move(id))
    {
        setObjectName(QStringLiteral("channelForm"));
        auto *col = new QVBoxLayout(notifScrollBody(this));
        col->setContentsMargins(24, 16, 24, 24);
        const bool sms = m_kind == Kind::Sms;
        QList<QWidget *> actions;
        if (sms) {
            auto *back = new QPushButton(tr3("Back", "Retour", "Rudi"), this);
            back->setObjectName(QStringLiteral("channelBack"));
            notifIcon(back, QStringLiteral("arrow_back"), 18, NotifInk::onPrimary);
            connect(back, &QPushButton::clicked, this, [this] { notifGo(listRoute()); });
            actions << back;
        }
        // These titles read the same in every language.
        const QString title = sms ? (m_id ? QStringLiteral("Edit SMS Channel") : QStringLiteral("Add SMS Channel"))
                                  : QStringLiteral("Add Instant Channel");
        col->addWidget(new VandoPageHeader({.title = title,
                                            .actions = actions,
                                            .breadcrumbs = QStringList{kChComms.text(), sms ? kChSms.text() : kChInstant.text(),
                                                                       m_id ? tr3("Edit", "Modifier", "Hariri") : tr3("Add", "Ajouter", "Ongeza")}},
                                           this));
        m_spinner = new VandoSpinner(32, 3, this);
        col->addWidget(m_spinner, 0, Qt::AlignCenter);
        m_card = new QWidget(this);
        m_form = new QVBoxLayout(m_card);
        if (sms && !m_id) {
            auto *heading = new QLabel(tr3("Provider Template", "Modèle de fournisseur", "Kiolezo cha mtoa huduma"), m_card);
            QFont bold = heading->font();
            bold.setBold(true);
            heading->setFont(bold);
            m_form->addWidget(heading);
            auto *intro = new QLabel(tr3("Choose Vando Managed SMS to send through Vando with no setup, or an external provider to pre-fill its settings.",
                                         "Choisissez le SMS géré par Vando pour envoyer sans configuration, ou un fournisseur externe pour pré-remplir ses paramètres.",
                                         "Chagua SMS inayosimamiwa na Vando kutuma bila usanidi, au mtoa huduma wa nje ili kujaza mipangilio yake."),
                                     m_card);
            intro->setObjectName(QStringLiteral("channelTemplateIntro"));
            intro->setWordWrap(true);
            notifHint(intro);
            m_form->addWidget(intro);
            m_templateSpinner = new VandoSpinner(20, 3, m_card);
            m_templateSpinner->setObjectName(QStringLiteral("channelTemplateLoading"));
            m_form->addWidget(m_templateSpinner, 0, Qt::AlignLeft);
            m_template = new QComboBox(m_card);
            m_template->setObjectName(QStringLiteral("channelTemplate"));
            m_template->setPlaceholderText(tr3("— Custom / Manual —", "— Personnalisé / Manuel —", "— Maalum / Kwa mkono —"));
            connect(m_template, &QComboBox::activated, this, [this] { applyTemplate(m_template->currentData().toString()); });
            m_form->addWidget(m_template);
            auto *divider = new QFrame(m_card);
            divider->setFrameShape(QFrame::HLine);
            notifStyle(divider, [](const VandoPalette &p) -> QString { return QStringLiteral("color: %1;").arg(notifCss(p.border)); });
            m_form->addWidget(divider);
        }
        if (!sms) {
            m_appType = new QComboBox(m_card);
            m_appType->setObjectName(QStringLiteral("channelAppType"));
            m_appType->setPlaceholderText(tr3("Select a channel…", "Choisir un canal…", "Chagua chaneli…"));
            for (const Preset &p : kPresets)
                m_appType->addItem(QString::fromLatin1(p.label), QString::fromLatin1(p.type));
            m_appType->setCurrentIndex(-1);
            connect(m_appType, &QComboBox::activated, this, [this] { applyPreset(m_appType->currentData().toString()); });
            addLabelled(tr3("Channel Type *", "Type de canal *", "Aina ya chaneli *"), m_appType, QStringLiteral("channelAppTypeError"));
            m_presetNotice = new QLabel(m_card);
            m_presetNotice->setObjectName(QStringLiteral("channelPresetNotice"));
            m_presetNotice->setTextFormat(Qt::PlainText);
            m_presetNotice->setWordWrap(true);
            notifStyle(m_presetNotice, [](const VandoPalette &) -> QString {
                return QStringLiteral("color: %1; font-size: 12px;").arg(notifCss(notifInk(kNotifAmber)));
            });
            m_presetNotice->hide();
            m_form->addWidget(m_presetNotice);
        }
        m_name = new QLineEdit(m_card);
        m_name->setObjectName(QStringLiteral("channelName"));
        addLabelled(tr3("Name *", "Nom *", "Jina *"), m_name, QStringLiteral("channelNameError"));
        m_description = new QLineEdit(m_card);
        m_description->setObjectName(QStringLiteral("channelDescription"));
        addLabelled(tr3("Description", "Description", "Maelezo"), m_description);
        m_mode = new QComboBox(m_card);
        m_mode->setObjectName(QStringLiteral("channelMode"));
        if (sms)
            m_mode->addItem(tr3("Vando Managed SMS", "SMS géré par Vando", "SMS inayosimamiwa na Vando"), QStringLiteral("managed"));
        m_mode->addItem(tr3("Personal", "Personnel", "Binafsi"), QStringLiteral("personal"));
        m_mode->addItem(tr3("Group", "Groupe", "Kikundi"), QStringLiteral("group"));
        m_mode->addItem(tr3("Both", "Les deux", "Zote"), QStringLiteral("both"));
        m_mode->setCurrentIndex(m_mode->findData(QStringLiteral("personal")));
        connect(m_mode, &QComboBox::activated, this, [this] { modeChosen(); });
        addLabelled(tr3("Target Mode", "Mode de cible", "Hali ya walengwa"), m_mode);
        m_managed = new QLabel(tr3("Vando sends these messages for you using our own SMS provider — no endpoint or API credentials needed. Usage is billed to your Vando service wallet. Managed SMS must be enabled for your organisation in the Vando portal first.",
                                   "Vando envoie ces messages pour vous avec son propre fournisseur SMS — aucun point d'accès ni identifiant. L'usage est facturé sur votre portefeuille de services Vando. Le SMS géré doit d'abord être activé dans le portail Vando.",
                                   "Vando hutuma ujumbe huu kwa niaba yako — hakuna anwani wala vitambulisho vya API. Matumizi hutozwa kwenye pochi yako ya huduma ya Vando. SMS inayosimamiwa lazima iwashwe kwanza kwenye lango la Vando."),
                               m_card);
        m_managed->setWordWrap(true);
        notifStyle(m_managed, [](const VandoPalette &) -> QString { return notifBoxCss(kNotifBlue) + QStringLiteral(" padding: 12px;"); });
        m_form->addWidget(m_managed);
        m_provider = new QWidget(m_card);
        auto *pv = new QVBoxLayout(m_provider);
        pv->setContentsMargins(0, 0, 0, 0);
        m_providerLayout = pv;
        m_url = new QLineEdit(m_provider);
        m_url->setObjectName(QStringLiteral("channelUrl"));
        addLabelled(tr3("Send Message URL *", "URL d'envoi *", "URL ya kutuma ujumbe *"), m_url, QStringLiteral("channelUrlError"), pv);
        // The SMS form gives each JSON input five lines; the instant form sizes them to their presets.
        m_credentials = new SecretTextInput(QStringLiteral("channelCredentials"), sms ? 5 : 4, m_provider);
        addLabelled(tr3("Credentials (JSON)", "Identifiants (JSON)", "Vitambulisho (JSON)"), m_credentials, QStringLiteral("channelCredentialsError"), pv);
        m_headers = jsonEdit(QStringLiteral("channelHeaders"), sms ? 5 : 3);
        addLabelled(tr3("Headers (JSON)", "En-têtes (JSON)", "Vichwa (JSON)"), m_headers, QStringLiteral("channelHeadersError"), pv);
        m_body = jsonEdit(QStringLiteral("channelBody"), sms ? 5 : 4);
        addLabelled(tr3("Body Template (JSON)", "Modèle du corps (JSON)", "Kiolezo cha maudhui (JSON)"), m_body, QStringLiteral("channelBodyError"), pv);
        m_successPath = new QLineEdit(m_provider);
        m_successPath->setObjectName(QStringLiteral("channelSuccessPath"));
        addLabelled(tr3("Success Path", "Chemin de succès", "Njia ya mafanikio"), m_successPath, {}, pv);
        if (sms) {
            m_successValues = new QLineEdit(m_provider);
            m_successValues->setObjectName(QStringLiteral("channelSuccessValues"));
            addLabelled(tr3("Success Values (comma-separated)", "Valeurs de succès (séparées par des virgules)", "Thamani za mafanikio (kwa koma)"),
                        m_successValues, {}, pv);
        }
        m_messageIdPath = new QLineEdit(m_provider);
        m_messageIdPath->setObjectName(QStringLiteral("channelMessageIdPath"));
        addLabelled(tr3("Message ID Path", "Chemin de l'ID du message", "Njia ya kitambulisho cha ujumbe"), m_messageIdPath, {}, pv);
        m_form->addWidget(m_provider);
        if (sms) {
            m_active = new QCheckBox(tr3("Active", "Actif", "Hai"), m_card);
            m_active->setObjectName(QStringLiteral("channelActive"));
            m_active->setChecked(true);
            m_default = new QCheckBox(tr3("Set as Default", "Définir par défaut", "Weka kama chaguo-msingi"), m_card);
            m_default->setObjectName(QStringLiteral("channelDefault"));
            m_form->addWidget(m_active);
            m_form->addWidget(m_default);
        }
        m_error = notifErrorLabel(m_card, QStringLiteral("channelError"));
        m_form->addWidget(m_error);
        auto *buttons = new QHBoxLayout;
        m_retry = new QPushButton(tr3("Retry", "Réessayer", "Jaribu tena"), m_card);
        m_retry->setObjectName(QStringLiteral("channelRetry"));
        connect(m_retry, &QPushButton::clicked, this, [this] { loadRecord(); });
        m_save = new QPushButton(tr3("Save", "Enregistrer", "Hifadhi"), m_card);
        m_save->setObjectName(QStringLiteral("channelSave"));
        connect(m_save, &QPushButton::clicked, this, [this] { submit(); });
        auto *cancel = new QPushButton(tr3("Cancel", "Annuler", "Ghairi"), m_card);
        cancel->setObjectName(QStringLiteral("channelCancel"));
        connect(cancel, &QPushButton::clicked, this, [this] { notifGo(listRoute()); });
        buttons->addWidget(m_retry);
        if (sms) {
            buttons->addWidget(m_save);
            buttons->addWidget(cancel);
            buttons->addStretch(1);
        } else {
            buttons->addStretch(1);
            buttons->addWidget(cancel);
            buttons->addWidget(m_save);
        }
        m_form->addLayout(buttons);
        notifAddCapped(col, m_card, sms ? 720 : 760);
        col->addStretch(1);
        if (m_id)
            loadRecord();
        else if (m_template)
            loadTemplates();
        render();
    }

private:
    QString resourcePath() const
    {
        return m_kind == Kind::Sms ? QStringLiteral("/notifications/sms-channels") : QStringLiteral("/notifications/instant-message-channels");
    }
    QString listRoute() const
    {
        return m_kind == Kind::Sms ? QStringLiteral("/notifications/sms-channels") : QStringLiteral("/notifications/instant-channels");
    }

    QPlainTextEdit *jsonEdit(const QString &name, int lines)
    {
        auto *e = new QPlainTextEdit(m_provider);
        e->setObjectName(name);
        e->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
        e->setFixedHeight(e->fontMetrics().lineSpacing() * lines + 14);
        return e;
    }

    // A stored mode the form does not offer stays a choice of its own, so that a save sends it
    // back as it was rather than whichever mode comes first.
    void selectMode(const QString &mode)
    {
        int index = m_mode->findData(mode);
        if (index < 0) {
            m_mode->addItem(mode, mode);
            index = m_mode->count() - 1;
        }
        m_mode->setCurrentIndex(index);
    }

    // The add form's template follows the managed mode: choosing it picks the managed template,
    // leaving it drops that choice. No input changes either way.
    void modeChosen()
    {
        if (m_template) {
            QString managedId;
            for (const Json &t : std::as_const(m_templates))
                if (json::text(t, "target_mode") == QLatin1String("managed")) {
                    managedId = json::text(t, "id");
                    break;
                }
            const bool managed = m_mode->currentData().toString() == QLatin1String("managed");
            if (managed && !managedId.isEmpty())
                m_template->setCurrentIndex(m_template->findData(managedId));
            else if (!managed && !managedId.isEmpty() && m_template->currentIndex() >= 0 && m_template->currentData().toString() == managedId)
                m_template->setCurrentIndex(-1);
        }
        render();
    }

    void addLabelled(const QString &label, QWidget *field, const QString &errorName = {}, QVBoxLayout *into = nullptr)
    {
        QVBoxLayout *target = into ? into : m_form;
        target->addWidget(new QLabel(label, field->parentWidget()));
        target->addWidget(field);
        if (!errorName.isEmpty()) {
            auto *e = new QLabel(field->parentWidget());
            e->setObjectName(errorName);
            notifErrorText(e, QStringLiteral("font-size: 11px;"));
            e->hide();
            target->addWidget(e);
            m_errors.insert(errorName, e);
        }
    }

    void fieldError(const QString &name, const std::optional<QString> &text)
    {
        if (QLabel *l = m_errors.value(name)) {
            l->setText(text.value_or(QString()));
            l->setVisible(text.has_value());
        }
    }

    QCoro::Task<> loadTemplates()
    {
        QPointer<ChannelForm> self(this);
        m_templatesLoading = true;
        render();
        std::optional<ApiResponse> res;
        try {
            const QString path = QStringLiteral("/notifications/sms-channels/templates");
            res = co_await ApiClient::instance().get(path);
        } catch (...) {
        }
        if (!self)
            co_return;
        m_templates = res && res->isSuccess() ? notifRows(res->list()) : QList<Json>();
        m_template->clear();
        for (const Json &t : std::as_const(m_templates))
            m_template->addItem(json::text(t, "name"), json::text(t, "id"));
        m_template->setCurrentIndex(-1);
        m_templatesLoading = false;
        render();
    }

    void applyTemplate(const QString &id)
    {
        for (const Json &t : std::as_const(m_templates)) {
            if (json::text(t, "id") != id)
                continue;
            m_url->setText(prettyJsonText(json::find(t, "send_message_url") ? t["send_message_url"] : Json("")));
            m_credentials->edit->setPlainText(prettyJsonText(json::find(t, "credentials") ? t["credentials"] : Json()));
            m_headers->setPlainText(prettyJsonText(json::find(t, "headers") ? t["headers"] : Json()));
            m_body->setPlainText(prettyJsonText(json::find(t, "body") ? t["body"] : Json()));
            m_successPath->setText(json::text(t, "success_path"));
            m_messageIdPath->setText(json::text(t, "message_id_path"));
            const Json *values = json::find(t, "success_values");
            m_successValues->setText(values && values->is_array() ? json::textList(*values).join(QStringLiteral(", "))
                                                                   : json::text(t, "success_values"));
            selectMode(modeOf(t));
            render();
            return;
        }
    }

    void applyPreset(const QString &type)
    {
        for (const Preset &p : kPresets) {
            if (type != QLatin1String(p.type))
                continue;
            m_presetNotice->setText(tr3("Fields have been pre-filled with defaults for %1. Review and update them before saving.",
                                        "Les champs ont été pré-remplis avec les valeurs par défaut pour %1. Vérifiez-les et mettez-les à jour avant d'enregistrer.",
                                        "Sehemu zimejazwa mapema kwa chaguo-msingi za %1. Zikague na uzisasishe kabla ya kuhifadhi.")
                                        .arg(QString::fromLatin1(p.type)));
            m_presetNotice->show();
            m_description->setText(QString::fromUtf8(p.description));
            m_mode->setCurrentIndex(m_mode->findData(QString::fromLatin1(p.mode)));
            m_url->setText(QString::fromLatin1(p.url));
            m_credentials->edit->setPlainText(QString::fromLatin1(p.credentials));
            m_headers->setPlainText(QString::fromLatin1(p.headers));
            m_body->setPlainText(QString::fromLatin1(p.body));
            m_successPath->setText(QString::fromLatin1(p.successPath));
            m_messageIdPath->setText(QString::fromLatin1(p.messageIdPath));
        }
        render();
    }

    QCoro::Task<> loadRecord()
    {
        QPointer<ChannelForm> self(this);
        m_loading = true;
        m_loaded = false;
        m_errorText.reset();
        render();
        std::optional<ApiResponse> res;
        try {
            const QString path = notifPath(resourcePath(), *m_id);
            res = co_await ApiClient::instance().get(path);
        } catch (...) {
        }
        if (!self)
            co_return;
        m_loading = false;
        const Json record = res && res->isSuccess() ? res->body() : Json();
        if (record.is_object()) {
            m_name->setText(json::text(record, "name"));
            m_description->setText(json::text(record, "description"));
            selectMode(modeOf(record));
            if (m_appType)
                m_appType->setCurrentIndex(m_appType->findData(json::text(record, "app_type")));
            m_url->setText(json::text(record, "send_message_url"));
            m_credentials->edit->setPlainText(prettyJsonText(json::find(record, "credentials") ? record["credentials"] : Json()));
            m_headers->setPlainText(prettyJsonText(json::find(record, "headers") ? record["headers"] : Json()));
            m_body->setPlainText(prettyJsonText(json::find(record, "body") ? record["body"] : Json()));
            m_successPath->setText(json::text(record, "success_path"));
            m_messageIdPath->setText(json::text(record, "message_id_path"));
            if (m_successValues) {
                const Json *values = json::find(record, "success_values");
                m_successValues->setText(values && values->is_array() ? json::textList(*values).join(QStringLiteral(", "))
                                                                       : json::text(record, "success_values"));
            }
            // Only a stored true is on: a channel saved without the flag stays inactive.
            if (m_active)
                m_active->setChecked(storedTrue(record, "is_active"));
            if (m_default)
                m_default->setChecked(storedTrue(record, "is_default"));
            m_loaded = true;
        } else {
            m_errorText = tr3("Failed to load record.", "Échec du chargement de l'enregistrement.", "Imeshindwa kupakia rekodi.");
        }
        render();
    }

    static bool storedTrue(const Json &record, const char *key)
    {
        const Json *v = json::find(record, key);
        return v && *v == true;
    }

    static QString modeOf(const Json &record)
    {
        const Json *v = json::find(record, "target_mode");
        const QString mode = v ? json::textForm(*v).value_or(QString()) : QString();
        return mode.isEmpty() ? QStringLiteral("personal") : mode;
    }

    static std::optional<Json> parsedJson(const QString &text)
    {
        return json::parse(text.trimmed());
    }

    bool validate()
    {
        bool ok = true;
        const bool managed = m_mode->currentData().toString() == QLatin1String("managed");
        const auto required = [&ok, this](const QString &errorName, bool missing) {
            fieldError(errorName, missing ? std::optional<QString>(kChRequired.text()) : std::nullopt);
            ok &= !missing;
        };
        required(QStringLiteral("channelNameError"), m_name->text().trimmed().isEmpty());
        if (m_appType)
            required(QStringLiteral("channelAppTypeError"), m_appType->currentIndex() < 0);
        required(QStringLiteral("channelUrlError"), !managed && m_url->text().trimmed().isEmpty());
        if (m_kind == Kind::Sms) {
            const std::pair<QString, QPlainTextEdit *> inputs[] = {{QStringLiteral("channelCredentialsError"), m_credentials->edit},
                                                                   {QStringLiteral("channelHeadersError"), m_headers},
                                                                   {QStringLiteral("channelBodyError"), m_body}};
            for (const auto &[name, edit] : inputs) {
                const QString text = edit->toPlainText().trimmed();
                const bool bad = !managed && !text.isEmpty() && !parsedJson(text);
                fieldError(name, bad ? std::optional<QString>(tr3("Invalid JSON", "JSON invalide", "JSON si sahihi")) : std::nullopt);
                ok &= !bad;
            }
        }
        return ok;
    }

    Json body() const
    {
        if (m_kind == Kind::Instant)
            return Json{{"name", m_name->text().trimmed()},
                        {"app_type", m_appType->currentData().toString()},
                        {"description", m_description->text().trimmed()},
                        {"target_mode", m_mode->currentData().toString()},
                        {"send_message_url", m_url->text().trimmed()},
                        {"credentials", m_credentials->edit->toPlainText().trimmed()},
                        {"headers", m_headers->toPlainText().trimmed()},
                        {"body", m_body->toPlainText().trimmed()},
                        {"success_path", m_successPath->text().trimmed()},
                        {"message_id_path", m_messageIdPath->text().trimmed()}};
        QStringList values;
        for (const QString &piece : m_successValues->text().split(QLatin1Char(',')))
            if (!piece.trimmed().isEmpty())
                values << piece.trimmed();
        const Json bodyFallback = m_id ? Json::object() : Json{{"message", "<message>"}, {"target", "<target>"}};
        return Json{{"name", m_name->text().trimmed()},
                    {"description", m_description->text().trimmed()},
                    {"target_mode", m_mode->currentData().toString()},
                    {"send_message_url", m_url->text().trimmed()},
                    {"credentials", parsedJson(m_credentials->edit->toPlainText()).value_or(Json::object())},
                    {"headers", parsedJson(m_headers->toPlainText()).value_or(Json::object())},
                    {"body", parsedJson(m_body->toPlainText()).value_or(bodyFallback)},
                    {"success_path", m_successPath->text().trimmed()},
                    {"success_values", values},
                    {"message_id_path", m_messageIdPath->text().trimmed()},
                    {"is_active", m_active->isChecked()},
                    {"is_default", m_default->isChecked()}};
    }

    QCoro::Task<> submit()
    {
        // A record that never loaded must not be overwritten with the form's starting values.
        if (m_saving || (m_id && !m_loaded) || !validate())
            co_return;
        QPointer<ChannelForm> self(this);
        m_saving = true;
        m_errorText.reset();
        render();
        Json payload = body();
        std::optional<ApiResponse> res;
        QString failure;
        try {
            if (m_id) {
                const QString path = notifPath(resourcePath(), *m_id);
                res = co_await ApiClient::instance().put(path, std::move(payload));
            } else {
                const QString path = resourcePath();
                res = co_await ApiClient::instance().post(path, std::move(payload));
            }
        } catch (...) {
            failure = notificationFailureText(std::current_exception());
        }
        if (!self)
            co_return;
        m_saving = false;
        // The instant form takes only 200 and 201 as saved; a 202 or 204 left nothing it can
        // count on.
        const bool saved = res && (m_kind == Kind::Sms ? res->isSuccess() : res->statusCode() == 200 || res->statusCode() == 201);
        if (saved) {
            if (m_kind == Kind::Sms && !m_id)
                notifBack(listRoute());
            else
                notifGo(listRoute());
        } else if (!res) {
            m_errorText = failure;
        } else if (m_kind == Kind::Sms) {
            m_errorText = res->message();
        } else {
            const QString said = json::text(res->data(), "message");
            const QString error = json::text(res->data(), "error");
            m_errorText = !said.isEmpty() ? said : !error.isEmpty() ? error : QStringLiteral("Failed (%1)").arg(res->statusCode());
        }
        render();
    }

    void render()
    {
        const bool managed = m_mode->currentData().toString() == QLatin1String("managed");
        m_spinner->setVisible(m_loading);
        m_card->setVisible(!m_loading);
        m_managed->setVisible(managed);
        m_provider->setVisible(!managed);
        if (m_template) {
            m_template->setVisible(!m_templatesLoading);
            m_templateSpinner->setVisible(m_templatesLoading);
        }
        m_error->setText(m_errorText.value_or(QString()));
        m_error->setVisible(m_errorText.has_value());
        m_retry->setVisible(m_id && !m_loaded && !m_loading);
        m_save->setEnabled(!m_saving && (!m_id || m_loaded));
    }

    Kind m_kind;
    std::optional<QString> m_id;
    bool m_loading = false;
    bool m_loaded = false;
    bool m_saving = false;
    bool m_templatesLoading = false;
    QList<Json> m_templates;
    std::optional<QString> m_errorText;
    QHash<QString, QLabel *> m_errors;
    VandoSpinner *m_spinner = nullptr;
    QWidget *m_card = nullptr;
    QVBoxLayout *m_form = nullptr;
    QComboBox *m_template = nullptr;
    VandoSpinner *m_templateSpinner = nullptr;
    QComboBox *m_appType = nullptr;
    QLabel *m_presetNotice = nullptr;
    QLineEdit *m_name = nullptr;
    QLineEdit *m_description = nullptr;
    QComboBox *m_mode = nullptr;
    QLabel *m_managed = nullptr;
    QWidget *m_provider = nullptr;
    QVBoxLayout *m_providerLayout = nullptr;
    QLineEdit *m_url = nullptr;
    SecretTextInput *m_credentials = nullptr;
    QPlainTextEdit *m_headers = nullptr;
    QPlainTextEdit *m_body = nullptr;
    QLineEdit *m_successPath = nullptr;
    QLineEdit *m_successValues = nullptr;
    QLineEdit *m_messageIdPath = nullptr;
    QCheckBox *m_active = nullptr;
    QCheckBox *m_default = nullptr;
    QLabel *m_error = nullptr;
    QPushButton *m_retry = nullptr;
    QPushButton *m_save = nullptr;
};

} // namespace

QWidget *createSmsChannelsListPage(QWidget *parent)
{
    const Tr3 trashTitle{"SMS Channels Trash", "Corbeille canaux SMS", "Takataka ya Njia za SMS"};
    return new ErpListPage(
        ErpListConfig{.module = "notifications",
                      .resource = "sms-channels",
                      .title = kChSms,
                      .breadcrumbs = {kChComms, kChSms},
                      .columns = {{.label = {"Name", "Nom", "Jina"}, .key = "name"},
                                  {.label = {"Target Mode", "Mode de cible", "Hali ya walengwa"}, .key = "target_mode"},
                                  {.label = {"Active", "Actif", "Hai"}, .key = "is_active", .cellBuilder = notifFlagCell},
                                  {.label = {"Default", "Par défaut", "Chaguo-msingi"}, .key = "is_default", .cellBuilder = notifFlagCell}},
                      .addRoute = QStringLiteral("/notifications/sms-channels/add"),
                      .recordRoute = QStringLiteral("/notifications/sms-channels"),
                      .headerActions = [trashTitle](QWidget *p) { return QList<QWidget *>{notifListTrashAction(p, QStringLiteral("sms_channels"), trashTitle)}; }},
        parent);
}

QWidget *createInstantChannelsListPage(QWidget *parent)
{
    const Tr3 trashTitle{"Instant Channels Trash", "Corbeille canaux instantanés", "Takataka ya Njia za Papo Hapo"};
    return new ErpListPage(
        ErpListConfig{.module = "notifications",
                      .resource = "instant-message-channels",
                      .title = kChInstant,
                      .breadcrumbs = {kChComms, kChInstant},
                      .columns = {{.label = {"Name", "Nom", "Jina"}, .key = "name"},
                                  {.label = {"App Type", "Type d'Application", "Aina ya Programu"}, .key = "app_type"},
                                  {.label = {"Target Mode", "Mode de cible", "Hali ya walengwa"}, .key = "target_mode"},
                                  {.label = {"Active", "Actif", "Hai"}, .key = "is_active", .cellBuilder = notifFlagCell}},
                      .addRoute = QStringLiteral("/notifications/instant-channels/add"),
                      .recordRoute = QStringLiteral("/notifications/instant-channels"),
                      .headerActions = [trashTitle](QWidget *p) {
                          return QList<QWidget *>{notifListTrashAction(p, QStringLiteral("instant_message_channels"), trashTitle)};
                      }},
        parent);
}

QWidget *createSmsChannelForm(std::optional<QString> id, QWidget *parent)
{
    return new ChannelForm(ChannelForm::Kind::Sms, std::move(id), parent);
}

QWidget *createInstantChannelForm(std::optional<QString> id, QWidget *parent)
{
    if (id)
        return createInstantChannelEditPage(*id, parent);
    return new ChannelForm(ChannelForm::Kind::Instant, std::move(id), parent);
}

QWidget *createInstantChannelEditPage(const QString &id, QWidget *parent)
{
    const auto text = [](const char *key, Tr3 label, bool required = false) {
        return ErpField{.key = QString::fromLatin1(key), .label = std::move(label), .required = required};
    };
    const auto jsonText = [](const char *key, Tr3 label, int lines, bool secret = false) {
        return ErpField{.key = QString::fromLatin1(key), .label = std::move(label), .type = ErpFieldType::multiline, .maxLines = lines,
                        .masked = secret};
    };
    return new ErpFormPage(
        ErpFormConfig{
            .module = QStringLiteral("notifications"),
            .resource = QStringLiteral("instant-message-channels"),
            .title = {"Edit Instant Channel", "Modifier canal instantané", "Hariri Chaneli ya Papo hapo"},
            .breadcrumbs = {kChComms,
                            {"Instant Message Channels", "Canaux messagerie instantanée", "Chaneli za Ujumbe wa Papo hapo"},
                            {"Edit", "Modifier", "Hariri"}},
            .fields = {text("name", {"Name", "Nom", "Jina"}, true),
                       text("app_type", {"App Type", "Type d'Application", "Aina ya Programu"}, true),
                       text("description", {"Description", "Description", "Maelezo"}),
                       ErpField{.key = QStringLiteral("target_mode"),
                                .label = {"Target Mode", "Mode Cible", "Modi ya Lengo"},
                                .type = ErpFieldType::staticDropdown,
                                .options = {ErpOption{{"Personal", "Personnel", "Binafsi"}, QStringLiteral("personal")},
                                            ErpOption{{"Group", "Groupe", "Kundi"}, QStringLiteral("group")},
                                            ErpOption{{"Both", "Les deux", "Vyote viwili"}, QStringLiteral("both")}}},
                       text("send_message_url", {"Send Message URL", "URL envoi message", "URL ya Kutuma Ujumbe"}, true),
                       jsonText("credentials", {"Credentials (JSON)", "Identifiants (JSON)", "Vitambulisho (JSON)"}, 4, true),
                       jsonText("headers", {"Headers (JSON)", "En-têtes (JSON)", "Vichwa (JSON)"}, 3),
                       jsonText("body", {"Body Template (JSON)", "Template corps (JSON)", "Kiolezo cha Mwili (JSON)"}, 4),
                       text("success_path", {"Success Path", "Chemin de succès", "Njia ya Mafanikio"}),
                       text("message_id_path", {"Message ID Path", "Chemin ID message", "Njia ya ID ya Ujumbe"})},
            .recordId = id,
            .returnTo = QStringLiteral("/notifications/instant-channels")},
        parent);
}

} // namespace vando::notifications
