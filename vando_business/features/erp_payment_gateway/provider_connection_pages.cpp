#include "vando_business/features/erp_payment_gateway/provider_connection_pages.h"

#include "vando_business/core/router/app_router.h"
#include "vando_business/features/erp_payment_gateway/payment_gateway_toolkit.h"
#include "vando_business/features/erp_payment_gateway/provider_connection_widgets.h"
#include "vando_business/shared/documents/confirm_dialog.h"
#include "vando_business/shared/erp/erp_detail_page.h"
#include "vando_business/shared/erp/erp_theme.h"
#include "vando_business/shared/widgets/page_header.h"
#include "vando_core/src/api/path_encoding.h"
#include "vando_core/src/async/page_action.h"
#include "vando_core/src/services/app_services.h"
#include "vando_ui/src/kit/card_button.h"
#include "vando_ui/src/kit/flow_layout.h"
#include "vando_ui/src/kit/page_header.h"
#include "vando_ui/src/kit/vando_icons.h"
#include "vando_ui/src/kit/vando_spinner.h"
#include "vando_ui/src/theme/vando_theme.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QEvent>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QWidgetAction>
#include <QPushButton>
#include <QResizeEvent>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

namespace vando::gateway {

namespace channels_text {
const Tr3 title{"Payment Channels", "Canaux de paiement", "Njia za malipo"};
const Tr3 testing{"Testing connection…", "Test de connexion…", "Inajaribu muunganisho…"};
const Tr3 testPassed{"✓ Connection test passed", "✓ Test de connexion réussi", "✓ Mtihani wa muunganisho umepita"};
const Tr3 testFailed{"Test failed: ", "Échec du test : ", "Jaribio limeshindwa: "};
const Tr3 registering{"Registering C2B URL with Safaricom…", "Enregistrement de l'URL C2B chez Safaricom…",
                      "Inasajili URL ya C2B na Safaricom…"};
const Tr3 registered{"✓ C2B URL registered with Safaricom", "✓ URL C2B enregistrée auprès de Safaricom",
                     "✓ URL ya C2B imesajiliwa na Safaricom"};
const Tr3 registerFailed{"C2B registration failed: ", "Échec de l'inscription C2B : ", "Usajili wa C2B umeshindwa: "};
const Tr3 removeTitle{"Remove Channel", "Supprimer le canal", "Ondoa Njia"};
const Tr3 removeQuestion{"Remove \"%1\"? This cannot be undone.", "Retirer « %1 » ? Cette action est irréversible.",
                         "Ondoa \"%1\"? Hili haliwezi kutenduliwa."};
const Tr3 urlsTitle{"Safaricom C2B callback URLs", "URL de rappel Safaricom C2B", "Anwani za mrejesho za Safaricom C2B"};
const Tr3 urlsRegistered{"Registered with Safaricom. These URLs are available for reference.",
                         "Enregistrées auprès de Safaricom. Ces URL sont disponibles à titre de référence.",
                         "Zimesajiliwa na Safaricom. URL hizi zinapatikana kwa marejeleo."};
const Tr3 urlsNotRegistered{"Registration did not complete. You can enter these URLs manually in Daraja.",
                            "L'enregistrement n'a pas abouti. Vous pouvez saisir ces URL manuellement dans Daraja.",
                            "Usajili haukukamilika. Unaweza kuingiza URL hizi mwenyewe kwenye Daraja."};
const Tr3 copied{"%1 copied", "%1 copié", "%1 imenakiliwa"};
const Tr3 copy{"Copy %1", "Copier %1", "Nakili %1"};
const Tr3 detailTitle{"Channel Detail", "Détail canal", "Maelezo ya Chaneli"};
const Tr3 detail{"Detail", "Détail", "Maelezo"};
const Tr3 cancel{"Cancel", "Annuler", "Ghairi"};
const Tr3 remove{"Remove", "Supprimer", "Ondoa"};
const Tr3 close{"Close", "Fermer", "Funga"};
const Tr3 emptyTitle{"No payment channels connected yet", "Aucun canal de paiement connecté pour le moment",
                     "Bado hakuna njia za malipo zilizounganishwa"};
const Tr3 emptyLine{"Connect M-PESA, Stripe, PayPal and more in seconds", "Connectez M-PESA, Stripe, PayPal et plus en quelques secondes",
                    "Unganisha M-PESA, Stripe, PayPal na zaidi kwa sekunde"};
const Tr3 firstChannel{"Connect Your First Channel", "Connecter votre premier canal", "Unganisha Njia Yako ya Kwanza"};
const Tr3 active{"Active", "Actif", "Hai"};
const Tr3 inactive{"Inactive", "Inactif", "Haitumiki"};
const Tr3 isDefault{"Default", "Par défaut", "Chaguo-msingi"};
const Tr3 c2bRegistered{"C2B Registered", "C2B enregistré", "C2B Imesajiliwa"};
const Tr3 edit{"Edit", "Modifier", "Hariri"};
const Tr3 testConnection{"Test Connection", "Tester la connexion", "Jaribu Muunganisho"};
const Tr3 viewUrls{"View C2B callback URLs", "Voir les URL de rappel C2B", "Tazama anwani za mrejesho za C2B"};
const Tr3 registerUrl{"Register C2B URL", "Enregistrer l'URL C2B", "Sajili URL ya C2B"};
const Tr3 reregisterUrl{"Re-register C2B URL", "Réenregistrer l'URL C2B", "Sajili upya URL ya C2B"};
const Tr3 offlinePayments{"Receive offline paybill payments", "Recevoir les paiements paybill hors ligne",
                          "Pokea malipo ya paybill nje ya mtandao"};
const Tr3 confirmationUrl{"Confirmation URL", "URL de confirmation", "URL ya Uthibitisho"};
const Tr3 validationUrl{"Validation URL", "URL de validation", "URL ya Uhakiki"};
const Tr3 name{"Name", "Nom", "Jina"};
const Tr3 provider{"Provider", "Fournisseur", "Mtoa huduma"};
const Tr3 status{"Status", "Statut", "Hali"};
const Tr3 connected{"Connected", "Connecté", "Imeunganishwa"};
} // namespace channels_text

namespace add_text {
const Tr3 title{"Connect Payment Channel", "Connecter un canal de paiement", "Unganisha Njia ya Malipo"};
const Tr3 configure{"Configure %1", "Configurer %1", "Sanidi %1"};
const Tr3 select{"Select a payment provider to connect", "Sélectionner un fournisseur de paiement à connecter",
                 "Chagua mtoa huduma wa malipo wa kuunganisha"};
const Tr3 secure{"Your credentials are encrypted and stored securely", "Vos identifiants sont chiffrés et stockés en toute sécurité",
                 "Vitambulisho vyako vimesimbwa kwa njia fiche na kuhifadhiwa salama"};
const Tr3 none{"No payment providers available", "Aucun fournisseur de paiement disponible", "Hakuna watoa huduma wa malipo wanaopatikana"};
const Tr3 credentials{"%1 Credentials", "Identifiants %1", "Taarifa za Uthibitishaji za %1"};
const Tr3 nameRequired{"Name is required", "Le nom est requis", "Jina linahitajika"};
const Tr3 required{"%1 is required", "%1 est obligatoire", "%1 inahitajika"};
const Tr3 managed{
    "Vando collects on your behalf using our own payment provider, so there are no keys to enter. Payouts settle to the settlement "
    "account registered for your organisation. Managed Payments must be enabled for you in the Vando portal before this channel can "
    "take payments.",
    "Vando encaisse pour votre compte via son propre prestataire de paiement ; aucune clé n'est donc à saisir. Les versements sont "
    "réglés sur le compte de règlement enregistré pour votre organisation. Les paiements gérés doivent être activés pour vous dans le "
    "portail Vando avant que ce canal puisse recevoir des paiements.",
    "Vando hukusanya kwa niaba yako kwa kutumia mtoa huduma wetu wa malipo, kwa hivyo hakuna funguo za kuingiza. Malipo huwekwa kwenye "
    "akaunti ya makazi iliyosajiliwa kwa shirika lako. Malipo Yanayosimamiwa lazima yawashwe kwa ajili yako kwenye tovuti ya Vando "
    "kabla njia hii haijaweza kupokea malipo."};
const Tr3 connect{"Connect", "Connecter", "Unganisha"};
const Tr3 back{"Back", "Retour", "Rudi"};
const Tr3 tileConnect{"Connect →", "Connecter →", "Unganisha →"};
const Tr3 nameHint{"e.g. M-PESA Business, Stripe Live", "ex. M-PESA Business, Stripe Live", "mf. M-PESA Business, Stripe Live"};
const Tr3 backArrow{"← Back", "← Retour", "← Rudi"};
} // namespace add_text

namespace edit_text {
const Tr3 title{"Edit %1", "Modifier %1", "Hariri %1"};
const Tr3 unnamed{"Payment channel", "Canal de paiement", "Chaneli ya malipo"};
const Tr3 edit{"Edit", "Modifier", "Hariri"};
const Tr3 locked{"Full credentials cannot be edited after creation for security",
                 "Les identifiants complets ne peuvent pas être modifiés après la création pour des raisons de sécurité",
                 "Vitambulisho kamili haviwezi kuhaririwa baada ya kuundwa kwa usalama"};
const Tr3 b2cHeading{"B2C Payout Credentials", "Identifiants de versement B2C", "Vitambulisho vya Malipo ya B2C"};
const Tr3 optional{"Optional — required for payouts", "Facultatif — requis pour les versements", "Hiari — inahitajika kwa malipo"};
const Tr3 initiator{"B2C Initiator Name", "Nom de l'initiateur B2C", "Jina la Mwanzilishi wa B2C"};
const Tr3 initiatorHint{"API operator name registered on Daraja", "Nom de l'opérateur API enregistré sur Daraja",
                        "Jina la mwendeshaji wa API lililosajiliwa kwenye Daraja"};
const Tr3 password{"M-Pesa Initiator Password", "Mot de passe de l'initiateur M-Pesa", "Nenosiri la Mwanzilishi wa M-Pesa"};
const Tr3 passwordHint{"Daraja initiator password", "Mot de passe de l'initiateur Daraja", "Nenosiri la mwanzilishi wa Daraja"};
const Tr3 stored{"Stored encrypted and used to generate security credentials for B2C, B2B, and status queries.",
                 "Stocké sous forme chiffrée et utilisé pour générer les identifiants de sécurité des opérations B2C, B2B et des demandes de "
                 "statut.",
                 "Huhifadhiwa kwa usimbaji fiche na kutumiwa kuzalisha taarifa za usalama kwa B2C, B2B na maswali ya hali."};
const Tr3 required{"Required", "Requis", "Inahitajika"};
const Tr3 status{"Status", "Statut", "Hali"};
const Tr3 active{"Active", "Actif", "Hai"};
const Tr3 inactive{"Inactive", "Inactif", "Haitumiki"};
const Tr3 cancel{"Cancel", "Annuler", "Ghairi"};
const Tr3 save{"Save Changes", "Enregistrer les modifications", "Hifadhi Mabadiliko"};
} // namespace edit_text

namespace {

namespace ct = channels_text;

const QString kConnectionsPath = QStringLiteral("payment-gateway/provider-connections");
constexpr int kFormMaxWidth = 720;
constexpr int kStackBelow = 360;

QString connPath(const QString &id, const QString &action = QString())
{
    QString path = kConnectionsPath + QLatin1Char('/') + encodePathSegment(id);
    if (!action.isEmpty())
        path += QLatin1Char('/') + action;
    return path;
}

QLabel *connPlainLabel(const QString &text, QWidget *parent, const char *name = nullptr)
{
    auto *label = new QLabel(parent);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    label->setText(text);
    if (name)
        label->setObjectName(QLatin1String(name));
    return label;
}

QLabel *connHintLabel(const QString &text, QWidget *parent, const char *name = nullptr)
{
    QLabel *label = connPlainLabel(text, parent, name);
    VandoTheme::follow(label, [label] { label->setStyleSheet(QStringLiteral("color: %1;").arg(erptone::css(erptone::hint()))); });
    return label;
}

QLabel *connToneLabel(const QString &text, QRgb tone, QWidget *parent, const char *name = nullptr)
{
    QLabel *label = connPlainLabel(text, parent, name);
    VandoTheme::follow(label, [label, tone] { label->setStyleSheet(QStringLiteral("color: %1;").arg(erptone::css(erptone::on(QColor::fromRgba(tone))))); });
    return label;
}

QLabel *connBoldLabel(const QString &text, QWidget *parent, const char *name = nullptr)
{
    QLabel *label = connPlainLabel(text, parent, name);
    QFont f = label->font();
    f.setWeight(QFont::DemiBold);
    label->setFont(f);
    return label;
}

QFrame *connDivider(QWidget *parent)
{
    auto *line = new QFrame(parent);
    line->setFrameShape(QFrame::HLine);
    line->setFixedHeight(1);
    VandoTheme::follow(line, [line] { line->setStyleSheet(QStringLiteral("background: %1; border: none;").arg(erptone::css(erptone::border()))); });
    return line;
}

// A bordered card on the theme's card colour.
QFrame *connCard(QWidget *parent, const char *name)
{
    auto *card = new QFrame(parent);
    card->setObjectName(QLatin1String(name));
    VandoTheme::follow(card, [card] {
        const VandoPalette &p = VandoTheme::current().palette;
        card->setStyleSheet(QStringLiteral("QFrame#%1 { background: %2; border: 1px solid %3; border-radius: 12px; }")
                                .arg(card->objectName(), p.card.name(), p.border.name()));
    });
    return card;
}

QWidget *connSpinnerArea(QWidget *parent, int height = 300)
{
    auto *area = new QWidget(parent);
    area->setObjectName(QStringLiteral("connectionLoading"));
    area->setMinimumHeight(height);
    auto *box = new QVBoxLayout(area);
    box->addWidget(new VandoSpinner(36, 4, area), 0, Qt::AlignCenter);
    return area;
}

QPushButton *connButton(const QString &text, const char *name, bool outlined, QWidget *parent, const QString &icon = QString())
{
    auto *button = new QPushButton(text, parent);
    button->setObjectName(QLatin1String(name));
    button->setCursor(Qt::PointingHandCursor);
    if (outlined)
        VandoTheme::setStyleProperty(button, "vandoVariant", QStringLiteral("outlined"));
    if (!icon.isEmpty()) {
        VandoTheme::follow(button, [button, icon, outlined] {
            button->setIcon(VandoIcons::icon(icon, outlined ? VandoTheme::current().palette.primaryText : erptone::onFilled(), 18));
        });
    }
    return button;
}

// While its save runs, a filled button shows a small white spinner in place of its label.
void connShowSaving(QPushButton *button)
{
    button->setText(QString());
    button->setEnabled(false);
    auto *box = new QHBoxLayout(button);
    box->setContentsMargins(0, 0, 0, 0);
    auto *spinner = new VandoSpinner(18, 2, button);
    spinner->setObjectName(QStringLiteral("savingSpinner"));
    spinner->setColor(QColor(Qt::white));
    box->addWidget(spinner, 0, Qt::AlignCenter);
}

// Two buttons side by side from 360 pixels (the first, then the second filling the row); one
// above the other below, the second on top.
class ConnButtonRow : public QWidget {
public:
    ConnButtonRow(QPushButton *first, QPushButton *second, QWidget *parent) : QWidget(parent)
    {
        m_box = new QBoxLayout(QBoxLayout::LeftToRight, this);
        m_box->setContentsMargins(0, 0, 0, 0);
        m_box->setSpacing(12);
        first->setParent(this);
        second->setParent(this);
        m_box->addWidget(first);
        m_box->addWidget(second, 1);
    }

protected:
    void resizeEvent(QResizeEvent *event) override
    {
        QWidget::resizeEvent(event);
        const auto direction = event->size().width() >= kStackBelow ? QBoxLayout::LeftToRight : QBoxLayout::BottomToTop;
        if (m_box->direction() != direction)
            m_box->setDirection(direction);
    }

private:
    QBoxLayout *m_box = nullptr;
};

QScrollArea *connScroll(QWidget *parent)
{
    auto *scroll = new QScrollArea(parent);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    return scroll;
}

// A column at most `maxWidth` wide, centred in a scroll area's content.
QWidget *connCentred(QWidget *content, int maxWidth, QWidget *parent)
{
    auto *outer = new QWidget(parent);
    auto *row = new QHBoxLayout(outer);
    row->setContentsMargins(16, 16, 16, 16);
    row->addStretch(1);
    content->setParent(outer);
    content->setMaximumWidth(maxWidth);
    row->addWidget(content, 100);
    row->addStretch(1);
    return outer;
}

void clearLayout(QLayout *layout)
{
    while (QLayoutItem *item = layout->takeAt(0)) {
        // Hidden at once, deleted later: the press that asked for the redraw may come from it.
        if (QWidget *w = item->widget()) {
            w->hide();
            w->deleteLater();
        }
        else if (QLayout *inner = item->layout())
            clearLayout(inner);
        delete item;
    }
}

QStringList connCrumbs(std::initializer_list<Tr3> crumbs, const QStringList &more = {})
{
    QStringList out;
    for (const Tr3 &crumb : crumbs)
        out << crumb.text();
    return out + more;
}

// A label's text taken from a JSON value's text form, the empty text when absent.
QString connText(const Json &record, const char *key)
{
    return json::text(record, key);
}

bool connExactlyTrue(const Json &record, const char *key)
{
    const Json *value = json::find(record, key);
    return value && value->is_boolean() && value->get<bool>();
}

// A menu entry of two lines (or with its title in red): the icon, the title and a small grey line.
class ChannelMenuEntry : public QWidget {
public:
    ChannelMenuEntry(QAction *action, QMenu *menu, const QString &icon, QRgb iconTone, const QString &title, const QString &subtitle,
                     bool danger)
        : QWidget(menu), m_action(action), m_menu(menu)
    {
        setAttribute(Qt::WA_Hover);
        setAutoFillBackground(true);
        auto *row = new QHBoxLayout(this);
        row->setContentsMargins(12, 6, 16, 6);
        row->setSpacing(10);
        auto *glyph = new QLabel(this);
        row->addWidget(glyph, 0, Qt::AlignTop);
        auto *column = new QVBoxLayout;
        column->setSpacing(0);
        auto *name = connPlainLabel(title, this);
        column->addWidget(name);
        QLabel *line = subtitle.isEmpty() ? nullptr : connPlainLabel(subtitle, this);
        if (line) {
            QFont small = line->font();
            if (small.pixelSize() > 0)
                small.setPixelSize(small.pixelSize() - 2);
            else
                small.setPointSizeF(small.pointSizeF() - 1.5);
            line->setFont(small);
            column->addWidget(line);
        }
        row->addLayout(column, 1);
        VandoTheme::follow(this, [glyph, name, line, icon, iconTone, danger] {
            glyph->setPixmap(VandoIcons::pixmap(icon, 18, erptone::on(QColor::fromRgba(iconTone))));
            name->setStyleSheet(QStringLiteral("color: %1; background: transparent;")
                                    .arg(erptone::css(danger ? erptone::on(QColor::fromRgba(tone::red)) : erptone::text())));
            if (line)
                line->setStyleSheet(QStringLiteral("color: %1; background: transparent;").arg(erptone::css(erptone::hint())));
        });
    }

protected:
    bool event(QEvent *event) override
    {
        if (event->type() == QEvent::HoverEnter || event->type() == QEvent::HoverLeave) {
            QPalette p = palette();
            p.setColor(QPalette::Window, event->type() == QEvent::HoverEnter ? erptone::tintOnCard(VandoTheme::current().palette.primary, 24)
                                                                              : VandoTheme::current().palette.card);
            setPalette(p);
        }
        return QWidget::event(event);
    }
    void mouseReleaseEvent(QMouseEvent *event) override
    {
        QWidget::mouseReleaseEvent(event);
        if (!rect().contains(event->position().toPoint()))
            return;
        QPointer<QAction> action(m_action);
        m_menu->close();
        if (action)
            action->trigger();
    }

private:
    QAction *m_action;
    QMenu *m_menu;
};

} // namespace

void closeConnectionPage()
{
    AppRouter *router = AppServices::find<AppRouter>();
    if (!router)
        return;
    if (router->canPop())
        router->pop();
    else
        router->go(QStringLiteral("/payment-gateway/channels"));
}

// ---- _ChannelCard ----

_ChannelCard::_ChannelCard(const ProviderConnection &connection, Actions actions, QWidget *parent) : QFrame(parent)
{
    setObjectName(QStringLiteral("channelCard"));
    setProperty("connectionId", connection.id);
    VandoTheme::follow(this, [this] {
        const VandoPalette &p = VandoTheme::current().palette;
        setStyleSheet(QStringLiteral("QFrame#channelCard { background: %1; border: 1px solid %2; border-radius: 12px; }")
                          .arg(p.card.name(), p.border.name()));
    });
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(16, 14, 10, 14);
    row->setSpacing(14);
    row->addWidget(new ProviderIconBox(connection.providerCode, 44, this), 0, Qt::AlignTop);

    auto *column = new QVBoxLayout;
    column->setSpacing(6);
    QLabel *name = connBoldLabel(connection.name, this, "channelName");
    name->setMaximumHeight(name->fontMetrics().lineSpacing() * 2 + 4);
    column->addWidget(name);
    auto *badges = new QWidget(this);
    badges->setObjectName(QStringLiteral("channelBadges"));
    auto *flow = new FlowLayout(badges, 6, 6);
    const QString environment = connection.environmentOrDefault();
    const bool active = connection.statusOrDefault() == QLatin1String("active");
    const bool mpesa = connection.isMpesa();
    const bool registered = connection.c2bRegistered();
    const bool hasUrls = !connection.c2bConfirmationUrl.isEmpty() || !connection.c2bValidationUrl.isEmpty();
    QList<std::pair<QString, QColor>> shown{
        {connection.providerCode.toUpper(), _providerColor(connection.providerCode)},
        {environment, QColor::fromRgba(environment == QLatin1String("production") ? tone::green : tone::orange)},
        {active ? ct::active.text() : ct::inactive.text(), QColor::fromRgba(active ? tone::green : tone::red)},
    };
    if (connection.isDefault)
        shown.append({ct::isDefault.text(), QColor::fromRgba(tone::blue)});
    if (mpesa && registered)
        shown.append({ct::c2bRegistered.text(), QColor::fromRgba(tone::mpesa)});
    for (const auto &[label, colour] : shown)
        flow->addWidget(new Badge(label, colour, badges));
    column->addWidget(badges);
    row->addLayout(column, 1);

    auto *more = new QToolButton(this);
    more->setObjectName(QStringLiteral("channelMenuButton"));
    more->setAutoRaise(true);
    more->setPopupMode(QToolButton::InstantPopup);
    more->setStyleSheet(QStringLiteral("QToolButton::menu-indicator { image: none; width: 0; }"));
    more->setCursor(Qt::PointingHandCursor);
    VandoTheme::follow(more, [more] { more->setIcon(VandoIcons::icon(QStringLiteral("more_vert"), erptone::text(), 22)); });
    auto *menu = new QMenu(more);
    menu->setToolTipsVisible(true);
    auto add = [&](const Tr3 &label, const char *entry, std::function<void()> run, const QString &icon, QRgb iconTone,
                   const std::optional<Tr3> &subtitle = std::nullopt, bool danger = false) {
        QAction *action = nullptr;
        if (subtitle || danger) {
            // A second line or a red title is more than a plain menu entry draws.
            auto *wide = new QWidgetAction(menu);
            wide->setText(label.text());
            wide->setDefaultWidget(new ChannelMenuEntry(wide, menu, icon, iconTone, label.text(),
                                                        subtitle ? subtitle->text() : QString(), danger));
            menu->addAction(wide);
            action = wide;
        } else {
            action = menu->addAction(label.text());
            action->setIcon(VandoIcons::icon(icon, erptone::on(QColor::fromRgba(iconTone)), 18));
        }
        action->setObjectName(QLatin1String(entry));
        QObject::connect(action, &QAction::triggered, this, [run] {
            if (run)
                run();
        });
        m_entries << action;
        return action;
    };
    add(ct::edit, "channelEdit", actions.edit, QStringLiteral("edit"), 0xFF616161);
    add(ct::testConnection, "channelTest", actions.test, QStringLiteral("wifi_tethering"), 0xFF616161);
    if (mpesa && hasUrls)
        add(ct::viewUrls, "channelViewC2B", actions.viewUrls, QStringLiteral("visibility"), 0xFF616161);
    if (mpesa)
        add(registered ? ct::reregisterUrl : ct::registerUrl, "channelRegisterC2B", actions.registerC2B, QStringLiteral("link"), tone::mpesa,
            ct::offlinePayments);
    add(ct::remove, "channelRemove", actions.remove, QStringLiteral("delete_outline"), tone::red, std::nullopt, true);
    more->setMenu(menu);
    row->addWidget(more, 0, Qt::AlignTop);
}

QStringList _ChannelCard::badgeTexts() const
{
    QStringList out;
    for (const Badge *badge : findChildren<Badge *>())
        out << badge->text();
    return out;
}

QStringList _ChannelCard::menuEntries() const
{
    QStringList out;
    for (const QAction *action : m_entries)
        out << action->objectName();
    return out;
}

bool _ChannelCard::trigger(const QString &entry)
{
    for (QAction *action : std::as_const(m_entries)) {
        if (action->objectName() == entry) {
            action->trigger();
            return true;
        }
    }
    return false;
}

// ---- PaymentChannelsPage ----

PaymentChannelsPage::PaymentChannelsPage(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("paymentChannelsPage"));
    m_layout = new QVBoxLayout(this);
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(0);
    m_scroll = connScroll(this);
    buildHeader();
    m_layout->addWidget(m_scroll, 1);
    m_load = new PageAction(this);
    m_load->setShowsFailures(false);
    connect(m_load, &PageAction::failed, this, [this](const QString &message) {
        m_error = message;
        m_loading = false;
        render();
    });
    _load();
}

