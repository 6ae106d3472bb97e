#include "vando_auth/src/pages/tenant_select_page.h"

#include "vando_auth/src/auth_controller.h"
#include "vando_core/src/async/page_action.h"
#include "vando_core/src/tenant/tenant_brand.h"
#include "vando_l10n/src/tr3.h"
#include "vando_ui/src/kit/tenant_logo.h"
#include "vando_ui/src/kit/vando_icons.h"
#include "vando_ui/src/kit/vando_snack.h"
#include "vando_ui/src/theme/vando_theme.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QVBoxLayout>

namespace vando {

namespace {

// Brand first, then the sign-in for the organisation; the result is what to show, if anything.
QCoro::Task<std::optional<QString>> signInFor(QPointer<VandoAuthController> auth, TenantMembership membership)
{
    TenantBrand::Identity identity{membership.name, membership.logoUrl};
    co_await TenantBrand::applyTenant(std::move(identity));
    if (!auth)
        co_return std::nullopt;
    std::optional<QString> result = co_await auth->loginWithTenant(membership.tenantId);
    co_return result;
}

} // namespace

_TenantTile::_TenantTile(const TenantMembership &membership, QWidget *parent)
    : QPushButton(parent), m_membership(membership)
{
    setObjectName(QStringLiteral("tenantTile"));
    setCursor(Qt::PointingHandCursor);
    const VandoPalette &p = VandoTheme::current().palette;
    setStyleSheet(QStringLiteral("QPushButton#tenantTile { background-color: %1; border: 1px solid %2;"
                                 " border-radius: 12px; padding: 0; text-align: left; }"
                                 "QPushButton#tenantTile:hover { border-color: %3; }"
                                 "QPushButton#tenantTile:disabled { background-color: %1; }")
                      .arg(p.card.name(QColor::HexArgb), p.border.name(QColor::HexArgb), p.primary.name()));
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(16, 14, 16, 14);
    row->setSpacing(14);
    const std::optional<QString> logo = membership.logoUrl.isEmpty() ? std::nullopt : std::optional(membership.logoUrl);
    row->addWidget(new TenantLogo(40, logo, membership.name, this));
    auto *texts = new QVBoxLayout;
    texts->setSpacing(2);
    auto *name = new QLabel(membership.name, this);
    name->setObjectName(QStringLiteral("tenantName"));
    name->setStyleSheet(QStringLiteral("font-size: 15px; font-weight: 600; background: transparent; border: none;"));
    texts->addWidget(name);
    if (!membership.slug.isEmpty()) {
        auto *handle = new QLabel(QStringLiteral("@") + membership.slug, this);
        handle->setObjectName(QStringLiteral("tenantHandle"));
        handle->setStyleSheet(QStringLiteral("font-size: 12px; color: %1; background: transparent; border: none;")
                                  .arg(p.textSecondary.name()));
        texts->addWidget(handle);
    }
    row->addLayout(texts, 1);
    auto *chevron = new QLabel(this);
    chevron->setStyleSheet(QStringLiteral("background: transparent; border: none;"));
    chevron->setPixmap(VandoIcons::pixmap(QStringLiteral("chevron_right"), 22, p.textSecondary));
    row->addWidget(chevron);
    setMinimumHeight(72);
}

VandoTenantSelectPage::VandoTenantSelectPage(QWidget *logo, QString title, OnSelected onSelected,
                                             VandoAuthController *auth, QWidget *parent)
    : QWidget(parent), m_auth(auth), m_onSelected(std::move(onSelected))
{
    setObjectName(QStringLiteral("tenantSelectPage"));
    // One sign-in at a time: a second tap while one runs would sign in twice with the same
    // pending credentials.
    m_action = new PageAction(this, PageAction::Mode::Exclusive);
    m_action->setShowsFailures(false);
    const VandoPalette &p = VandoTheme::current().palette;

    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto *scroll = new QScrollArea(this);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    outer->addWidget(scroll);
    auto *viewport = new QWidget;
    auto *centre = new QHBoxLayout(viewport);
    centre->setContentsMargins(40, 40, 40, 40);
    auto *middle = new QVBoxLayout;
    auto *column = new QWidget(viewport);
    column->setObjectName(QStringLiteral("tenantSelectColumn"));
    column->setMaximumWidth(480);
    auto *col = new QVBoxLayout(column);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(12);
    middle->addStretch(1);
    middle->addWidget(column);
    middle->addStretch(2);
    centre->addStretch(1);
    centre->addLayout(middle, 100);
    centre->addStretch(1);
    scroll->setWidget(viewport);

    auto *header = new QHBoxLayout;
    header->setSpacing(10);
    auto *tile = new QWidget;
    tile->setFixedSize(36, 36);
    tile->setStyleSheet(QStringLiteral("background-color: %1; border-radius: 9px;").arg(p.primary.name()));
    auto *tileLayout = new QVBoxLayout(tile);
    tileLayout->setContentsMargins(0, 0, 0, 0);
    if (logo)
        tileLayout->addWidget(logo, 0, Qt::AlignCenter);
    auto *titleLabel = new QLabel(title);
    titleLabel->setObjectName(QStringLiteral("tenantSelectTitle"));
    titleLabel->setStyleSheet(QStringLiteral("color: %1; font-size: 20px; font-weight: 800;").arg(p.primary.name()));
    header->addWidget(tile);
    header->addWidget(titleLabel);
    header->addStretch(1);
    col->addLayout(header);
    col->addSpacing(16);

    m_heading = new QLabel;
    m_heading->setStyleSheet(QStringLiteral("font-size: 24px; font-weight: 700;"));
    m_heading->setWordWrap(true);
    col->addWidget(m_heading);
    m_line = new QLabel;
    m_line->setWordWrap(true);
    m_line->setStyleSheet(QStringLiteral("color: %1; font-size: 14px;").arg(p.textSecondary.name()));
    col->addWidget(m_line);
    col->addSpacing(12);
    m_empty = new QLabel;
    m_empty->setObjectName(QStringLiteral("noOrganisations"));
    m_empty->setStyleSheet(QStringLiteral("color: %1;").arg(p.textSecondary.name()));
    col->addWidget(m_empty);
    m_list = new QVBoxLayout;
    m_list->setSpacing(12);
    col->addLayout(m_list);

    connect(m_action, &PageAction::busyChanged, this, [this](bool busy) {
        for (_TenantTile *t : tiles())
            t->setEnabled(!busy);
    });
    connect(m_action, &PageAction::failed, this, [this](const QString &sentence) { VandoSnack::error(this, sentence); });
    if (m_auth)
        connect(m_auth, &VandoAuthController::changed, this, &VandoTenantSelectPage::rebuild);
    retranslate();
    rebuild();
}

QList<_TenantTile *> VandoTenantSelectPage::tiles() const
{
    QList<_TenantTile *> out;
    for (int i = 0; i < m_list->count(); ++i) {
        if (auto *t = qobject_cast<_TenantTile *>(m_list->itemAt(i)->widget()))
            out << t;
    }
    return out;
}

bool VandoTenantSelectPage::isSigningIn() const { return m_action->isBusy(); }

void VandoTenantSelectPage::rebuild()
{
    const QList<TenantMembership> memberships = m_auth ? m_auth->memberships() : QList<TenantMembership>();
    // Unchanged memberships keep their tiles (a controller update for other fields must not
    // rebuild the list under the pointer).
    const QList<_TenantTile *> current = tiles();
    bool same = current.size() == memberships.size();
    for (int i = 0; same && i < current.size(); ++i) {
        const TenantMembership &a = current[i]->membership();
        const TenantMembership &b = memberships[i];
        same = a.tenantId == b.tenantId && a.name == b.name && a.slug == b.slug && a.logoUrl == b.logoUrl;
    }
    if (!same) {
        while (QLayoutItem *item = m_list->takeAt(0)) {
            if (QWidget *w = item->widget())
                w->deleteLater();
            delete item;
        }
        for (const TenantMembership &m : memberships) {
            auto *t = new _TenantTile(m);
            t->setEnabled(!m_action->isBusy());
            m_list->addWidget(t);
            connect(t, &QPushButton::clicked, this, [this, m] { choose(m); });
        }
    }
    m_empty->setVisible(memberships.isEmpty());
}

void VandoTenantSelectPage::choose(const TenantMembership &membership)
{
    QPointer<VandoTenantSelectPage> self(this);
    QPointer<VandoAuthController> auth = m_auth;
    m_action->run([auth, membership] { return signInFor(auth, membership); },
                  [self](std::optional<QString> result) {
                      if (!self)
                          return;
                      if (result) {
                          VandoSnack::error(self, *result);
                          return;
                      }
                      if (self->m_onSelected)
                          self->m_onSelected(self, self->m_auth);
                  });
}

void VandoTenantSelectPage::retranslate()
{
    m_heading->setText(tr3(QStringLiteral("Select your organisation"), QStringLiteral("Sélectionnez votre organisation"),
                           QStringLiteral("Chagua shirika lako")));
    m_line->setText(tr3(QStringLiteral("Your account belongs to multiple organisations."),
                        QStringLiteral("Votre compte appartient à plusieurs organisations."),
                        QStringLiteral("Akaunti yako inahusika na mashirika kadhaa.")));
    m_empty->setText(tr3(QStringLiteral("No organisations found."), QStringLiteral("Aucune organisation trouvée."),
                         QStringLiteral("Hakuna mashirika yaliyopatikana.")));
}

void VandoTenantSelectPage::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::LanguageChange)
        retranslate();
}

} // namespace vando
