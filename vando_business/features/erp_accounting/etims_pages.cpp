#include "vando_business/features/erp_accounting/etims_pages.h"

#include "vando_business/core/pages/page_registry.h"
#include "vando_business/core/router/app_router.h"
#include "vando_business/features/erp_accounting/accounting_values.h"
#include "vando_business/features/erp_accounting/etims_invoice_pages.h"
#include "vando_business/shared/erp/erp_form_config.h"
#include "vando_business/shared/erp/erp_form_page.h"
#include "vando_business/shared/erp/erp_list_page.h"
#include "vando_business/shared/erp/erp_theme.h"
#include "vando_business/shared/widgets/page_header.h"
#include "vando_ui/src/kit/page_header.h"
#include "vando_core/src/api/api_client.h"
#include "vando_core/src/api/path_encoding.h"
#include "vando_core/src/errors/connection_failure.h"
#include "vando_core/src/money/money.h"
#include "vando_core/src/services/app_services.h"
#include "vando_ui/src/kit/card_button.h"
#include "vando_ui/src/kit/elided_label.h"
#include "vando_ui/src/kit/flow_layout.h"
#include "vando_ui/src/kit/vando_icons.h"
#include "vando_ui/src/kit/vando_snack.h"
#include "vando_ui/src/kit/vando_spinner.h"
#include "vando_ui/src/theme/vando_theme.h"

#include <QEvent>
#include <QFontMetrics>
#include <QFrame>
#include <QGraphicsDropShadowEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScrollArea>
#include <QVBoxLayout>
#include <QCoro/QCoroSignal>

#include <cmath>

namespace vando::accounting {

namespace etims_text {
const Tr3 accounting{"Accounting", "Comptabilité", "Uhasibu"};
const Tr3 etims{"eTIMS", "eTIMS", "eTIMS"};
const Tr3 add{"Add", "Ajouter", "Ongeza"};
const Tr3 detail{"Detail", "Détail", "Maelezo"};
const Tr3 credentials{"Credentials", "Identifiants", "Vitambulisho"};
const Tr3 settings{"Settings", "Paramètres", "Mipangilio"};
const Tr3 itemsCrumb{"Items", "Articles", "Bidhaa"};
const Tr3 customers{"Customers", "Clients", "Wateja"};
const Tr3 transmissions{"Transmissions", "Transmissions", "Uhamishaji"};
const Tr3 purchases{"Purchases", "Achats", "Manunuzi"};
const Tr3 syncCrumb{"Sync", "Synchroniser", "Sawazisha"};
const Tr3 retry{"Retry", "Réessayer", "Jaribu tena"};
const Tr3 uncertain{"The operation outcome may be uncertain. Refresh and verify with KRA before retrying. "};

const Tr3 dashboardTitle{"eTIMS (KRA) Integration"};
const Tr3 dashboardSubtitle{"Send sales to KRA and pull purchases from their portal", "Envoyer ventes et récupérer achats du portail KRA",
                            "Peleka mauzo KRA na pata manunuzi kutoka lango lao"};

const Tr3 credentialsTitle{"eTIMS Credentials", "Identifiants eTIMS", "Vitambulisho vya eTIMS"};
const Tr3 newCredential{"New eTIMS Credential", "Nouvel identifiant eTIMS", "Uthibitisho Mpya wa eTIMS"};
const Tr3 credentialTitle{"eTIMS Credential"};
const Tr3 edit{"Edit", "Modifier", "Hariri"};
const Tr3 initialise{"Initialise with KRA", "Initialiser avec KRA", "Anzisha na KRA"};
const Tr3 initialised{"Device initialised; cmcKey stored"};
const Tr3 confirmNumbering{"Confirm KRA numbering"};
const Tr3 sequenceTitle{"Confirm branch KRA numbering"};
const Tr3 sequenceText{"Verify the last invoice number with KRA for this taxpayer and branch. Use zero only for a confirmed new "
                       "branch. Numbering cannot move backwards."};
const Tr3 lastInvoiceNo{"Last KRA invoice number"};
const Tr3 evidence{"KRA confirmation evidence"};
const Tr3 cancel{"Cancel"};
const Tr3 confirm{"Confirm"};
const Tr3 saving{"Saving..."};
const Tr3 sequenceInvalid{"Enter a nonnegative KRA invoice number and confirmation evidence."};
const Tr3 sequenceUnverified{"Numbering confirmation could not be verified. "};

const Tr3 name{"Name", "Nom", "Jina"};
const Tr3 displayName{"Display Name", "Nom d'affichage", "Jina la Kuonyesha"};
const Tr3 kraPin{"KRA PIN", "PIN KRA", "PIN ya KRA"};
const Tr3 branchId{"Branch ID", "ID d'agence", "Kitambulisho cha Tawi"};
const Tr3 deviceSerial{"Device Serial No", "N° de série de l'appareil", "Nambari ya Kifaa"};
const Tr3 mode{"Mode", "Mode", "Hali ya Kifaa"};
const Tr3 environment{"Environment", "Environnement", "Mazingira"};
const Tr3 active{"Active", "Actif", "Hai"};
const Tr3 credentialOptional{"eTIMS Credential (optional)", "Identifiant eTIMS (facultatif)", "Kitambulisho cha eTIMS (si lazima)"};
const Tr3 status{"Status", "Statut", "Hali"};
const Tr3 kraStatus{"KRA Status", "Statut KRA", "Hali ya KRA"};
const Tr3 email{"Email", "E-mail", "Barua pepe"};
const Tr3 phone{"Phone", "Téléphone", "Simu"};
const Tr3 taxA{"A – Exempt"};
const Tr3 taxC{"C – Zero-rated"};
const Tr3 taxD{"D – Non-VAT"};

const Tr3 settingsTitle{"eTIMS Source Settings", "Paramètres source eTIMS", "Mipangilio ya Chanzo cha eTIMS"};
const Tr3 settingsSubtitle{"Pick which services automatically push to KRA", "Choisir services envoyant auto vers KRA",
                           "Chagua huduma zinazopeleka kiotomatiki KRA"};
const Tr3 configureSource{"Configure Source Module", "Configurer module source", "Sanidi Moduli ya Chanzo"};
const Tr3 sourceModule{"Source Module", "Module source", "Moduli ya Chanzo"};
const Tr3 itemsTitle{"eTIMS Items", "Articles eTIMS", "Vipengele vya eTIMS"};
const Tr3 registerItem{"Register eTIMS Item", "Enregistrer article eTIMS", "Sajili Bidhaa ya eTIMS"};
const Tr3 customersTitle{"eTIMS Customers", "Clients eTIMS", "Wateja wa eTIMS"};
const Tr3 registerCustomer{"Register eTIMS Customer", "Enregistrer client eTIMS", "Sajili Mteja wa eTIMS"};
const Tr3 sync{"Sync"};
const Tr3 syncNow{"Sync Now", "Synchroniser maintenant", "Sawazisha Sasa"};
const Tr3 syncItemTitle{"Sync Item with KRA"};
const Tr3 syncCustomerTitle{"Sync Customer with KRA"};
const Tr3 syncItemText{"This will call KRA saveItem with the stored definition.", "Cela appellera KRA saveItem avec la définition stockée.",
                       "Hii itaita KRA saveItem na ufafanuzi uliohifadhiwa."};
const Tr3 itemSynced{"Item synced with KRA"};
const Tr3 customerSynced{"Customer synced with KRA"};

const Tr3 transmissionsTitle{"eTIMS Transmissions", "Transmissions eTIMS", "Uhamishaji wa eTIMS"};
const Tr3 transmissionsSubtitle{"Every KRA submission and response", "Chaque soumission et réponse KRA", "Kila wasilisho na jibu la KRA"};
const Tr3 transmissionTitle{"eTIMS Transmission", "Transmission eTIMS", "Uhamishaji wa eTIMS"};
const Tr3 retryTitle{"Retry Transmission"};
const Tr3 retryNow{"Retry now", "Réessayer", "Jaribu tena sasa"};
const Tr3 retried{"Retried successfully"};
const Tr3 purchasesTitle{"eTIMS Purchases", "Achats eTIMS", "Manunuzi ya eTIMS"};
const Tr3 purchasesSubtitle{"Invoices KRA says suppliers issued to us", "Factures fournisseurs selon KRA",
                            "Ankara ambazo KRA inasema wauzaji walitutolea"};
const Tr3 pull{"Pull from KRA", "Récupérer depuis KRA", "Vuta kutoka KRA"};
const Tr3 pulled{"Pulled latest purchases from KRA"};
} // namespace etims_text

namespace {

namespace et = etims_text;

const QColor kEtimsGreen(0xFF388E3C);
const QColor kEtimsRed(0xFFD32F2F);

QStringList etimsCrumbs(const QList<Tr3> &crumbs)
{
    QStringList out;
    for (const Tr3 &crumb : crumbs)
        out << crumb.text();
    return out;
}

void etimsSnack(QWidget *view, const QString &message, bool error)
{
    VandoSnackHost *host = VandoSnackHost::of(view);
    if (!host)
        host = VandoSnackHost::appHost();
    if (!host)
        return;
    SnackBarSpec spec;
    spec.tone = error ? SnackTone::error : SnackTone::success;
    spec.message = message;
    spec.background = error ? kEtimsRed : kEtimsGreen;
    spec.foreground = QColor(Qt::white);
    if (error)
        spec.durationMs = 5000;
    host->showBar(spec);
}

// The tax types as the setting form and the item form label them.
QList<ErpOption> etimsTaxOptions(bool itemForm)
{
    return {
        {.label = et::taxA, .value = "A"},
        {.label = itemForm ? Tr3{"B – 16% VAT"} : Tr3{"B – 16% VAT (standard)"}, .value = "B"},
        {.label = et::taxC, .value = "C"},
        {.label = et::taxD, .value = "D"},
    };
}

ErpField etimsCredentialPicker(const Tr3 &label)
{
    return {.key = "credential_id", .label = label, .type = ErpFieldType::apiDropdown, .optionsModule = "accounting",
            .optionsResource = "etims-credentials", .optionLabelKey = "name", .optionValueKey = "id"};
}

QCoro::Task<> etimsRedrawOnCurrency(QPointer<ErpListPage> page)
{
    co_await loadTenantCurrencyCode();
    if (page && !tenantCurrencyCode().isEmpty()) {
        // The same configuration again: the list redraws its cells without loading anew.
        ErpListConfig same = page->config();
        page->setConfig(std::move(same));
    }
}

// The dashboard's tiles laid out in as many columns as the width allows.
class EtimsTileGrid : public QWidget {
public:
    explicit EtimsTileGrid(QWidget *parent) : QWidget(parent)
    {
        setObjectName(QStringLiteral("etimsTileGrid"));
        QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Fixed);
        policy.setHeightForWidth(true);
        setSizePolicy(policy);
    }

