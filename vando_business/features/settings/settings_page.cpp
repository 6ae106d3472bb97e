#include "vando_business/shared/erp/erp_theme.h"
#include "vando_business/features/settings/settings_page.h"

#include "vando_business/features/settings/settings_kit.h"
#include "vando_ui/src/kit/page_header.h"
#include "vando_ui/src/kit/vando_icons.h"
#include "vando_ui/src/theme/vando_theme.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QScrollArea>
#include <QVBoxLayout>

namespace vando::settings {

namespace hub_text {
const Tr3 title{"Settings", "Parametres", "Mipangilio"};
const Tr3 subtitle{"Manage your system configuration and preferences",
                   "Gerer la configuration et les preferences du systeme", "Dhibiti usanidi na mapendeleo ya mfumo wako"};
struct Row {
    const char *icon;
    Tr3 title;
    Tr3 subtitle;
    const char *route;
    QColor colour;
};
const Row rows[] = {
    {"business", {"Company", "Entreprise", "Kampuni"},
     {"Name, logo, address, tax ID, industry", "Nom, logo, adresse, identifiant fiscal, secteur",
      "Jina, nembo, anwani, kitambulisho cha kodi, sekta"},
     "/auth/company-settings", palette::blue},
    {"people", {"Users & Roles", "Utilisateurs et roles", "Watumiaji na Majukumu"},
     {"Manage users, roles, and permissions", "Gerer les utilisateurs, les roles et les permissions",
      "Dhibiti watumiaji, majukumu na ruhusa"},
     "/settings/users-roles", palette::indigo},
    {"tune", {"General", "General", "Jumla"},
     {"Currency, timezone, language, date format", "Devise, fuseau horaire, langue, format de date",
      "Sarafu, saa za eneo, lugha, muundo wa tarehe"},
     "/settings/general", palette::teal},
    {"account_balance_wallet", {"Prepaid Wallet", "Portefeuille prépayé", "Pochi ya Kabla ya Kulipa"},
     {"Balance and top-ups for managed services", "Solde et recharges des services gérés",
      "Salio na nyongeza za fedha za huduma zinazosimamiwa"},
     "/settings/wallet", palette::green},
    {"notifications", {"Notifications", "Notifications", "Arifa"},
     {"Email, push, and in-app notification preferences", "Preferences des e-mails, notifications push et integrees",
      "Mapendeleo ya barua pepe, push na arifa za ndani ya programu"},
     "/settings/notifications", palette::orange},
    {"security", {"Security", "Securite", "Usalama"},
     {"Password policy, 2FA, session timeout", "Politique de mot de passe, 2FA, delai de session",
      "Sera ya nenosiri, 2FA, muda wa kipindi"},
     "/settings/security", palette::red},
    {"integration_instructions", {"Integrations", "Integrations", "Miunganisho"},
     {"API keys, webhooks, third-party services", "Cles API, webhooks, services tiers",
      "Funguo za API, webhooks, huduma za wahusika wengine"},
     "/settings/integrations", palette::purple},
    {"bolt", {"Automations", "Automatisations", "Michakato ya kiotomatiki"},
     {"Alerts and messages sent automatically when events happen",
      "Alertes et messages envoyés automatiquement lors d'événements",
      "Arifa na ujumbe unaotumwa kiotomatiki matukio yanapotokea"},
     "/settings/automations", palette::amber},
    {"dashboard_customize", {"Custom Fields", "Champs personnalisés", "Sehemu Maalum"},
     {"Your own fields on any record", "Vos propres champs sur n'importe quel enregistrement",
      "Sehemu zako mwenyewe kwenye rekodi yoyote"},
     "/settings/custom-fields", palette::teal},
    {"email", {"Email & SMTP", "E-mail et SMTP", "Barua pepe na SMTP"},
     {"SMTP server, email templates, sender details", "Serveur SMTP, modeles d'e-mails, details de l'expediteur",
      "Seva ya SMTP, violezo vya barua pepe, maelezo ya mtumaji"},
     "/settings/email", palette::cyan},
    {"receipt_long", {"Logs", "Journaux", "Kumbukumbu"},
     {"Application, gateway, and audit activity", "Activité de l'application, de la passerelle et d'audit",
      "Shughuli za programu, lango na ukaguzi"},
     "/logs/application", palette::blueGrey},
    {"backup", {"Backup & Data", "Sauvegarde et donnees", "Nakala na Data"},
     {"Database backup, export, and data management", "Sauvegarde de base de donnees, export et gestion des donnees",
      "Nakala ya hifadhidata, usafirishaji na usimamizi wa data"},
     "/settings/backup", palette::green},
};

const Tr3 urTitle{"Users & Roles", "Utilisateurs & Rôles", "Watumiaji & Majukumu"};
const Tr3 urSubtitle{"Manage system users, roles, and permissions", "Gérer utilisateurs système, rôles et permissions",
                     "Simamia watumiaji wa mfumo, majukumu, na ruhusa"};
const Tr3 urSettings{"Settings", "Parametres", "Mipangilio"};
const Row links[] = {
    {"manage_accounts", {"Users", "Utilisateurs", "Watumiaji"},
     {"Add, edit, and deactivate user accounts", "Ajouter, modifier, désactiver comptes",
      "Ongeza, hariri, na simamisha akaunti"},
     "/auth/users", palette::grey700},
    {"security", {"Roles", "Rôles", "Majukumu"},
     {"Create and manage roles with specific permissions", "Créer et gérer rôles et permissions",
      "Unda na simamia majukumu na ruhusa maalum"},
     "/auth/roles", palette::grey700},
    {"lock_open", {"Permissions", "Permissions", "Ruhusa"},
     {"View and manage granular permissions", "Voir et gérer permissions granulaires",
      "Angalia na simamia ruhusa za kina"},
     "/auth/permissions", palette::grey700},
};
} // namespace hub_text

namespace {

// A bordered card that navigates on a click anywhere on it.
class HubCard : public QFrame {
public:
    HubCard(const SettingsSection &section, bool tinted, QWidget *parent) : QFrame(parent), m_route(section.route)
    {
        setObjectName(QStringLiteral("hubCard"));
        setProperty("route", section.route);
        setCursor(Qt::PointingHandCursor);
        setThemedStyleSheet(this, [] {
            const VandoPalette &p = VandoTheme::current().palette;
            return QStringLiteral("QFrame#hubCard{border:1px solid %1;border-radius:12px;background:%2;}").arg(p.border.name(), p.card.name());
        });
        auto *row = new QHBoxLayout(this);
        row->setContentsMargins(16, 12, 12, 12);
        row->setSpacing(12);
        auto *tile = new QLabel(this);
        tile->setFixedSize(48, 48);
        tile->setAlignment(Qt::AlignCenter);
        if (!tinted)
            tile->setFixedSize(32, 48);
        const QColor colour = section.colour;
        const QString icon = section.icon;
        VandoTheme::follow(tile, [tile, tinted, colour, icon] {
            const VandoTheme::ChipColors tones = VandoTheme::chipColors(colour);
            if (tinted)
                tile->setStyleSheet(QStringLiteral("background:%1;border-radius:10px;border:none;").arg(tones.fill.name(QColor::HexArgb)));
            tile->setPixmap(VandoIcons::pixmap(icon, 24, tones.text, tile->devicePixelRatioF()));
        });
        row->addWidget(tile, 0, Qt::AlignVCenter);
        auto *texts = new QVBoxLayout;
        texts->setSpacing(2);
        m_title = makeHeading(this);
        m_title->setObjectName(QStringLiteral("cardTitle"));
        m_title->setWordWrap(false);
        m_title->setStyleSheet(QStringLiteral("border:none;"));
        m_title->setText(section.title);
        m_subtitle = new QLabel(this);
        m_subtitle->setObjectName(QStringLiteral("cardSubtitle"));
        styleHint(m_subtitle, QStringLiteral("border:none;"));
        m_subtitle->setWordWrap(true);
        m_fullSubtitle = section.subtitle;
        m_subtitle->setText(section.subtitle);
        texts->addStretch(1);
        texts->addWidget(m_title);
        texts->addWidget(m_subtitle);
        texts->addStretch(1);
        row->addLayout(texts, 1);
        auto *chevron = new QLabel(this);
        chevron->setStyleSheet(QStringLiteral("border:none;"));
        VandoTheme::follow(chevron, [chevron] {
            chevron->setPixmap(VandoIcons::pixmap(QStringLiteral("chevron_right"), 20, erptone::hint(), chevron->devicePixelRatioF()));
        });
        row->addWidget(chevron, 0, Qt::AlignVCenter);
    }