void PaymentChannelsPage::buildHeader()
{
    if (m_header) {
        m_layout->removeWidget(m_header);
        m_header->deleteLater();
    }
    m_refresh = buildRefreshAction([this] { _load(); }, conn_text::refresh.text(), this);
    m_refresh->setObjectName(QStringLiteral("channelsRefresh"));
    m_refresh->setEnabled(!m_loading);
    QPushButton *connect = connButton(conn_text::connectChannel.text(), "channelsConnect", false, this, QStringLiteral("add"));
    QObject::connect(connect, &QPushButton::clicked, this, [this] { openAndReload(QStringLiteral("/payment-gateway/channels/add")); });
    m_header = buildPageHeader(ct::title.text(), {.actions = {m_refresh, connect},
                                                  .breadcrumbs = connCrumbs({conn_text::paymentGateway, conn_text::channels})},
                               this);
    m_layout->insertWidget(0, m_header);
}

_ChannelCard *PaymentChannelsPage::card(const QString &id) const
{
    for (_ChannelCard *card : findChildren<_ChannelCard *>())
        if (card->property("connectionId").toString() == id)
            return card;
    return nullptr;
}

void PaymentChannelsPage::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::LanguageChange && m_header) {
        buildHeader();
        render();
    }
}

void PaymentChannelsPage::_load()
{
    m_loading = true;
    m_error.reset();
    render();
    m_load->run([] { return _get(kConnectionsPath); },
                [this](Json answer) {
                    QList<ProviderConnection> connections;
                    for (const Json &record : listOf(answer))
                        connections << ProviderConnection::fromJson(record);
                    m_connections = std::move(connections);
                    m_loading = false;
                    render();
                });
}