    void addTile(QWidget *tile) { m_tiles.append(tile); }

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override
    {
        const int columns = EtimsDashboardPage::columnsFor(width);
        const int rows = int((m_tiles.size() + columns - 1) / columns);
        return rows * EtimsDashboardPage::tileHeightFor(width) + std::max(0, rows - 1) * EtimsDashboardPage::kTileGap;
    }
    QSize sizeHint() const override { return {800, heightForWidth(800)}; }
    QSize minimumSizeHint() const override { return {200, heightForWidth(std::max(width(), 200))}; }

protected:
    void resizeEvent(QResizeEvent *event) override
    {
        QWidget::resizeEvent(event);
        const int w = width();
        const int columns = EtimsDashboardPage::columnsFor(w);
        const int gap = EtimsDashboardPage::kTileGap;
        const int tileWidth = (w - gap * (columns - 1)) / columns;
        const int tileHeight = EtimsDashboardPage::tileHeightFor(w);
        for (int i = 0; i < m_tiles.size(); ++i) {
            const int row = i / columns;
            const int column = i % columns;
            m_tiles.at(i)->setGeometry(column * (tileWidth + gap), row * (tileHeight + gap), tileWidth, tileHeight);
        }
        const int wanted = heightForWidth(w);
        if (height() != wanted)
            setFixedHeight(wanted);
    }

private:
    QList<QWidget *> m_tiles;
};

QWidget *etimsTileView(const _EtimsTile &tile, QWidget *parent)
{
    auto *card = new VandoCardButton(parent);
    card->setObjectName(QStringLiteral("etimsTile"));
    card->setProperty("route", tile.route);
    auto *shadow = new QGraphicsDropShadowEffect(card);
    shadow->setBlurRadius(10);
    shadow->setOffset(0, 1);
    shadow->setColor(QColor(0, 0, 0, 40));
    card->setGraphicsEffect(shadow);
    auto *row = new QHBoxLayout(card);
    row->setContentsMargins(1, 1, 12, 1);
    row->setSpacing(12);
    auto *strip = new QFrame(card);
    strip->setObjectName(QStringLiteral("etimsTileAccent"));
    strip->setFixedWidth(4);
    strip->setStyleSheet(QStringLiteral("background: %1; border: none; border-top-left-radius: 8px; border-bottom-left-radius: 8px;")
                             .arg(tile.color.name()));
    row->addWidget(strip);
    auto *texts = new QVBoxLayout;
    texts->setContentsMargins(0, 12, 0, 12);
    texts->setSpacing(6);
    auto *icon = new QLabel(card);
    icon->setObjectName(QStringLiteral("etimsTileIcon"));
    auto *title = new ElidedLabel(tile.title.text(), 1, card);
    title->setObjectName(QStringLiteral("etimsTileTitle"));
    QFont titleFont = title->font();
    titleFont.setPixelSize(16);
    titleFont.setBold(true);
    title->setFont(titleFont);
    auto *subtitle = new ElidedLabel(tile.subtitle.text(), 2, card);
    subtitle->setObjectName(QStringLiteral("etimsTileSubtitle"));
    QFont subtitleFont = subtitle->font();
    subtitleFont.setPixelSize(12);
    subtitle->setFont(subtitleFont);
    texts->addWidget(icon);
    texts->addWidget(title);
    texts->addWidget(subtitle);
    texts->addStretch(1);
    row->addLayout(texts, 1);
    for (QWidget *w : std::initializer_list<QWidget *>{strip, icon, title, subtitle})
        w->setAttribute(Qt::WA_TransparentForMouseEvents);
    const QColor accent = tile.color;
    VandoTheme::follow(card, [icon, title, subtitle, accent] {
        icon->setPixmap(VandoIcons::pixmap(icon->property("iconName").toString(), 28, erptone::on(accent), icon->devicePixelRatioF()));
        for (auto [label, colour] : {std::pair<QWidget *, QColor>{title, erptone::text()}, {subtitle, erptone::hint()}}) {
            QPalette p = label->palette();
            p.setColor(QPalette::WindowText, colour);
            label->setPalette(p);
        }
    });
    icon->setProperty("iconName", tile.icon);
    icon->setPixmap(VandoIcons::pixmap(tile.icon, 28, erptone::on(accent), icon->devicePixelRatioF()));
    const QString route = tile.route;
    QObject::connect(card, &QPushButton::clicked, card, [route] {
        if (AppRouter *router = AppServices::find<AppRouter>())
            router->go(route);
    });
    return card;
}

QPushButton *etimsOutlinedButton(const QString &text, const QString &icon, QWidget *parent)
{
    auto *button = new QPushButton(text, parent);
    button->setCursor(Qt::PointingHandCursor);
    VandoTheme::setStyleProperty(button, "vandoVariant", QStringLiteral("outlined"));
    VandoTheme::follow(button, [button, icon] {
        button->setIcon(VandoIcons::icon(icon, VandoTheme::current().palette.primaryText, 18));
    });
    return button;
}

} // namespace

