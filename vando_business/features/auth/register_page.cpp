#include "vando_business/features/auth/register_page.h"

#include "vando_business/core/router/app_router.h"
#include "vando_business/core/services/tenant_onboarding_api.h"
#include "vando_business/features/auth/auth_layout.h"
#include "vando_business/features/auth/onboarding_kit.h"
#include "vando_business/features/auth/onboarding_rules.h"
#include "vando_business/shared/pickers/phone_field.h"
#include "vando_core/src/api/api_client.h"
#include "vando_core/src/async/page_action.h"
#include "vando_core/src/marketing/marketing_links_service.h"
#include "vando_core/src/services/app_services.h"
#include "vando_core/src/services/deployment_mode_service.h"
#include "vando_l10n/src/locale_controller.h"
#include "vando_l10n/src/tr3.h"
#include "vando_l10n/src/vando_language_picker.h"
#include "vando_ui/src/kit/vando_icons.h"
#include "vando_ui/src/kit/vando_spinner.h"
#include "vando_ui/src/theme/vando_theme.h"

#include <QCheckBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QUrl>
#include <QVBoxLayout>

namespace vando::auth {

namespace register_detail {

enum class Outcome { Saved, SaveFailed, Mfa, Refused };

struct Answer {
    Outcome outcome = Outcome::Refused;
    ApiResponse response;
};

QCoro::Task<Answer> postAndKeepSession(QString path, Json body, QString password, QString email, QString phone,
                                       bool mayAskCode)
{
    QCoro::Task<ApiResponse> call = ApiClient::instance().post(path, std::move(body), false);
    ApiResponse response = co_await std::move(call);
    Answer answer;
    answer.response = std::move(response);
    if (!answer.response.isSuccess() || !answer.response.body().is_object())
        co_return answer;
    if (mayAskCode && json::boolean(answer.response.body(), "requires_mfa").value_or(false)) {
        answer.outcome = Outcome::Mfa;
        co_return answer;
    }
    Json session = answer.response.body();
    try {
        co_await TenantOnboardingApi::saveRegistration(std::move(session), password, email, phone);
        answer.outcome = Outcome::Saved;
    } catch (...) {
        answer.outcome = Outcome::SaveFailed;
    }
    co_return answer;
}

QString messageOr(const ApiResponse &response, const QString &fallback)
{
    const QString message = response.message();
    return message.trimmed().isEmpty() ? fallback : message;
}

QString saveFailedText()
{
    return tr3("Unable to save your registration session. Please sign in again.",
               "Impossible d’enregistrer votre session d’inscription. Veuillez vous reconnecter.",
               "Imeshindikana kuhifadhi kipindi cha usajili. Tafadhali ingia tena.");
}

QCoro::Task<> openMarketingLink(bool terms)
{
    try {
        const MarketingLinks links = co_await MarketingLinksService::instance().links();
        openWebLink(terms ? links.terms : links.privacy);
    } catch (...) {
    }
}

QWidget *fieldCell(QLabel *label, QWidget *field, QLabel *message, QWidget *parent)
{
    auto *holder = new QWidget(parent);
    auto *layout = new QVBoxLayout(holder);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(4);
    layout->addWidget(label);
    layout->addWidget(field);
    if (message) {
        message->setStyleSheet(QStringLiteral("color: %1;").arg(VandoTheme::current().palette.error.name()));
        message->hide();
        layout->addWidget(message);
    }
    return holder;
}

} // namespace register_detail

using namespace register_detail;

RegisterPage::RegisterPage(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("registerPage"));
    m_action = new PageAction(this, PageAction::Mode::Exclusive);
    m_action->setShowsFailures(false);
    connect(m_action, &PageAction::busyChanged, this, [this] { render(); });
    // No answer at all: the connection sentence, with everything typed kept.
    connect(m_action, &PageAction::failed, this, [this](const QString &sentence) {
        m_error = sentence;
        render();
    });
    buildUi();
    retranslate();
    render();
    checkDeploymentMode();
}

RegisterPage::~RegisterPage() = default;

bool RegisterPage::isBusy() const
{
    return m_action->isBusy();
}