void PaymentChannelsPage::render()
{
    if (m_refresh)
        m_refresh->setEnabled(!m_loading);
    auto *content = new QWidget;
    content->setObjectName(QStringLiteral("channelsContent"));
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(16, 16, 16, 16);
    column->setSpacing(12);
    if (m_loading) {
        column->addWidget(connSpinnerArea(content), 1);
    } else if (m_error) {
        QLabel *error = connToneLabel(*m_error, tone::red, content, "channelsError");
        error->setAlignment(Qt::AlignCenter);
        column->addStretch(1);
        column->addWidget(error);
        column->addStretch(1);
    } else if (m_connections.isEmpty()) {
        column->addStretch(1);
        auto *icon = new QLabel(content);
        icon->setAlignment(Qt::AlignCenter);
        VandoTheme::follow(icon, [icon] { icon->setPixmap(VandoIcons::pixmap(QStringLiteral("hub"), 72, erptone::hint())); });
        column->addWidget(icon);
        QLabel *title = connBoldLabel(ct::emptyTitle.text(), content, "channelsEmptyTitle");
        title->setAlignment(Qt::AlignCenter);
        column->addWidget(title);
        QLabel *line = connHintLabel(ct::emptyLine.text(), content);
        line->setAlignment(Qt::AlignCenter);
        column->addWidget(line);
        QPushButton *first = connButton(ct::firstChannel.text(), "channelsConnectFirst", false, content, QStringLiteral("add"));
        connect(first, &QPushButton::clicked, this, [this] { openAndReload(QStringLiteral("/payment-gateway/channels/add")); });
        column->addWidget(first, 0, Qt::AlignCenter);
        column->addStretch(2);
    } else {
        for (const ProviderConnection &connection : std::as_const(m_connections)) {
            const QString id = connection.id;
            _ChannelCard::Actions actions{
                .edit = [this, id] { openAndReload(QStringLiteral("/payment-gateway/channels/") + encodePathSegment(id) + QStringLiteral("/edit")); },
                .test = [this, id] { _testConnection(id); },
                .registerC2B = [this, id] { _registerC2B(id); },
                .viewUrls = [this, connection] {
                    _showC2BCallbackUrls(this, connection.c2bConfirmationUrl, connection.c2bRegistered(), connection.c2bValidationUrl);
                },
                .remove = [this, connection] { _confirmDelete(connection); },
            };
            column->addWidget(new _ChannelCard(connection, std::move(actions), content));
        }
        column->addStretch(1);
    }
    if (QWidget *old = m_scroll->takeWidget()) {
        old->hide();
        old->deleteLater();
    }
    m_scroll->setWidget(content);
}

