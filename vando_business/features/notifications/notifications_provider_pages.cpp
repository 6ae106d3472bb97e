#include "vando_ui/src/theme/vando_theme.h"
#include "vando_business/features/notifications/notifications_pages.h"

#include "vando_business/features/notifications/in_app_notification_controller.h"
#include "vando_business/features/notifications/notif_trash_dialog.h"
#include "vando_business/features/notifications/notifications_common.h"
#include "vando_business/shared/custom_fields/custom_fields_detail_card.h"
#include "vando_business/shared/erp/erp_list_page.h"
#include "vando_core/src/api/api_client.h"
#include "vando_l10n/src/tr3.h"
#include "vando_ui/src/kit/page_header.h"
#include "vando_ui/src/kit/vando_icons.h"
#include "vando_ui/src/kit/vando_spinner.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>
#include <QCoro/QCoroSignal>

namespace vando::notifications {

Json decodeStoredSettings(const Json &value)
{
    Json current = value;
    // Stored settings may arrive as an object or as JSON text encoded more than once.
    for (int round = 0; round < 3 && current.is_string(); ++round) {
        const auto decoded = json::parse(QString::fromStdString(current.get<std::string>()));
        if (!decoded)
            return Json::object();
        current = *decoded;
    }
    return current.is_object() ? current : Json::object();
}

QList<MailerField> mailerFields(const QString &mailer)
{
    const Tr3 fromEmail{"From Email", "E-mail expéditeur", "Barua pepe ya kutuma"};
    const Tr3 fromName{"From Name", "Nom de l'expéditeur", "Jina la mtumaji"};
    const Tr3 apiKey{"API Key", "Clé API", "Ufunguo wa API"};
    if (mailer == QLatin1String("smtp"))
        return {{"host", {"SMTP Host", "Hôte SMTP", "Seva ya SMTP"}, true, {}},
                {"port", {"SMTP Port", "Port SMTP", "Mlango wa SMTP"}, false, "number"},
                {"username", {"Username", "Nom d'utilisateur", "Jina la mtumiaji"}, false, {}},
                {"password", {"Password", "Mot de passe", "Nenosiri"}, false, "password"},
                {"from_email", fromEmail, true, {}},
                {"from_name", fromName, false, {}},
                {"encryption", {"Encryption (tls/ssl/none)", "Chiffrement (tls/ssl/none)", "Usimbaji (tls/ssl/none)"}, false, {}}};
    if (mailer == QLatin1String("sendgrid"))
        return {{"api_key", apiKey, true, "password"}, {"from_email", fromEmail, true, {}}, {"from_name", fromName, false, {}}};
    if (mailer == QLatin1String("mailgun"))
        return {{"api_key", apiKey, true, "password"},
                {"domain", {"Domain", "Domaine", "Kikoa"}, true, {}},
                {"from_email", fromEmail, true, {}},
                {"from_name", fromName, false, {}},
                {"region", {"Region (us/eu)", "Région (us/eu)", "Eneo (us/eu)"}, false, {}}};
    if (mailer == QLatin1String("ses"))
        return {{"api_key", {"Access Key ID", "ID de clé d'accès", "Kitambulisho cha ufunguo"}, true, {}},
                {"password", {"Secret Access Key", "Clé d'accès secrète", "Ufunguo wa siri"}, true, "password"},
                {"region", {"Region (e.g. us-east-1)", "Région (ex. us-east-1)", "Eneo (mf. us-east-1)"}, true, {}},
                {"from_email", fromEmail, true, {}},
                {"from_name", fromName, false, {}}};
    if (mailer == QLatin1String("postmark"))
        return {{"api_key", {"Server Token", "Jeton serveur", "Tokeni ya seva"}, true, "password"},
                {"from_email", fromEmail, true, {}},
                {"from_name", fromName, false, {}}};
    return {};
}

QWidget *secretInput(QLineEdit *edit, QWidget *parent)
{
    auto *box = new QWidget(parent);
    auto *h = new QHBoxLayout(box);
    h->setContentsMargins(0, 0, 0, 0);
    edit->setParent(box);
    edit->setEchoMode(QLineEdit::Password);
    // The secret never lands in the undo history of another field or a completer's list.
    edit->setAttribute(Qt::WA_InputMethodEnabled, false);
    auto *reveal = new QToolButton(box);
    reveal->setObjectName(edit->objectName() + QStringLiteral("Reveal"));
    reveal->setCheckable(true);
    reveal->setAutoRaise(true);
    reveal->setToolTip(tr3("Show", "Afficher", "Onyesha"));
    const auto showIcon = [reveal] {
        reveal->setIcon(VandoIcons::icon(reveal->isChecked() ? QStringLiteral("visibility_off") : QStringLiteral("visibility"),
                                         notifInkOf(NotifInk::secondary), 18));
    };
    VandoTheme::follow(reveal, showIcon);
    QObject::connect(reveal, &QToolButton::toggled, edit, [edit, reveal, showIcon](bool on) {
        edit->setEchoMode(on ? QLineEdit::Normal : QLineEdit::Password);
        showIcon();
        reveal->setToolTip(on ? tr3("Hide", "Masquer", "Ficha") : tr3("Show", "Afficher", "Onyesha"));
    });
    h->addWidget(edit, 1);
    h->addWidget(reveal);
    return box;
}

namespace {

const Tr3 kProvComms{"Communications", "Communications", "Mawasiliano"};
const Tr3 kProvList{"Email Providers", "Fournisseurs e-mail", "Watoa Barua Pepe"};
const Tr3 kProvRequired{"Required", "Obligatoire", "Inahitajika"};
const QStringList kMailers = {"managed", "smtp", "sendgrid", "mailgun", "ses", "postmark"};

QString mailerLabel(const QString &m)
{
    if (m == QLatin1String("managed"))
        return QStringLiteral("Vando Managed Email");
    if (m == QLatin1String("ses"))
        return QStringLiteral("Amazon SES");
    if (m == QLatin1String("smtp"))
        return QStringLiteral("SMTP");
    if (m == QLatin1String("sendgrid"))
        return QStringLiteral("SendGrid");
    if (m == QLatin1String("mailgun"))
        return QStringLiteral("Mailgun");
    return QStringLiteral("Postmark");
}

QString redPanel()
{
    return notifBoxCss(kNotifRed) + QStringLiteral(" padding: 8px;");
}

QString greenPanel()
{
    return notifBoxCss(kNotifGreen) + QStringLiteral(" padding: 8px;");
}

// A hidden message of the form; `colors` gives its look from the theme (none: the form sets it as
// it draws).
QLabel *providerPanel(QWidget *parent, const QString &name, std::function<QString()> colors = {})
{
    auto *l = new QLabel(parent);
    l->setObjectName(name);
    l->setWordWrap(true);
    l->setTextFormat(Qt::PlainText);
    if (colors)
        notifStyle(l, [colors](const VandoPalette &) -> QString { return colors(); });
    l->hide();
    return l;
}


// Asks for the recipient of a test e-mail; none when cancelled or blank.
QCoro::Task<std::optional<QString>> askTestRecipient(QWidget *parent)
{
    auto *dialog = new QDialog(parent);
    dialog->setObjectName(QStringLiteral("testEmailDialog"));
    dialog->setWindowTitle(tr3("Send Test Email", "Envoyer un e-mail de test", "Tuma Barua pepe ya Majaribio"));
    auto *v = new QVBoxLayout(dialog);
    v->addWidget(new QLabel(tr3("Recipient email *", "E-mail du destinataire *", "Barua pepe ya mpokeaji *"), dialog));
    auto *to = new QLineEdit(dialog);
    to->setObjectName(QStringLiteral("testEmailTo"));
    to->setPlaceholderText(QStringLiteral("someone@example.com"));
    v->addWidget(to);
    auto *buttons = new QHBoxLayout;
    auto *cancel = new QPushButton(tr3("Cancel", "Annuler", "Ghairi"), dialog);
    cancel->setObjectName(QStringLiteral("testEmailCancel"));
    auto *send = new QPushButton(tr3("Send", "Envoyer", "Tuma"), dialog);
    send->setObjectName(QStringLiteral("testEmailSend"));
    buttons->addStretch(1);
    buttons->addWidget(cancel);
    buttons->addWidget(send);
    v->addLayout(buttons);
    QObject::connect(cancel, &QPushButton::clicked, dialog, &QDialog::reject);
    QObject::connect(send, &QPushButton::clicked, dialog, &QDialog::accept);
    QPointer<QDialog> guard(dialog);
    dialog->open();
    to->setFocus();
    const int result = co_await qCoro(dialog, &QDialog::finished);
    if (!guard)
        co_return std::nullopt;
    const QString address = to->text().trimmed();
    dialog->deleteLater();
    if (result != QDialog::Accepted || address.isEmpty())
        co_return std::nullopt;
    co_return address;
}

// The test e-mail of a stored provider: the result text and whether it failed.
struct TestOutcome {
    QString text;
    bool failed = false;
};

QCoro::Task<TestOutcome> sendTestEmail(QString id, QString to)
{
    TestOutcome out;
    try {
        const QString path = notifPath(QStringLiteral("/notifications/email-providers"), id, QStringLiteral("/test"));
        const Json body{{"to", to}};
        const ApiResponse res = co_await ApiClient::instance().post(path, body);
        out.failed = !res.isSuccess();
        out.text = out.failed ? notifMessage(res, QStringLiteral("Failed to send test email"))
                              : notifSuccessText(res, QStringLiteral("Test email sent successfully"));
    } catch (...) {
        out.failed = true;
        out.text = notificationFailureText(std::current_exception());
    }
    co_return out;
}

// ---------------------------------------------------------------------------------------------
// Add and edit form

class EmailProviderForm : public QWidget {
public:
    EmailProviderForm(std::optional<QString> id, QWidget *parent) : QWidget(parent), m_id(std::move(id))
    {
        setObjectName(m_id ? QStringLiteral("emailProviderEditPage") : QStringLiteral("emailProviderAddPage"));
        auto *col = new QVBoxLayout(notifScrollBody(this));
        col->setContentsMargins(24, 16, 24, 24);
        auto *back = new QPushButton(tr3("Back", "Retour", "Rudi"), this);
        back->setObjectName(QStringLiteral("providerBack"));
        connect(back, &QPushButton::clicked, this, [] { notifGo(QStringLiteral("/notifications/email-providers")); });
        col->addWidget(new VandoPageHeader(
            {.title = m_id ? tr3("Edit Email Provider", "Modifier le prestataire de messagerie", "Hariri mtoa huduma wa barua pepe")
                           : tr3("Add Email Provider", "Add Email Provider", "Add Email Provider"),
             .actions = {back},
             .breadcrumbs = QStringList{kProvComms.text(), kProvList.text(),
                                        m_id ? tr3("Edit", "Modifier", "Hariri") : tr3("Add", "Ajouter", "Ongeza")}},
            this));
        m_spinner = new VandoSpinner(32, 3, this);
        col->addWidget(m_spinner, 0, Qt::AlignCenter);
        m_card = new QWidget(this);
        m_form = new QVBoxLayout(m_card);
        m_error = providerPanel(m_card, QStringLiteral("providerError"), redPanel);
        m_form->addWidget(m_error);
        m_retry = new QPushButton(tr3("Retry", "Réessayer", "Jaribu tena"), m_card);
        m_retry->setObjectName(QStringLiteral("providerRetry"));
        m_retry->hide();
        connect(m_retry, &QPushButton::clicked, this, [this] { loadRecord(); });
        m_form->addWidget(m_retry, 0, Qt::AlignLeft);
        m_testResult = providerPanel(m_card, QStringLiteral("providerTestResult"));
        m_form->addWidget(m_testResult);
        m_form->addWidget(new QLabel(tr3("Display Name *", "Nom affiché *", "Jina la kuonyesha *"), m_card));
        m_name = new QLineEdit(m_card);
        m_name->setObjectName(QStringLiteral("providerName"));
        m_form->addWidget(m_name);
        m_nameError = providerPanel(m_card, QStringLiteral("providerNameError"),
                                    [] { return QStringLiteral("color: %1; font-size: 11px;").arg(notifCss(notifInk(kNotifRed))); });
        m_form->addWidget(m_nameError);
        m_form->addWidget(new QLabel(tr3("Mailer *", "Expéditeur *", "Mtumaji *"), m_card));
        m_mailerBox = new QComboBox(m_card);
        m_mailerBox->setObjectName(QStringLiteral("providerMailer"));
        for (const QString &m : kMailers)
            m_mailerBox->addItem(mailerLabel(m), m);
        m_mailerBox->setCurrentIndex(m_mailerBox->findData(m_mailer));
        connect(m_mailerBox, &QComboBox::activated, this, [this] {
            m_mailer = m_mailerBox->currentData().toString();
            rebuildSettings({});
        });
        m_form->addWidget(m_mailerBox);
        auto *heading = new QLabel(tr3("Provider Settings", "Paramètres du fournisseur", "Mipangilio ya mtoa huduma"), m_card);
        QFont f = heading->font();
        f.setBold(true);
        heading->setFont(f);
        m_form->addWidget(heading);
        m_managed = new QLabel(tr3("Vando sends these emails for you using our own provider — no SMTP host or API key needed. Usage is billed to your Vando service wallet. Managed Email must be enabled for your organisation in the Vando portal first.",
                                   "Vando envoie ces e-mails pour vous avec son propre fournisseur — aucun hôte SMTP ni clé API. L'usage est facturé sur votre portefeuille de services Vando. L'e-mail géré doit d'abord être activé pour votre organisation dans le portail Vando.",
                                   "Vando hutuma barua pepe hizi kwa niaba yako — hakuna seva ya SMTP wala ufunguo wa API. Matumizi hutozwa kwenye pochi yako ya huduma ya Vando. Barua pepe inayosimamiwa lazima iwashwe kwanza kwenye lango la Vando."),
                               m_card);
        m_managed->setWordWrap(true);
        notifStyle(m_managed, [](const VandoPalette &) -> QString { return notifBoxCss(kNotifBlue) + QStringLiteral(" padding: 12px;"); });
        m_form->addWidget(m_managed);
        m_settingsHost = new QWidget(m_card);
        m_settings = new QVBoxLayout(m_settingsHost);
        m_settings->setContentsMargins(0, 0, 0, 0);
        m_form->addWidget(m_settingsHost);
        m_active = new QCheckBox(tr3("Active", "Actif", "Hai"), m_card);
        m_active->setObjectName(QStringLiteral("providerActive"));
        m_active->setChecked(true);
        m_default = new QCheckBox(tr3("Set as Default", "Définir par défaut", "Weka kama chaguo-msingi"), m_card);
        m_default->setObjectName(QStringLiteral("providerDefault"));
        m_form->addWidget(m_active);
        m_form->addWidget(m_default);
        m_save = new QPushButton(m_id ? tr3("Update Email Provider", "Mettre à jour le fournisseur d'e-mail", "Sasisha Mtoa huduma wa Barua pepe")
                                      : tr3("Save Email Provider", "Enregistrer le fournisseur d'e-mail", "Hifadhi Mtoa huduma wa Barua pepe"),
                                 m_card);
        m_save->setObjectName(QStringLiteral("providerSave"));
        connect(m_save, &QPushButton::clicked, this, [this] { submit(); });
        m_form->addWidget(m_save);
        if (m_id) {
            m_test = new QPushButton(tr3("Send Test Email", "Envoyer un e-mail de test", "Tuma Barua pepe ya Majaribio"), m_card);
            m_test->setObjectName(QStringLiteral("providerTest"));
            connect(m_test, &QPushButton::clicked, this, [this] { test(); });
            m_form->addWidget(m_test);
        }
        notifAddCapped(col, m_card, 600);
        col->addStretch(1);
        rebuildSettings({});
        if (m_id)
            loadRecord();
        render();
        VandoTheme::onChange(this, [this] { render(); });
    }

private:
    void rebuildSettings(const Json &prefill)
    {
        while (QLayoutItem *item = m_settings->takeAt(0)) {
            if (QWidget *w = item->widget()) {
                w->hide();
                w->deleteLater();
            }
            delete item;
        }
        m_inputs.clear();
        for (const MailerField &field : mailerFields(m_mailer)) {
            m_settings->addWidget(new QLabel(field.label.text() + (field.required ? QStringLiteral(" *") : QString()), m_settingsHost));
            auto *edit = new QLineEdit(m_settingsHost);
            edit->setObjectName(QStringLiteral("setting_") + field.key);
            if (const Json *v = json::find(prefill, field.key.toStdString()))
                edit->setText(json::textForm(*v).value_or(QString()));
            if (field.type == QLatin1String("number"))
                edit->setInputMethodHints(Qt::ImhDigitsOnly);
            m_settings->addWidget(field.type == QLatin1String("password") ? secretInput(edit, m_settingsHost) : edit);
            auto *err = new QLabel(kProvRequired.text(), m_settingsHost);
            err->setObjectName(QStringLiteral("settingError_") + field.key);
            notifErrorText(err, QStringLiteral("font-size: 11px;"));
            err->hide();
            m_settings->addWidget(err);
            m_inputs.append({field, edit, err});
        }
        m_managed->setVisible(m_mailer == QLatin1String("managed"));
    }