void RegisterPage::buildUi()
{
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    m_views = new QStackedWidget(this);
    outer->addWidget(m_views);

    auto *checking = new QWidget(m_views);
    auto *c = new QVBoxLayout(checking);
    auto *spinner = new VandoSpinner(36, 4, checking);
    spinner->setObjectName(QStringLiteral("register-checking"));
    c->addWidget(spinner, 0, Qt::AlignCenter);
    m_views->addWidget(checking);

    auto *ready = new QWidget(m_views);
    auto *r = new QVBoxLayout(ready);
    r->addStretch();
    auto *tick = new QLabel(ready);
    tick->setPixmap(VandoIcons::pixmap(QStringLiteral("check_circle"), 88, VandoTheme::current().palette.primary));
    tick->setAlignment(Qt::AlignCenter);
    r->addWidget(tick);
    m_readyHeading = headingLabel(ready);
    m_readyHeading->setAlignment(Qt::AlignCenter);
    r->addWidget(m_readyHeading);
    m_readyText = new QLabel(ready);
    m_readyText->setWordWrap(true);
    m_readyText->setAlignment(Qt::AlignCenter);
    r->addWidget(m_readyText);
    m_readyLogin = new QPushButton(ready);
    m_readyLogin->setObjectName(QStringLiteral("registered-account-login"));
    m_readyLogin->setIcon(VandoIcons::icon(QStringLiteral("login"), Qt::white, 20));
    m_readyLogin->setMinimumHeight(44);
    connect(m_readyLogin, &QPushButton::clicked, this, &RegisterPage::loginCompletedAccount);
    r->addWidget(m_readyLogin, 0, Qt::AlignCenter);
    r->addStretch();
    m_views->addWidget(ready);

    auto *split = new AuthPageLayout(
        AuthPageOptions{.columnWidth = 440,
                        .brand = AuthBrandContent{.icon = QStringLiteral("person_add"),
                                                  .title = {"Create an Account", "Créer un compte", "Fungua Akaunti"},
                                                  .subtitle = {"Fill in the form below to register",
                                                               "Remplissez le formulaire ci-dessous pour vous inscrire",
                                                               "Jaza fomu ifuatayo kujisajili"}}},
        m_views);
    m_views->addWidget(split);
    QVBoxLayout *col = split->column();
    QWidget *form = split->columnWidget();

    if (AppServices::isRegistered<LocaleController>()) {
        auto *row = new QHBoxLayout;
        row->addStretch();
        row->addWidget(new VandoLanguagePicker(form));
        col->addLayout(row);
    }
    col->addWidget(new AuthBrandMark(
        AuthBrandContent{.icon = QStringLiteral("bolt"), .title = {"Vando Divoruza", "Vando Divoruza", "Vando Divoruza"}}, 36,
        form));
    m_heading = headingLabel(form);
    m_subtitle = new QLabel(form);
    m_subtitle->setWordWrap(true);
    col->addWidget(m_heading);
    col->addWidget(m_subtitle);
    m_personalTitle = sectionTitle(form);
    col->addWidget(m_personalTitle);

    const QColor iconColour = VandoTheme::current().palette.textSecondary;
    const auto box = [form](const char *name) {
        auto *edit = new QLineEdit(form);
        edit->setObjectName(QString::fromLatin1(name));
        return edit;
    };
    m_firstName = box("register-first-name");
    m_lastName = box("register-last-name");
    m_firstName->setPlaceholderText(QStringLiteral("John"));
    m_lastName->setPlaceholderText(QStringLiteral("Doe"));
    m_email = box("register-email");
    m_email->addAction(VandoIcons::icon(QStringLiteral("mail"), iconColour, 20), QLineEdit::LeadingPosition);
    m_password = passwordBox(QStringLiteral("register-password"), form);
    m_confirm = passwordBox(QStringLiteral("register-confirm-password"), form);
    m_password->addAction(VandoIcons::icon(QStringLiteral("lock"), iconColour, 20), QLineEdit::LeadingPosition);
    m_confirm->addAction(VandoIcons::icon(QStringLiteral("lock"), iconColour, 20), QLineEdit::LeadingPosition);
    addEyeButton(m_password);
    addEyeButton(m_confirm);
    m_company = box("register-company");
    QLineEdit *boxes[6] = {m_firstName, m_lastName, m_email, m_password, m_confirm, m_company};
    QWidget *cells[6];
    for (int i = 0; i < 6; ++i) {
        m_labels[i] = new QLabel(form);
        m_messages[i] = new QLabel(form);
        m_messages[i]->setObjectName(boxes[i]->objectName() + QStringLiteral("-message"));
        cells[i] = fieldCell(m_labels[i], boxes[i], m_messages[i], form);
        connect(boxes[i], &QLineEdit::returnPressed, this, &RegisterPage::registerAccount);
    }
    auto *names = new QHBoxLayout;
    names->addWidget(cells[0]);
    names->addWidget(cells[1]);
    col->addLayout(names);
    col->addWidget(cells[2]);
    col->addWidget(cells[3]);
    col->addWidget(cells[4]);
    m_phone = new TextController(this);
    m_phoneLabel = new QLabel(form);
    m_phoneField = new PhoneField(PhoneFieldConfig{.controller = m_phone, .label = QString(), .required = false,
                                                   .defaultCountry = QStringLiteral("KE")},
                                  form);
    m_phoneField->setObjectName(QStringLiteral("register-phone"));
    col->addWidget(fieldCell(m_phoneLabel, m_phoneField, nullptr, form));
    m_businessTitle = sectionTitle(form);
    col->addWidget(m_businessTitle);
    col->addWidget(cells[5]);

    auto *termsRow = new QHBoxLayout;
    m_terms = new QCheckBox(form);
    m_terms->setObjectName(QStringLiteral("register-terms"));
    connect(m_terms, &QCheckBox::toggled, this, [this](bool on) { m_termsAccepted = on; });
    m_termsText = new QLabel(form);
    m_termsText->setObjectName(QStringLiteral("register-terms-text"));
    m_termsText->setWordWrap(true);
    m_termsText->setTextFormat(Qt::RichText);
    connect(m_termsText, &QLabel::linkActivated, this,
            [this](const QString &which) { openLink(which == QLatin1String("terms")); });
    termsRow->addWidget(m_terms, 0, Qt::AlignTop);
    termsRow->addWidget(m_termsText, 1);
    col->addLayout(termsRow);

    m_errorLine = new AuthErrorBox(form);
    m_errorLine->setObjectName(QStringLiteral("register-error"));
    col->addWidget(m_errorLine);

    m_existsSection = new QWidget(form);
    auto *e = new QVBoxLayout(m_existsSection);
    e->setContentsMargins(0, 0, 0, 0);
    m_otpLabel = new QLabel(m_existsSection);
    m_otp = new QLineEdit(m_existsSection);
    m_otp->setObjectName(QStringLiteral("continue-setup-otp"));
    m_otp->setInputMethodHints(Qt::ImhDigitsOnly);
    m_otpGuide = new QLabel(m_existsSection);
    e->addWidget(m_otpLabel);
    e->addWidget(m_otp);
    e->addWidget(m_otpGuide);
    m_continue = new QPushButton(m_existsSection);
    m_continue->setObjectName(QStringLiteral("continue-setup"));
    m_continue->setIcon(VandoIcons::icon(QStringLiteral("arrow_forward"), Qt::white, 20));
    m_continue->setMinimumHeight(40);
    connect(m_continue, &QPushButton::clicked, this, &RegisterPage::continueSetup);
    connect(m_otp, &QLineEdit::returnPressed, this, &RegisterPage::continueSetup);
    e->addWidget(m_continue);
    m_existingLogin = new QPushButton(m_existsSection);
    m_existingLogin->setObjectName(QStringLiteral("existing-account-login"));
    m_existingLogin->setFlat(true);
    m_existingLogin->setIcon(VandoIcons::icon(QStringLiteral("login"), VandoTheme::current().palette.primary, 20));
    connect(m_existingLogin, &QPushButton::clicked, this, [this] {
        go(QStringLiteral("/login?email=") + QString::fromUtf8(QUrl::toPercentEncoding(m_email->text().trimmed())));
    });
    e->addWidget(m_existingLogin);
    col->addWidget(m_existsSection);

    m_create = new BusyButton({"Create Account", "Créer le compte", "Fungua Akaunti"}, form);
    m_create->setObjectName(QStringLiteral("register-create-account"));
    connect(m_create, &QPushButton::clicked, this, &RegisterPage::registerAccount);
    col->addWidget(m_create);
    m_resume = new QPushButton(form);
    m_resume->setObjectName(QStringLiteral("register-continue-workspace-setup"));
    m_resume->setMinimumHeight(40);
    m_resume->setIcon(VandoIcons::icon(QStringLiteral("play_arrow"), VandoTheme::current().palette.primary, 20));
    VandoTheme::setStyleProperty(m_resume, "vandoVariant", QStringLiteral("outlined"));
    connect(m_resume, &QPushButton::clicked, this, [this] { go(QStringLiteral("/tenant-onboarding")); });
    col->addWidget(m_resume);
    m_footer = new QLabel(form);
    m_footer->setObjectName(QStringLiteral("register-footer"));
    m_footer->setAlignment(Qt::AlignCenter);
    m_footer->setTextFormat(Qt::RichText);
    connect(m_footer, &QLabel::linkActivated, this, [this] { go(QStringLiteral("/login")); });
    col->addWidget(m_footer);
    col->addStretch();
}