// ---- EtimsActionButton ----------------------------------------------------------------------

EtimsActionButton::EtimsActionButton(EtimsActionButtonConfig config, QWidget *parent) : QPushButton(parent), m_config(std::move(config))
{
    setCursor(Qt::PointingHandCursor);
    setIconSize(QSize(18, 18));
    m_spinner = new VandoSpinner(16, 2, this);
    m_spinner->setObjectName(QStringLiteral("etimsActionSpinner"));
    m_spinner->setColor(Qt::white);
    m_spinner->hide();
    connect(this, &QPushButton::clicked, this, [this] { _run(); });
    VandoTheme::follow(this, [this] { restyle(); });
}

QColor EtimsActionButton::fillFor(const QColor &accent)
{
    // Amber or green under a white label would not read: darken until it does.
    QColor fill = accent;
    for (int i = 0; i < 20 && VandoTheme::contrast(QColor(Qt::white), fill) < 4.5; ++i)
        fill = fill.darker(112);
    return fill;
}

QString EtimsActionButton::uncertainOutcomeText()
{
    return et::uncertain.text() + ConnectionFailure::sentence();
}

void EtimsActionButton::restyle()
{
    setText(m_config.label.text());
    const QColor fill = fillFor(m_config.color.value_or(QColor(kDefaultColor)));
    // The application's own button measures, so that it stands level with the buttons beside it.
    setStyleSheet(QStringLiteral("QPushButton { background: %1; color: white; border: none; border-radius: 8px; padding: 14px 24px; }"
                                 "QPushButton:disabled { background: %1; color: rgba(255,255,255,210); }")
                      .arg(fill.name()));
    if (m_busy) {
        // The ring takes the icon's place; a clear icon keeps the label where it was.
        QPixmap clear(18, 18);
        clear.fill(Qt::transparent);
        setIcon(QIcon(clear));
    } else {
        setIcon(VandoIcons::icon(m_config.icon, QColor(Qt::white), 18));
    }
    setEnabled(!m_busy && !m_config.path.isEmpty());
    m_spinner->setVisible(m_busy);
    placeSpinner();
}

void EtimsActionButton::placeSpinner()
{
    const QFontMetrics metrics(font());
    const int content = 18 + 4 + metrics.horizontalAdvance(text());
    const int x = std::max(0, (width() - content) / 2) + 1;
    m_spinner->move(x, (height() - 16) / 2);
}

void EtimsActionButton::changeEvent(QEvent *event)
{
    QPushButton::changeEvent(event);
    if (event->type() == QEvent::LanguageChange)
        restyle();
}

void EtimsActionButton::resizeEvent(QResizeEvent *event)
{
    QPushButton::resizeEvent(event);
    placeSpinner();
}

QCoro::Task<> EtimsActionButton::_run()
{
    if (m_busy || m_config.path.isEmpty())
        co_return;
    QPointer<EtimsActionButton> self(this);
    m_busy = true;
    restyle();
    const QString path = m_config.path;
    std::optional<ApiResponse> answer;
    bool uncertain = false;
    try {
        Json empty = Json::object();
        ApiResponse reply = co_await ApiClient::instance().post(path, std::move(empty));
        answer = std::move(reply);
    } catch (const ConnectionFailure &) {
        uncertain = true;
    } catch (const std::exception &error) {
        // Whatever broke the call, the server may have acted on it: the outcome is just as
        // uncertain (the cause is logged).
        userFacingConnectionError(error);
        uncertain = true;
    }
    if (!self)
        co_return;
    m_busy = false;
    restyle();
    if (uncertain || !answer) {
        etimsSnack(this, uncertainOutcomeText(), true);
        co_return;
    }
    if (!answer->isSuccess()) {
        etimsSnack(this, answer->message(), true);
        co_return;
    }
    etimsSnack(this, m_config.successMessage.text(), false);
    // Last: the follow-up may leave the page and take this button with it.
    if (const std::function<void()> done = m_config.onDone)
        done();
}

// ---- shared helpers -------------------------------------------------------------------------

ErpCell etimsMoneyCell(const Json &value, const Json &row)
{
    if (value.is_null() || value.is_discarded())
        return {.text = QStringLiteral("—")};
    const QString currency = accountingCurrency(row);
    const std::optional<Money> amount = Money::fromJson(value, vando::currencyDecimals(currency));
    if (!amount) {
        const QString raw = json::textForm(value).value_or(QString());
        return {.text = raw.isEmpty() ? QStringLiteral("—") : raw};
    }
    const QString shown = amount->grouped();
    return {.text = currency.isEmpty() ? shown : currency + QLatin1Char(' ') + shown};
}

QString etimsActionPath(const QString &resource, const QString &id, const QString &action)
{
    if (!isAddressableSegment(id))
        return {};
    return pathWithId(QStringLiteral("/accounting/") + resource, id) + QLatin1Char('/') + action;
}

ErpListPage *etimsListPage(ErpListConfig config, QWidget *parent)
{
    auto *page = new ErpListPage(std::move(config), parent);
    if (tenantCurrencyCode().isEmpty())
        etimsRedrawOnCurrency(QPointer<ErpListPage>(page));
    return page;
}

// ---- 18.105 ---------------------------------------------------------------------------------

