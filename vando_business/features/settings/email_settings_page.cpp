#include "vando_business/features/settings/email_settings_page.h"

#include "vando_business/features/settings/settings_kit.h"
#include "vando_ui/src/theme/vando_theme.h"
#include "vando_core/src/api/api_client.h"
#include "vando_ui/src/kit/page_header.h"
#include "vando_ui/src/kit/vando_icons.h"

#include <QCheckBox>
#include <QEvent>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace vando::settings {

namespace email_text {
const Tr3 emailTitle{"Add and configure email providers", "Ajouter et configurer fournisseurs email",
                     "Ongeza na sanidi watoa huduma za barua pepe"};
const Tr3 emailCrumb{"Email", "E-mail", "Barua pepe"};
const Tr3 viewAll{"View All Providers", "Voir tous les fournisseurs", "Ona Watoa Huduma Wote"};
const Tr3 viewList{"View list", "Voir la liste", "Ona orodha"};
const Tr3 displayName{"Display Name *", "Nom d'affichage *", "Jina la Kuonyesha *"};
const Tr3 mailer{"Mailer *", "Service d'e-mail *", "Mtumaji Barua *"};
const Tr3 providerSettings{"Provider Settings", "Paramètres du fournisseur", "Mipangilio ya Mtoa Huduma"};
const Tr3 active{"Active", "Actif", "Hai"};
const Tr3 setDefault{"Set as Default", "Définir par défaut", "Weka kama Chaguo-msingi"};
const Tr3 saveProvider{"Save Email Provider", "Enregistrer le fournisseur d'e-mail", "Hifadhi Mtoa Huduma wa Barua Pepe"};
const Tr3 required{"Required", "Obligatoire", "Inahitajika"};
const Tr3 badPort{"Enter a port from 1 to 65535", "Saisissez un port de 1 à 65535", "Weka mlango kutoka 1 hadi 65535"};
const Tr3 unreachable{"The server could not be reached. Nothing was saved; try again.",
                      "Le serveur est injoignable. Rien n'a été enregistré ; réessayez.",
                      "Seva haikuweza kufikiwa. Hakuna kilichohifadhiwa; jaribu tena."};
} // namespace email_text