    QCoro::Task<> loadRecord()
    {
        QPointer<EmailProviderForm> self(this);
        m_loading = true;
        m_loaded = false;
        m_errorText.reset();
        render();
        std::optional<ApiResponse> res;
        QString failure;
        try {
            const QString path = notifPath(QStringLiteral("/notifications/email-providers"), *m_id);
            res = co_await ApiClient::instance().get(path);
        } catch (...) {
            failure = notificationFailureText(std::current_exception());
        }
        if (!self)
            co_return;
        std::optional<Json> record;
        if (res && res->isSuccess() && res->data().is_object()) {
            const Json *data = json::find(res->data(), "data");
            if (data && data->is_object())
                record = *data;
            else if (data && data->is_array() && !data->empty() && (*data)[0].is_object())
                record = (*data)[0];
        }
        m_loading = false;
        if (record) {
            m_mailer = json::text(*record, "mailer", QStringLiteral("smtp"));
            m_mailerBox->setCurrentIndex(m_mailerBox->findData(m_mailer));
            m_name->setText(json::text(*record, "custom_name"));
            m_active->setChecked(json::find(*record, "is_active") && (*record)["is_active"] == true);
            m_default->setChecked(json::find(*record, "is_default") && (*record)["is_default"] == true);
            const Json *stored = json::find(*record, "data");
            rebuildSettings(stored ? decodeStoredSettings(*stored) : Json::object());
            m_loaded = true;
        } else {
            const QString message = res ? res->message() : failure;
            m_errorText = message.isEmpty() ? QStringLiteral("Failed to load") : message;
        }
        render();
    }

