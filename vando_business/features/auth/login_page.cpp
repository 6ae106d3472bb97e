#include "vando_business/features/auth/login_page.h"

#include "vando_business/core/providers/auth_controller.h"
#include "vando_core/src/async/page_action.h"
#include "vando_core/src/server/server_config.h"
#include "vando_core/src/services/app_services.h"
#include "vando_core/src/services/deployment_mode_service.h"
#include "vando_l10n/src/vando_language_picker.h"
#include "vando_l10n/src/vando_localizations.h"
#include "vando_ui/src/kit/vando_icons.h"
#include "vando_ui/src/theme/vando_theme.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMessageBox>
#include <QPushButton>
#include <QUrl>
#include <QVBoxLayout>

namespace vando::auth {

namespace {

const QStringList kAdminRoles{QStringLiteral("admin"), QStringLiteral("super_admin"), QStringLiteral("hr_manager")};

AuthBrandContent loginBrand()
{
    return {
        .icon = QStringLiteral("bolt"),
        .tenantBrand = true,
        .title = {"VandoERP", "VandoERP", "VandoERP"},
        .subtitle = {"Enterprise Resource Planning", "Progiciel de gestion intégré",
                     "Mfumo wa Usimamizi wa Rasilimali za Biashara"},
        .pills = {{"HRM & Payroll", "RH et paie", "HRM na Mishahara"},
                  {"CRM & Sales", "CRM et ventes", "CRM na Mauzo"},
                  {"Accounting & Finance", "Comptabilité et finances", "Uhasibu na Fedha"},
                  {"SCM & Manufacturing", "SCM et production", "SCM na Utengenezaji"}},
    };
}

QString loginFailedText()
{
    return tr3(QStringLiteral("Login failed"), QStringLiteral("Échec de la connexion"),
               QStringLiteral("Kuingia kumeshindikana"));
}

// Runs the controller's sign-in; the page is only told the outcome.
QCoro::Task<std::optional<QString>> signIn(QPointer<AuthController> auth, QString username, QString password)
{
    if (!auth)
        co_return std::optional<QString>(loginFailedText());
    std::optional<QString> result = co_await auth->login(std::move(username), std::move(password));
    co_return result;
}

} // namespace

std::optional<QString> locationAfterSignIn(const AuthController &auth, const QString &tenantHint)
{
    if (auth.tenantSelectionRequired()) {
        if (tenantHint.isEmpty())
            return QStringLiteral("/select-tenant");
        return QStringLiteral("/select-tenant?tenant=") + QString::fromLatin1(QUrl::toPercentEncoding(tenantHint));
    }
    if (auth.mfaRequired())
        return QStringLiteral("/mfa");
    if (!auth.isLoggedIn())
        return std::nullopt;
    if (auth.employeeSelectionRequired())
        return QStringLiteral("/select-employee");
    if (!kAdminRoles.contains(auth.activeRole()) && auth.isEmployeeUser())
        return QStringLiteral("/employee/dashboard");
    return QStringLiteral("/dashboard");
}

LoginPage::LoginPage(const PageArgs &args, QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("loginPage"));
    _auth = AppServices::find<AuthController>();
    m_login = new PageAction(this, PageAction::Mode::Exclusive);
    m_login->setShowsFailures(false);
    m_mode = new PageAction(this);
    m_mode->setShowsFailures(false);
    m_change = new PageAction(this, PageAction::Mode::Exclusive);

    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    m_layout = new AuthPageLayout({.brand = loginBrand()});
    outer->addWidget(m_layout);
    AuthTexts &t = m_layout->texts();
    QVBoxLayout *col = m_layout->column();

    auto *mark = new AuthBrandMark({.icon = QStringLiteral("bolt"), .tenantBrand = true,
                                    .title = {"VandoERP", "VandoERP", "VandoERP"}});
    mark->addTrailing(new VandoLanguagePicker);
    col->addWidget(mark);
    col->addSpacing(16);

    auto *heading = headingLabel();
    t.label(heading, {"Sign in to your account", "Connectez-vous à votre compte", "Ingia kwenye akaunti yako"});
    col->addWidget(heading);
    auto *line = subtitleLabel();
    t.label(line, {"Enter your username or email and password",
                   "Saisissez votre nom d’utilisateur ou e-mail et votre mot de passe",
                   "Weka jina la mtumiaji au barua pepe na nywila"});
    col->addWidget(line);
    col->addSpacing(8);

    m_error = new AuthErrorBox;
    col->addWidget(m_error);

    auto *userLabel = fieldLabel();
    t.label(userLabel, {"Username or Email", "Nom d’utilisateur ou e-mail", "Jina la mtumiaji au barua pepe"});
    col->addWidget(userLabel);
    m_username = new QLineEdit;
    m_username->setObjectName(QStringLiteral("username"));
    addLeadingIcon(m_username, QStringLiteral("person_outline"));
    t.placeholder(m_username, {"Enter username or email", "Saisissez le nom d’utilisateur ou l’e-mail",
                               "Weka jina la mtumiaji au barua pepe"});
    col->addWidget(m_username);