template <typename Work, typename Apply>
void PaymentChannelsPage::runOnce(const QString &key, Work work, Apply apply, std::function<void(const QString &)> failed)
{
    if (m_running.value(key))
        return;
    auto *action = new PageAction(this, PageAction::Mode::Exclusive);
    action->setShowsFailures(false);
    m_running.insert(key, action);
    connect(action, &PageAction::failed, this, [failed](const QString &message) { failed(message); });
    connect(action, &PageAction::busyChanged, action, [action](bool busy) {
        if (!busy)
            action->deleteLater();
    });
    action->run(std::move(work), std::move(apply));
}

void PaymentChannelsPage::_testConnection(const QString &id)
{
    if (!isAddressableSegment(id))
        return;
    showGatewaySnack(this, ct::testing.text(), GatewaySnack::progress, 2000);
    const QString path = connPath(id, QStringLiteral("test"));
    runOnce(QStringLiteral("test:") + id, [path] { return _post(path); },
            [this](Json) { showGatewaySnack(this, ct::testPassed.text(), GatewaySnack::success); },
            [this](const QString &message) { showGatewaySnack(this, ct::testFailed.text() + message, GatewaySnack::failure); });
}

void PaymentChannelsPage::_registerC2B(const QString &id)
{
    if (!isAddressableSegment(id))
        return;
    showGatewaySnack(this, ct::registering.text(), GatewaySnack::progress, 2000);
    const QString path = connPath(id, QStringLiteral("register-c2b"));
    runOnce(QStringLiteral("c2b:") + id, [path] { return _post(path); },
            [this](Json) {
                showGatewaySnack(this, ct::registered.text(), GatewaySnack::success);
                _load();
            },
            [this](const QString &message) {
                showGatewaySnack(this, ct::registerFailed.text() + message, GatewaySnack::failure);
                _load();
            });
}