    bool validate()
    {
        bool ok = true;
        const bool nameOk = !m_name->text().trimmed().isEmpty();
        m_nameError->setText(kProvRequired.text());
        m_nameError->setVisible(!nameOk);
        ok &= nameOk;
        for (const Input &in : std::as_const(m_inputs)) {
            const bool missing = in.field.required && in.edit->text().trimmed().isEmpty();
            in.error->setVisible(missing);
            ok &= !missing;
        }
        return ok;
    }

    QCoro::Task<> submit()
    {
        // An edit form whose record never loaded holds defaults, not the provider: saving them
        // would overwrite the stored settings.
        if (m_saving || (m_id && !m_loaded) || !validate())
            co_return;
        QPointer<EmailProviderForm> self(this);
        m_saving = true;
        m_errorText.reset();
        render();
        Json data = Json::object();
        for (const Input &in : std::as_const(m_inputs)) {
            const QString text = in.edit->text().trimmed();
            if (text.isEmpty())
                continue;
            bool whole = false;
            const qlonglong number = text.toLongLong(&whole);
            if (in.field.type == QLatin1String("number") && whole)
                data[in.field.key.toStdString()] = number;
            else
                data[in.field.key.toStdString()] = text;
        }
        Json body{{"custom_name", m_name->text().trimmed()},
                  {"mailer", m_mailer},
                  {"data", data},
                  {"is_active", m_active->isChecked()},
                  {"is_default", m_default->isChecked()}};
        std::optional<ApiResponse> res;
        QString failure;
        try {
            if (m_id) {
                const QString path = notifPath(QStringLiteral("/notifications/email-providers"), *m_id);
                res = co_await ApiClient::instance().put(path, std::move(body));
            } else {
                const QString path = QStringLiteral("/notifications/email-providers");
                res = co_await ApiClient::instance().post(path, std::move(body));
            }
        } catch (...) {
            failure = notificationFailureText(std::current_exception());
        }
        if (!self)
            co_return;
        m_saving = false;
        if (res && res->isSuccess()) {
            if (m_id)
                notifGo(QStringLiteral("/notifications/email-providers"));
            else
                notifBack(QStringLiteral("/notifications/email-providers"));
        } else {
            m_errorText = res ? res->message() : failure;
        }
        render();
    }

