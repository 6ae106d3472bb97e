#include "vando_business/features/auth/account_profile_page.h"

#include "vando_business/core/providers/auth_controller.h"
#include "vando_business/core/router/app_router.h"
#include "vando_business/features/auth/auth_layout.h"
#include "vando_business/features/auth/required_password_change_page.h"
#include "vando_core/src/api/api_client.h"
#include "vando_core/src/async/page_action.h"
#include "vando_core/src/services/app_services.h"
#include "vando_ui/src/kit/page_header.h"
#include "vando_ui/src/kit/vando_icons.h"
#include "vando_ui/src/kit/vando_spinner.h"
#include "vando_ui/src/theme/vando_theme.h"

#include <QEvent>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace vando::auth {

namespace {

QCoro::Task<ApiResponse> fetchAccount()
{
    ApiResponse response = co_await ApiClient::instance().get(QStringLiteral("/auth/me"));
    co_return response;
}

QFrame *card()
{
    auto *frame = new QFrame;
    frame->setObjectName(QStringLiteral("profileCard"));
    const VandoPalette &p = VandoTheme::current().palette;
    frame->setStyleSheet(QStringLiteral("QFrame#profileCard { background-color: %1; border: 1px solid %2; border-radius: 12px; }")
                             .arg(p.card.name(QColor::HexArgb), p.border.name(QColor::HexArgb)));
    return frame;
}

QPushButton *openMyProfile(QPushButton *button)
{
    QObject::connect(button, &QPushButton::clicked, button, [] {
        if (AppRouter *router = AppServices::find<AppRouter>())
            router->push(QStringLiteral("/employee/me"));
    });
    return button;
}

} // namespace

AccountProfilePage::AccountProfilePage(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("accountProfilePage"));
    m_action = new PageAction(this);
    m_action->setShowsFailures(false);
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    m_states = new QStackedWidget;
    outer->addWidget(m_states);

    auto *loading = new QWidget;
    auto *l = new QVBoxLayout(loading);
    l->addStretch(1);
    auto *spinner = new VandoSpinner;
    spinner->setObjectName(QStringLiteral("profileSpinner"));
    l->addWidget(spinner, 0, Qt::AlignCenter);
    l->addStretch(1);
    m_states->addWidget(loading);

    auto *failure = new QWidget;
    auto *f = new QVBoxLayout(failure);
    f->addStretch(1);
    auto *text = new QLabel;
    text->setObjectName(QStringLiteral("profileError"));
    text->setAlignment(Qt::AlignCenter);
    text->setWordWrap(true);
    f->addWidget(text);
    auto *retry = linkButton();
    retry->setObjectName(QStringLiteral("profileRetry"));
    f->addWidget(retry, 0, Qt::AlignHCenter);
    f->addStretch(1);
    m_states->addWidget(failure);
    connect(retry, &QPushButton::clicked, this, &AccountProfilePage::_load);

    connect(m_action, &PageAction::failed, this, [this](const QString &sentence) {
        m_error = sentence;
        render();
    });
    connect(m_action, &PageAction::busyChanged, this, &AccountProfilePage::render);
    _load();
}

bool AccountProfilePage::isBusy() const { return m_action->isBusy(); }

void AccountProfilePage::_load()
{
    m_error.reset();
    QPointer<AccountProfilePage> self(this);
    m_action->run([] { return fetchAccount(); },
                  [self](ApiResponse response) {
                      if (!self)
                          return;
                      const Json &account = response.body();
                      if (!response.isSuccess())
                          self->m_error = response.message();
                      else if (account.is_object() && account.contains("id") && account["id"].is_string())
                          self->m_profile = account;
                      else
                          self->m_error = tr3(QStringLiteral("Something went wrong. Please try again."),
                                              QStringLiteral("Une erreur s’est produite. Veuillez réessayer."),
                                              QStringLiteral("Kuna hitilafu. Tafadhali jaribu tena."));
                      self->render();
                  });
    render();
}

