#include "vando_business/features/auth/password_reset_confirm_page.h"

#include "vando_core/src/api/api_client.h"
#include "vando_core/src/async/page_action.h"
#include "vando_core/src/json/json.h"
#include "vando_core/src/server/server_config.h"
#include "vando_ui/src/kit/vando_icons.h"
#include "vando_ui/src/theme/vando_theme.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QTimer>
#include <QUrl>
#include <QVBoxLayout>

namespace vando::auth {

namespace {

QCoro::Task<ApiResponse> sendNewPassword(bool isSetup, QString token, QString password)
{
    Json body = Json::object();
    body["token"] = token.toStdString();
    body["password"] = password.toStdString();
    const QString path = isSetup ? QStringLiteral("/auth/password/setup") : QStringLiteral("/auth/password/reset");
    ApiResponse response = co_await ApiClient::instance().post(path, std::move(body), false);
    co_return response;
}

} // namespace

QString PasswordResetConfirmPage::passwordError(const QString &password)
{
    const QString trimmed = password.trimmed();
    if (trimmed.isEmpty())
        return tr3(QStringLiteral("Password is required"), QStringLiteral("Le mot de passe est obligatoire"),
                   QStringLiteral("Nywila inahitajika"));
    if (trimmed.size() < 8)
        return tr3(QStringLiteral("Password must be at least 8 characters"),
                   QStringLiteral("Le mot de passe doit comporter au moins 8 caractères"),
                   QStringLiteral("Nywila lazima iwe angalau herufi 8"));
    return {};
}

QString PasswordResetConfirmPage::confirmationError(const QString &password, const QString &confirmation)
{
    if (confirmation.trimmed().isEmpty())
        return tr3(QStringLiteral("Please confirm your password"), QStringLiteral("Veuillez confirmer votre mot de passe"),
                   QStringLiteral("Tafadhali thibitisha nywila yako"));
    // The password goes out as typed, so the confirmation must repeat it exactly.
    if (confirmation != password)
        return tr3(QStringLiteral("Passwords do not match"), QStringLiteral("Les mots de passe ne correspondent pas"),
                   QStringLiteral("Manenosiri hayalingani"));
    return {};
}

QString PasswordResetConfirmPage::loginLocation(const QString &tenant, const QString &email)
{
    QStringList pairs;
    const auto enc = [](const QString &v) { return QString::fromLatin1(QUrl::toPercentEncoding(v)); };
    if (!tenant.isEmpty())
        pairs << QStringLiteral("tenant=") + enc(tenant);
    if (!email.isEmpty())
        pairs << QStringLiteral("email=") + enc(email);
    if (pairs.isEmpty())
        return QStringLiteral("/login");
    return QStringLiteral("/login?") + pairs.join(QLatin1Char('&'));
}

PasswordResetConfirmPage::PasswordResetConfirmPage(QString token, bool isSetup, QString tenant, QWidget *parent)
    : QWidget(parent), m_token(std::move(token)), m_isSetup(isSetup), m_tenant(std::move(tenant))
{
    setObjectName(QStringLiteral("passwordResetConfirmPage"));
    m_action = new PageAction(this, PageAction::Mode::Exclusive);
    m_action->setShowsFailures(false);

    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    m_layout = new AuthPageLayout({.brand = AuthBrandContent{
                                       .icon = QStringLiteral("lock_open"),
                                       .title = {"Set New Password", "Définir un nouveau mot de passe", "Weka Nenosiri Jipya"},
                                       .subtitle = {"Choose a strong password\nto secure your account.",
                                                    "Choisissez un mot de passe fort\npour sécuriser votre compte.",
                                                    "Chagua nywila imara\nkulinda akaunti yako."},
                                   }});
    outer->addWidget(m_layout);
    AuthTexts &t = m_layout->texts();
    const VandoPalette &p = VandoTheme::current().palette;
    m_views = new QStackedWidget;
    m_layout->column()->addWidget(m_views);

    auto *form = new QWidget;
    auto *col = new QVBoxLayout(form);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(12);
    col->addWidget(new AuthBrandMark({.title = {"VandoERP", "VandoERP", "VandoERP"}}, 28));
    col->addSpacing(12);
    col->addWidget(iconTile(QStringLiteral("lock_open"), p.primary));
    auto *heading = headingLabel();
    t.label(heading, {"Set New Password", "Définir un nouveau mot de passe", "Weka Nenosiri Jipya"});
    col->addWidget(heading);
    auto *line = subtitleLabel();
    t.label(line, {"Enter and confirm your new password below.",
                   "Saisissez et confirmez votre nouveau mot de passe ci-dessous.",
                   "Weka na uthibitishe nywila yako mpya hapa chini."});
    col->addWidget(line);
    m_error = new AuthErrorBox;
    col->addWidget(m_error);

    auto *pwLabel = fieldLabel();
    t.label(pwLabel, {"New Password", "Nouveau mot de passe", "Nenosiri Jipya"});
    col->addWidget(pwLabel);
    m_password = new QLineEdit;
    m_password->setObjectName(QStringLiteral("newPassword"));
    addLeadingIcon(m_password, QStringLiteral("lock_outline"));
    addPasswordToggle(m_password);
    t.placeholder(m_password, {"At least 8 characters", "Au moins 8 caractères", "Angalau herufi 8"});
    col->addWidget(m_password);
    m_passwordMessage = fieldMessage();
    m_passwordMessage->setObjectName(QStringLiteral("newPasswordMessage"));
    col->addWidget(m_passwordMessage);

    auto *confirmLabel = fieldLabel();
    t.label(confirmLabel, {"Confirm Password", "Confirmer le mot de passe", "Thibitisha Nenosiri"});
    col->addWidget(confirmLabel);
    m_confirm = new QLineEdit;
    m_confirm->setObjectName(QStringLiteral("confirmPassword"));
    addLeadingIcon(m_confirm, QStringLiteral("lock_outline"));
    addPasswordToggle(m_confirm);
    t.placeholder(m_confirm, {"Repeat your password", "Répétez votre mot de passe", "Rudia nywila yako"});
    col->addWidget(m_confirm);
    m_confirmMessage = fieldMessage();
    m_confirmMessage->setObjectName(QStringLiteral("confirmPasswordMessage"));
    col->addWidget(m_confirmMessage);

    m_submit = new BusyButton(m_isSetup ? Tr3{"Set Password", "Définir le mot de passe", "Weka Nenosiri"}
                                        : Tr3{"Reset Password", "Réinitialiser le mot de passe", "Weka Upya Nenosiri"});
    m_submit->setObjectName(QStringLiteral("submitPassword"));
    col->addWidget(m_submit);
    auto *back = linkButton();
    back->setObjectName(QStringLiteral("backToSignIn"));
    back->setIcon(VandoIcons::icon(QStringLiteral("arrow_back"), p.primary, 18));
    t.button(back, {"Back to Sign In", "Retour à la connexion", "Rudi Kuingia"});
    col->addWidget(back, 0, Qt::AlignHCenter);
    m_views->addWidget(form);

    auto *done = new QWidget;
    auto *dcol = new QVBoxLayout(done);
    dcol->setContentsMargins(0, 0, 0, 0);
    dcol->setSpacing(12);
    dcol->addWidget(iconTile(QStringLiteral("check"), QColor(0x16, 0xA3, 0x4A)), 0, Qt::AlignHCenter);
    auto *doneHeading = headingLabel();
    doneHeading->setAlignment(Qt::AlignCenter);
    t.label(doneHeading, {"Password Reset!", "Mot de passe réinitialisé !", "Nenosiri Imewekwa Upya!"});
    dcol->addWidget(doneHeading);
    auto *doneText = subtitleLabel();
    doneText->setAlignment(Qt::AlignCenter);
    t.label(doneText, {"Your password has been reset successfully.\nYou can now sign in with your new password.",
                       "Votre mot de passe a été réinitialisé avec succès.\nVous pouvez maintenant vous connecter avec votre nouveau mot de passe.",
                       "Nywila yako imewekwa upya kikamilifu.\nSasa unaweza kuingia kwa nywila yako mpya."});
    dcol->addWidget(doneText);
    auto *signIn = new BusyButton({"Sign In", "Se connecter", "Ingia"});
    signIn->setObjectName(QStringLiteral("signIn"));
    dcol->addWidget(signIn);
    m_views->addWidget(done);

    connect(m_submit, &QPushButton::clicked, this, &PasswordResetConfirmPage::_submit);
    connect(back, &QPushButton::clicked, this, &PasswordResetConfirmPage::_goToLogin);
    connect(signIn, &QPushButton::clicked, this, &PasswordResetConfirmPage::_goToLogin);
    connect(m_action, &PageAction::busyChanged, m_submit, &BusyButton::setBusy);
    connect(m_action, &PageAction::failed, this, [this](const QString &sentence) { m_error->setMessage(sentence); });
    QTimer::singleShot(0, m_password, [e = m_password] { e->setFocus(); });
}

bool PasswordResetConfirmPage::isBusy() const { return m_action->isBusy(); }

void PasswordResetConfirmPage::_goToLogin() { goTo(signInLocation()); }

void PasswordResetConfirmPage::_submit()
{
    if (m_action->isBusy())
        return;
    const QString pwError = passwordError(m_password->text());
    const QString confirmError = confirmationError(m_password->text(), m_confirm->text());
    setFieldMessage(m_passwordMessage, pwError);
    setFieldMessage(m_confirmMessage, confirmError);
    if (!pwError.isEmpty() || !confirmError.isEmpty())
        return;
    // A setup link may open before any gateway is known; the connect page brings the user back.
    if (!AppConstants::isServerConfigured()) {
        QString here = m_isSetup ? QStringLiteral("/auth/password-setup") : QStringLiteral("/auth/password-reset");
        QStringList query;
        query << QStringLiteral("token=") + QString::fromLatin1(QUrl::toPercentEncoding(m_token));
        if (!m_tenant.isEmpty())
            query << QStringLiteral("t=") + QString::fromLatin1(QUrl::toPercentEncoding(m_tenant));
        here += QLatin1Char('?') + query.join(QLatin1Char('&'));
        goTo(QStringLiteral("/connect?return_to=") + QString::fromLatin1(QUrl::toPercentEncoding(here)));
        return;
    }
    m_error->clear();
    // Sent exactly as typed: blanks at the ends are part of a password like any other character.
    const QString password = m_password->text();
    QPointer<PasswordResetConfirmPage> self(this);
    m_action->run([isSetup = m_isSetup, token = m_token, password] { return sendNewPassword(isSetup, token, password); },
                  [self](ApiResponse response) {
                      if (!self)
                          return;
                      if (!response.isSuccess()) {
                          const QString message = response.message();
                          self->m_error->setMessage(
                              message.isEmpty()
                                  ? tr3(QStringLiteral("Failed to reset password. The link may have expired."),
                                        QStringLiteral("Échec de réinitialisation du mot de passe. Le lien a peut-être expiré."),
                                        QStringLiteral("Imeshindwa kuweka upya nywila. Kiungo huenda kimekwisha muda."))
                                  : message);
                          return;
                      }
                      QString tenant = self->m_tenant.trimmed();
                      QString email;
                      const Json &body = response.body();
                      if (body.is_object()) {
                          if (tenant.isEmpty())
                              tenant = json::text(body, "tenant_code").trimmed();
                          email = json::text(body, "email").trimmed();
                      }
                      self->m_loginTenant = tenant;
                      self->m_loginEmail = email;
                      self->m_done = true;
                      self->m_views->setCurrentIndex(1);
                  });
}

} // namespace vando::auth