void RegisterPage::retranslate()
{
    m_heading->setText(tr3("Create an Account", "Créer un compte", "Fungua Akaunti"));
    m_subtitle->setText(tr3("Fill in the form below to register", "Remplissez le formulaire ci-dessous pour vous inscrire",
                            "Jaza fomu ifuatayo kujisajili"));
    m_personalTitle->setText(tr3("Personal Details", "Détails personnels", "Maelezo Binafsi"));
    m_labels[0]->setText(tr3("First Name", "Prénom", "Jina la Kwanza"));
    m_labels[1]->setText(tr3("Last Name", "Nom", "Jina la Ukoo"));
    m_labels[2]->setText(tr3("Email Address", "Adresse e-mail", "Anwani ya Barua Pepe"));
    m_email->setPlaceholderText(tr3("Enter your email", "Saisissez votre e-mail", "Weka barua pepe yako"));
    m_labels[3]->setText(tr3("Platform Tenant Portal password", "Mot de passe du Platform Tenant Portal",
                             "Nenosiri la Platform Tenant Portal"));
    m_password->setPlaceholderText(tr3("Create a password", "Créez un mot de passe", "Tengeneza nywila"));
    m_labels[4]->setText(tr3("Confirm Platform Tenant Portal password",
                             "Confirmer le mot de passe du Platform Tenant Portal",
                             "Thibitisha nenosiri la Platform Tenant Portal"));
    m_phoneLabel->setText(tr3("Phone Number", "Numéro de téléphone", "Nambari ya Simu"));
    m_businessTitle->setText(tr3("Divoruza Details", "Détails de l'entreprise", "Maelezo ya biashara"));
    m_labels[5]->setText(tr3("Divoruza Name", "Nom de l’entreprise", "Jina la biashara"));
    m_company->setPlaceholderText(tr3("Your business name", "Nom de votre entreprise", "Jina la biashara yako"));
    const QString link = QStringLiteral("<a href=\"%1\">%2</a>");
    m_termsText->setText(tr3("I agree to the ", "J’accepte les ", "Nakubali ").toHtmlEscaped()
                         + link.arg(QStringLiteral("terms"),
                                    tr3("Terms of Service", "Conditions d’utilisation", "Sheria za Matumizi").toHtmlEscaped())
                         + tr3(" and ", " et la ", " na ").toHtmlEscaped()
                         + link.arg(QStringLiteral("privacy"),
                                    tr3("Privacy Policy", "Politique de confidentialité", "Sera ya Faragha").toHtmlEscaped()));
    m_otpLabel->setText(tr3("Verification Code", "Code de vérification", "Msimbo wa Uthibitisho"));
    m_otp->setPlaceholderText(tr3("Enter 6-digit code", "Saisissez le code à 6 chiffres", "Weka msimbo wa tarakimu 6"));
    m_otpGuide->setText(tr3("Enter your verification code below.", "Saisissez votre code de vérification ci-dessous.",
                            "Weka msimbo wako wa uthibitisho hapa chini."));
    m_existingLogin->setText(tr3("Sign in", "Se connecter", "Ingia"));
    m_resume->setText(tr3("Continue workspace setup", "Continuer la configuration de l’espace",
                          "Endelea kusanidi nafasi ya kazi"));
    m_footer->setText(tr3("Already have an account? ", "Vous avez déjà un compte ? ", "Tayari una akaunti? ").toHtmlEscaped()
                      + QStringLiteral("<a href=\"login\">%1</a>").arg(tr3("Sign in", "Se connecter", "Ingia").toHtmlEscaped()));
    m_readyHeading->setText(tr3("Your workspace is ready", "Votre espace de travail est prêt", "Nafasi yako ya kazi iko tayari"));
    m_readyText->setText(tr3("Your registration is complete. Sign in to access your workspace.",
                             "Votre inscription est terminée. Connectez-vous pour accéder à votre espace de travail.",
                             "Usajili wako umekamilika. Ingia ili kufikia nafasi yako ya kazi."));
    m_readyLogin->setText(tr3("Sign in", "Se connecter", "Ingia"));
    if (m_validated)
        validate();
    render();
}

