#include "vando_business/features/settings/security_settings_page.h"

#include "vando_business/features/settings/settings_kit.h"
#include "vando_core/src/api/api_client.h"
#include "vando_ui/src/kit/page_header.h"
#include "vando_ui/src/kit/vando_icons.h"
#include "vando_ui/src/kit/vando_spinner.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QHash>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QSignalBlocker>
#include <QToolButton>
#include <QVBoxLayout>

namespace vando::settings {

namespace security_text {
const Tr3 title{"Security", "Sécurité", "Usalama"};
const Tr3 subtitle{"Password policies, two-factor authentication, and session management",
                   "Politiques mot de passe, 2FA, sessions",
                   "Sera za nywila, uthibitishaji wa hatua mbili, na usimamizi wa vipindi"};
const Tr3 method{"2FA Method", "Méthode 2FA", "Njia ya 2FA"};
const Tr3 wholeNumber{"%1 must be a whole number.", "%1 doit être un nombre entier.", "%1 lazima iwe nambari kamili."};
const Tr3 atLeast{"%1 must be at least %2.", "%1 doit être au moins %2.", "%1 lazima iwe angalau %2."};
const Tr3 between{"%1 must be between %2 and %3.", "%1 doit être compris entre %2 et %3.", "%1 lazima iwe kati ya %2 na %3."};
} // namespace security_text

namespace {

enum class PolicyKind { Integer, Boolean, Text };

struct PolicyMember {
    const char *key;
    PolicyKind kind;
    Json fallback;
    Tr3 label;
    qint64 minimum = 1;
    qint64 maximum = 0; // 0: no upper limit
};

const QList<PolicyMember> &policyMembers()
{
    static const QList<PolicyMember> members{
        {"min_password_length", PolicyKind::Integer, 8, {"Minimum Password Length", "Minimum Password Length", "Minimum Password Length"}},
        {"require_uppercase", PolicyKind::Boolean, true, {"Require Uppercase Letter", "Exiger une majuscule", "Hitaji Herufi Kubwa"}},
        {"require_numbers", PolicyKind::Boolean, true, {"Require Numbers", "Exiger des chiffres", "Hitaji Nambari"}},
        {"require_special", PolicyKind::Boolean, false,
         {"Require Special Characters", "Exiger des caractères spéciaux", "Hitaji Wahusika Maalum"}},
        {"two_factor_enabled", PolicyKind::Boolean, false,
         {"Enable 2FA for all users", "Activer la 2FA pour tous les utilisateurs", "Wezesha 2FA kwa watumiaji wote"}},
        {"two_factor_method", PolicyKind::Text, "email", {"2FA Method", "Méthode 2FA", "Njia ya 2FA"}},
        {"session_timeout_minutes", PolicyKind::Integer, 480,
         {"Session Timeout (minutes)", "Session Timeout (minutes)", "Session Timeout (minutes)"}},
        {"max_login_attempts", PolicyKind::Integer, 5,
         {"Max Login Attempts Before Lockout", "Max Login Attempts Before Lockout", "Max Login Attempts Before Lockout"}},
        {"lockout_duration_minutes", PolicyKind::Integer, 10,
         {"Lockout Duration (minutes, max 1440)", "Lockout Duration (minutes, max 1440)", "Lockout Duration (minutes, max 1440)"},
         1, 1440},
        {"enforce_password_expiry", PolicyKind::Boolean, false,
         {"Enforce Password Expiry", "Imposer l'expiration du mot de passe", "Tekeleza Kuisha kwa Nenosiri"}},
        {"password_expiry_days", PolicyKind::Integer, 90, {"Password Expiry (days)", "Password Expiry (days)", "Password Expiry (days)"}},
        {"access_token_expiry_minutes", PolicyKind::Integer, 30,
         {"Access Token Expiry (minutes)", "Access Token Expiry (minutes)", "Access Token Expiry (minutes)"}},
        {"refresh_token_expiry_days", PolicyKind::Integer, 7,
         {"Refresh Token Expiry (days)", "Refresh Token Expiry (days)", "Refresh Token Expiry (days)"}},
    };
    return members;
}

const PolicyMember *memberOf(const QString &key)
{
    for (const PolicyMember &member : policyMembers())
        if (key == QLatin1String(member.key))
            return &member;
    return nullptr;
}

class SecurityPage : public QWidget {
public:
    explicit SecurityPage(QWidget *parent) : QWidget(parent), m_policy(SecuritySettingsPage::defaults())
    {
        setObjectName(QStringLiteral("securitySettingsPage"));
        QVBoxLayout *column = makeScrollColumn(this);
        m_refresh = makeRefreshButton(this);
        m_texts.tooltip(m_refresh, kit_text::refresh);
        connect(m_refresh, &QToolButton::clicked, this, [this] { load(); });
        m_header = buildVandoPageHeader(QString(), {m_refresh}, QStringList{}, QString(), this);
        m_texts.custom(m_header, [this] {
            m_header->setTitle(security_text::title.text());
            m_header->setSubtitle(security_text::subtitle.text());
            m_header->setBreadcrumbs(QStringList{kit_text::settings.text(), security_text::title.text()});
        });
        column->addWidget(m_header);
        m_spinner = new VandoSpinner(36, 4, this);
        column->addWidget(m_spinner, 0, Qt::AlignHCenter);
        m_banner = new StatusBox(this);
        m_banner->setObjectName(QStringLiteral("messageBanner"));
        column->addWidget(m_banner);
        m_body = new QWidget(this);
        auto *cards = new QVBoxLayout(m_body);
        cards->setContentsMargins(0, 0, 0, 0);
        cards->setSpacing(16);

        QVBoxLayout *password = addCard(cards, "Password Policy");
        addNumber(password, "min_password_length");
        addSwitch(password, "require_uppercase");
        addSwitch(password, "require_numbers");
        addSwitch(password, "require_special");
        addSwitch(password, "enforce_password_expiry");
        m_expiryBox = addNumber(password, "password_expiry_days");

        QVBoxLayout *twoFactor = addCard(cards, "Two-Factor Authentication");
        addSwitch(twoFactor, "two_factor_enabled");
        m_methodBox = new QWidget(m_body);
        auto *methodRows = new QVBoxLayout(m_methodBox);
        methodRows->setContentsMargins(0, 0, 0, 0);
        auto *caption = makeHeading(m_methodBox, 9);
        m_texts.label(caption, security_text::method);
        methodRows->addWidget(caption);
        m_method = new QComboBox(m_methodBox);
        m_method->setObjectName(QStringLiteral("two_factor_method"));
        methodRows->addWidget(m_method);
        twoFactor->addWidget(m_methodBox);
        m_texts.custom(m_method, [this] {
            const QSignalBlocker block(m_method);
            m_method->clear();
            m_method->addItem(tr3("Email OTP", "OTP par e-mail", "OTP ya Barua Pepe"), QStringLiteral("email"));
            m_method->addItem(tr3("Authenticator App (TOTP)", "Application d'authentification (TOTP)",
                                  "Programu ya Uthibitishaji (TOTP)"),
                              QStringLiteral("totp"));
            m_method->addItem(tr3("SMS OTP", "OTP par SMS", "OTP ya SMS"), QStringLiteral("sms"));
            m_method->setCurrentIndex(m_method->findData(json::text(m_policy, "two_factor_method")));
        });
        connect(m_method, &QComboBox::activated, this, [this](int index) {
            m_policy["two_factor_method"] = m_method->itemData(index).toString();
            render();
        });

        QVBoxLayout *session = addCard(cards, "Session Management");
        for (const char *key : {"session_timeout_minutes", "max_login_attempts", "lockout_duration_minutes",
                                "access_token_expiry_minutes", "refresh_token_expiry_days"})
            addNumber(session, key);

        m_save = new QPushButton(m_body);
        m_save->setObjectName(QStringLiteral("saveButton"));
        m_save->setIcon(VandoIcons::icon(QStringLiteral("save"), Qt::white, 18));
        m_save->setStyleSheet(QStringLiteral("QPushButton{background:#1565C0;color:white;padding:8px;border-radius:6px;}"
                                             "QPushButton:disabled{background:#90A4AE;}"));
        connect(m_save, &QPushButton::clicked, this, [this] { save(); });
        cards->addWidget(m_save);
        column->addWidget(m_body);
        column->addStretch(1);
        render();
        load();
    }

protected:
    void changeEvent(QEvent *event) override
    {
        QWidget::changeEvent(event);
        if (event->type() == QEvent::LanguageChange) {
            m_texts.apply();
            render();
        }
    }

private:
    QVBoxLayout *addCard(QVBoxLayout *cards, const char *title)
    {
        QFrame *card = makeCard(m_body);
        auto *rows = new QVBoxLayout(card);
        rows->setContentsMargins(16, 16, 16, 16);
        QLabel *heading = makeHeading(card);
        heading->setText(QString::fromLatin1(title));
        rows->addWidget(heading);
        cards->addWidget(card);
        return rows;
    }