    QCoro::Task<> test()
    {
        if (m_sending || m_saving || !m_id)
            co_return;
        QPointer<EmailProviderForm> self(this);
        const std::optional<QString> to = co_await askTestRecipient(this);
        if (!self || !to)
            co_return;
        m_sending = true;
        m_testText.reset();
        render();
        const TestOutcome outcome = co_await sendTestEmail(*m_id, *to);
        if (!self)
            co_return;
        m_sending = false;
        m_testText = outcome.text;
        m_testFailed = outcome.failed;
        render();
    }

    void render()
    {
        m_spinner->setVisible(m_loading);
        m_card->setVisible(!m_loading);
        m_error->setText(m_errorText.value_or(QString()));
        m_error->setVisible(m_errorText.has_value());
        m_retry->setVisible(m_id && !m_loaded && !m_loading);
        m_testResult->setText(m_testText.value_or(QString()));
        m_testResult->setStyleSheet(m_testFailed ? redPanel() : greenPanel());
        m_testResult->setVisible(m_testText.has_value());
        m_save->setEnabled(!m_saving && (!m_id || m_loaded));
        if (m_test) {
            m_test->setEnabled(!m_sending && !m_saving && m_loaded);
            m_test->setText(m_sending ? tr3("Sending...", "Envoi...", "Inatuma...")
                                      : tr3("Send Test Email", "Envoyer un e-mail de test", "Tuma Barua pepe ya Majaribio"));
        }
    }