    auto *passwordRow = new QHBoxLayout;
    auto *passwordLabel = fieldLabel();
    t.label(passwordLabel, {"Password", "Mot de passe", "Nywila"});
    auto *forgot = linkButton();
    forgot->setObjectName(QStringLiteral("forgotPassword"));
    t.button(forgot, {"Forgot Password?", "Mot de passe oublié ?", "Umesahau nywila?"});
    passwordRow->addWidget(passwordLabel);
    passwordRow->addStretch(1);
    passwordRow->addWidget(forgot);
    col->addLayout(passwordRow);
    m_password = new QLineEdit;
    m_password->setObjectName(QStringLiteral("password"));
    addLeadingIcon(m_password, QStringLiteral("lock_outline"));
    addPasswordToggle(m_password);
    t.placeholder(m_password, {"Enter password", "Saisissez le mot de passe", "Weka nywila"});
    col->addWidget(m_password);
    col->addSpacing(4);

    m_signIn = new BusyButton({"Sign in", "Se connecter", "Ingia"});
    m_signIn->setObjectName(QStringLiteral("signIn"));
    col->addWidget(m_signIn);

    m_createAccount = linkButton();
    m_createAccount->setObjectName(QStringLiteral("createAccount"));
    t.button(m_createAccount, {"Create an Account", "Créer un compte", "Fungua Akaunti"});
    col->addWidget(m_createAccount, 0, Qt::AlignHCenter);

    if (!AppConstants::isServerLocked()) {
        auto *divider = new QFrame;
        divider->setFrameShape(QFrame::HLine);
        divider->setStyleSheet(QStringLiteral("color: %1;").arg(VandoTheme::current().palette.border.name()));
        col->addSpacing(8);
        col->addWidget(divider);
        auto *footer = new QWidget;
        footer->setObjectName(QStringLiteral("serverFooter"));
        auto *row = new QHBoxLayout(footer);
        row->setContentsMargins(0, 0, 0, 0);
        auto *icon = new QLabel;
        icon->setPixmap(VandoIcons::pixmap(QStringLiteral("dns"), 20, VandoTheme::current().palette.textSecondary));
        auto *texts = new QVBoxLayout;
        texts->setSpacing(0);
        auto *caption = subtitleLabel();
        caption->setStyleSheet(caption->styleSheet() + QStringLiteral("font-size: 11px;"));
        t.label(caption, {"Connected to", "Connecté à", "Umeunganishwa na"});
        m_serverLabel = new QLabel;
        m_serverLabel->setObjectName(QStringLiteral("serverLabel"));
        m_serverLabel->setStyleSheet(QStringLiteral("font-size: 13px; font-weight: 500;"));
        m_serverLabel->setMinimumWidth(40);
        m_serverLabel->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
        const QString label = AppConstants::serverLabel();
        m_serverLabel->setToolTip(label);
        m_serverLabel->setText(m_serverLabel->fontMetrics().elidedText(label, Qt::ElideRight, 300));
        texts->addWidget(caption);
        texts->addWidget(m_serverLabel);
        auto *change = linkButton();
        change->setObjectName(QStringLiteral("changeServer"));
        t.button(change, {"Change", "Changer", "Badilisha"});
        row->addWidget(icon);
        row->addLayout(texts, 1);
        row->addWidget(change);
        col->addWidget(footer);
        connect(change, &QPushButton::clicked, this, &LoginPage::_changeServer);
    }

    connect(forgot, &QPushButton::clicked, this, [] { goTo(QStringLiteral("/reset-password")); });
    connect(m_createAccount, &QPushButton::clicked, this, [] { goTo(QStringLiteral("/register")); });
    connect(m_username, &QLineEdit::returnPressed, m_password, [this] { m_password->setFocus(); });
    connect(m_password, &QLineEdit::returnPressed, this, &LoginPage::_submit);
    connect(m_signIn, &QPushButton::clicked, this, &LoginPage::_submit);
    connect(m_login, &PageAction::busyChanged, this, &LoginPage::render);
    connect(m_login, &PageAction::failed, this, [this](const QString &sentence) { m_error->setMessage(sentence); });
    if (_auth)
        connect(_auth, &VandoAuthController::changed, this, &LoginPage::render);

    takeQuery(args);
    _loadDeploymentMode();
    render();
}

bool LoginPage::isSubmitting() const { return m_login->isBusy(); }

void LoginPage::setRouteArgs(const PageArgs &args) { takeQuery(args); }

void LoginPage::takeQuery(const PageArgs &args)
{
    if (!m_username->text().isEmpty() || !m_tenantHint.isEmpty())
        return;
    const QString email = args.textOr(QStringLiteral("email")).trimmed();
    const QString tenant = args.textOr(QStringLiteral("tenant")).trimmed();
    if (!email.isEmpty())
        m_username->setText(email);
    if (!tenant.isEmpty())
        m_tenantHint = tenant;
}

void LoginPage::render()
{
    m_signIn->setBusy(m_login->isBusy() || (_auth && _auth->isBusy()));
    const bool hosted = m_hosted.value_or(AppConstants::isSaasDeployment());
    m_createAccount->setVisible(hosted);
}