    QWidget *addNumber(QVBoxLayout *rows, const char *key)
    {
        const PolicyMember *member = memberOf(QString::fromLatin1(key));
        auto *box = new QWidget(m_body);
        auto *lines = new QVBoxLayout(box);
        lines->setContentsMargins(0, 4, 0, 4);
        QLabel *label = makeHeading(box, 9);
        m_texts.label(label, member->label);
        lines->addWidget(label);
        auto *edit = new QLineEdit(box);
        edit->setObjectName(QString::fromLatin1(key));
        edit->setMaximumWidth(200);
        edit->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
        lines->addWidget(edit);
        rows->addWidget(box);
        m_numbers.insert(QString::fromLatin1(key), edit);
        connect(edit, &QLineEdit::textEdited, this, [this, key](const QString &text) {
            if (const std::optional<qint64> value = parseWholeNumber(text))
                m_policy[key] = *value;
        });
        return box;
    }

    void addSwitch(QVBoxLayout *rows, const char *key)
    {
        const PolicyMember *member = memberOf(QString::fromLatin1(key));
        auto *check = new QCheckBox(m_body);
        check->setObjectName(QString::fromLatin1(key));
        m_texts.button(check, member->label);
        rows->addWidget(check);
        m_switches.insert(QString::fromLatin1(key), check);
        connect(check, &QCheckBox::toggled, this, [this, key](bool on) {
            m_policy[key] = on;
            render();
        });
    }

