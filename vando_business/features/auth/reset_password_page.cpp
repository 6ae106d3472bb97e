#include "vando_business/features/auth/reset_password_page.h"

#include "vando_core/src/api/api_client.h"
#include "vando_core/src/async/page_action.h"
#include "vando_ui/src/kit/vando_icons.h"
#include "vando_ui/src/theme/vando_theme.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QTimer>
#include <QVBoxLayout>

namespace vando::auth {

namespace {

QCoro::Task<ApiResponse> requestResetLink(QString email)
{
    Json body = Json::object();
    body["email"] = email.toStdString();
    body["frontend_app"] = "business";
    ApiResponse response = co_await ApiClient::instance().post(QStringLiteral("/auth/password/forgot"), std::move(body), false);
    co_return response;
}

QPushButton *backToSignIn(AuthTexts &t)
{
    auto *back = linkButton();
    back->setObjectName(QStringLiteral("backToSignIn"));
    back->setIcon(VandoIcons::icon(QStringLiteral("arrow_back"), VandoTheme::current().palette.primary, 18));
    t.button(back, {"Back to Sign In", "Retour à la connexion", "Rudi Kuingia"});
    QObject::connect(back, &QPushButton::clicked, back, [] { goTo(QStringLiteral("/login")); });
    return back;
}

} // namespace

QString ResetPasswordPage::emailError(const QString &text)
{
    if (text.trimmed().isEmpty())
        return tr3(QStringLiteral("Email is required"), QStringLiteral("L’e-mail est obligatoire"),
                   QStringLiteral("Barua pepe inahitajika"));
    if (!text.contains(QLatin1Char('@')))
        return tr3(QStringLiteral("Enter a valid email address"), QStringLiteral("Saisissez une adresse e-mail valide"),
                   QStringLiteral("Weka anwani sahihi ya barua pepe"));
    return {};
}

ResetPasswordPage::ResetPasswordPage(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("resetPasswordPage"));
    m_action = new PageAction(this, PageAction::Mode::Exclusive);
    m_action->setShowsFailures(false);

    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    m_layout = new AuthPageLayout({.brand = AuthBrandContent{
                                       .icon = QStringLiteral("lock_reset"),
                                       .title = {"Forgot Password?", "Mot de passe oublié ?", "Umesahau nywila?"},
                                       .subtitle = {"No worries, we'll send you reset instructions.",
                                                    "Pas d'inquiétude, nous vous enverrons les instructions de réinitialisation.",
                                                    "Usijali, tutakutumia maelekezo ya kuweka upya nenosiri."},
                                   }});
    outer->addWidget(m_layout);
    AuthTexts &t = m_layout->texts();
    const VandoPalette &p = VandoTheme::current().palette;

    m_views = new QStackedWidget;
    m_layout->column()->addWidget(m_views);

    // The form.
    auto *form = new QWidget;
    auto *col = new QVBoxLayout(form);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(12);
    col->addWidget(new AuthBrandMark({.title = {"VandoERP", "VandoERP", "VandoERP"}}, 28));
    col->addSpacing(12);
    col->addWidget(iconTile(QStringLiteral("lock_reset"), p.primary));
    auto *heading = headingLabel();
    t.label(heading, {"Reset Password", "Réinitialiser le mot de passe", "Weka Upya Nywila"});
    col->addWidget(heading);
    auto *line = subtitleLabel();
    t.label(line, {"Enter your email and we'll send you a link to reset your password.",
                   "Saisissez votre e-mail et nous vous enverrons un lien pour réinitialiser votre mot de passe.",
                   "Weka barua pepe yako na tutakutumia kiungo cha kubadilisha nywila."});
    col->addWidget(line);
    m_error = new AuthErrorBox;
    col->addWidget(m_error);
    auto *label = fieldLabel();
    t.label(label, {"Email Address", "Adresse e-mail", "Anwani ya Barua Pepe"});
    col->addWidget(label);
    m_email = new QLineEdit;
    m_email->setObjectName(QStringLiteral("email"));
    m_email->setInputMethodHints(Qt::ImhEmailCharactersOnly);
    addLeadingIcon(m_email, QStringLiteral("mail_outline"));
    t.placeholder(m_email, {"Enter your email address", "Saisissez votre adresse e-mail", "Weka anwani yako ya barua pepe"});
    col->addWidget(m_email);
    m_emailMessage = fieldMessage();
    m_emailMessage->setObjectName(QStringLiteral("emailMessage"));
    col->addWidget(m_emailMessage);
    m_send = new BusyButton({"Send Reset Link", "Envoyer le lien de réinitialisation", "Tuma Kiungo cha Kubadilisha"});
    m_send->setObjectName(QStringLiteral("sendResetLink"));
    col->addWidget(m_send);
    col->addWidget(backToSignIn(t), 0, Qt::AlignHCenter);
    m_views->addWidget(form);