void RegisterPage::render()
{
    m_views->setCurrentIndex(m_checking ? 0 : m_workspaceReady ? 1 : 2);
    const bool busy = m_action->isBusy();
    m_errorLine->setMessage(m_error);
    m_existsSection->setVisible(m_accountExists);
    const bool askCode = m_pendingMfaToken.has_value();
    m_otpLabel->setVisible(askCode);
    m_otp->setVisible(askCode);
    m_otpGuide->setVisible(askCode);
    m_continue->setText(askCode ? tr3("Verify", "Vérifier", "Thibitisha")
                                : tr3("Continue setup", "Poursuivre l'inscription", "Endelea na usanidi"));
    m_continue->setEnabled(!busy);
    m_create->setBusy(busy);
    m_resume->setVisible(m_pendingSetup);
}

void RegisterPage::go(const QString &location)
{
    if (auto *router = AppServices::find<AppRouter>())
        router->go(location);
}

void RegisterPage::checkDeploymentMode()
{
    runCheck(QPointer<RegisterPage>(this));
}

QCoro::Task<> RegisterPage::runCheck(QPointer<RegisterPage> self)
{
    const bool hosted = co_await DeploymentModeService::refresh();
    if (!self)
        co_return;
    if (!hosted) {
        // The checking view stays until the sign-in page replaces this one.
        self->go(QStringLiteral("/login"));
        co_return;
    }
    std::optional<TenantOnboardingApi> api;
    try {
        api = co_await TenantOnboardingApi::restore();
    } catch (...) {
        api.reset();
    }
    if (!self)
        co_return;
    if (api) {
        const QString path = QStringLiteral("/tenant/workspaces");
        QCoro::Task<ApiResponse> call = api->get(path);
        const ApiResponse answer = co_await std::move(call);
        if (!self)
            co_return;
        if (answer.isSuccess() && answer.body().is_object()) {
            bool ready = false;
            for (const Json &record : json::list(answer.body(), "workspaces"))
                if (record.is_object() && !json::text(record, "erp_provisioned_at").isEmpty())
                    ready = true;
            self->m_workspaceReady = ready;
            self->m_pendingSetup = !ready;
        } else {
            self->m_pendingSetup = true;
            self->m_error = answer.message();
        }
    }
    self->m_checking = false;
    self->render();
}