QList<_EtimsTile> EtimsDashboardPage::tiles()
{
    return {
        {et::credentials, {"Per-branch KRA device credentials", "Identifiants appareil KRA par agence", "Vitambulisho vya kifaa cha KRA kwa tawi"},
         QStringLiteral("vpn_key"), QColor(0xFF3F51B5), QStringLiteral("/accounting/etims/credentials")},
        {et::settings, {"Which services auto-submit to KRA", "Quels services soumettent auto au KRA", "Huduma zipi zinawasilisha kiotomatiki KRA"},
         QStringLiteral("tune"), QColor(0xFF009688), QStringLiteral("/accounting/etims/settings")},
        {{"Items", "Articles", "Vipengele"}, {"KRA-registered SKUs", "SKU enregistrés KRA", "SKU zilizosajiliwa KRA"},
         QStringLiteral("inventory_2"), QColor(0xFFFFC107), QStringLiteral("/accounting/etims/items")},
        {et::customers, {"KRA-registered B2B customers", "Clients B2B enregistrés KRA", "Wateja wa B2B waliosajiliwa KRA"},
         QStringLiteral("contact_page"), QColor(0xFF2196F3), QStringLiteral("/accounting/etims/customers")},
        {{"Invoices", "Factures", "Ankara"}, {"Manual invoices sent to KRA", "Factures manuelles envoyées KRA", "Ankara za mikono zilizotumwa KRA"},
         QStringLiteral("receipt_long"), QColor(0xFF673AB7), QStringLiteral("/accounting/etims/invoices")},
        {et::transmissions, {"Full submission log", "Journal de soumission complet", "Kumbukumbu kamili ya uwasilishaji"},
         QStringLiteral("history"), QColor(0xFF795548), QStringLiteral("/accounting/etims/transmissions")},
        {et::purchases, {"Supplier invoices pulled from KRA", "Factures fournisseurs du KRA", "Ankara za wauzaji zilizovutwa kutoka KRA"},
         QStringLiteral("shopping_cart"), QColor(0xFF4CAF50), QStringLiteral("/accounting/etims/purchases")},
    };
}

int EtimsDashboardPage::columnsFor(int width)
{
    if (width < 600)
        return 1;
    if (width <= 800)
        return 2;
    if (width <= 1200)
        return 3;
    return 4;
}

int EtimsDashboardPage::tileHeightFor(int width)
{
    const int columns = columnsFor(width);
    if (columns == 1)
        return kNarrowTileHeight;
    const int tileWidth = (width - kTileGap * (columns - 1)) / columns;
    return int(std::lround(tileWidth / 1.6));
}

EtimsDashboardPage::EtimsDashboardPage(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("etimsDashboardPage"));
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto *scroll = new QScrollArea(this);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    outer->addWidget(scroll);
    auto *body = new QWidget(scroll);
    body->setObjectName(QStringLiteral("etimsDashboardBody"));
    m_column = new QVBoxLayout(body);
    m_column->setContentsMargins(24, 20, 24, 24);
    m_column->setSpacing(16);
    scroll->setWidget(body);
    render();
}

void EtimsDashboardPage::render()
{
    while (QLayoutItem *item = m_column->takeAt(0)) {
        if (QWidget *w = item->widget()) {
            w->hide();
            w->deleteLater();
        }
        delete item;
    }
    QWidget *body = m_column->parentWidget();
    m_column->addWidget(buildPageHeader(et::dashboardTitle.text(),
                                        {.breadcrumbs = QStringList{et::accounting.text(), et::etims.text()},
                                         .subtitle = et::dashboardSubtitle.text()},
                                        body));
    auto *grid = new EtimsTileGrid(body);
    for (const _EtimsTile &tile : tiles())
        grid->addTile(etimsTileView(tile, grid));
    m_column->addWidget(grid);
    m_column->addStretch(1);
}

void EtimsDashboardPage::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::LanguageChange)
        render();
}

ErpListConfig EtimsCredentialsListPage::config()
{
    return {
        .module = "accounting",
        .resource = "etims-credentials",
        .title = et::credentialsTitle,
        .breadcrumbs = {et::accounting, et::etims, et::credentials},
        .columns = {
            {.label = et::name, .key = "name"},
            {.label = {"PIN / TIN"}, .key = "tin"},
            {.label = {"Branch", "Agence", "Tawi"}, .key = "bhf_id"},
            {.label = {"Env", "Env.", "Mazingira"}, .key = "environment"},
            {.label = et::mode, .key = "mode"},
            {.label = {"Initialised", "Initialisé", "Imeanzishwa"}, .key = "has_cmc_key"},
            {.label = {"Default", "Par défaut", "Chaguo-msingi"}, .key = "is_default"},
            {.label = et::active, .key = "is_active"},
        },
        .addRoute = "/accounting/etims/credentials/add",
        .recordRoute = "/accounting/etims/credentials",
        // The credential page holds the edit form: there is no separate edit route to open.
        .rowActionRoute = "/accounting/etims/credentials/:id",
        .rowActionLabel = et::edit,
        .showEdit = false,
        .showDelete = true,
    };
}

ErpFormConfig EtimsCredentialAddPage::config()
{
    return {
        .module = "accounting",
        .resource = "etims-credentials",
        .title = et::newCredential,
        .breadcrumbs = {et::accounting, et::etims, et::credentials, et::add},
        .fields = {
            {.key = "name", .label = et::displayName, .required = true},
            {.key = "tin", .label = {"KRA PIN (e.g. P051234567X)", "PIN KRA (ex. P051234567X)", "PIN ya KRA (mfano P051234567X)"}, .required = true},
            {.key = "bhf_id", .label = {"Branch ID (00 for HQ)", "ID d'agence (00 pour le siège)", "Kitambulisho cha Tawi (00 kwa Makao Makuu)"},
             .required = true},
            {.key = "device_serial", .label = {"Device Serial No (dvcSrlNo)", "N° de série de l'appareil (dvcSrlNo)", "Nambari ya Kifaa (dvcSrlNo)"}},
            {.key = "cmc_key",
             .label = {"cmcKey (leave blank, then click Initialise)", "cmcKey (laisser vide, puis cliquer sur Initialiser)",
                       "cmcKey (acha wazi, kisha bofya Anzisha)"},
             .masked = true},
            {.key = "mode", .label = et::mode, .type = ErpFieldType::staticDropdown, .options = {{.label = {"OSCU (Online)"}, .value = "oscu"}}},
            {.key = "environment", .label = et::environment, .type = ErpFieldType::staticDropdown,
             .options = {{.label = {"Sandbox", "Bac à sable", "Sanduku la Majaribio"}, .value = "sandbox"},
                         {.label = {"Production"}, .value = "production"}}},
            {.key = "base_url", .label = {"Custom Base URL (optional)", "URL de base personnalisée (facultatif)", "URL Maalum ya Msingi (si lazima)"}},
            {.key = "is_active", .label = et::active, .type = ErpFieldType::toggle, .toggleAsBool = true},
            {.key = "is_default", .label = {"Default for this tenant", "Par défaut pour ce client", "Chaguo-msingi kwa mpangaji huyu"},
             .type = ErpFieldType::toggle, .toggleAsBool = true},
        },
        .returnTo = "/accounting/etims/credentials",
        .showCustomFields = true,
    };
}