QCoro::Task<> PaymentChannelsPage::_confirmDelete(ProviderConnection record)
{
    QPointer<PaymentChannelsPage> self(this);
    const QString question = ct::removeQuestion.text().arg(record.name);
    const QString title = ct::removeTitle.text();
    const QString cancel = ct::cancel.text();
    const QString remove = ct::remove.text();
    const QColor red = QColor::fromRgba(tone::red);
    QCoro::Task<bool> asked = askConfirmation(this, title, question, cancel, remove, true, true, red);
    const bool confirmed = co_await asked;
    if (confirmed && self)
        self->_deleteChannel(record.id);
}

void PaymentChannelsPage::_deleteChannel(const QString &id)
{
    if (!isAddressableSegment(id))
        return;
    const QString path = connPath(id);
    runOnce(QStringLiteral("delete:") + id, [path] { return _apiDelete(path); }, [this] { _load(); },
            [this](const QString &message) { showGatewaySnack(this, message, GatewaySnack::failure); });
}

QCoro::Task<> PaymentChannelsPage::openAndReload(QString location)
{
    AppRouter *router = AppServices::find<AppRouter>();
    if (!router)
        co_return;
    QPointer<PaymentChannelsPage> self(this);
    co_await router->push(location);
    if (self)
        self->_load();
}

// ---- the C2B callback addresses ----

namespace {

class C2BUrlRow : public QWidget {
public:
    C2BUrlRow(const Tr3 &label, QString url, const char *name, QWidget *parent) : QWidget(parent)
    {
        setObjectName(QLatin1String(name));
        auto *row = new QHBoxLayout(this);
        row->setContentsMargins(0, 4, 0, 4);
        QLabel *caption = connBoldLabel(label.text(), this);
        caption->setFixedWidth(140);
        row->addWidget(caption, 0, Qt::AlignTop);
        QLabel *value = connPlainLabel(url, this, "c2bUrl");
        value->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
        value->setTextInteractionFlags(Qt::TextSelectableByMouse);
        row->addWidget(value, 1);
        auto *copy = new QToolButton(this);
        copy->setObjectName(QStringLiteral("c2bCopy"));
        copy->setAutoRaise(true);
        copy->setToolTip(ct::copy.text().arg(label.text()));
        VandoTheme::follow(copy, [copy] { copy->setIcon(VandoIcons::icon(QStringLiteral("content_copy"), erptone::text(), 18)); });
        const QString copiedText = ct::copied.text().arg(label.text());
        QPointer<C2BUrlRow> self(this);
        connect(copy, &QToolButton::clicked, this, [self, url, copiedText] {
            QGuiApplication::clipboard()->setText(url);
            if (self)
                showGatewaySnack(self, copiedText, GatewaySnack::progress);
        });
        row->addWidget(copy, 0, Qt::AlignTop);
    }
};

} // namespace

_C2BCallbackUrlsDialog::_C2BCallbackUrlsDialog(QString confirmationUrl, bool registered, QString validationUrl, QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QLatin1String(PaymentChannelsPage::kC2BDialogName));
    setWindowTitle(ct::urlsTitle.text());
    setMinimumWidth(520);
    auto *outer = new QVBoxLayout(this);
    QScrollArea *scroll = connScroll(this);
    auto *body = new QWidget;
    auto *column = new QVBoxLayout(body);
    QLabel *title = connBoldLabel(ct::urlsTitle.text(), body);
    title->setFont(connEnlarged(title->font(), 2));
    column->addWidget(title);
    column->addWidget(connHintLabel(registered ? ct::urlsRegistered.text() : ct::urlsNotRegistered.text(), body, "c2bNote"));
    column->addWidget(new C2BUrlRow(ct::confirmationUrl, std::move(confirmationUrl), "c2bConfirmationRow", body));
    column->addWidget(new C2BUrlRow(ct::validationUrl, std::move(validationUrl), "c2bValidationRow", body));
    column->addStretch(1);
    scroll->setWidget(body);
    outer->addWidget(scroll, 1);
    QPushButton *close = connButton(ct::close.text(), "c2bClose", true, this);
    connect(close, &QPushButton::clicked, this, &QDialog::accept);
    outer->addWidget(close, 0, Qt::AlignRight);
}

void _showC2BCallbackUrls(QWidget *context, const QString &confirmationUrl, bool registered, const QString &validationUrl)
{
    auto *dialog = new _C2BCallbackUrlsDialog(confirmationUrl, registered, validationUrl, context ? context->window() : nullptr);
    // Nothing waits for its answer, so it may go when it closes.
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->open();
}

// ---- the detail page ----

ErpDetailConfig ProviderConnectionDetailPage::config(const QString &id)
{
    return {
        .module = "payment-gateway",
        .resource = "provider-connections",
        .recordId = id,
        .title = ct::detailTitle,
        .breadcrumbs = {conn_text::paymentGateway, conn_text::channels, ct::detail},
        .fields = {
            {.key = "name", .label = ct::name},
            {.key = "provider_code", .label = ct::provider},
            {.key = "environment", .label = conn_text::environment},
            {.key = "status", .label = ct::status},
            {.key = "created_at", .label = ct::connected},
        },
        .recordRoute = "/payment-gateway/channels",
        .backRoute = "/payment-gateway/channels",
    };
}

// ---- AddPaymentChannelPage ----

AddPaymentChannelPage::AddPaymentChannelPage(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("addPaymentChannelPage"));
    m_layout = new QVBoxLayout(this);
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(0);
    m_loadAction = new PageAction(this);
    m_loadAction->setShowsFailures(false);
    connect(m_loadAction, &PageAction::failed, this, [this](const QString &message) {
        m_error = message;
        m_loading = false;
        render();
    });
    m_saveAction = new PageAction(this, PageAction::Mode::Exclusive);
    m_saveAction->setShowsFailures(false);
    connect(m_saveAction, &PageAction::failed, this, [this](const QString &message) {
        m_error = message;
        m_saving = false;
        render();
    });
    _loadProviders();
}

QLineEdit *AddPaymentChannelPage::credentialInput(const QString &key) const
{
    for (const Credential &c : m_credentials)
        if (c.key == key)
            return c.input;
    return nullptr;
}

QStringList AddPaymentChannelPage::credentialKeys() const
{
    QStringList keys;
    for (const auto &[key, text] : m_typed)
        keys << key;
    return keys;
}