    struct Input {
        MailerField field;
        QLineEdit *edit;
        QLabel *error;
    };

    std::optional<QString> m_id;
    QString m_mailer = QStringLiteral("smtp");
    bool m_loading = false;
    bool m_loaded = false;
    bool m_saving = false;
    bool m_sending = false;
    bool m_testFailed = false;
    std::optional<QString> m_errorText;
    std::optional<QString> m_testText;
    QList<Input> m_inputs;
    VandoSpinner *m_spinner = nullptr;
    QWidget *m_card = nullptr;
    QVBoxLayout *m_form = nullptr;
    QLabel *m_error = nullptr;
    QPushButton *m_retry = nullptr;
    QLabel *m_testResult = nullptr;
    QLineEdit *m_name = nullptr;
    QLabel *m_nameError = nullptr;
    QComboBox *m_mailerBox = nullptr;
    QLabel *m_managed = nullptr;
    QWidget *m_settingsHost = nullptr;
    QVBoxLayout *m_settings = nullptr;
    QCheckBox *m_active = nullptr;
    QCheckBox *m_default = nullptr;
    QPushButton *m_save = nullptr;
    QPushButton *m_test = nullptr;
};

// ---------------------------------------------------------------------------------------------
// Detail

// The provider of a read answer: its "data" when that is an object, else the first element of a
// non-empty "data" list. A provider at the top level, without "data", is no provider.
std::optional<Json> providerOfAnswer(const Json &answer)
{
    const Json *data = json::find(answer, "data");
    if (data && data->is_object())
        return *data;
    if (data && data->is_array() && !data->empty() && (*data)[0].is_object())
        return (*data)[0];
    return std::nullopt;
}

class EmailProviderDetailPage : public QWidget {
public:
    EmailProviderDetailPage(QString id, QWidget *parent) : QWidget(parent), m_id(std::move(id))
    {
        setObjectName(QStringLiteral("emailProviderDetailPage"));
        auto *col = new QVBoxLayout(notifScrollBody(this));
        col->setContentsMargins(24, 16, 24, 24);
        auto *back = new QPushButton(tr3("Back", "Retour", "Rudi"), this);
        back->setObjectName(QStringLiteral("providerDetailBack"));
        notifIcon(back, QStringLiteral("arrow_back"), 18, NotifInk::onPrimary);
        connect(back, &QPushButton::clicked, this, [] { notifGo(QStringLiteral("/notifications/email-providers")); });
        m_test = new QPushButton(this);
        m_test->setObjectName(QStringLiteral("providerDetailTest"));
        connect(m_test, &QPushButton::clicked, this, [this] { test(); });
        VandoTheme::follow(m_test, [this] { testIcon(); });
        auto *edit = new QPushButton(tr3("Edit", "Modifier", "Hariri"), this);
        edit->setObjectName(QStringLiteral("providerDetailEdit"));
        notifIcon(edit, QStringLiteral("edit"), 18, NotifInk::onPrimary);
        connect(edit, &QPushButton::clicked, this, [this] {
            notifGo(notifRoute(QStringLiteral("/notifications/email-providers"), m_id, QStringLiteral("/edit")));
        });
        col->addWidget(new VandoPageHeader({.title = QStringLiteral("Email Provider"),
                                            .actions = {back, m_test, edit},
                                            .breadcrumbs = QStringList{kProvComms.text(), kProvList.text(),
                                                                       tr3("Detail", "Détail", "Maelezo")}},
                                           this));
        m_testResult = providerPanel(this, QStringLiteral("providerTestResult"),
                                     [this] { return m_testFailed ? redPanel() : greenPanel(); });
        col->addWidget(m_testResult);
        m_bodyHost = new QWidget(this);
        m_body = new QVBoxLayout(m_bodyHost);
        m_body->setContentsMargins(0, 0, 0, 0);
        col->addWidget(m_bodyHost);
        col->addStretch(1);
        render();
        load();
    }

private:
    QCoro::Task<> load()
    {
        QPointer<EmailProviderDetailPage> self(this);
        std::optional<ApiResponse> res;
        QString failure;
        try {
            const QString path = notifPath(QStringLiteral("/notifications/email-providers"), m_id);
            res = co_await ApiClient::instance().get(path);
        } catch (...) {
            failure = notificationFailureText(std::current_exception());
        }
        if (!self)
            co_return;
        m_loading = false;
        const std::optional<Json> record = res && res->isSuccess() ? providerOfAnswer(res->data()) : std::nullopt;
        if (record) {
            m_record = *record;
            const Json *stored = json::find(*record, "data");
            m_settings = stored ? decodeStoredSettings(*stored) : Json::object();
        } else {
            m_error = res ? res->message() : failure;
        }
        render();
    }