bool RegisterPage::validate()
{
    m_validated = true;
    const auto check = [this](int index, bool valid) {
        m_messages[index]->setText(valid ? QString() : m_labels[index]->text());
        m_messages[index]->setVisible(!valid);
        return valid;
    };
    bool ok = true;
    ok &= check(0, !m_firstName->text().trimmed().isEmpty());
    ok &= check(1, !m_lastName->text().trimmed().isEmpty());
    ok &= check(2, isPlausibleEmail(m_email->text().trimmed()));
    const bool passwordOk = m_password->text().size() >= 8;
    ok &= passwordOk;
    m_messages[3]->setText(passwordOk ? QString() : tr3("Password", "Mot de passe", "Nywila"));
    m_messages[3]->setVisible(!passwordOk);
    const bool confirmOk = m_confirm->text() == m_password->text();
    ok &= confirmOk;
    m_messages[4]->setText(confirmOk ? QString() : tr3("Confirm Password", "Confirmer le mot de passe", "Thibitisha Nenosiri"));
    m_messages[4]->setVisible(!confirmOk);
    ok &= check(5, !m_company->text().trimmed().isEmpty());
    return ok;
}

void RegisterPage::registerAccount()
{
    if (m_action->isBusy() || m_checking || m_workspaceReady)
        return;
    if (!validate())
        return;
    if (!m_termsAccepted) {
        m_error = tr3("Please accept the terms and conditions to continue.",
                      "Veuillez accepter les conditions générales pour continuer.",
                      "Tafadhali kubali sheria na masharti ili kuendelea.");
        render();
        return;
    }
    m_error.reset();
    m_accountExists = false;
    m_pendingMfaToken.reset();
    const QString email = m_email->text().trimmed();
    const QString phone = m_phone->text().trimmed();
    const QString password = m_password->text();
    const Json body{{"name", QString(m_firstName->text().trimmed() + QLatin1Char(' ') + m_lastName->text().trimmed()).trimmed()},
                    {"company", m_company->text().trimmed()},
                    {"email", email},
                    {"password", password},
                    {"confirm_password", m_confirm->text()},
                    {"phone", phone},
                    {"company_email", email},
                    {"company_phone", phone},
                    {"country", ""},
                    {"currency", "USD"},
                    {"timezone", "Africa/Nairobi"},
                    {"field", ""},
                    {"agree_terms", true}};
    m_action->run(
        [body, password, email, phone] {
            return postAndKeepSession(QStringLiteral("/tenant/auth/register"), body, password, email, phone, false);
        },
        [this](Answer answer) {
            switch (answer.outcome) {
            case Outcome::Saved:
                go(QStringLiteral("/tenant-onboarding"));
                return;
            case Outcome::SaveFailed:
                m_error = saveFailedText();
                break;
            case Outcome::Mfa:
            case Outcome::Refused:
                m_accountExists = answer.response.body().is_object()
                    && json::text(answer.response.body(), "code") == QLatin1String("account_exists");
                m_error = messageOr(answer.response,
                                    tr3("We couldn't create your workspace. Please try again.",
                                        "Impossible de créer votre espace de travail. Veuillez réessayer.",
                                        "Hatukuweza kuunda nafasi yako ya kazi. Tafadhali jaribu tena."));
                break;
            }
            render();
        });
    render();
}