void AddPaymentChannelPage::_loadProviders()
{
    m_loading = true;
    m_error.reset();
    render();
    m_loadAction->run([] { return _get(QStringLiteral("payment-gateway/providers")); },
                      [this](Json answer) {
                          QList<Json> entries;
                          for (const Json &entry : listOf(answer))
                              entries << entry;
                          m_catalogue = std::move(entries);
                          m_loading = false;
                          render();
                      });
}

void AddPaymentChannelPage::_selectProvider(const Json &entry)
{
    m_typed.clear();
    for (const Json &descriptor : json::list(entry, "credential_fields"))
        m_typed.append({connText(descriptor, "key"), QString()});
    if (m_nameText.trimmed().isEmpty())
        m_nameText = connText(entry, "name");
    m_selected = entry;
    m_environment = connText(entry, "code") == QLatin1String("vando-managed") ? QStringLiteral("live") : QStringLiteral("sandbox");
    m_step = 1;
    render();
}

void AddPaymentChannelPage::_back()
{
    m_step = 0;
    m_selected.reset();
    render();
}

bool AddPaymentChannelPage::validate()
{
    bool ok = true;
    if (m_nameProblem) {
        const bool blank = m_nameText.trimmed().isEmpty();
        m_nameProblem->setText(add_text::nameRequired.text());
        m_nameProblem->setVisible(blank);
        ok = ok && !blank;
    }
    for (const Credential &c : std::as_const(m_credentials)) {
        const bool blank = c.required && c.input->text().trimmed().isEmpty();
        c.problem->setText(add_text::required.text().arg(c.label));
        c.problem->setVisible(blank);
        ok = ok && !blank;
    }
    return ok;
}

Json AddPaymentChannelPage::body() const
{
    Json credentials = Json::object();
    for (const auto &[key, text] : m_typed)
        credentials[key.toStdString()] = text.trimmed();
    const Json *code = m_selected ? json::find(*m_selected, "code") : nullptr;
    Json body = Json::object();
    body["name"] = m_nameText.trimmed();
    body["provider_code"] = code ? *code : Json("");
    body["environment"] = m_environment;
    body["is_default"] = m_default;
    body["credential_config"] = credentials;
    return body;
}

void AddPaymentChannelPage::_save()
{
    if (m_saving || !m_selected || !validate())
        return;
    m_saving = true;
    m_error.reset();
    render();
    m_saveAction->run([body = body()] { return _post(kConnectionsPath, body); }, [](Json) { closeConnectionPage(); });
}

void AddPaymentChannelPage::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::LanguageChange && m_scroll)
        render();
}

void AddPaymentChannelPage::render()
{
    m_name = nullptr;
    m_nameProblem = nullptr;
    m_credentials.clear();
    clearLayout(m_layout);
    const bool configuring = m_step == 1 && m_selected;
    const QString providerName = configuring ? connText(*m_selected, "name") : QString();
    QList<QWidget *> actions;
    if (configuring) {
        QPushButton *back = connButton(add_text::back.text(), "addChannelHeaderBack", true, this, QStringLiteral("arrow_back"));
        connect(back, &QPushButton::clicked, this, [this] { _back(); });
        actions << back;
    }
    QStringList crumbs = connCrumbs({conn_text::paymentGateway, conn_text::channels, add_text::connect});
    if (configuring)
        crumbs << providerName;
    m_layout->addWidget(buildPageHeader(configuring ? add_text::configure.text().arg(providerName) : add_text::title.text(),
                                        {.actions = actions, .breadcrumbs = crumbs}, this));
    m_scroll = connScroll(this);
    auto *content = new QWidget;
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    if (m_loading)
        column->addWidget(connSpinnerArea(content));
    else if (configuring)
        buildConfigForm(column);
    else
        buildGallery(column);
    column->addStretch(1);
    m_scroll->setWidget(connCentred(content, configuring ? kFormMaxWidth : 1200, nullptr));
    m_layout->addWidget(m_scroll, 1);
    showLayoutItems(m_layout);
}

void AddPaymentChannelPage::buildGallery(QVBoxLayout *into)
{
    QWidget *parent = into->parentWidget();
    if (!m_error && m_catalogue.isEmpty()) {
        auto *icon = new QLabel(parent);
        icon->setAlignment(Qt::AlignCenter);
        VandoTheme::follow(icon, [icon] { icon->setPixmap(VandoIcons::pixmap(QStringLiteral("hub"), 64, erptone::hint())); });
        into->addSpacing(48);
        into->addWidget(icon);
        QLabel *none = connHintLabel(add_text::none.text(), parent, "providersEmpty");
        none->setAlignment(Qt::AlignCenter);
        into->addWidget(none);
        return;
    }
    QLabel *heading = connBoldLabel(add_text::select.text(), parent, "providersHeading");
    heading->setFont(connEnlarged(heading->font(), 3));
    into->addWidget(heading);
    into->addWidget(connHintLabel(add_text::secure.text(), parent));
    into->addSpacing(12);
    if (m_error) {
        auto *box = new ConnectionErrorBox(parent);
        box->setError(m_error);
        into->addWidget(box);
        QPushButton *retry = connButton(conn_text::retry.text(), "providersRetry", true, parent, QStringLiteral("refresh"));
        connect(retry, &QPushButton::clicked, this, [this] { _loadProviders(); });
        into->addWidget(retry, 0, Qt::AlignLeft);
        return;
    }
    auto *grid = new QWidget(parent);
    grid->setObjectName(QStringLiteral("providerGallery"));
    auto *flow = new FlowLayout(grid, 12, 12);
    for (const Json &entry : std::as_const(m_catalogue)) {
        const QString code = connText(entry, "code");
        const QString name = json::optText(entry, "name").value_or(code);
        auto *tile = new VandoCardButton(grid);
        tile->setObjectName(QStringLiteral("providerTile_") + code);
        tile->setFixedSize(200, 160);
        auto *box = new QVBoxLayout(tile);
        box->setContentsMargins(12, 14, 12, 12);
        box->addWidget(new ProviderIconBox(code, 48, tile), 0, Qt::AlignHCenter);
        QLabel *title = connBoldLabel(name, tile);
        title->setAlignment(Qt::AlignCenter);
        title->setMaximumHeight(title->fontMetrics().lineSpacing() * 2 + 4);
        title->setAttribute(Qt::WA_TransparentForMouseEvents);
        box->addWidget(title);
        auto *go = connPlainLabel(add_text::tileConnect.text(), tile);
        go->setAlignment(Qt::AlignCenter);
        go->setAttribute(Qt::WA_TransparentForMouseEvents);
        const QColor colour = _providerColor(code);
        VandoTheme::follow(go, [go, colour] {
            go->setStyleSheet(QStringLiteral("color: %1; background: transparent;")
                                  .arg(VandoTheme::readableOn(colour, VandoTheme::current().palette.card).name()));
        });
        box->addWidget(go);
        connect(tile, &QPushButton::clicked, this, [this, entry] { _selectProvider(entry); });
        flow->addWidget(tile);
    }
    into->addWidget(grid);
}