ErpFormConfig EtimsCredentialDetailPage::formConfig(const QString &id)
{
    return {
        .module = "accounting",
        .resource = "etims-credentials",
        .title = Tr3{},
        .fields = {
            {.key = "name", .label = et::displayName},
            {.key = "tin", .label = et::kraPin},
            {.key = "bhf_id", .label = et::branchId},
            {.key = "device_serial", .label = et::deviceSerial},
            {.key = "mode", .label = et::mode},
            {.key = "environment", .label = et::environment},
            {.key = "base_url", .label = {"Base URL", "URL de base", "URL ya Msingi"}},
            {.key = "last_init_at", .label = {"Last Initialised", "Dernière initialisation", "Ilianzishwa Mwisho"}},
            {.key = "last_sync_at", .label = {"Last Sync", "Dernière synchronisation", "Usawazishaji wa Mwisho"}},
            {.key = "last_error", .label = {"Last Error", "Dernière erreur", "Hitilafu ya Mwisho"}},
            {.key = "is_active", .label = et::active, .type = ErpFieldType::toggle, .toggleAsBool = true},
            {.key = "is_default", .label = {"Default", "Par défaut", "Chaguo-msingi"}, .type = ErpFieldType::toggle, .toggleAsBool = true},
        },
        .recordId = id,
        .returnTo = "/accounting/etims/credentials",
        .showHeader = false,
        .showCustomFields = true,
    };
}

EtimsCredentialDetailPage::EtimsCredentialDetailPage(QString id, QWidget *parent) : QWidget(parent), m_id(std::move(id))
{
    setObjectName(QStringLiteral("etimsCredentialDetailPage"));
    m_layout = new QVBoxLayout(this);
    m_layout->setContentsMargins(24, 20, 24, 0);
    m_layout->setSpacing(12);
    auto *actions = new QWidget(this);
    actions->setObjectName(QStringLiteral("etimsCredentialActions"));
    auto *flow = new FlowLayout(actions, 8, 8);
    flow->setContentsMargins(0, 0, 0, 0);
    m_init = new EtimsActionButton({.label = et::initialise,
                                    .icon = QStringLiteral("cloud_sync"),
                                    .path = etimsActionPath(QStringLiteral("etims-credentials"), m_id, QStringLiteral("init")),
                                    .successMessage = et::initialised,
                                    .color = QColor(0xFF3F51B5)},
                                   actions);
    m_init->setObjectName(QStringLiteral("etimsCredentialInit"));
    flow->addWidget(m_init);
    m_sequence = etimsOutlinedButton(et::confirmNumbering.text(), QStringLiteral("pin"), actions);
    m_sequence->setObjectName(QStringLiteral("etimsCredentialSequence"));
    m_sequence->setEnabled(isAddressableSegment(m_id));
    connect(m_sequence, &QPushButton::clicked, this, [this] { confirmNumbering(); });
    flow->addWidget(m_sequence);
    m_layout->addWidget(actions);
    m_form = new ErpFormPage(formConfig(m_id), this);
    m_layout->addWidget(m_form, 1);
    retranslate();
}

void EtimsCredentialDetailPage::retranslate()
{
    if (m_header) {
        m_layout->removeWidget(m_header);
        m_header->deleteLater();
    }
    m_header = buildPageHeader(et::credentialTitle.text(),
                               {.breadcrumbs = etimsCrumbs({et::accounting, et::etims, et::credentials, et::detail})}, this);
    m_layout->insertWidget(0, m_header);
    m_sequence->setText(et::confirmNumbering.text());
}

void EtimsCredentialDetailPage::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::LanguageChange && m_sequence)
        retranslate();
}

QCoro::Task<bool> EtimsCredentialDetailPage::confirmNumbering()
{
    QPointer<_EtimsSequenceDialog> dialog = new _EtimsSequenceDialog(m_id, this);
    dialog->setObjectName(QLatin1String(kSequenceDialogName));
    dialog->open();
    const int code = co_await qCoro(dialog.data(), &QDialog::finished);
    if (dialog)
        dialog->deleteLater();
    co_return code == QDialog::Accepted;
}

_EtimsSequenceDialog::_EtimsSequenceDialog(QString id, QWidget *parent) : QDialog(parent), m_id(std::move(id))
{
    setModal(true);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(24, 20, 24, 16);
    layout->setSpacing(10);
    m_title = new QLabel(this);
    VandoTheme::setTextRole(m_title, VandoTextRole::titleMedium);
    m_text = new QLabel(this);
    m_text->setWordWrap(true);
    m_numberLabel = new QLabel(this);
    _lastInvoiceNo = new QLineEdit(this);
    _lastInvoiceNo->setObjectName(QStringLiteral("etimsSequenceLastInvoiceNo"));
    _lastInvoiceNo->setInputMethodHints(Qt::ImhDigitsOnly);
    m_evidenceLabel = new QLabel(this);
    _evidence = new QPlainTextEdit(this);
    _evidence->setObjectName(QStringLiteral("etimsSequenceEvidence"));
    _evidence->setTabChangesFocus(true);
    const QFontMetrics metrics(_evidence->font());
    _evidence->setFixedHeight(metrics.lineSpacing() * 3 + 18);
    m_errorLabel = new QLabel(this);
    m_errorLabel->setObjectName(QStringLiteral("etimsSequenceError"));
    m_errorLabel->setTextFormat(Qt::PlainText);
    m_errorLabel->setWordWrap(true);
    for (QWidget *w : std::initializer_list<QWidget *>{m_title, m_text, m_numberLabel, _lastInvoiceNo, m_evidenceLabel, _evidence, m_errorLabel})
        layout->addWidget(w);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    m_cancel = new QPushButton(this);
    m_cancel->setObjectName(QStringLiteral("etimsSequenceCancel"));
    VandoTheme::setStyleProperty(m_cancel, "vandoVariant", QStringLiteral("text"));
    m_confirm = new QPushButton(this);
    m_confirm->setObjectName(QStringLiteral("etimsSequenceConfirm"));
    VandoTheme::setStyleProperty(m_confirm, "vandoVariant", QStringLiteral("primary"));
    m_confirm->setAutoDefault(false);
    buttons->addWidget(m_cancel);
    buttons->addWidget(m_confirm);
    layout->addLayout(buttons);
    connect(m_cancel, &QPushButton::clicked, this, &_EtimsSequenceDialog::reject);
    connect(m_confirm, &QPushButton::clicked, this, [this] { _submit(); });
    setFixedWidth(480 + 48);
    VandoTheme::follow(this, [this] { render(); });
}

void _EtimsSequenceDialog::render()
{
    setWindowTitle(et::sequenceTitle.text());
    m_title->setText(et::sequenceTitle.text());
    m_text->setText(et::sequenceText.text());
    m_numberLabel->setText(et::lastInvoiceNo.text());
    m_evidenceLabel->setText(et::evidence.text());
    m_errorLabel->setVisible(_error.has_value());
    m_errorLabel->setText(_error.value_or(QString()));
    m_errorLabel->setStyleSheet(QStringLiteral("color: %1;").arg(erptone::error().name()));
    m_cancel->setText(et::cancel.text());
    m_confirm->setText(_saving ? et::saving.text() : et::confirm.text());
    for (QWidget *w : std::initializer_list<QWidget *>{_lastInvoiceNo, _evidence, m_cancel, m_confirm})
        w->setEnabled(!_saving);
}