void RegisterPage::continueSetup()
{
    if (m_action->isBusy())
        return;
    const QString email = m_email->text().trimmed();
    const QString password = m_password->text();
    const QString phone = m_phone->text().trimmed();
    const std::optional<QString> pending = m_pendingMfaToken;
    m_error.reset();
    const QString path = pending ? QStringLiteral("/tenant/auth/verify-mfa") : QStringLiteral("/tenant/auth/login");
    const Json body = pending ? Json{{"pending_token", *pending}, {"otp", m_otp->text().trimmed()}}
                              : Json{{"email", email}, {"password", password}};
    m_action->run(
        [path, body, password, email, phone] { return postAndKeepSession(path, body, password, email, phone, true); },
        [this](Answer answer) {
            switch (answer.outcome) {
            case Outcome::Saved:
                go(QStringLiteral("/tenant-onboarding"));
                return;
            case Outcome::SaveFailed:
                m_error = saveFailedText();
                break;
            case Outcome::Mfa:
                m_pendingMfaToken = json::text(answer.response.body(), "pending_token");
                break;
            case Outcome::Refused:
                m_error = messageOr(answer.response, tr3("Verification failed", "Échec de la vérification",
                                                         "Uthibitisho umeshindikana"));
                break;
            }
            render();
        });
    render();
}

void RegisterPage::loginCompletedAccount()
{
    clearThenSignIn(QPointer<RegisterPage>(this));
}

QCoro::Task<> RegisterPage::clearThenSignIn(QPointer<RegisterPage> self)
{
    try {
        co_await TenantOnboardingApi::clear();
    } catch (...) {
    }
    if (self)
        self->go(QStringLiteral("/login"));
}

void RegisterPage::openLink(bool terms)
{
    openMarketingLink(terms);
}

void RegisterPage::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::LanguageChange)
        retranslate();
}

} // namespace vando::auth