void AddPaymentChannelPage::buildConfigForm(QVBoxLayout *into)
{
    QWidget *parent = into->parentWidget();
    const Json &entry = *m_selected;
    const QString code = connText(entry, "code");
    const QString providerName = connText(entry, "name");
    QFrame *card = connCard(parent, "addChannelForm");
    auto *form = new QVBoxLayout(card);
    form->setContentsMargins(20, 20, 20, 20);
    form->setSpacing(10);
    form->addWidget(new ProviderHeaderBox({.code = code,
                                           .name = providerName,
                                           .category = connText(entry, "category"),
                                           .collections = connExactlyTrue(entry, "supports_collections"),
                                           .disbursement = connExactlyTrue(entry, "supports_disbursement"),
                                           .hostedPay = connExactlyTrue(entry, "supports_hosted_pay")},
                                          card));

    form->addWidget(connBoldLabel(conn_text::channelName.text(), card));
    m_name = new QLineEdit(m_nameText, card);
    m_name->setObjectName(QStringLiteral("channelNameInput"));
    m_name->setPlaceholderText(add_text::nameHint.text());
    connect(m_name, &QLineEdit::textChanged, this, [this](const QString &text) { m_nameText = text; });
    form->addWidget(m_name);
    m_nameProblem = connToneLabel(QString(), tone::red, card, "channelNameProblem");
    m_nameProblem->hide();
    form->addWidget(m_nameProblem);

    if (code != QLatin1String("vando-managed")) {
        form->addWidget(connBoldLabel(conn_text::environment.text(), card));
        auto *choice = new TwoWayChoice(QStringLiteral("environmentChoice"),
                                        {{conn_text::sandbox, QStringLiteral("sandbox"), {}}, {conn_text::live, QStringLiteral("live"), {}}},
                                        card);
        choice->setValue(m_environment);
        choice->setOnChange([this](const QString &value) { m_environment = value; });
        form->addWidget(choice);
    }
    form->addWidget(connDivider(card));

    const Json &descriptors = json::list(entry, "credential_fields");
    if (descriptors.empty()) {
        form->addWidget(connHintLabel(add_text::managed.text(), card, "managedExplanation"));
    } else {
        QLabel *heading = connBoldLabel(add_text::credentials.text().arg(providerName), card, "credentialsHeading");
        form->addWidget(heading);
    }
    int index = 0;
    for (const Json &descriptor : descriptors) {
        const int slot = index++;
        if (slot >= m_typed.size())
            break;
        const QString key = m_typed[slot].first;
        const QString label = connText(descriptor, "label");
        const bool required = connExactlyTrue(descriptor, "required");
        auto *labelRow = new QHBoxLayout;
        labelRow->setSpacing(0);
        labelRow->addWidget(connBoldLabel(label, card));
        if (required)
            labelRow->addWidget(connToneLabel(QStringLiteral(" *"), tone::red, card));
        labelRow->addStretch(1);
        form->addLayout(labelRow);
        const QString help = connText(descriptor, "help_text");
        if (!help.isEmpty())
            form->addWidget(connHintLabel(help, card));
        auto *input = new QLineEdit(m_typed[slot].second, card);
        input->setObjectName(QStringLiteral("credential_") + key);
        const QString placeholder = connText(descriptor, "placeholder");
        if (!placeholder.isEmpty())
            input->setPlaceholderText(placeholder);
        if (connText(descriptor, "type") == QLatin1String("password")) {
            // A secret is never shown while typed; the lock says why.
            input->setEchoMode(QLineEdit::Password);
            input->addAction(VandoIcons::icon(QStringLiteral("lock"), erptone::hint(), 18), QLineEdit::TrailingPosition);
        }
        connect(input, &QLineEdit::textChanged, this, [this, slot](const QString &text) {
            if (slot < m_typed.size())
                m_typed[slot].second = text;
        });
        form->addWidget(input);
        QLabel *problem = connToneLabel(QString(), tone::red, card);
        problem->setObjectName(QStringLiteral("credentialProblem_") + key);
        problem->hide();
        form->addWidget(problem);
        m_credentials.append({key, label, required, input, problem});
    }

    auto *isDefault = new QCheckBox(conn_text::setDefault.text(), card);
    isDefault->setObjectName(QStringLiteral("channelDefault"));
    isDefault->setChecked(m_default);
    connect(isDefault, &QCheckBox::toggled, this, [this](bool on) { m_default = on; });
    form->addWidget(isDefault);
    form->addWidget(connHintLabel(conn_text::useAutomatically.text(), card));

    auto *error = new ConnectionErrorBox(card);
    error->setError(m_error);
    form->addWidget(error);

    QPushButton *back = connButton(add_text::backArrow.text(), "addChannelBack", true, nullptr);
    connect(back, &QPushButton::clicked, this, [this] { _back(); });
    QPushButton *save = connButton(conn_text::connectChannel.text(), "addChannelSave", false, nullptr);
    if (m_saving)
        connShowSaving(save);
    connect(save, &QPushButton::clicked, this, [this] { _save(); });
    form->addWidget(new ConnButtonRow(back, save, card));
    into->addWidget(card);
}

// ---- EditPaymentChannelPage ----

EditPaymentChannelPage::EditPaymentChannelPage(QString id, QWidget *parent) : QWidget(parent), m_id(std::move(id))
{
    setObjectName(QStringLiteral("editPaymentChannelPage"));
    m_layout = new QVBoxLayout(this);
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(0);
    m_loadAction = new PageAction(this);
    m_loadAction->setShowsFailures(false);
    connect(m_loadAction, &PageAction::failed, this, [this](const QString &message) {
        m_error = message;
        m_loading = false;
        m_loadFailed = true;
        render();
    });
    m_saveAction = new PageAction(this, PageAction::Mode::Exclusive);
    m_saveAction->setShowsFailures(false);
    connect(m_saveAction, &PageAction::failed, this, [this](const QString &message) {
        m_error = message;
        m_saving = false;
        render();
    });
    render();
    _loadChannel();
}

bool EditPaymentChannelPage::isMpesa() const
{
    return m_record && connText(*m_record, "provider_code").toLower() == QLatin1String("mpesa");
}

void EditPaymentChannelPage::_loadChannel()
{
    if (!isAddressableSegment(m_id)) {
        m_loading = false;
        m_error = QStringLiteral("Request failed 404");
        render();
        return;
    }
    if (!m_loading) {
        m_loading = true;
        render();
    }
    m_loadAction->run([path = connPath(m_id)] { return _get(path); },
                      [this](Json answer) {
                          m_error.reset();
                          m_loadFailed = false;
                          _initFromData(answer.is_object() ? answer : Json::object());
                      });
}

void EditPaymentChannelPage::_initFromData(const Json &record)
{
    m_record = record;
    m_nameText = connText(record, "name");
    QString environment = json::optText(record, "environment").value_or(QStringLiteral("sandbox"));
    if (environment == QLatin1String("production") || environment == QLatin1String("prod"))
        environment = QStringLiteral("live");
    m_environment = environment;
    m_default = connExactlyTrue(record, "is_default");
    m_status = json::optText(record, "status").value_or(QStringLiteral("active"));
    const ProviderConnection connection = ProviderConnection::fromJson(record);
    m_initiatorText = connection.b2cInitiatorName();
    m_passwordText.clear();
    m_loading = false;
    render();
}

Json EditPaymentChannelPage::body() const
{
    Json body = Json::object();
    body["name"] = m_nameText.trimmed();
    body["environment"] = m_environment;
    body["is_default"] = m_default;
    body["status"] = m_status;
    if (isMpesa()) {
        Json credentials = Json::object();
        if (!m_initiatorText.trimmed().isEmpty())
            credentials["initiator_name"] = m_initiatorText.trimmed();
        if (!m_passwordText.trimmed().isEmpty())
            credentials["initiator_password"] = m_passwordText.trimmed();
        if (!credentials.empty())
            body["credential_config"] = credentials;
    }
    return body;
}

void EditPaymentChannelPage::_save()
{
    // Saving waits for a record that loaded: an empty form never goes over the stored one.
    if (m_saving || !m_record || m_loading || m_loadFailed)
        return;
    const bool blank = m_nameText.trimmed().isEmpty();
    if (m_nameProblem) {
        m_nameProblem->setText(edit_text::required.text());
        m_nameProblem->setVisible(blank);
    }
    if (blank)
        return;
    m_saving = true;
    m_error.reset();
    render();
    m_saveAction->run([path = connPath(m_id), body = body()] { return _put(path, body); }, [](Json) { closeConnectionPage(); });
}