    void render(bool resetNumbers = false)
    {
        m_refresh->setEnabled(!m_loading);
        m_spinner->setVisible(m_loading);
        m_body->setVisible(!m_loading);
        m_banner->showMessage(m_message, m_messageIsError);
        for (auto it = m_switches.cbegin(); it != m_switches.cend(); ++it) {
            const QSignalBlocker block(it.value());
            it.value()->setChecked(json::boolean(m_policy, it.key().toStdString()).value_or(false));
        }
        for (auto it = m_numbers.cbegin(); it != m_numbers.cend(); ++it) {
            const QString shown = QString::number(json::integer(m_policy, it.key().toStdString()).value_or(0));
            // What the user is typing stays as typed; a load puts the policy's values back.
            if (resetNumbers || (it.value()->text().isEmpty() && !it.value()->isModified()))
                it.value()->setText(shown);
        }
        m_expiryBox->setVisible(json::boolean(m_policy, "enforce_password_expiry").value_or(false));
        m_methodBox->setVisible(json::boolean(m_policy, "two_factor_enabled").value_or(false));
        {
            const QSignalBlocker block(m_method);
            m_method->setCurrentIndex(m_method->findData(json::text(m_policy, "two_factor_method")));
        }
        m_save->setText(m_saving ? kit_text::saving.text() : QStringLiteral("Save Security Settings"));
        m_save->setEnabled(!m_saving && !m_loadFailed);
    }

    QCoro::Task<> load()
    {
        QPointer<SecurityPage> self(this);
        std::optional<ApiResponse> response = co_await settingsGet(QStringLiteral("/settings/security"));
        if (!self)
            co_return;
        self->applyLoad(response);
    }

