#include "vando_business/features/auth/mfa_page.h"

#include "vando_business/core/providers/auth_controller.h"
#include "vando_core/src/async/page_action.h"
#include "vando_core/src/services/app_services.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace vando::auth {

namespace {

QString verificationFailedText()
{
    return tr3(QStringLiteral("Verification failed"), QStringLiteral("Échec de la vérification"),
               QStringLiteral("Uthibitisho umeshindikana"));
}

QCoro::Task<std::optional<QString>> verifyCode(QPointer<AuthController> auth, QString code)
{
    if (!auth)
        co_return std::optional<QString>(verificationFailedText());
    std::optional<QString> result = co_await auth->verifyMfa(std::move(code));
    co_return result;
}

} // namespace

MfaPage::MfaPage(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("mfaPage"));
    _auth = AppServices::find<AuthController>();
    m_action = new PageAction(this, PageAction::Mode::Exclusive);
    m_action->setShowsFailures(false);

    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    m_layout = new AuthPageLayout({});
    outer->addWidget(m_layout);
    AuthTexts &t = m_layout->texts();
    QVBoxLayout *col = m_layout->column();

    col->addWidget(new AuthBrandMark({.title = {"VandoERP", "VandoERP", "VandoERP"}}));
    col->addSpacing(16);
    auto *heading = headingLabel();
    t.label(heading, {"Two-Factor Authentication", "Authentification à deux facteurs", "Uthibitisho wa Hatua Mbili"});
    col->addWidget(heading);
    m_methods = subtitleLabel();
    m_methods->setObjectName(QStringLiteral("mfaMethods"));
    t.custom([this] { render(); });
    col->addWidget(m_methods);
    col->addSpacing(8);

    m_error = new AuthErrorBox;
    col->addWidget(m_error);

    auto *label = fieldLabel();
    t.label(label, {"Verification Code", "Code de vérification", "Msimbo wa Uthibitisho"});
    col->addWidget(label);
    m_code = new QLineEdit;
    m_code->setObjectName(QStringLiteral("mfaCode"));
    m_code->setInputMethodHints(Qt::ImhDigitsOnly);
    addLeadingIcon(m_code, QStringLiteral("security"));
    t.placeholder(m_code, {"Enter 6-digit code", "Saisissez le code à 6 chiffres", "Weka msimbo wa tarakimu 6"});
    col->addWidget(m_code);
    col->addSpacing(4);

    m_verify = new BusyButton({"Verify", "Vérifier", "Thibitisha"});
    m_verify->setObjectName(QStringLiteral("verify"));
    col->addWidget(m_verify);
    auto *back = linkButton();
    back->setObjectName(QStringLiteral("backToLogin"));
    t.button(back, {"← Back to login", "← Retour à la connexion", "← Rudi kuingia"});
    col->addWidget(back, 0, Qt::AlignHCenter);

    connect(m_verify, &QPushButton::clicked, this, &MfaPage::_verify);
    connect(m_code, &QLineEdit::returnPressed, this, &MfaPage::_verify);
    connect(back, &QPushButton::clicked, this, [] { goTo(QStringLiteral("/login")); });
    connect(m_action, &PageAction::busyChanged, this, &MfaPage::render);
    connect(m_action, &PageAction::failed, this, [this](const QString &sentence) { m_error->setMessage(sentence); });
    if (_auth)
        connect(_auth, &VandoAuthController::changed, this, &MfaPage::render);
    render();
}

bool MfaPage::isVerifying() const { return m_action->isBusy(); }

void MfaPage::render()
{
    const QStringList methods = _auth ? _auth->mfaMethods() : QStringList();
    if (methods.isEmpty())
        m_methods->setText(tr3(QStringLiteral("Enter your verification code below."),
                               QStringLiteral("Saisissez votre code de vérification ci-dessous."),
                               QStringLiteral("Weka msimbo wako wa uthibitisho hapa chini.")));
    else
        m_methods->setText(tr3(QStringLiteral("Enter the code from:"), QStringLiteral("Saisissez le code depuis :"),
                               QStringLiteral("Weka msimbo kutoka:"))
                           + QLatin1Char(' ') + methods.join(QStringLiteral(", ")));
    if (m_verify)
        m_verify->setBusy(m_action->isBusy() || (_auth && _auth->isBusy()));
}

void MfaPage::_verify()
{
    // One verification at a time: a second Enter must not spend the code twice.
    if (m_action->isBusy() || (_auth && _auth->isBusy()))
        return;
    m_error->clear();
    const QString code = m_code->text().trimmed();
    if (code.isEmpty()) {
        m_error->setMessage(tr3(QStringLiteral("Please enter the verification code."),
                                QStringLiteral("Veuillez saisir le code de vérification."),
                                QStringLiteral("Tafadhali weka msimbo wa uthibitisho.")));
        return;
    }
    QPointer<MfaPage> self(this);
    QPointer<AuthController> auth = _auth;
    m_action->run([auth, code] { return verifyCode(auth, code); },
                  [self](std::optional<QString> result) {
                      if (!self)
                          return;
                      if (self->_auth && self->_auth->isLoggedIn()) {
                          goTo(QStringLiteral("/dashboard"));
                          return;
                      }
                      self->m_error->setMessage(result.value_or(verificationFailedText()));
                  });
}

} // namespace vando::auth