    QCoro::Task<> test()
    {
        if (m_sending)
            co_return;
        QPointer<EmailProviderDetailPage> self(this);
        const std::optional<QString> to = co_await askTestRecipient(this);
        if (!self || !to)
            co_return;
        m_sending = true;
        m_testText.reset();
        renderTest();
        const TestOutcome outcome = co_await sendTestEmail(m_id, *to);
        if (!self)
            co_return;
        m_sending = false;
        m_testText = outcome.text;
        m_testFailed = outcome.failed;
        renderTest();
    }

    void renderTest()
    {
        m_test->setEnabled(!m_sending);
        m_test->setText(m_sending ? tr3("Sending...", "Envoi...", "Inatuma...")
                                  : tr3("Send Test Email", "Envoyer un e-mail de test", "Tuma Barua pepe ya Majaribio"));
        testIcon();
        m_testResult->setText(m_testText.value_or(QString()));
        m_testResult->setStyleSheet(m_testFailed ? redPanel() : greenPanel());
        m_testResult->setVisible(m_testText.has_value());
    }

    static void clearBody(QLayout *layout)
    {
        while (QLayoutItem *item = layout->takeAt(0)) {
            if (QWidget *w = item->widget()) {
                w->hide();
                w->deleteLater();
            } else if (QLayout *inner = item->layout()) {
                clearBody(inner);
            }
            delete item;
        }
    }