    QString subtitleShown() const { return m_subtitle->text(); }

protected:
    void mouseReleaseEvent(QMouseEvent *event) override
    {
        if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
            settingsGo(m_route);
    }
    void resizeEvent(QResizeEvent *event) override
    {
        QFrame::resizeEvent(event);
        elide();
    }

private:
    // At most two lines: the text is cut with an ellipsis so that the card keeps its height.
    void elide()
    {
        const int width = m_subtitle->width();
        if (width <= 0)
            return;
        const QFontMetrics metrics(m_subtitle->font());
        QString shown = m_fullSubtitle;
        const auto lines = [&](const QString &text) {
            return metrics.boundingRect(QRect(0, 0, width, 10000), Qt::TextWordWrap, text).height() / metrics.lineSpacing();
        };
        if (lines(shown) > 2) {
            QString cut = m_fullSubtitle;
            while (!cut.isEmpty() && lines(cut + QChar(0x2026)) > 2)
                cut.chop(1);
            shown = cut.trimmed() + QChar(0x2026);
        }
        if (m_subtitle->text() != shown)
            m_subtitle->setText(shown);
    }

    QString m_route;
    QString m_fullSubtitle;
    QLabel *m_title = nullptr;
    QLabel *m_subtitle = nullptr;
};

// Places the cards row by row in cells of 2.2 : 1, as many columns as the width allows, and
// takes the full height of its rows (the page scrolls, not the grid).
class SectionGrid : public QWidget {
public:
    using QWidget::QWidget;
    void setCards(QList<QWidget *> cards)
    {
        qDeleteAll(m_cards);
        m_cards = std::move(cards);
        for (QWidget *card : std::as_const(m_cards)) {
            card->setParent(this);
            card->show();
        }
        arrange(width());
    }
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override
    {
        const int columns = SettingsPage::columnsForWidth(width);
        const int cellWidth = (width - (columns - 1) * 16) / columns;
        const int cellHeight = qRound(cellWidth / 2.2);
        const int rows = (int(m_cards.size()) + columns - 1) / columns;
        return rows * cellHeight + std::max(0, rows - 1) * 16;
    }
    QSize sizeHint() const override { return {900, heightForWidth(900)}; }

protected:
    void resizeEvent(QResizeEvent *) override { arrange(width()); }

private:
    void arrange(int width)
    {
        if (width <= 0)
            return;
        const int columns = SettingsPage::columnsForWidth(width);
        const int cellWidth = (width - (columns - 1) * 16) / columns;
        const int cellHeight = qRound(cellWidth / 2.2);
        for (int i = 0; i < m_cards.size(); ++i)
            m_cards[i]->setGeometry((i % columns) * (cellWidth + 16), (i / columns) * (cellHeight + 16), cellWidth, cellHeight);
        const int height = heightForWidth(width);
        if (minimumHeight() != height)
            setMinimumHeight(height);
    }
    QList<QWidget *> m_cards;
};

class HubPage : public QWidget {
public:
    explicit HubPage(QWidget *parent) : QWidget(parent)
    {
        setObjectName(QStringLiteral("settingsPage"));
        auto *outer = new QVBoxLayout(this);
        outer->setContentsMargins(0, 0, 0, 0);
        auto *scroll = new QScrollArea(this);
        scroll->setWidgetResizable(true);
        scroll->setFrameShape(QFrame::NoFrame);
        auto *inner = new QWidget(scroll);
        scroll->setWidget(inner);
        outer->addWidget(scroll);
        auto *column = new QVBoxLayout(inner);
        column->setContentsMargins(24, 24, 24, 24);
        m_header = buildVandoPageHeader(hub_text::title.text(), {}, std::nullopt, hub_text::subtitle.text(), inner);
        column->addWidget(m_header);
        column->addSpacing(24);
        m_grid = new SectionGrid(inner);
        m_grid->setObjectName(QStringLiteral("sectionGrid"));
        column->addWidget(m_grid);
        column->addStretch(1);
        render();
    }

protected:
    void changeEvent(QEvent *event) override
    {
        QWidget::changeEvent(event);
        if (event->type() == QEvent::LanguageChange)
            render();
    }

private:
    void render()
    {
        m_header->setTitle(hub_text::title.text());
        m_header->setSubtitle(hub_text::subtitle.text());
        QList<QWidget *> cards;
        for (const SettingsSection &section : SettingsPage::sections())
            cards.append(new HubCard(section, true, m_grid));
        m_grid->setCards(cards);
    }