    void applyLoad(const std::optional<ApiResponse> &response)
    {
        m_loading = false;
        bool complete = false;
        if (response && response->isSuccess()) {
            const Json &payload = response->body();
            complete = SecuritySettingsPage::readPolicy(payload.is_object() ? payload : json::emptyObject(), m_policy);
        }
        // Without the whole policy the page must not write what it holds over the real one.
        m_loadFailed = !complete;
        if (m_loadFailed) {
            m_message = QStringLiteral("Failed to load settings. ") + kit_text::loadFailedNoSave.text();
            m_messageIsError = true;
        } else if (m_messageIsError && m_message && m_message->startsWith(QLatin1String("Failed to load settings"))) {
            m_message.reset();
        }
        render(true);
    }

    QCoro::Task<> save()
    {
        if (m_saving || m_loadFailed)
            co_return;
        for (auto it = m_numbers.cbegin(); it != m_numbers.cend(); ++it) {
            const QString &key = it.key();
            if (key == QLatin1String("password_expiry_days") && !json::boolean(m_policy, "enforce_password_expiry").value_or(false)
                && !parseWholeNumber(it.value()->text()))
                continue;
            if (const std::optional<QString> problem = SecuritySettingsPage::numberProblem(key, it.value()->text())) {
                m_message = *problem;
                m_messageIsError = true;
                render();
                it.value()->setFocus();
                co_return;
            }
        }
        QPointer<SecurityPage> self(this);
        m_saving = true;
        m_message.reset();
        render();
        Json body = Json::object();
        for (const PolicyMember &member : policyMembers())
            body[member.key] = m_policy[member.key];
        bool ok = false;
        try {
            const ApiResponse response = co_await ApiClient::instance().put(QStringLiteral("/settings/security"), std::move(body));
            ok = response.isSuccess();
        } catch (...) {
        }
        if (!self)
            co_return;
        self->m_saving = false;
        self->m_message = ok ? QStringLiteral("Security settings saved") : QStringLiteral("Failed to save");
        self->m_messageIsError = !ok;
        self->render();
    }

    TextBinder m_texts;
    Json m_policy;
    bool m_loading = true;
    bool m_saving = false;
    bool m_loadFailed = false;
    std::optional<QString> m_message;
    bool m_messageIsError = false;
    VandoPageHeader *m_header = nullptr;
    QToolButton *m_refresh = nullptr;
    VandoSpinner *m_spinner = nullptr;
    StatusBox *m_banner = nullptr;
    QWidget *m_body = nullptr;
    QWidget *m_expiryBox = nullptr;
    QWidget *m_methodBox = nullptr;
    QComboBox *m_method = nullptr;
    QPushButton *m_save = nullptr;
    QHash<QString, QLineEdit *> m_numbers;
    QHash<QString, QCheckBox *> m_switches;
};

} // namespace

QWidget *SecuritySettingsPage::create(QWidget *parent)
{
    return new SecurityPage(parent);
}

Json SecuritySettingsPage::defaults()
{
    Json policy = Json::object();
    for (const PolicyMember &member : policyMembers())
        policy[member.key] = member.fallback;
    return policy;
}

bool SecuritySettingsPage::readPolicy(const Json &payload, Json &into)
{
    for (const PolicyMember &member : policyMembers()) {
        const Json *value = json::find(payload, member.key);
        if (!value || value->is_null()) {
            into[member.key] = member.fallback;
            continue;
        }
        const bool fits = (member.kind == PolicyKind::Integer && value->is_number_integer())
                          || (member.kind == PolicyKind::Boolean && value->is_boolean())
                          || (member.kind == PolicyKind::Text && value->is_string());
        if (!fits)
            return false;
        into[member.key] = *value;
    }
    return true;
}

std::optional<QString> SecuritySettingsPage::numberProblem(const QString &key, const QString &typed)
{
    const PolicyMember *member = memberOf(key);
    if (!member)
        return std::nullopt;
    const QString label = member->label.text();
    const std::optional<qint64> value = parseWholeNumber(typed);
    if (!value)
        return security_text::wholeNumber.text().arg(label);
    if (member->maximum > 0 && (*value < member->minimum || *value > member->maximum))
        return security_text::between.text().arg(label).arg(member->minimum).arg(member->maximum);
    if (*value < member->minimum)
        return security_text::atLeast.text().arg(label).arg(member->minimum);
    return std::nullopt;
}

} // namespace vando::settings