    void testIcon()
    {
        m_test->setIcon(m_sending ? QIcon() : VandoIcons::icon(QStringLiteral("send"), notifInkOf(NotifInk::onPrimary), 18));
    }

    QLabel *cardLabel(const QString &text, const QString &name, QWidget *parent)
    {
        auto *l = new QLabel(text, parent);
        l->setObjectName(name);
        l->setTextFormat(Qt::PlainText);
        l->setWordWrap(true);
        return l;
    }

    void heading(QVBoxLayout *into, const QString &text, const QString &name, QWidget *parent)
    {
        auto *l = cardLabel(text, name, parent);
        QFont f = l->font();
        f.setBold(true);
        l->setFont(notifLarger(f, 1));
        into->addWidget(l);
    }

    // One label and value line; no value shows "—".
    void row(QVBoxLayout *into, const QString &label, QWidget *value, QWidget *parent)
    {
        auto *h = new QHBoxLayout;
        auto *l = new QLabel(label, parent);
        l->setFixedWidth(160);
        notifHint(l);
        h->addWidget(l, 0, Qt::AlignTop);
        h->addWidget(value, 1);
        into->addLayout(h);
    }

    QLabel *chip(const QString &text, bool positive, const QString &name, QWidget *parent)
    {
        auto *c = cardLabel(text, name, parent);
        c->setWordWrap(false);
        notifStyle(c, [positive](const VandoPalette &) -> QString {
            return notifChipCss(positive ? kNotifGreen : kNotifGrey) + QStringLiteral(" border-radius: 10px; padding: 2px 10px; font-size: 12px;");
        });
        return c;
    }