void _EtimsSequenceDialog::changeEvent(QEvent *event)
{
    QDialog::changeEvent(event);
    if (event->type() == QEvent::LanguageChange && m_confirm)
        render();
}

void _EtimsSequenceDialog::reject()
{
    // The request is on its way: the answer decides how the dialog closes.
    if (_saving)
        return;
    QDialog::reject();
}

QCoro::Task<> _EtimsSequenceDialog::_submit()
{
    if (_saving)
        co_return;
    bool whole = false;
    const qlonglong number = _lastInvoiceNo->text().trimmed().toLongLong(&whole);
    const QString evidence = _evidence->toPlainText().trimmed();
    if (!whole || number < 0 || evidence.isEmpty()) {
        _error = et::sequenceInvalid.text();
        render();
        co_return;
    }
    const QString path = etimsActionPath(QStringLiteral("etims-credentials"), m_id, QStringLiteral("sequence"));
    if (path.isEmpty())
        co_return;
    QPointer<_EtimsSequenceDialog> self(this);
    _saving = true;
    _error.reset();
    render();
    std::optional<ApiResponse> answer;
    std::optional<QString> failure;
    try {
        Json body{{"last_invoice_no", number}, {"evidence", evidence}};
        ApiResponse reply = co_await ApiClient::instance().post(path, std::move(body));
        answer = std::move(reply);
    } catch (const ConnectionFailure &) {
        failure = et::sequenceUnverified.text() + ConnectionFailure::sentence();
    } catch (const std::exception &error) {
        failure = et::sequenceUnverified.text() + userFacingConnectionError(error);
    }
    if (!self)
        co_return;
    _saving = false;
    if (answer && answer->isSuccess()) {
        render();
        accept();
        co_return;
    }
    _error = failure ? *failure : answer->message();
    render();
}

// ---- 18.106 ---------------------------------------------------------------------------------

ErpListConfig EtimsSettingsPage::config()
{
    return {
        .module = "accounting",
        .resource = "etims-settings",
        .title = et::settingsTitle,
        .subtitle = et::settingsSubtitle,
        .breadcrumbs = {et::accounting, et::etims, et::settings},
        .columns = {
            {.label = et::sourceModule, .key = "source_module"},
            {.label = {"Enabled", "Activé", "Imewezeshwa"}, .key = "enabled"},
            {.label = {"Auto-submit", "Soumission auto", "Wasilisha kiotomatiki"}, .key = "auto_submit"},
            {.label = {"Require Buyer PIN", "PIN acheteur requis", "PIN ya Mnunuzi Inahitajika"}, .key = "require_buyer_pin"},
            {.label = {"Default Tax Code", "Code de taxe par défaut", "Msimbo wa Kodi wa Msingi"}, .key = "default_tax_code"},
        },
        .addRoute = "/accounting/etims/settings/add",
        .showEdit = false,
        .showDelete = true,
    };
}

ErpFormConfig EtimsSettingAddPage::config()
{
    return {
        .module = "accounting",
        .resource = "etims-settings",
        .title = et::configureSource,
        .breadcrumbs = {et::accounting, et::etims, et::settings, et::add},
        .fields = {
            {.key = "source_module", .label = et::sourceModule, .type = ErpFieldType::staticDropdown, .required = true,
             .options = {{.label = {"Accounting (manual invoices)"}, .value = "accounting"},
                         {.label = {"Sales", "Ventes", "Mauzo"}, .value = "sales"},
                         {.label = {"POS"}, .value = "pos"},
                         {.label = {"E-commerce"}, .value = "ecommerce"},
                         {.label = {"Platform subscription billing"}, .value = "platform"},
                         {.label = {"HRM (rare)"}, .value = "hrm"},
                         {.label = {"Service Desk", "Service d'assistance", "Huduma ya Msaada"}, .value = "service_desk"},
                         {.label = {"Manual (only)"}, .value = "manual"}}},
            {.key = "enabled", .label = {"Enabled", "Activé", "Imewezeshwa"}, .type = ErpFieldType::toggle, .toggleAsBool = true},
            {.key = "auto_submit", .label = {"Auto-submit reviewed handoffs"}, .type = ErpFieldType::toggle,
             .helpText = Tr3{"Sales, POS and Ecommerce only. Configure reviewed KRA item mappings and enable the source handoff worker "
                             "before turning this on."},
             .toggleAsBool = true},
            {.key = "require_buyer_pin", .label = {"Require buyer PIN (B2B only)", "PIN acheteur requis (B2B uniquement)",
                                                   "PIN ya mnunuzi inahitajika (B2B pekee)"},
             .type = ErpFieldType::toggle, .toggleAsBool = true},
            {.key = "default_tax_code", .label = {"Default Tax Code", "Code de taxe par défaut", "Msimbo wa Kodi wa Msingi"},
             .type = ErpFieldType::staticDropdown, .options = etimsTaxOptions(false)},
            etimsCredentialPicker({"eTIMS Credential (branch)", "Identifiant eTIMS (agence)", "Kitambulisho cha eTIMS (tawi)"}),
            {.key = "notes", .label = {"Notes", "Notes", "Maelezo"}, .type = ErpFieldType::multiline, .maxLines = 2},
        },
        .returnTo = "/accounting/etims/settings",
        .showCustomFields = true,
    };
}

ErpListConfig EtimsItemsListPage::config()
{
    return {
        .module = "accounting",
        .resource = "etims-items",
        .title = et::itemsTitle,
        .breadcrumbs = {et::accounting, et::etims, et::itemsCrumb},
        .columns = {
            {.label = {"SKU"}, .key = "item_cd"},
            {.label = et::name, .key = "item_nm"},
            {.label = {"Class", "Classe", "Daraja"}, .key = "item_cls_cd"},
            {.label = {"Tax", "Taxe", "Kodi"}, .key = "tax_ty_cd"},
            {.label = {"Default Price", "Prix par défaut", "Bei ya Msingi"}, .key = "dft_prc", .cellBuilder = etimsMoneyCell},
            {.label = et::kraStatus, .key = "sync_status"},
        },
        .addRoute = "/accounting/etims/items/add",
        .rowActionRoute = "/accounting/etims/items/:id/sync",
        .rowActionLabel = et::sync,
        .showEdit = false,
        .showDelete = true,
    };
}

