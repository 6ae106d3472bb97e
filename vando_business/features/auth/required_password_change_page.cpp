#include "vando_business/features/auth/required_password_change_page.h"

#include "vando_business/core/providers/auth_controller.h"
#include "vando_core/src/api/api_client.h"
#include "vando_core/src/async/page_action.h"
#include "vando_core/src/json/json.h"
#include "vando_core/src/services/app_services.h"
#include "vando_ui/src/kit/vando_snack.h"
#include "vando_ui/src/theme/vando_theme.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace vando::auth {

namespace {

struct ChangeOutcome {
    bool ok = false;
    QString message;
};

QCoro::Task<ChangeOutcome> changePassword(QString current, QString next)
{
    Json body = Json::object();
    body["current_password"] = current.toStdString();
    body["new_password"] = next.toStdString();
    const ApiResponse response = co_await ApiClient::instance().post(QStringLiteral("/auth/password/change"), std::move(body));
    ChangeOutcome outcome;
    outcome.ok = response.isSuccess();
    outcome.message = response.message();
    if (outcome.ok) {
        const Json &b = response.body();
        const std::optional<QString> warning = b.is_object() ? json::optText(b, "notification_warning") : std::nullopt;
        if (warning && !warning->isEmpty())
            outcome.message += QLatin1Char('\n') + *warning;
        // The snack bar sits on the main window, so it stays while the sign-in page replaces this one.
        if (VandoSnackHost *host = VandoSnackHost::appHost())
            VandoSnack::info(host->parentWidget(), outcome.message);
        if (auto *auth = AppServices::find<AuthController>())
            co_await auth->logout();
    }
    co_return outcome;
}

QCoro::Task<> signOut()
{
    if (auto *auth = AppServices::find<AuthController>())
        co_await auth->logout();
}

} // namespace

RequiredPasswordChangePage::RequiredPasswordChangePage(bool isRequired, QWidget *parent)
    : QWidget(parent), m_isRequired(isRequired)
{
    setObjectName(QStringLiteral("requiredPasswordChangePage"));
    m_action = new PageAction(this, PageAction::Mode::Exclusive);
    m_action->setShowsFailures(false);
    const VandoPalette &p = VandoTheme::current().palette;

    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto *column = new QWidget;
    column->setObjectName(QStringLiteral("passwordChangeColumn"));
    column->setMaximumWidth(440);
    auto *col = new QVBoxLayout(column);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(12);
    if (m_isRequired) {
        auto *scroll = new QScrollArea;
        scroll->setFrameShape(QFrame::NoFrame);
        scroll->setWidgetResizable(true);
        auto *viewport = new QWidget;
        auto *centre = new QHBoxLayout(viewport);
        centre->setContentsMargins(kColumnMargin, kColumnMargin, kColumnMargin, kColumnMargin);
        auto *middle = new QVBoxLayout;
        middle->addStretch(1);
        middle->addWidget(column);
        middle->addStretch(1);
        centre->addStretch(1);
        centre->addLayout(middle, 100);
        centre->addStretch(1);
        scroll->setWidget(viewport);
        outer->addWidget(scroll);
    } else {
        outer->addWidget(column, 0, Qt::AlignHCenter);
    }

    auto *heading = headingLabel();
    m_texts.label(heading, {"Change password", "Changer le mot de passe", "Badilisha nenosiri"});
    col->addWidget(heading);
    auto *line = subtitleLabel();
    line->setObjectName(QStringLiteral("passwordChangeExplanation"));
    if (m_isRequired)
        m_texts.label(line, {"Your password must be changed before you can continue. Choose a different password, then sign in again.",
                             "Vous devez changer votre mot de passe avant de continuer. Choisissez un mot de passe différent, puis reconnectez-vous.",
                             "Lazima ubadilishe nenosiri lako kabla ya kuendelea. Chagua nenosiri tofauti, kisha ingia tena."});
    else
        m_texts.label(line, {"Changing your password signs you out of all sessions. We will request an email and an inbox notification to confirm the change.",
                             "Changer votre mot de passe vous déconnecte de toutes les sessions. Nous demanderons un e-mail et une notification dans votre boîte de réception pour confirmer le changement.",
                             "Kubadilisha nenosiri lako kutakuondoa katika vipindi vyote vya kuingia. Tutaomba barua pepe na arifa katika kisanduku chako kuthibitisha mabadiliko."});
    col->addWidget(line);

    const auto field = [&](const char *name, Tr3 label) {
        auto *edit = new QLineEdit;
        edit->setObjectName(QString::fromLatin1(name));
        edit->setEchoMode(QLineEdit::Password);
        m_texts.placeholder(edit, std::move(label));
        col->addWidget(edit);
        return edit;
    };
    m_current = field("currentPassword", {"Current password", "Mot de passe actuel", "Nenosiri la sasa"});
    m_new = field("newPassword", {"New Password", "Nouveau mot de passe", "Nenosiri Jipya"});
    m_confirm = field("confirmPassword", {"Confirm Password", "Confirmer le mot de passe", "Thibitisha Nenosiri"});

    m_error = new QLabel;
    m_error->setObjectName(QStringLiteral("passwordChangeError"));
    m_error->setWordWrap(true);
    m_error->setStyleSheet(QStringLiteral("color: %1;").arg(p.error.name()));
    m_error->hide();
    col->addWidget(m_error);

    m_change = new BusyButton({"Change password", "Changer le mot de passe", "Badilisha nenosiri"});
    m_change->setObjectName(QStringLiteral("changePassword"));
    col->addWidget(m_change);
    connect(m_change, &QPushButton::clicked, this, &RequiredPasswordChangePage::_submit);
    if (m_isRequired) {
        m_signOut = linkButton();
        m_signOut->setObjectName(QStringLiteral("signOut"));
        m_texts.button(m_signOut, {"Sign out", "Se déconnecter", "Toka"});
        col->addWidget(m_signOut, 0, Qt::AlignHCenter);
        connect(m_signOut, &QPushButton::clicked, this, &RequiredPasswordChangePage::_signOut);
    }
    connect(m_action, &PageAction::failed, this, [this](const QString &sentence) {
        setBusy(false);
        m_error->setText(sentence);
        m_error->show();
    });
}