    void render()
    {
        renderTest();
        clearBody(m_body);
        if (m_loading) {
            m_body->addWidget(new VandoSpinner(32, 3, m_bodyHost), 0, Qt::AlignCenter);
            return;
        }
        if (m_error && !m_error->isEmpty()) {
            auto *e = cardLabel(*m_error, QStringLiteral("recordError"), m_bodyHost);
            notifErrorText(e);
            m_body->addWidget(e, 0, Qt::AlignCenter);
            return;
        }
        if (!m_record) {
            auto *e = cardLabel(tr3("Not found", "Introuvable", "Haipatikani"), QStringLiteral("recordNotFound"), m_bodyHost);
            m_body->addWidget(e, 0, Qt::AlignCenter);
            return;
        }
        const Json &r = *m_record;
        auto *card = new QFrame(m_bodyHost);
        card->setObjectName(QStringLiteral("recordCard"));
        notifCard(card);
        auto *v = new QVBoxLayout(card);
        heading(v, tr3("General", "Général", "Jumla"), QStringLiteral("detailGeneral"), card);
        const QString name = json::text(r, "custom_name");
        row(v, tr3("Display Name", "Nom affiché", "Jina la kuonyesha"),
            cardLabel(json::find(r, "custom_name") ? name : QStringLiteral("—"), QStringLiteral("detailName"), card), card);
        const QString mailer = json::text(r, "mailer");
        row(v, tr3("Mailer", "Envoyeur", "Mtumaji wa barua pepe"), cardLabel(mailer.toUpper(), QStringLiteral("detailMailer"), card), card);
        auto *chips = new QWidget(card);
        auto *ch = new QHBoxLayout(chips);
        ch->setContentsMargins(0, 0, 0, 0);
        const bool active = json::find(r, "is_active") && r["is_active"] == true;
        ch->addWidget(chip(active ? tr3("Active", "Actif", "Hai") : tr3("Inactive", "Inactif", "Haitumiki"), active,
                           QStringLiteral("detailActiveChip"), chips));
        if (json::find(r, "is_default") && r["is_default"] == true)
            ch->addWidget(chip(tr3("Default", "Par défaut", "Msingi"), true, QStringLiteral("detailDefaultChip"), chips));
        ch->addStretch(1);
        row(v, tr3("Status", "Statut", "Hali"), chips, card);
        if (!m_settings.empty()) {
            auto *line = new QFrame(card);
            line->setFrameShape(QFrame::HLine);
            notifStyle(line, [](const VandoPalette &p) -> QString { return QStringLiteral("color: %1;").arg(notifCss(p.border)); });
            v->addWidget(line);
            heading(v, tr3("Provider Settings", "Paramètres du fournisseur", "Mipangilio ya mtoa huduma"), QStringLiteral("detailSettingsHeading"),
                    card);
            for (const MailerField &f : mailerFields(mailer.isEmpty() ? QStringLiteral("smtp") : mailer)) {
                const Json *stored = json::find(m_settings, f.key.toStdString());
                QString shown = QStringLiteral("—");
                if (stored) {
                    shown = json::textForm(*stored).value_or(QString());
                    // Stored secrets never show, only whether one is there.
                    if (f.type == QLatin1String("password") && !shown.isEmpty())
                        shown = QStringLiteral("••••••••");
                }
                row(v, f.label.text(), cardLabel(shown, QStringLiteral("detailSetting_") + f.key, card), card);
            }
        }
        v->addWidget(new CustomFieldsDetailCard(QStringLiteral("notifications"), QStringLiteral("email-providers"), m_id, card));
        notifAddCapped(m_body, card, 720);
    }

    QString m_id;
    bool m_loading = true;
    bool m_sending = false;
    bool m_testFailed = false;
    std::optional<Json> m_record;
    Json m_settings = Json::object();
    std::optional<QString> m_error;
    std::optional<QString> m_testText;
    QPushButton *m_test = nullptr;
    QLabel *m_testResult = nullptr;
    QWidget *m_bodyHost = nullptr;
    QVBoxLayout *m_body = nullptr;
};

} // namespace

QWidget *createEmailProvidersListPage(QWidget *parent)
{
    const Tr3 trashTitle{"Email Providers Trash", "Corbeille fournisseurs e-mail", "Takataka ya Watoa Barua Pepe"};
    return new ErpListPage(
        ErpListConfig{.module = "notifications",
                      .resource = "email-providers",
                      .title = kProvList,
                      .breadcrumbs = {kProvComms, kProvList},
                      .columns = {{.label = {"Name", "Nom", "Jina"}, .key = "custom_name"},
                                  {.label = {"Mailer", "Expéditeur", "Mtumaji"}, .key = "mailer"},
                                  {.label = {"Active", "Actif", "Hai"}, .key = "is_active", .cellBuilder = notifFlagCell},
                                  {.label = {"Default", "Par défaut", "Chaguo-msingi"}, .key = "is_default", .cellBuilder = notifFlagCell}},
                      .addRoute = QStringLiteral("/notifications/email-providers/add"),
                      .recordRoute = QStringLiteral("/notifications/email-providers"),
                      .headerActions = [trashTitle](QWidget *p) { return QList<QWidget *>{notifListTrashAction(p, QStringLiteral("email_providers"), trashTitle)}; }},
        parent);
}

QWidget *createEmailProviderForm(std::optional<QString> id, QWidget *parent)
{
    return new EmailProviderForm(std::move(id), parent);
}

QWidget *createEmailProviderDetailPage(const QString &id, QWidget *parent)
{
    return new EmailProviderDetailPage(id, parent);
}

} // namespace vando::notifications