ErpFormConfig EtimsItemAddPage::config()
{
    return {
        .module = "accounting",
        .resource = "etims-items",
        .title = et::registerItem,
        .breadcrumbs = {et::accounting, et::etims, et::itemsCrumb, et::add},
        .fields = {
            {.key = "item_cd", .label = {"SKU (item_cd)"}, .required = true},
            {.key = "item_cls_cd", .label = {"KRA Class (item_cls_cd, UNSPSC-style)", "Classe KRA (item_cls_cd, style UNSPSC)",
                                             "Daraja la KRA (item_cls_cd, mtindo wa UNSPSC)"},
             .required = true},
            {.key = "item_nm", .label = {"Item Name", "Nom de l'article", "Jina la Bidhaa"}, .required = true},
            {.key = "item_ty_cd", .label = {"Type", "Type", "Aina"}, .type = ErpFieldType::staticDropdown,
             .options = {{.label = {"Raw Material"}, .value = "1"},
                         {.label = {"Finished Goods"}, .value = "2"},
                         {.label = {"Service", "Service", "Huduma"}, .value = "3"}}},
            {.key = "pkg_unit_cd", .label = {"Packaging Unit (pkgUnitCd)", "Unité d'emballage (pkgUnitCd)", "Kipimo cha Kifurushi (pkgUnitCd)"}},
            {.key = "qty_unit_cd", .label = {"Quantity Unit (qtyUnitCd)", "Unité de quantité (qtyUnitCd)", "Kipimo cha Idadi (qtyUnitCd)"}},
            {.key = "tax_ty_cd", .label = {"Tax Type", "Type de taxe", "Aina ya Kodi"}, .type = ErpFieldType::staticDropdown, .required = true,
             .options = etimsTaxOptions(true)},
            {.key = "bcd", .label = {"Barcode (optional)", "Code-barres (facultatif)", "Msimbopau (si lazima)"}},
            {.key = "dft_prc", .label = {"Default Price", "Prix par défaut", "Bei ya Msingi"}, .type = ErpFieldType::number},
            etimsCredentialPicker(et::credentialOptional),
        },
        .returnTo = "/accounting/etims/items",
        .showCustomFields = true,
    };
}

ErpListConfig EtimsCustomersListPage::config()
{
    return {
        .module = "accounting",
        .resource = "etims-customers",
        .title = et::customersTitle,
        .breadcrumbs = {et::accounting, et::etims, et::customers},
        .columns = {
            {.label = {"PIN"}, .key = "customer_pin"},
            {.label = et::name, .key = "customer_nm"},
            {.label = et::email, .key = "email"},
            {.label = et::phone, .key = "tel_no"},
            {.label = et::kraStatus, .key = "sync_status"},
        },
        .addRoute = "/accounting/etims/customers/add",
        .rowActionRoute = "/accounting/etims/customers/:id/sync",
        .rowActionLabel = et::sync,
        .showEdit = false,
        .showDelete = true,
    };
}

ErpFormConfig EtimsCustomerAddPage::config()
{
    return {
        .module = "accounting",
        .resource = "etims-customers",
        .title = et::registerCustomer,
        .breadcrumbs = {et::accounting, et::etims, et::customers, et::add},
        .fields = {
            {.key = "customer_pin", .label = et::kraPin, .required = true},
            {.key = "customer_nm", .label = {"Customer Name", "Nom du client", "Jina la Mteja"}, .required = true},
            // Plain text on purpose: KRA's records hold what they hold, checked or not.
            {.key = "email", .label = et::email},
            {.key = "tel_no", .label = et::phone},
            {.key = "addr", .label = {"Address", "Adresse", "Anwani"}},
            etimsCredentialPicker(et::credentialOptional),
        },
        .returnTo = "/accounting/etims/customers",
        .showCustomFields = true,
    };
}

EtimsActionPage::EtimsActionPage(EtimsActionPageSpec spec, QWidget *parent) : QWidget(parent), m_spec(std::move(spec))
{
    setObjectName(QStringLiteral("etimsActionPage"));
    m_layout = new QVBoxLayout(this);
    m_layout->setContentsMargins(24, 20, 24, 24);
    m_layout->setSpacing(16);
    if (m_spec.text) {
        m_text = new QLabel(this);
        m_text->setObjectName(QStringLiteral("etimsActionText"));
        m_text->setWordWrap(true);
        m_layout->addWidget(m_text);
    }
    m_button = new EtimsActionButton(m_spec.button, this);
    m_button->setObjectName(QStringLiteral("etimsActionButton"));
    m_layout->addWidget(m_button, 0, Qt::AlignLeft);
    m_layout->addStretch(1);
    retranslate();
}

void EtimsActionPage::retranslate()
{
    if (m_header) {
        m_layout->removeWidget(m_header);
        m_header->deleteLater();
    }
    m_header = buildPageHeader(m_spec.title.text(), {.breadcrumbs = etimsCrumbs(m_spec.breadcrumbs)}, this);
    m_layout->insertWidget(0, m_header);
    if (m_text)
        m_text->setText(m_spec.text->text());
}

void EtimsActionPage::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::LanguageChange && m_button)
        retranslate();
}

namespace {

std::function<void()> etimsGoTo(QString route)
{
    return [route] {
        if (AppRouter *router = AppServices::find<AppRouter>())
            router->go(route);
    };
}

} // namespace

EtimsActionPageSpec EtimsItemSyncPage::spec(const QString &id)
{
    return {.title = et::syncItemTitle,
            .breadcrumbs = {et::accounting, et::etims, et::itemsCrumb, et::syncCrumb},
            .text = et::syncItemText,
            .button = {.label = et::syncNow,
                       .icon = QStringLiteral("cloud_upload"),
                       .path = etimsActionPath(QStringLiteral("etims-items"), id, QStringLiteral("sync")),
                       .successMessage = et::itemSynced,
                       .onDone = etimsGoTo(QStringLiteral("/accounting/etims/items"))}};
}

EtimsActionPageSpec EtimsCustomerSyncPage::spec(const QString &id)
{
    return {.title = et::syncCustomerTitle,
            .breadcrumbs = {et::accounting, et::etims, et::customers, et::syncCrumb},
            .button = {.label = et::syncNow,
                       .icon = QStringLiteral("cloud_upload"),
                       .path = etimsActionPath(QStringLiteral("etims-customers"), id, QStringLiteral("sync")),
                       .successMessage = et::customerSynced,
                       .onDone = etimsGoTo(QStringLiteral("/accounting/etims/customers"))}};
}

// ---- 18.108 ---------------------------------------------------------------------------------

ErpListConfig EtimsTransmissionsListPage::config()
{
    return {
        .module = "accounting",
        .resource = "etims-transmissions",
        .title = et::transmissionsTitle,
        .subtitle = et::transmissionsSubtitle,
        .breadcrumbs = {et::accounting, et::etims, et::transmissions},
        .columns = {
            {.label = {"When", "Quand", "Lini"}, .key = "created_at"},
            {.label = {"Operation", "Opération", "Operesheni"}, .key = "operation"},
            {.label = {"Source"}, .key = "source_module"},
            {.label = et::status, .key = "status"},
            {.label = {"KRA Code", "Code KRA", "Msimbo wa KRA"}, .key = "result_cd"},
            {.label = {"Receipt #", "N° de reçu", "Nambari ya Risiti"}, .key = "cur_rcpt_no"},
            {.label = {"ms"}, .key = "duration_ms"},
        },
        .recordRoute = "/accounting/etims/transmissions",
        .rowActionRoute = "/accounting/etims/transmissions/:id/retry",
        .rowActionLabel = et::retry,
        .showEdit = false,
        .showDelete = false,
    };
}