    // The success view.
    auto *done = new QWidget;
    auto *dcol = new QVBoxLayout(done);
    dcol->setContentsMargins(0, 0, 0, 0);
    dcol->setSpacing(12);
    dcol->addWidget(iconTile(QStringLiteral("mark_email_read"), QColor(0x16, 0xA3, 0x4A)), 0, Qt::AlignHCenter);
    auto *doneHeading = headingLabel();
    doneHeading->setAlignment(Qt::AlignCenter);
    t.label(doneHeading, {"Check your email", "Vérifiez votre e-mail", "Angalia barua pepe yako"});
    dcol->addWidget(doneHeading);
    m_sentTo = subtitleLabel();
    m_sentTo->setObjectName(QStringLiteral("sentTo"));
    m_sentTo->setAlignment(Qt::AlignCenter);
    t.custom([this] {
        m_sentTo->setText(tr3(QStringLiteral("We sent a password reset link to"),
                              QStringLiteral("Nous avons envoyé un lien de réinitialisation à"),
                              QStringLiteral("Tumetuma kiungo cha kubadilisha nywila kwenda"))
                          + QLatin1Char('\n') + m_email->text().trimmed());
    });
    dcol->addWidget(m_sentTo);
    auto *again = new BusyButton({"Try a different email", "Essayer un autre e-mail", "Jaribu barua pepe nyingine"});
    again->setObjectName(QStringLiteral("tryDifferentEmail"));
    again->setOutlined(true);
    dcol->addWidget(again);
    auto *signIn = new BusyButton({"Back to Sign In", "Retour à la connexion", "Rudi Kuingia"});
    signIn->setObjectName(QStringLiteral("successBackToSignIn"));
    dcol->addWidget(signIn);
    m_views->addWidget(done);

    connect(m_send, &QPushButton::clicked, this, &ResetPasswordPage::_submit);
    connect(again, &QPushButton::clicked, this, [this] {
        m_error->clear();
        setSent(false);
    });
    connect(signIn, &QPushButton::clicked, this, [] { goTo(QStringLiteral("/login")); });
    connect(m_action, &PageAction::busyChanged, m_send, &BusyButton::setBusy);
    connect(m_action, &PageAction::failed, this, [this](const QString &sentence) { m_error->setMessage(sentence); });
    QTimer::singleShot(0, m_email, [e = m_email] { e->setFocus(); });
}

bool ResetPasswordPage::isBusy() const { return m_action->isBusy(); }

void ResetPasswordPage::setSent(bool sent)
{
    m_sent = sent;
    m_layout->texts().apply();
    m_views->setCurrentIndex(sent ? 1 : 0);
}

void ResetPasswordPage::_submit()
{
    if (m_action->isBusy())
        return;
    const QString message = emailError(m_email->text());
    setFieldMessage(m_emailMessage, message);
    if (!message.isEmpty())
        return;
    m_error->clear();
    const QString email = m_email->text().trimmed();
    QPointer<ResetPasswordPage> self(this);
    m_action->run([email] { return requestResetLink(email); },
                  [self](ApiResponse response) {
                      if (!self)
                          return;
                      if (response.isSuccess())
                          self->setSent(true);
                      else
                          self->m_error->setMessage(response.message());
                  });
}

} // namespace vando::auth