namespace {

// ---- e-mail provider form --------------------------------------------------------------------

struct MailerField {
    const char *key;
    Tr3 label;
    bool required;
    const char *type; // "text", "password" or "number"
};

const QList<QPair<QString, QList<MailerField>>> &mailerKinds()
{
    static const Tr3 username{"Username", "Nom d'utilisateur", "Jina la mtumiaji"};
    static const Tr3 password{"Password", "Mot de passe", "Nenosiri"};
    static const Tr3 fromEmail{"From Email", "E-mail expéditeur", "Barua pepe ya kutuma"};
    static const Tr3 fromName{"From Name", "Nom de l'expéditeur", "Jina la mtumaji"};
    static const Tr3 apiKey{"API Key", "Clé API", "Ufunguo wa API"};
    static const Tr3 fromEmailEn{"From Email", "From Email", "From Email"};
    static const Tr3 fromNameEn{"From Name", "From Name", "From Name"};
    const auto same = [](const char *text) { return Tr3{text, text, text}; };
    static const QList<QPair<QString, QList<MailerField>>> kinds{
        {"smtp",
         {{"host", same("SMTP Host"), true, "text"},
          {"port", same("SMTP Port"), false, "number"},
          {"username", username, false, "text"},
          {"password", password, false, "password"},
          {"from_email", fromEmail, true, "text"},
          {"from_name", fromName, false, "text"},
          {"encryption", same("Encryption (tls/ssl/none)"), false, "text"}}},
        {"sendgrid", {{"api_key", apiKey, true, "password"}, {"from_email", fromEmail, true, "text"}, {"from_name", fromName, false, "text"}}},
        {"mailgun",
         {{"api_key", apiKey, true, "password"},
          {"domain", same("Domain"), true, "text"},
          {"from_email", fromEmail, true, "text"},
          {"from_name", fromName, false, "text"},
          {"region", same("Region (us/eu)"), false, "text"}}},
        {"ses",
         {{"api_key", same("Access Key ID"), true, "text"},
          {"password", same("Secret Access Key"), true, "password"},
          {"region", same("Region (e.g. us-east-1)"), true, "text"},
          {"from_email", fromEmailEn, true, "text"},
          {"from_name", fromNameEn, false, "text"}}},
        {"postmark", {{"api_key", same("Server Token"), true, "password"}, {"from_email", fromEmailEn, true, "text"}, {"from_name", fromNameEn, false, "text"}}},
    };
    return kinds;
}

const QList<MailerField> &fieldsOf(const QString &mailer)
{
    for (const auto &kind : mailerKinds())
        if (kind.first == mailer)
            return kind.second;
    return mailerKinds().first().second;
}

QString mailerLabel(const QString &key)
{
    if (key == QLatin1String("smtp"))
        return QStringLiteral("SMTP");
    if (key == QLatin1String("sendgrid"))
        return QStringLiteral("SendGrid");
    if (key == QLatin1String("mailgun"))
        return QStringLiteral("Mailgun");
    if (key == QLatin1String("ses"))
        return QStringLiteral("Amazon SES");
    return QStringLiteral("Postmark");
}

class EmailWidget : public QWidget {
public:
    explicit EmailWidget(QWidget *parent) : QWidget(parent)
    {
        setObjectName(QStringLiteral("emailSettingsPage"));
        QVBoxLayout *column = makeScrollColumn(this);
        auto *viewAll = m_texts.text(new QPushButton(VandoIcons::icon(QStringLiteral("list"), Qt::white, 18), QString(), this), email_text::viewAll);
        viewAll->setObjectName(QStringLiteral("viewAllProviders"));
        connect(viewAll, &QPushButton::clicked, this, [] { settingsGo(QStringLiteral("/notifications/email-providers")); });
        auto *pageHeader = buildVandoPageHeader(QString(), {viewAll}, QStringList{}, QString(), this);
        m_texts.custom(pageHeader, [pageHeader] {
            pageHeader->setTitle(QStringLiteral("Email Settings"));
            pageHeader->setSubtitle(email_text::emailTitle.text());
            pageHeader->setBreadcrumbs(QStringList{kit_text::settings.text(), email_text::emailCrumb.text()});
        });
        column->addWidget(pageHeader);
        m_success = new QFrame(this);
        m_success->setObjectName(QStringLiteral("successBox"));
        setThemedStyleSheet(m_success, [] {
            return QStringLiteral("QFrame#successBox{background:%1;border-radius:8px;}")
                .arg(VandoTheme::chipColors(palette::green700).fill.name(QColor::HexArgb));
        });
        auto *successLine = new QHBoxLayout(m_success);
        auto *check = new QLabel(m_success);
        VandoTheme::follow(check, [check] {
            check->setPixmap(VandoIcons::pixmap(QStringLiteral("check_circle"), 20, VandoTheme::chipColors(palette::green700).text, check->devicePixelRatioF()));
        });
        successLine->addWidget(check);
        m_successText = new QLabel(m_success);
        m_successText->setObjectName(QStringLiteral("successText"));
        successLine->addWidget(m_successText, 1);
        auto *viewList = m_texts.text(new QPushButton(m_success), email_text::viewList);
        viewList->setObjectName(QStringLiteral("viewList"));
        connect(viewList, &QPushButton::clicked, this, [] { settingsGo(QStringLiteral("/notifications/email-providers")); });
        successLine->addWidget(viewList);
        column->addWidget(m_success);
        QFrame *card = makeCard(this);
        card->setMaximumWidth(600);
        auto *form = new QVBoxLayout(card);
        form->setContentsMargins(16, 16, 16, 16);
        m_error = new StatusBox(card);
        m_error->setObjectName(QStringLiteral("errorBox"));
        form->addWidget(m_error);
        form->addWidget(m_texts.text(new QLabel(card), email_text::displayName));
        m_name = new QLineEdit(card);
        m_name->setObjectName(QStringLiteral("displayName"));
        form->addWidget(m_name);
        m_nameError = requiredLabel(card);
        form->addWidget(m_nameError);
        form->addWidget(m_texts.text(new QLabel(card), email_text::mailer));
        m_mailer = new QComboBox(card);
        m_mailer->setObjectName(QStringLiteral("mailer"));
        for (const auto &kind : mailerKinds())
            m_mailer->addItem(mailerLabel(kind.first), kind.first);
        connect(m_mailer, &QComboBox::activated, this, [this](int index) {
            m_mailerKey = m_mailer->itemData(index).toString();
            rebuildFields();
        });
        form->addWidget(m_mailer);
        auto *settingsTitle = makeHeading(card);
        m_texts.custom(settingsTitle, [settingsTitle] { settingsTitle->setText(email_text::providerSettings.text()); });
        form->addWidget(settingsTitle);
        m_fieldsBox = new QVBoxLayout;
        form->addLayout(m_fieldsBox);
        m_active = m_texts.text(new QCheckBox(card), email_text::active);
        m_active->setObjectName(QStringLiteral("providerActive"));
        m_active->setChecked(true);
        form->addWidget(m_active);
        m_default = m_texts.text(new QCheckBox(card), email_text::setDefault);
        m_default->setObjectName(QStringLiteral("providerDefault"));
        form->addWidget(m_default);
        m_save = m_texts.text(new QPushButton(card), email_text::saveProvider);
        m_save->setObjectName(QStringLiteral("saveProvider"));
        connect(m_save, &QPushButton::clicked, this, [this] { submit(); });
        form->addWidget(m_save);
        column->addWidget(card);
        column->addStretch(1);
        rebuildFields();
        render();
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
    static QLabel *requiredLabel(QWidget *parent)
    {
        auto *label = new QLabel(email_text::required.text(), parent);
        styleToneText(label, palette::red700, QStringLiteral("font-size:11px;"));
        label->hide();
        return label;
    }

    void rebuildFields()
    {
        while (QLayoutItem *item = m_fieldsBox->takeAt(0)) {
            delete item->widget();
            delete item;
        }
        m_fields.clear();
        for (const MailerField &field : fieldsOf(m_mailerKey)) {
            auto *box = new QWidget;
            auto *rows = new QVBoxLayout(box);
            rows->setContentsMargins(0, 0, 0, 0);
            rows->addWidget(new QLabel(field.label.text() + (field.required ? QStringLiteral(" *") : QString()), box));
            auto *edit = new QLineEdit(box);
            edit->setObjectName(QStringLiteral("field_") + QString::fromLatin1(field.key));
            if (QLatin1String(field.type) == QLatin1String("password"))
                edit->setEchoMode(QLineEdit::Password);
            if (QLatin1String(field.type) == QLatin1String("number"))
                edit->setInputMethodHints(Qt::ImhDigitsOnly);
            rows->addWidget(edit);
            QLabel *error = requiredLabel(box);
            rows->addWidget(error);
            m_fieldsBox->addWidget(box);
            m_fields.append({QString::fromLatin1(field.key), edit, error});
        }
    }

    void render()
    {
        m_success->setVisible(m_successMessage.has_value());
        m_successText->setText(m_successMessage.value_or(QString()));
        m_error->showMessage(m_errorMessage, true);
        m_save->setEnabled(!m_submitting);
        m_save->setText(m_submitting ? kit_text::saving.text() : email_text::saveProvider.text());
        m_mailer->setCurrentIndex(m_mailer->findData(m_mailerKey));
    }

    QCoro::Task<> submit()
    {
        if (m_submitting)
            co_return;
        bool valid = true;
        const QString name = m_name->text().trimmed();
        m_nameError->setVisible(name.isEmpty());
        valid = !name.isEmpty();
        QList<QPair<QString, QString>> typed;
        const QList<MailerField> &fields = fieldsOf(m_mailerKey);
        for (int i = 0; i < m_fields.size(); ++i) {
            const QString text = m_fields[i].edit->text();
            QString problem;
            if (fields[i].required && text.trimmed().isEmpty())
                problem = email_text::required.text();
            else if (QLatin1String(fields[i].type) == QLatin1String("number"))
                // A port outside the range no mailer accepts is refused here rather than saved.
                if (const std::optional<qint64> number = parseWholeNumber(text); number && (*number < 1 || *number > 65535))
                    problem = email_text::badPort.text();
            m_fields[i].error->setText(problem);
            m_fields[i].error->setVisible(!problem.isEmpty());
            valid = valid && problem.isEmpty();
            typed.append({m_fields[i].key, text});
        }
        if (!valid)
            co_return;
        QPointer<EmailWidget> self(this);
        m_submitting = true;
        m_successMessage.reset();
        m_errorMessage.reset();
        render();
        Json body{{"custom_name", name},
                  {"mailer", m_mailerKey},
                  {"data", EmailSettingsPage::providerData(m_mailerKey, typed)},
                  {"is_active", m_active->isChecked()},
                  {"is_default", m_default->isChecked()}};
        std::optional<ApiResponse> response;
        try {
            response = co_await ApiClient::instance().post(QStringLiteral("/notifications/email-providers"), std::move(body));
        } catch (...) {
        }
        if (!self)
            co_return;
        self->m_submitting = false;
        if (!response) {
            self->m_errorMessage = email_text::unreachable.text();
        } else if (!response->isSuccess()) {
            self->m_errorMessage = response->message();
        } else {
            self->m_name->clear();
            self->m_mailerKey = QStringLiteral("smtp");
            self->m_active->setChecked(true);
            self->m_default->setChecked(false);
            self->m_successMessage = QStringLiteral("Email provider saved successfully.");
            self->rebuildFields();
        }
        self->render();
    }

    struct FieldView {
        QString key;
        QLineEdit *edit;
        QLabel *error;
    };
    QString m_mailerKey = QStringLiteral("smtp");
    bool m_submitting = false;
    std::optional<QString> m_successMessage, m_errorMessage;
    QList<FieldView> m_fields;
    QFrame *m_success = nullptr;
    QLabel *m_successText = nullptr, *m_nameError = nullptr;
    StatusBox *m_error = nullptr;
    QLineEdit *m_name = nullptr;
    QComboBox *m_mailer = nullptr;
    QVBoxLayout *m_fieldsBox = nullptr;
    QCheckBox *m_active = nullptr, *m_default = nullptr;
    QPushButton *m_save = nullptr;

private:
    TextBinder m_texts;
};

} // namespace

QWidget *EmailSettingsPage::create(QWidget *parent)
{
    return new EmailWidget(parent);
}

QStringList EmailSettingsPage::fieldKeys(const QString &mailer)
{
    QStringList keys;
    for (const MailerField &field : fieldsOf(mailer))
        keys.append(QString::fromLatin1(field.key));
    return keys;
}

Json EmailSettingsPage::providerData(const QString &mailer, const QList<QPair<QString, QString>> &typed)
{
    Json data = Json::object();
    for (const MailerField &field : fieldsOf(mailer)) {
        for (const auto &[key, text] : typed) {
            if (key != QLatin1String(field.key) || text.trimmed().isEmpty())
                continue;
            const QString value = text.trimmed();
            const std::optional<qint64> number = parseWholeNumber(value);
            if (QLatin1String(field.type) == QLatin1String("number") && number)
                data[field.key] = *number;
            else
                data[field.key] = value;
        }
    }
    return data;
}

} // namespace vando::settings