    VandoPageHeader *m_header = nullptr;
    SectionGrid *m_grid = nullptr;
};

class UsersRolesPage : public QWidget {
public:
    explicit UsersRolesPage(QWidget *parent) : QWidget(parent)
    {
        setObjectName(QStringLiteral("usersRolesSettingsPage"));
        auto *outer = new QVBoxLayout(this);
        outer->setContentsMargins(0, 0, 0, 0);
        auto *scroll = new QScrollArea(this);
        scroll->setWidgetResizable(true);
        scroll->setFrameShape(QFrame::NoFrame);
        auto *inner = new QWidget(scroll);
        scroll->setWidget(inner);
        outer->addWidget(scroll);
        m_column = new QVBoxLayout(inner);
        m_column->setContentsMargins(24, 24, 24, 24);
        m_header = buildVandoPageHeader(QString(), {}, QStringList{}, QString(), inner);
        m_column->addWidget(m_header);
        m_column->addSpacing(24);
        m_cards = new QVBoxLayout;
        m_cards->setSpacing(12);
        m_column->addLayout(m_cards);
        m_column->addStretch(1);
        render();
    }

protected:
    void changeEvent(QEvent *event) override
    {
        QWidget::changeEvent(event);
        if (event->type() == QEvent::LanguageChange)
            render();
    }

private:
    void render()
    {
        const QString title = hub_text::urTitle.text();
        m_header->setTitle(title);
        m_header->setSubtitle(hub_text::urSubtitle.text());
        m_header->setBreadcrumbs(QStringList{hub_text::urSettings.text(), title});
        while (QLayoutItem *item = m_cards->takeAt(0)) {
            delete item->widget();
            delete item;
        }
        for (const auto &link : hub_text::links) {
            auto *card = new HubCard({QString::fromLatin1(link.icon), link.title.text(), link.subtitle.text(),
                                      QString::fromLatin1(link.route), link.colour},
                                     false, this);
            card->setMinimumHeight(72);
            m_cards->addWidget(card);
        }
    }

    QVBoxLayout *m_column = nullptr;
    QVBoxLayout *m_cards = nullptr;
    VandoPageHeader *m_header = nullptr;
};

} // namespace

QWidget *SettingsPage::create(QWidget *parent)
{
    return new HubPage(parent);
}

QList<SettingsSection> SettingsPage::sections()
{
    QList<SettingsSection> sections;
    for (const auto &row : hub_text::rows)
        sections.append({QString::fromLatin1(row.icon), row.title.text(), row.subtitle.text(),
                         QString::fromLatin1(row.route), row.colour});
    return sections;
}

int SettingsPage::columnsForWidth(int width)
{
    if (width > 900)
        return 3;
    if (width > 550)
        return 2;
    return 1;
}

QWidget *UsersRolesSettingsPage::create(QWidget *parent)
{
    return new UsersRolesPage(parent);
}

} // namespace vando::settings
