#include "vando_business/shared/widgets/app_header.h"

#include "vando_business/core/providers/auth_controller.h"
#include "vando_business/core/router/app_router.h"
#include "vando_business/shared/layout/shell_extensions.h"
#include "vando_core/src/server/server_config.h"
#include "vando_core/src/services/app_services.h"
#include "vando_l10n/src/locale_controller.h"
#include "vando_l10n/src/tr3.h"
#include "vando_ui/src/kit/elided_label.h"
#include "vando_ui/src/kit/vando_icons.h"
#include "vando_ui/src/kit/vando_snack.h"
#include "vando_ui/src/theme/theme_controller.h"
#include "vando_ui/src/theme/vando_theme.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWidgetAction>

namespace vando {

namespace {

constexpr QRgb kHeaderAccent = 0xFF5F63F2;
constexpr QRgb kHeaderRed = 0xFFFF4D4F;

constexpr QRgb kHeaderAccentBg = 0xFFEEEEFF;

QColor headerMuted(bool dark) { return VandoTheme::paletteFor(dark).textSecondary; }
QColor headerStrong(bool dark) { return VandoTheme::paletteFor(dark).textMain; }

QColor headerOver(const QColor &top, const QColor &ground)
{
    const float a = top.alphaF();
    return QColor::fromRgbF(top.redF() * a + ground.redF() * (1 - a), top.greenF() * a + ground.greenF() * (1 - a),
                            top.blueF() * a + ground.blueF() * (1 - a));
}

QToolButton *headerAction(QWidget *parent, const char *name)
{
    auto *b = new QToolButton(parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setAutoRaise(true);
    b->setCursor(Qt::PointingHandCursor);
    b->setIconSize(QSize(20, 20));
    b->setFixedSize(36, 36);
    return b;
}

bool headerIsApple()
{
#if defined(Q_OS_MACOS) || defined(Q_OS_IOS)
    return true;
#else
    return false;
#endif
}

// Runs after the user confirmed: the sign-out ends the session before the gateway is forgotten,
// so no request of the old session goes to a half-cleared configuration.
QCoro::Task<> headerChangeServer(QPointer<AppHeader> header, QPointer<VandoAuthController> auth)
{
    if (auth)
        co_await auth->logout();
    co_await AppConstants::clearServerUrl();
    if (!header)
        co_return;
    if (auto *router = AppServices::find<AppRouter>())
        router->go(QStringLiteral("/connect"));
}

QCoro::Task<> headerSwitchRole(QPointer<AppHeader> header, QPointer<VandoAuthController> auth, QString role)
{
    if (!auth)
        co_return;
    const bool ok = co_await auth->setActiveRole(role);
    if (!ok && header)
        VandoSnack::error(header, tr3(QStringLiteral("Could not load permissions for that role."),
                                      QStringLiteral("Impossible de charger les autorisations pour ce rôle."),
                                      QStringLiteral("Imeshindwa kupakia ruhusa za jukumu hilo.")));
}

QCoro::Task<> headerLogout(QPointer<VandoAuthController> auth)
{
    if (auth)
        co_await auth->logout();
}

QString headerLanguageName(const QString &tag)
{
    if (tag == QLatin1String("en"))
        return QStringLiteral("English");
    if (tag == QLatin1String("sw"))
        return QStringLiteral("Kiswahili");
    if (tag == QLatin1String("fr"))
        return QStringLiteral("Français");
    return tag;
}

QDialog *changeServerDialog(QWidget *parent)
{
    auto *dialog = new QDialog(parent);
    dialog->setObjectName(QStringLiteral("changeServerDialog"));
    dialog->setWindowTitle(tr3(QStringLiteral("Change server?"), QStringLiteral("Changer le serveur?"),
                               QStringLiteral("Badilisha seva?")));
    auto *column = new QVBoxLayout(dialog);
    auto *title = new QLabel(dialog->windowTitle(), dialog);
    title->setObjectName(QStringLiteral("changeServerTitle"));
    QFont f = title->font();
    f.setPixelSize(18);
    f.setWeight(QFont::DemiBold);
    title->setFont(f);
    column->addWidget(title);
    const QString body = tr3(QStringLiteral("You are currently connected to:"),
                             QStringLiteral("Vous êtes actuellement connecté à :"),
                             QStringLiteral("Kwa sasa umeunganishwa na:"))
        + QStringLiteral("\n\n") + ServerConfig::instance().gatewayLabel() + QStringLiteral("\n\n")
        + tr3(QStringLiteral("You will be signed out and asked to enter a new server URL."),
              QStringLiteral("Vous serez déconnecté et invité à saisir une nouvelle URL de serveur."),
              QStringLiteral("Utaondolewa kwenye akaunti na kuombwa kuingiza anwani mpya ya seva."));
    auto *text = new QLabel(body, dialog);
    text->setObjectName(QStringLiteral("changeServerBody"));
    text->setTextFormat(Qt::PlainText);
    text->setWordWrap(true);
    column->addWidget(text);
    auto *buttons = new QDialogButtonBox(dialog);
    auto *cancel = buttons->addButton(tr3(QStringLiteral("Cancel"), QStringLiteral("Annuler"), QStringLiteral("Ghairi")),
                                      QDialogButtonBox::RejectRole);
    cancel->setObjectName(QStringLiteral("changeServerCancel"));
    auto *confirm = buttons->addButton(tr3(QStringLiteral("Change server"), QStringLiteral("Changer le serveur"),
                                           QStringLiteral("Badilisha seva")),
                                       QDialogButtonBox::AcceptRole);
    confirm->setObjectName(QStringLiteral("changeServerConfirm"));
    confirm->setDefault(true);
    QObject::connect(buttons, &QDialogButtonBox::accepted, dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
    column->addWidget(buttons);
    return dialog;
}

} // namespace

AppHeader::AppHeader(Config config, QWidget *parent) : QFrame(parent), m_config(std::move(config))
{
    setObjectName(QStringLiteral("appHeader"));
    setFixedHeight(kHeight);
    m_row = new QHBoxLayout(this);
    m_row->setSpacing(4);

    m_menu = headerAction(this, "headerMenu");
    m_menu->setIconSize(QSize(22, 22));
    connect(m_menu, &QToolButton::clicked, this, [this] {
        if (m_config.onMenu) {
            m_config.onMenu();
        } else if (auto *theme = AppServices::find<ThemeController>()) {
            theme->toggleSidebar();
        }
    });
    m_row->addWidget(m_menu);
    m_row->addSpacing(8);

    m_searchPill = new QToolButton(this);
    m_searchPill->setObjectName(QStringLiteral("headerSearchPill"));
    m_searchPill->setFixedSize(280, 36);
    m_searchPill->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    m_searchPill->setCursor(Qt::PointingHandCursor);
    m_searchPill->setIconSize(QSize(18, 18));
    m_search = headerAction(this, "headerSearch");
    for (QToolButton *b : {m_searchPill, m_search}) {
        connect(b, &QToolButton::clicked, this, [this, b] {
            if (m_config.onSearch)
                m_config.onSearch(b);
        });
        m_row->addWidget(b);
    }
    m_row->addStretch(1);

    m_theme = headerAction(this, "headerTheme");
    connect(m_theme, &QToolButton::clicked, this, [] {
        if (auto *theme = AppServices::find<ThemeController>())
            theme->toggleTheme();
    });
    m_row->addWidget(m_theme);

    m_bell = headerAction(this, "headerBell");
    m_badge = new QLabel(m_bell);
    m_badge->setObjectName(QStringLiteral("headerBellBadge"));
    m_badge->setAlignment(Qt::AlignCenter);
    m_badge->setMinimumSize(16, 16);
    QFont bf = m_badge->font();
    bf.setPixelSize(9);
    bf.setWeight(QFont::DemiBold);
    m_badge->setFont(bf);
    m_badge->setStyleSheet(QStringLiteral("background: #FF4D4F; color: white; border-radius: 8px; padding: 0 3px;"));
    m_badge->hide();
    connect(m_bell, &QToolButton::clicked, this, [this] {
        // The notifications panel, anchored at the bell.
        if (const auto &bell = ShellExtensions::instance().notificationBell(); bell.open)
            bell.open(m_bell);
    });
    m_row->addWidget(m_bell);
    if (const auto &bell = ShellExtensions::instance().notificationBell(); bell.changes)
        bell.changes(this, [this] { refreshBadge(); });

    m_language = headerAction(this, "headerLanguage");
    connect(m_language, &QToolButton::clicked, this, [this] {
        QMenu *menu = buildLanguageMenu();
        menu->setAttribute(Qt::WA_DeleteOnClose);
        menu->popup(m_language->mapToGlobal(QPoint(0, m_language->height() + 8)));
    });
    m_row->addWidget(m_language);

    m_settings = headerAction(this, "headerSettings");
    connect(m_settings, &QToolButton::clicked, this, [this] {
        auto *router = AppServices::find<AppRouter>();
        if (!router || m_locationPath == QLatin1String("/settings"))
            return;
        router->push(QStringLiteral("/settings"));
    });
    m_row->addWidget(m_settings);

    m_user = new QToolButton(this);
    m_user->setObjectName(QStringLiteral("headerUser"));
    m_user->setAutoRaise(true);
    m_user->setCursor(Qt::PointingHandCursor);
    m_user->setFixedHeight(48);
    auto *userRow = new QHBoxLayout(m_user);
    userRow->setContentsMargins(4, 0, 4, 0);
    userRow->setSpacing(8);
    m_avatar = new QLabel(m_user);
    m_avatar->setObjectName(QStringLiteral("headerAvatar"));
    m_avatar->setFixedSize(36, 36);
    m_avatar->setAlignment(Qt::AlignCenter);
    userRow->addWidget(m_avatar);
    m_userText = new QWidget(m_user);
    m_userText->setFixedWidth(140);
    auto *userColumn = new QVBoxLayout(m_userText);
    userColumn->setContentsMargins(0, 0, 0, 0);
    userColumn->setSpacing(0);
    m_userName = new ElidedLabel(QString(), 1, m_userText);
    m_userName->setObjectName(QStringLiteral("headerUserName"));
    QFont nf = m_userName->font();
    nf.setPixelSize(13);
    nf.setWeight(QFont::DemiBold);
    m_userName->setFont(nf);
    m_userRole = new ElidedLabel(QString(), 1, m_userText);
    m_userRole->setObjectName(QStringLiteral("headerUserRole"));
    QFont rf = m_userRole->font();
    rf.setPixelSize(11);
    m_userRole->setFont(rf);
    userColumn->addWidget(m_userName);
    userColumn->addWidget(m_userRole);
    userRow->addWidget(m_userText);
    auto *arrow = new QLabel(m_user);
    arrow->setObjectName(QStringLiteral("headerUserArrow"));
    arrow->setPixmap(VandoIcons::pixmap(QStringLiteral("arrow_drop_down"), 18, headerMuted(false)));
    userRow->addWidget(arrow);
    connect(m_user, &QToolButton::clicked, this, [this] {
        QMenu *menu = buildUserMenu();
        menu->setAttribute(Qt::WA_DeleteOnClose);
        menu->popup(m_user->mapToGlobal(QPoint(0, m_user->height() + 8)));
    });
    m_userGap = new QWidget(this);
    m_row->addWidget(m_userGap);
    m_row->addWidget(m_user);

    if (auto *auth = AppServices::find<VandoAuthController>())
        connect(auth, &VandoAuthController::changed, this, &AppHeader::rebuildUser);

    restyle();
    retranslate();
    rebuildUser();
    refreshBadge();
    applyWidths();
}

QString AppHeader::badgeText(int unread)
{
    if (unread <= 0)
        return QString();
    return unread <= 99 ? QString::number(unread) : QStringLiteral("99+");
}

void AppHeader::refreshBadge()
{
    const auto &bell = ShellExtensions::instance().notificationBell();
    const int unread = bell.unreadCount ? bell.unreadCount() : 0;
    const QString text = badgeText(unread);
    m_badge->setText(text);
    m_badge->setVisible(!text.isEmpty());
    if (!text.isEmpty()) {
        m_badge->adjustSize();
        const int w = std::max(16, m_badge->sizeHint().width());
        m_badge->resize(w, 16);
        // Over the bell's top right corner, a little outside the glyph's box.
        m_badge->move(std::min(m_bell->width() - w, 8 + 20 - w / 2 + 4), 2);
        m_badge->raise();
    }
}

void AppHeader::setDark(bool dark)
{
    if (m_config.isDark == dark)
        return;
    m_config.isDark = dark;
    restyle();
}

void AppHeader::setWindowWidth(int width)
{
    m_windowWidth = width;
    applyWidths();
}

void AppHeader::setLocation(const QString &path)
{
    m_locationPath = path;
    updateModuleWidgets();
}

QWidget *AppHeader::moduleWidget(const QString &name) const
{
    return m_moduleWidgets.value(name);
}

void AppHeader::updateModuleWidgets()
{
    // Each lives while the user stays in its module (the branch switchers): made (and loaded) on
    // entering it, dropped on leaving it. They stand between the free space and the theme switch,
    // in the order they were registered.
    for (const ShellExtensions::HeaderWidget &entry : ShellExtensions::instance().headerWidgets()) {
        const bool shows = entry.showsOn && entry.create && entry.showsOn(m_locationPath);
        QPointer<QWidget> current = m_moduleWidgets.value(entry.name);
        if (shows && !current) {
            QWidget *widget = entry.create(this);
            if (!widget)
                continue;
            m_row->insertWidget(m_row->indexOf(m_theme), widget);
            m_moduleWidgets.insert(entry.name, widget);
        } else if (!shows && current) {
            current->deleteLater();
            m_moduleWidgets.remove(entry.name);
        }
    }
}

void AppHeader::applyWidths()
{
    const bool compact = isCompact();
    const bool pill = m_windowWidth >= kSearchPillFrom;
    m_searchPill->setVisible(pill);
    m_search->setVisible(!pill);
    m_language->setVisible(!compact);
    m_settings->setVisible(!compact);
    m_userText->setVisible(!compact);
    // The button's own size hint knows nothing of the row inside it.
    m_user->setFixedWidth(compact ? 4 + 36 + 8 + 18 + 4 : 4 + 36 + 8 + 140 + 8 + 18 + 4);
    const int edge = compact ? 10 : 20;
    m_row->setContentsMargins(edge, 0, edge, 0);
    m_userGap->setFixedWidth(compact ? 2 : 8);
}

void AppHeader::restyle()
{
    const bool dark = m_config.isDark;
    const VandoPalette p = VandoTheme::paletteFor(dark);
    setStyleSheet(QStringLiteral("QFrame#appHeader { background: %1; border: none; border-bottom: 1px solid %2; }"
                                 "QToolButton#headerSearchPill { border: 1px solid %2; border-radius: 8px; padding: 0 10px;"
                                 " color: %3; text-align: left; font-size: 13px; background: transparent; }")
                      .arg(p.card.name().toUpper(), p.border.name().toUpper(), headerMuted(dark).name()));
    // The initial on the brand's tint (pale in the light theme, deep in the dark one), readable there.
    QColor tint = QColor::fromRgba(kHeaderAccentBg);
    if (dark) {
        tint = QColor::fromRgba(kHeaderAccent);
        tint.setAlphaF(0.22f);
        tint = headerOver(tint, p.card);
    }
    m_avatar->setStyleSheet(QStringLiteral("background: %1; color: %2; border-radius: 18px; font-weight: 600;")
                                .arg(tint.name(), VandoTheme::readableOn(QColor::fromRgba(kHeaderAccent), tint).name()));
    m_menu->setIcon(VandoIcons::icon(QStringLiteral("menu"), headerStrong(dark), 22));
    m_searchPill->setIcon(VandoIcons::icon(QStringLiteral("search"), headerMuted(dark), 18));
    m_search->setIcon(VandoIcons::icon(QStringLiteral("search"), headerMuted(dark), 20));
    m_theme->setIcon(VandoIcons::icon(dark ? QStringLiteral("light_mode") : QStringLiteral("dark_mode"), headerMuted(dark), 20));
    m_bell->setIcon(VandoIcons::icon(QStringLiteral("notifications_none"), headerMuted(dark), 20));
    m_language->setIcon(VandoIcons::icon(QStringLiteral("language"), headerMuted(dark), 20));
    m_settings->setIcon(VandoIcons::icon(QStringLiteral("settings"), headerMuted(dark), 20));
    m_userName->setStyleSheet(QStringLiteral("color: %1;").arg(headerStrong(dark).name()));
    m_userRole->setStyleSheet(QStringLiteral("color: %1;").arg(headerMuted(dark).name()));
}

void AppHeader::retranslate()
{
    m_menu->setToolTip(tr3(QStringLiteral("Toggle sidebar"), QStringLiteral("Basculer la barre latérale"),
                           QStringLiteral("Geuza upau wa kando")));
    const QString hint = headerIsApple() ? QStringLiteral("⌘K") : QStringLiteral("Ctrl K");
    m_searchPill->setText(tr3(QStringLiteral("Search pages…"), QStringLiteral("Rechercher des pages…"),
                              QStringLiteral("Tafuta kurasa…"))
                          + QStringLiteral("        ") + hint);
    m_search->setToolTip(tr3(QStringLiteral("Search pages"), QStringLiteral("Rechercher des pages"),
                             QStringLiteral("Tafuta kurasa")));
    m_theme->setToolTip(tr3(QStringLiteral("Toggle theme"), QStringLiteral("Changer de thème"),
                            QStringLiteral("Badilisha mandhari")));
    m_bell->setToolTip(tr3(QStringLiteral("Notifications"), QStringLiteral("Notifications"), QStringLiteral("Arifa")));
    m_language->setToolTip(tr3(QStringLiteral("Language"), QStringLiteral("Langue"), QStringLiteral("Lugha")));
    m_settings->setToolTip(tr3(QStringLiteral("SETTINGS"), QStringLiteral("PARAMÈTRES"), QStringLiteral("MIPANGILIO")));
    for (QToolButton *b : {m_menu, m_search, m_theme, m_bell, m_language, m_settings})
        b->setAccessibleName(b->toolTip());
}

void AppHeader::changeEvent(QEvent *event)
{
    QFrame::changeEvent(event);
    if (event->type() == QEvent::LanguageChange) {
        retranslate();
        rebuildUser();
    }
}

void AppHeader::rebuildUser()
{
    const auto *auth = AppServices::find<VandoAuthController>();
    const QString name = auth ? auth->displayName() : QString();
    m_avatar->setText(name.isEmpty() ? QStringLiteral("U") : name.left(1).toUpper());
    m_userName->setText(name);
    m_userRole->setText(auth ? auth->rolePolicy().labelFor(auth->activeRole()) : QString());
    m_user->setEnabled(!(auth && auth->roleSwitching()));
}

QMenu *AppHeader::buildLanguageMenu()
{
    auto *menu = new QMenu(this);
    menu->setObjectName(QStringLiteral("headerLanguageMenu"));
    auto *locale = AppServices::find<LocaleController>();
    const QString current = locale ? locale->tag() : QStringLiteral("en");
    for (const QString &tag : LocaleController::supported()) {
        QAction *action = menu->addAction(headerLanguageName(tag));
        action->setData(tag);
        action->setCheckable(true);
        action->setChecked(tag == current);
        QFont f = action->font();
        f.setWeight(tag == current ? QFont::DemiBold : QFont::Normal);
        action->setFont(f);
        connect(action, &QAction::triggered, this, [tag, current] {
            if (tag == current)
                return;
            if (auto *controller = AppServices::find<LocaleController>())
                controller->setLocale(tag);
        });
    }
    return menu;
}

QMenu *AppHeader::buildUserMenu()
{
    auto *menu = new QMenu(this);
    menu->setObjectName(QStringLiteral("headerUserMenu"));
    const auto *auth = AppServices::find<VandoAuthController>();
    QStringList eligible;
    if (auth) {
        for (const QString &role : auth->roles()) {
            if (!auth->rolePolicy().portalOnlyRoles.contains(role) && !eligible.contains(role))
                eligible << role;
        }
    }
    if (eligible.size() >= 2) {
        QAction *title = menu->addAction(tr3(QStringLiteral("SWITCH WORKSPACE"), QStringLiteral("CHANGER D'ESPACE DE TRAVAIL"),
                                             QStringLiteral("BADILISHA ENEO LA KAZI")));
        title->setEnabled(false);
        for (const QString &role : eligible) {
            const bool active = role == auth->activeRole();
            QAction *a = menu->addAction(VandoIcons::icon(active ? QStringLiteral("radio_button_checked")
                                                                 : QStringLiteral("radio_button_unchecked"),
                                                          active ? QColor(kHeaderAccent) : headerMuted(false), 18),
                                         auth->rolePolicy().labelFor(role));
            a->setData(QString(QStringLiteral("role:") + role));
            QFont f = a->font();
            f.setWeight(active ? QFont::DemiBold : QFont::Normal);
            a->setFont(f);
        }
        menu->addSeparator();
    }
    QAction *profile = menu->addAction(VandoIcons::icon(QStringLiteral("person_outline"), headerMuted(false), 18),
                                       tr3(QStringLiteral("Profile"), QStringLiteral("Profil"), QStringLiteral("Wasifu")));
    profile->setData(QStringLiteral("profile"));
    menu->addSeparator();
    QAction *server = menu->addAction(VandoIcons::icon(QStringLiteral("dns"), headerMuted(false), 18),
                                      tr3(QStringLiteral("Change server"), QStringLiteral("Changer le serveur"),
                                          QStringLiteral("Badilisha seva"))
                                          + QStringLiteral("\n") + ServerConfig::instance().gatewayLabel());
    server->setData(QStringLiteral("change-server"));
    menu->addSeparator();
    QAction *logout = menu->addAction(VandoIcons::icon(QStringLiteral("logout"), QColor(kHeaderRed), 18),
                                      tr3(QStringLiteral("Logout"), QStringLiteral("Déconnexion"), QStringLiteral("Toka")));
    logout->setData(QStringLiteral("logout"));
    connect(menu, &QMenu::triggered, this, [this](QAction *a) { onUserChoice(a->data().toString()); });
    return menu;
}

void AppHeader::onUserChoice(const QString &value)
{
    QPointer<VandoAuthController> auth = AppServices::find<VandoAuthController>();
    QPointer<AppHeader> self(this);
    if (value.startsWith(QLatin1String("role:"))) {
        headerSwitchRole(self, auth, value.mid(5));
    } else if (value == QLatin1String("profile")) {
        if (auto *router = AppServices::find<AppRouter>())
            router->push(QStringLiteral("/profile"));
    } else if (value == QLatin1String("change-server")) {
        QDialog *dialog = changeServerDialog(this);
        connect(dialog, &QDialog::finished, this, [self, auth, dialog](int result) {
            dialog->deleteLater();
            if (result == QDialog::Accepted && self)
                headerChangeServer(self, auth);
        });
        dialog->open();
    } else if (value == QLatin1String("logout")) {
        headerLogout(auth);
    }
}

} // namespace vando