ErpFormConfig EtimsTransmissionDetailPage::config(const QString &id)
{
    const auto line = [](const char *key, Tr3 label, int lines = 1) {
        return ErpField{.key = QLatin1String(key), .label = std::move(label),
                        .type = lines > 1 ? ErpFieldType::multiline : ErpFieldType::text, .maxLines = lines};
    };
    return {
        .module = "accounting",
        .resource = "etims-transmissions",
        .title = et::transmissionTitle,
        .breadcrumbs = {et::accounting, et::etims, et::transmissions, et::detail},
        .fields = {
            line("operation", {"Operation", "Opération", "Operesheni"}),
            line("source_module", et::sourceModule),
            line("status", et::status),
            line("attempts", {"Attempts", "Tentatives", "Majaribio"}),
            line("duration_ms", {"Duration (ms)", "Durée (ms)", "Muda (ms)"}),
            line("result_cd", {"KRA Result Code", "Code de résultat KRA", "Msimbo wa Matokeo wa KRA"}),
            line("result_msg", {"KRA Result Message", "Message de résultat KRA", "Ujumbe wa Matokeo wa KRA"}),
            line("cur_rcpt_no", {"curRcptNo"}),
            line("intrl_data", {"intrlData"}),
            line("rcpt_sign", {"rcptSign"}),
            line("sdc_dt", {"SDC Date", "Date SDC", "Tarehe ya SDC"}),
            line("qr_code_url", {"QR Code URL", "URL du code QR", "URL ya Msimbo wa QR"}),
            line("error", {"Error (if any)", "Erreur (le cas échéant)", "Hitilafu (kama ipo)"}),
            line("request_payload", {"Request Payload (JSON)", "Requête envoyée (JSON)", "Ombi Lililotumwa (JSON)"}, 10),
            line("response_body", {"KRA Response (JSON)", "Réponse KRA (JSON)", "Jibu la KRA (JSON)"}, 10),
        },
        .recordId = id,
        .returnTo = "/accounting/etims/transmissions",
        .showCustomFields = true,
    };
}

EtimsActionPageSpec EtimsTransmissionRetryPage::spec(const QString &id)
{
    return {.title = et::retryTitle,
            .breadcrumbs = {et::accounting, et::etims, et::transmissions, et::retry},
            .button = {.label = et::retryNow,
                       .icon = QStringLiteral("replay"),
                       .path = etimsActionPath(QStringLiteral("etims-transmissions"), id, QStringLiteral("retry")),
                       .successMessage = et::retried,
                       .onDone = etimsGoTo(QStringLiteral("/accounting/etims/transmissions"))}};
}

ErpListConfig EtimsPurchasesListPage::config()
{
    return {
        .module = "accounting",
        .resource = "etims-purchases",
        .title = et::purchasesTitle,
        .subtitle = et::purchasesSubtitle,
        .breadcrumbs = {et::accounting, et::etims, et::purchases},
        .columns = {
            {.label = {"Supplier", "Fournisseur", "Msambazaji"}, .key = "spplr_nm"},
            {.label = {"PIN"}, .key = "spplr_tin"},
            {.label = {"Invoice #", "N° de facture", "Nambari ya Ankara"}, .key = "spplr_invc_no"},
            {.label = {"Sales Date", "Date de vente", "Tarehe ya Mauzo"}, .key = "sales_dt"},
            {.label = {"Taxable", "Imposable", "Inayotozwa Kodi"}, .key = "tot_taxable_amt", .cellBuilder = etimsMoneyCell},
            {.label = {"VAT"}, .key = "tot_tax_amt", .cellBuilder = etimsMoneyCell},
            {.label = {"Total", "Total", "Jumla"}, .key = "tot_amt", .cellBuilder = etimsMoneyCell},
            {.label = et::status, .key = "status"},
        },
        .headerActions = [](QWidget *parent) -> QList<QWidget *> {
            auto *pullButton = new EtimsActionButton({.label = et::pull,
                                                      .icon = QStringLiteral("cloud_download"),
                                                      .path = QStringLiteral("/accounting/etims-purchases/pull"),
                                                      .successMessage = et::pulled,
                                                      .color = QColor(0xFF4CAF50)},
                                                     parent);
            pullButton->setObjectName(QStringLiteral("etimsPurchasesPull"));
            return {pullButton};
        },
        .showEdit = false,
        .showDelete = false,
    };
}

// ---- registration ---------------------------------------------------------------------------

void registerEtimsPages(PageRegistry &registry)
{
    const auto list = [&registry](const char *key, ErpListConfig (*config)()) {
        registry.add(QLatin1String(key), [config](const PageArgs &, QWidget *parent) -> QWidget * { return etimsListPage(config(), parent); });
    };
    const auto form = [&registry](const char *key, ErpFormConfig (*config)()) {
        registry.add(QLatin1String(key), [config](const PageArgs &, QWidget *parent) -> QWidget * { return new ErpFormPage(config(), parent); });
    };
    const auto action = [&registry](const char *key, EtimsActionPageSpec (*spec)(const QString &)) {
        registry.add(QLatin1String(key), [spec](const PageArgs &args, QWidget *parent) -> QWidget * {
            return new EtimsActionPage(spec(args.textOr(QStringLiteral("id"))), parent);
        });
    };
    registry.add(QStringLiteral("accounting/EtimsDashboardPage"),
                 [](const PageArgs &, QWidget *parent) -> QWidget * { return new EtimsDashboardPage(parent); });
    list("accounting/EtimsCredentialsListPage", &EtimsCredentialsListPage::config);
    form("accounting/EtimsCredentialAddPage", &EtimsCredentialAddPage::config);
    registry.add(QStringLiteral("accounting/EtimsCredentialDetailPage"), [](const PageArgs &args, QWidget *parent) -> QWidget * {
        return new EtimsCredentialDetailPage(args.textOr(QStringLiteral("id")), parent);
    });
    list("accounting/EtimsSettingsPage", &EtimsSettingsPage::config);
    form("accounting/EtimsSettingAddPage", &EtimsSettingAddPage::config);
    list("accounting/EtimsItemsListPage", &EtimsItemsListPage::config);
    form("accounting/EtimsItemAddPage", &EtimsItemAddPage::config);
    action("accounting/EtimsItemSyncPage", &EtimsItemSyncPage::spec);
    list("accounting/EtimsCustomersListPage", &EtimsCustomersListPage::config);
    form("accounting/EtimsCustomerAddPage", &EtimsCustomerAddPage::config);
    action("accounting/EtimsCustomerSyncPage", &EtimsCustomerSyncPage::spec);
    list("accounting/EtimsTransmissionsListPage", &EtimsTransmissionsListPage::config);
    registry.add(QStringLiteral("accounting/EtimsTransmissionDetailPage"), [](const PageArgs &args, QWidget *parent) -> QWidget * {
        return new ErpFormPage(EtimsTransmissionDetailPage::config(args.textOr(QStringLiteral("id"))), parent);
    });
    action("accounting/EtimsTransmissionRetryPage", &EtimsTransmissionRetryPage::spec);
    list("accounting/EtimsPurchasesListPage", &EtimsPurchasesListPage::config);
    registerEtimsInvoicePages(registry);
}

} // namespace vando::accounting