void RequiredPasswordChangePage::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::LanguageChange)
        m_texts.apply();
}

void RequiredPasswordChangePage::setBusy(bool busy)
{
    m_busy = busy;
    m_change->setBusy(busy);
    m_current->setEnabled(!busy);
    m_new->setEnabled(!busy);
    m_confirm->setEnabled(!busy);
    if (m_signOut)
        m_signOut->setEnabled(!busy);
}

void RequiredPasswordChangePage::_submit()
{
    if (m_busy)
        return;
    const QString current = m_current->text();
    const QString next = m_new->text();
    const auto fail = [this](const QString &text) {
        m_error->setText(text);
        m_error->show();
    };
    if (current.isEmpty() || next.isEmpty()) {
        fail(tr3(QStringLiteral("Password is required"), QStringLiteral("Le mot de passe est obligatoire"),
                 QStringLiteral("Nywila inahitajika")));
        return;
    }
    if (next != m_confirm->text()) {
        fail(tr3(QStringLiteral("Passwords do not match"), QStringLiteral("Les mots de passe ne correspondent pas"),
                 QStringLiteral("Nywila hazilingani")));
        return;
    }
    setBusy(true);
    m_error->hide();
    QPointer<RequiredPasswordChangePage> self(this);
    m_action->run([current, next] { return changePassword(current, next); },
                  [self](ChangeOutcome outcome) {
                      if (!self)
                          return;
                      if (!outcome.ok) {
                          self->setBusy(false);
                          self->m_error->setText(outcome.message);
                          self->m_error->show();
                          return;
                      }
                      // The form is left for good: the busy state stays.
                      self->m_current->clear();
                      self->m_new->clear();
                      self->m_confirm->clear();
                      goTo(QStringLiteral("/login"));
                  });
}

void RequiredPasswordChangePage::_signOut()
{
    if (m_busy)
        return;
    setBusy(true);
    QPointer<RequiredPasswordChangePage> self(this);
    m_action->run([] { return signOut(); },
                  [self] {
                      if (self)
                          goTo(QStringLiteral("/login"));
                  });
}

} // namespace vando::auth