void EditPaymentChannelPage::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::LanguageChange && m_layout)
        render();
}

void EditPaymentChannelPage::render()
{
    m_name = m_initiator = m_password = nullptr;
    m_nameProblem = nullptr;
    clearLayout(m_layout);
    if (!m_record) {
        if (m_error) {
            m_layout->addStretch(1);
            QLabel *error = connToneLabel(*m_error, tone::red, this, "editChannelLoadError");
            error->setAlignment(Qt::AlignCenter);
            m_layout->addWidget(error);
            QPushButton *retry = connButton(conn_text::retry.text(), "editChannelRetry", true, this, QStringLiteral("refresh"));
            connect(retry, &QPushButton::clicked, this, [this] {
                m_error.reset();
                m_loading = false;
                _loadChannel();
            });
            m_layout->addWidget(retry, 0, Qt::AlignCenter);
            m_layout->addStretch(2);
        } else {
            m_layout->addWidget(connSpinnerArea(this));
            m_layout->addStretch(1);
        }
        showLayoutItems(m_layout);
        return;
    }
    const Json &record = *m_record;
    const QString storedName = connText(record, "name");
    QWidget *refresh = buildRefreshAction([this] { _loadChannel(); }, conn_text::refresh.text(), this);
    refresh->setObjectName(QStringLiteral("editChannelRefresh"));
    m_layout->addWidget(buildPageHeader(edit_text::title.text().arg(storedName.isEmpty() ? edit_text::unnamed.text() : storedName),
                                        {.actions = {refresh}, .breadcrumbs = connCrumbs({conn_text::paymentGateway, conn_text::channels, edit_text::edit})},
                                        this));
    QScrollArea *scroll = connScroll(this);
    QFrame *card = connCard(nullptr, "editChannelForm");
    auto *form = new QVBoxLayout(card);
    form->setContentsMargins(20, 20, 20, 20);
    form->setSpacing(10);
    const QString code = connText(record, "provider_code");
    const QString providerName = json::optText(record, "provider_name").value_or(code.toUpper());
    form->addWidget(new ProviderHeaderBox({.code = code,
                                           .name = providerName,
                                           .category = connText(record, "category"),
                                           .collections = connExactlyTrue(record, "supports_collections"),
                                           .disbursement = connExactlyTrue(record, "supports_disbursement"),
                                           .hostedPay = connExactlyTrue(record, "supports_hosted_pay")},
                                          card));
    auto *lockRow = new QHBoxLayout;
    auto *lock = new QLabel(card);
    VandoTheme::follow(lock, [lock] { lock->setPixmap(VandoIcons::pixmap(QStringLiteral("lock"), 16, erptone::hint())); });
    lockRow->addWidget(lock, 0, Qt::AlignTop);
    lockRow->addWidget(connHintLabel(edit_text::locked.text(), card, "credentialsLockedNote"), 1);
    form->addLayout(lockRow);

    if (isMpesa()) {
        form->addWidget(connDivider(card));
        auto *headingRow = new QHBoxLayout;
        headingRow->addWidget(connBoldLabel(edit_text::b2cHeading.text(), card, "b2cHeading"));
        headingRow->addWidget(new Badge(edit_text::optional.text(), QColor::fromRgba(tone::orange), card));
        headingRow->addStretch(1);
        form->addLayout(headingRow);
        form->addWidget(connBoldLabel(edit_text::initiator.text(), card));
        m_initiator = new QLineEdit(m_initiatorText, card);
        m_initiator->setObjectName(QStringLiteral("b2cInitiatorInput"));
        m_initiator->setPlaceholderText(edit_text::initiatorHint.text());
        connect(m_initiator, &QLineEdit::textChanged, this, [this](const QString &text) { m_initiatorText = text; });
        form->addWidget(m_initiator);
        form->addWidget(connBoldLabel(edit_text::password.text(), card));
        m_password = new QLineEdit(m_passwordText, card);
        m_password->setObjectName(QStringLiteral("b2cPasswordInput"));
        m_password->setEchoMode(QLineEdit::Password);
        m_password->setPlaceholderText(edit_text::passwordHint.text());
        connect(m_password, &QLineEdit::textChanged, this, [this](const QString &text) { m_passwordText = text; });
        form->addWidget(m_password);
        auto *infoRow = new QHBoxLayout;
        auto *info = new QLabel(card);
        VandoTheme::follow(info, [info] { info->setPixmap(VandoIcons::pixmap(QStringLiteral("info_outline"), 16, erptone::hint())); });
        infoRow->addWidget(info, 0, Qt::AlignTop);
        infoRow->addWidget(connHintLabel(edit_text::stored.text(), card), 1);
        form->addLayout(infoRow);
    }

    form->addWidget(connBoldLabel(conn_text::channelName.text(), card));
    m_name = new QLineEdit(m_nameText, card);
    m_name->setObjectName(QStringLiteral("channelNameInput"));
    connect(m_name, &QLineEdit::textChanged, this, [this](const QString &text) { m_nameText = text; });
    form->addWidget(m_name);
    m_nameProblem = connToneLabel(QString(), tone::red, card, "channelNameProblem");
    m_nameProblem->hide();
    form->addWidget(m_nameProblem);

    form->addWidget(connBoldLabel(conn_text::environment.text(), card));
    auto *environment = new TwoWayChoice(QStringLiteral("environmentChoice"),
                                         {{conn_text::sandbox, QStringLiteral("sandbox"), QStringLiteral("science")},
                                          {conn_text::live, QStringLiteral("live"), QStringLiteral("check")}},
                                         card);
    environment->setDropDownBelow(kStackBelow);
    environment->setValue(m_environment);
    environment->setOnChange([this](const QString &value) { m_environment = value; });
    form->addWidget(environment);

    form->addWidget(connBoldLabel(edit_text::status.text(), card));
    auto *status = new TwoWayChoice(QStringLiteral("statusChoice"),
                                    {{edit_text::active, QStringLiteral("active"), {}}, {edit_text::inactive, QStringLiteral("inactive"), {}}},
                                    card);
    status->setDropDownBelow(kStackBelow);
    status->setValue(m_status);
    status->setOnChange([this](const QString &value) { m_status = value; });
    form->addWidget(status);

    auto *isDefault = new QCheckBox(conn_text::setDefault.text(), card);
    isDefault->setObjectName(QStringLiteral("channelDefault"));
    isDefault->setChecked(m_default);
    connect(isDefault, &QCheckBox::toggled, this, [this](bool on) { m_default = on; });
    form->addWidget(isDefault);
    form->addWidget(connHintLabel(conn_text::useAutomatically.text(), card));

    auto *error = new ConnectionErrorBox(card);
    error->setError(m_error);
    form->addWidget(error);

    QPushButton *cancel = connButton(edit_text::cancel.text(), "editChannelCancel", true, nullptr);
    connect(cancel, &QPushButton::clicked, this, [] { closeConnectionPage(); });
    QPushButton *save = connButton(edit_text::save.text(), "editChannelSave", false, nullptr);
    save->setEnabled(!m_loading && !m_loadFailed);
    if (m_saving)
        connShowSaving(save);
    connect(save, &QPushButton::clicked, this, [this] { _save(); });
    form->addWidget(new ConnButtonRow(cancel, save, card));

    auto *content = new QWidget;
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(card);
    column->addStretch(1);
    scroll->setWidget(connCentred(content, kFormMaxWidth, nullptr));
    m_layout->addWidget(scroll, 1);
    showLayoutItems(m_layout);
}

ProviderConnectionEditPage::ProviderConnectionEditPage(QString id, QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("providerConnectionEditPage"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_form = new EditPaymentChannelPage(std::move(id), this);
    layout->addWidget(m_form);
}

} // namespace vando::gateway