void AccountProfilePage::render()
{
    if (m_action->isBusy()) {
        // The loading state replaces everything, the embedded form included.
        if (m_shown) {
            m_texts = AuthTexts();
            m_states->removeWidget(m_shown);
            m_shown->deleteLater();
            m_shown = nullptr;
        }
        m_states->setCurrentIndex(0);
        return;
    }
    if (m_error) {
        m_states->widget(1)->findChild<QLabel *>(QStringLiteral("profileError"))->setText(*m_error);
        m_states->widget(1)->findChild<QPushButton *>(QStringLiteral("profileRetry"))
            ->setText(tr3(QStringLiteral("Retry"), QStringLiteral("Réessayer"), QStringLiteral("Jaribu tena")));
        m_states->setCurrentIndex(1);
        return;
    }
    if (!m_shown && m_profile) {
        m_shown = buildProfileView();
        m_states->addWidget(m_shown);
    }
    if (m_shown)
        m_states->setCurrentWidget(m_shown);
}

QWidget *AccountProfilePage::buildProfileView()
{
    auto *scroll = new QScrollArea;
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    auto *content = new QWidget;
    auto *col = new QVBoxLayout(content);
    col->setSpacing(16);

    auto *refresh = new QToolButton;
    refresh->setObjectName(QStringLiteral("profileRefresh"));
    refresh->setIcon(VandoIcons::icon(QStringLiteral("refresh"), VandoTheme::current().palette.textMain, 22));
    m_texts.toolTip(refresh, {"Refresh", "Actualiser", "Onyesha upya"});
    refresh->setAutoRaise(true);
    connect(refresh, &QToolButton::clicked, this, &AccountProfilePage::_load);
    VandoPageHeader *header = buildVandoPageHeader(QString(), {refresh});
    m_texts.custom([header] { header->setTitle(tr3(QStringLiteral("Profile"), QStringLiteral("Profil"), QStringLiteral("Wasifu"))); });
    col->addWidget(header);

    auto *account = card();
    auto *a = new QVBoxLayout(account);
    a->setContentsMargins(20, 20, 20, 20);
    a->setSpacing(8);
    const Json &profile = *m_profile;
    const auto box = [&](const char *key, Tr3 label) {
        auto *caption = fieldLabel();
        m_texts.label(caption, std::move(label));
        a->addWidget(caption);
        auto *value = new QLineEdit;
        const Json *member = json::find(profile, key);
        value->setText(member ? json::textForm(*member).value_or(QString()) : QString());
        value->setReadOnly(true);
        value->setObjectName(QStringLiteral("profile_") + QString::fromLatin1(key));
        a->addWidget(value);
    };
    box("username", {"Username", "Nom d'utilisateur", "Jina la mtumiaji"});
    box("email", {"Email", "E-mail", "Barua pepe"});
    box("phone_number", {"Phone Number", "Numéro de téléphone", "Nambari ya Simu"});

    const auto *auth = AppServices::find<AuthController>();
    const bool employee = auth && (!auth->employeeId().value_or(QString()).isEmpty() || auth->isEmployeeUser());
    if (employee) {
        auto *mine = new BusyButton({"My Profile", "Mon profil", "Wasifu Wangu"});
        mine->setObjectName(QStringLiteral("myProfile"));
        mine->setOutlined(true);
        mine->setIconName(QStringLiteral("badge"));
        a->addWidget(openMyProfile(mine));
    }
    col->addWidget(account);

    auto *password = card();
    auto *pw = new QVBoxLayout(password);
    pw->setContentsMargins(20, 20, 20, 20);
    pw->addWidget(new RequiredPasswordChangePage(false));
    col->addWidget(password);
    col->addStretch(1);
    scroll->setWidget(content);
    return scroll;
}

void AccountProfilePage::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::LanguageChange) {
        m_texts.apply();
        if (m_error)
            render();
    }
}

} // namespace vando::auth