void LoginPage::_loadDeploymentMode()
{
    QPointer<LoginPage> self(this);
    m_mode->run([] { return DeploymentModeService::refresh(); },
                [self](bool saas) {
                    if (!self)
                        return;
                    self->m_hosted = saas;
                    self->render();
                });
}

void LoginPage::_submit()
{
    // One attempt at a time: Enter pressed again, or a double click, must not sign in twice.
    if (m_login->isBusy() || (_auth && _auth->isBusy()))
        return;
    m_error->clear();
    const QString username = m_username->text().trimmed();
    const QString password = m_password->text(); // as typed: blanks may be part of a password
    if (username.isEmpty() || password.isEmpty()) {
        m_error->setMessage(tr3(QStringLiteral("Please enter your username and password."),
                                QStringLiteral("Veuillez saisir votre nom d’utilisateur et votre mot de passe."),
                                QStringLiteral("Tafadhali weka jina la mtumiaji na nywila.")));
        return;
    }
    QPointer<LoginPage> self(this);
    QPointer<AuthController> auth = _auth;
    m_login->run([auth, username, password] { return signIn(auth, username, password); },
                 [self](std::optional<QString> result) {
                     if (!self)
                         return;
                     if (self->_auth) {
                         if (const std::optional<QString> next = locationAfterSignIn(*self->_auth, self->m_tenantHint)) {
                             goTo(*next);
                             return;
                         }
                     }
                     self->m_error->setMessage(self->_withRetryTime(result.value_or(loginFailedText())));
                 });
}

QString LoginPage::formatLockout(const QDateTime &lockedUntil, const QDateTime &now)
{
    const QDateTime local = lockedUntil.toLocalTime();
    const QString time = local.toString(QStringLiteral("HH:mm"));
    if (local.date() == now.toLocalTime().date())
        return time;
    QLocale locale;
    QString datePattern = QStringLiteral("MMM d, yyyy");
    switch (VandoLocalizations::current().language()) {
    case VandoLocalizations::Language::French:
        locale = QLocale(QLocale::French);
        datePattern = QStringLiteral("d MMM yyyy");
        break;
    case VandoLocalizations::Language::Swahili:
        locale = QLocale(QLocale::Swahili);
        datePattern = QStringLiteral("d MMM yyyy");
        break;
    case VandoLocalizations::Language::English:
        locale = QLocale(QLocale::English);
        break;
    }
    return locale.toString(local.date(), datePattern) + QLatin1Char(' ') + time;
}

QString LoginPage::_withRetryTime(const QString &text) const
{
    if (!_auth || !_auth->lockedUntil())
        return text;
    const QString when = formatLockout(*_auth->lockedUntil(), QDateTime::currentDateTime());
    return text + QLatin1Char('\n')
           + tr3(QStringLiteral("You can try again at %1."), QStringLiteral("Vous pourrez réessayer à %1."),
                 QStringLiteral("Unaweza kujaribu tena saa %1."))
                 .arg(when);
}

void LoginPage::_changeServer()
{
    if (m_changeDialog)
        return;
    auto *dialog = new QMessageBox(this);
    m_changeDialog = dialog;
    dialog->setObjectName(QStringLiteral("changeServerDialog"));
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setWindowTitle(tr3(QStringLiteral("Change server?"), QStringLiteral("Changer de serveur ?"),
                               QStringLiteral("Badilisha seva?")));
    dialog->setText(dialog->windowTitle());
    dialog->setInformativeText(
        tr3(QStringLiteral("You are currently connected to:"), QStringLiteral("Vous êtes actuellement connecté à :"),
            QStringLiteral("Kwa sasa umeunganishwa na:"))
        + QStringLiteral("\n\n") + AppConstants::serverLabel() + QStringLiteral("\n\n")
        + tr3(QStringLiteral("You will be asked to enter a new server URL and will need to sign in again."),
              QStringLiteral("Vous devrez saisir une nouvelle URL de serveur et vous reconnecter."),
              QStringLiteral("Utaombwa kuweka URL mpya ya seva na utahitaji kuingia tena.")));
    auto *cancel = dialog->addButton(tr3(QStringLiteral("Cancel"), QStringLiteral("Annuler"), QStringLiteral("Ghairi")),
                                     QMessageBox::RejectRole);
    cancel->setObjectName(QStringLiteral("cancelChangeServer"));
    VandoTheme::setStyleProperty(cancel, "vandoVariant", QStringLiteral("text"));
    auto *confirm = dialog->addButton(tr3(QStringLiteral("Change server"), QStringLiteral("Changer de serveur"),
                                          QStringLiteral("Badilisha seva")),
                                      QMessageBox::AcceptRole);
    confirm->setObjectName(QStringLiteral("confirmChangeServer"));
    QPointer<LoginPage> self(this);
    connect(dialog, &QMessageBox::buttonClicked, this, [self, confirm](QAbstractButton *clicked) {
        if (!self || clicked != confirm)
            return;
        self->m_change->run([] { return AppConstants::clearServerUrl(); },
                            [self] {
                                if (self)
                                    goTo(QStringLiteral("/connect"));
                            });
    });
    dialog->open();
}

} // namespace vando::auth
