#include "vando_business/features/erp_accounting/treasury_cash_pages.h"

#include "vando_business/core/router/app_router.h"
#include "vando_business/shared/erp/erp_theme.h"
#include "vando_core/src/api/api_client.h"
#include "vando_core/src/api/path_encoding.h"
#include "vando_core/src/async/page_action.h"
#include "vando_core/src/money/money.h"
#include "vando_core/src/services/app_services.h"
#include "vando_l10n/src/tr3.h"
#include "vando_ui/src/kit/flow_layout.h"
#include "vando_ui/src/kit/page_header.h"
#include "vando_ui/src/kit/vando_icons.h"
#include "vando_ui/src/kit/vando_snack.h"
#include "vando_ui/src/kit/vando_spinner.h"
#include "vando_ui/src/theme/vando_theme.h"

#include <QComboBox>
#include <QEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollArea>
#include <QToolButton>
#include <QTimer>
#include <QVBoxLayout>
#include <QCoro/QCoroTask>

namespace vando::accounting {

namespace {

const Tr3 kCashAccounting{"Accounting", "Comptabilité", "Uhasibu"};
const Tr3 kCashTreasury{"Treasury", "Trésorerie", "Hazina"};
const Tr3 kCashLiquidity{"Liquidity", "Liquidité", "Ukwasi"};
const Tr3 kCashPositionTitle{"Liquidity Position", "Position de liquidité", "Hali ya ukwasi"};
const Tr3 kCashPositionFailed{"Failed to load liquidity position", "Impossible de charger la position de liquidité", "Imeshindwa kupakia hali ya ukwasi"};
const Tr3 kCashSnapshotSaved{"Snapshot saved", "Instantané enregistré", "Picha imehifadhiwa"};
const Tr3 kCashSnapshotFailed{"Snapshot failed", "Échec de l'instantané", "Picha imeshindwa"};
const Tr3 kCashTakeSnapshot{"Take Snapshot", "Prendre un instantané", "Piga picha ya hali"};
const Tr3 kCashSnapshots{"Snapshots", "Instantanés", "Picha za hali"};
const Tr3 kCashTotalCash{"Total Cash", "Trésorerie totale", "Jumla ya fedha"};
const Tr3 kCashAvailable{"Available", "Disponible", "Inapatikana"};
const Tr3 kCashPending{"Pending", "En attente", "Inasubiri"};
const Tr3 kCashAccounts{"Accounts", "Comptes", "Akaunti"};
const Tr3 kCashByAccount{"By account", "Par compte", "Kwa akaunti"};
const Tr3 kCashRetry{"Retry", "Réessayer", "Jaribu tena"};

const Tr3 kCashTemplatesTitle{"Recurring Forecast Templates", "Modèles de prévisions récurrentes", "Violezo vya makadirio yanayojirudia"};
const Tr3 kCashNoTemplates{"No recurring templates", "Aucun modèle récurrent", "Hakuna violezo vinavyojirudia"};
const Tr3 kCashTemplateDisabled{"Template disabled", "Modèle désactivé", "Kiolezo kimezimwa"};
const Tr3 kCashFailed{"Failed", "Échoué", "Imeshindwa"};
const Tr3 kCashDisable{"Disable", "Désactiver", "Zima"};
const Tr3 kCashDisabledChip{"Disabled", "Désactivé", "Imezimwa"};
const Tr3 kCashDayPrefix{"Day ", "Jour ", "Siku "};
const Tr3 kCashAddTemplate{"New Recurring Template", "Nouveau modèle récurrent", "Kiolezo kipya kinachojirudia"};

const Tr3 kCashCreateFailed{"Failed to create template", "Impossible de créer le modèle", "Imeshindwa kuunda kiolezo"};
const Tr3 kCashRequired{"Required", "Requis", "Inahitajika"};
const Tr3 kCashDayRequired{"1–31 required", "Une valeur de 1 à 31 est requise", "Namba kati ya 1–31 inahitajika"};
const Tr3 kCashMustBePositive{"Must be > 0", "Doit être > 0", "Lazima iwe > 0"};
const Tr3 kCashTooManyDecimals{"At most %1 decimals", "Au plus %1 décimales", "Desimali zisizozidi %1"};
const Tr3 kCashName{"Name *", "Nom *", "Jina *"};
const Tr3 kCashDirection{"Direction *", "Sens *", "Mwelekeo *"};
const Tr3 kCashInflow{"Inflow", "Entrée", "Mapato"};
const Tr3 kCashOutflow{"Outflow", "Sortie", "Matumizi"};
const Tr3 kCashDay{"Day of month (1–31) *", "Jour du mois (1–31) *", "Siku ya mwezi (1–31) *"};
const Tr3 kCashAmount{"Amount *", "Montant *", "Kiasi *"};
const Tr3 kCashCurrency{"Currency", "Devise", "Sarafu"};
const Tr3 kCashDescription{"Description", "Description", "Maelezo"};
const Tr3 kCashCreate{"Create", "Créer", "Unda"};

const QString kCashTemplatesPath = QStringLiteral("/accounting/treasury/cash-forecast/recurring-templates");

const QColor kCashBrand(0x5F, 0x63, 0xF2);
const QColor kCashGreen(0x2E, 0x7D, 0x32);
const QColor kCashOrange(0xEF, 0x6C, 0x00);
const QColor kCashBlueGrey(0x54, 0x6E, 0x7A);
const QColor kCashRed(0xD3, 0x2F, 0x2F);

QLabel *cashPlain(const QString &text, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    // Server and user text: shown as written, never as markup.
    label->setTextFormat(Qt::PlainText);
    return label;
}

QString cashValueOr(const Json &object, std::string_view key, const QString &fallback)
{
    const Json *value = json::find(object, key);
    return value && !value->is_null() ? json::textForm(*value).value_or(fallback) : fallback;
}

QFrame *cashCard(QWidget *parent, const QString &name)
{
    const VandoPalette &p = VandoTheme::current().palette;
    auto *card = new QFrame(parent);
    card->setObjectName(name);
    card->setStyleSheet(QStringLiteral("#%1 { border: 1px solid %2; border-radius: 10px; background: %3; }").arg(name, p.border.name(), p.card.name()));
    return card;
}

// The centred message of a page that shows nothing else, with Retry when retrying can help.
QWidget *cashMessage(const QString &text, QWidget *parent, const std::function<void()> &retry)
{
    auto *view = new QWidget(parent);
    auto *v = new QVBoxLayout(view);
    v->setContentsMargins(0, 48, 0, 48);
    QLabel *label = cashPlain(text, view);
    label->setObjectName(QStringLiteral("treasuryPageMessage"));
    label->setAlignment(Qt::AlignCenter);
    label->setWordWrap(true);
    label->setStyleSheet(QStringLiteral("color: %1;").arg(erptone::css(erptone::hint())));
    v->addWidget(label);
    if (retry) {
        auto *button = new QPushButton(kCashRetry.text(), view);
        button->setObjectName(QStringLiteral("treasuryPageRetry"));
        VandoTheme::setStyleProperty(button, "vandoVariant", QStringLiteral("text"));
        button->setIcon(VandoIcons::icon(QStringLiteral("refresh"), VandoTheme::current().palette.primaryText, 18));
        QObject::connect(button, &QPushButton::clicked, view, retry);
        v->addWidget(button, 0, Qt::AlignHCenter);
    }
    return view;
}

QWidget *cashSpinner(QWidget *parent)
{
    auto *view = new QWidget(parent);
    view->setObjectName(QStringLiteral("treasuryPageLoading"));
    auto *v = new QVBoxLayout(view);
    v->setContentsMargins(0, 48, 0, 48);
    v->addWidget(new VandoSpinner(36, 4, view), 0, Qt::AlignCenter);
    return view;
}

void cashReplaceBody(QVBoxLayout *column, QWidget *&body, QWidget *replacement)
{
    if (body) {
        column->replaceWidget(body, replacement);
        delete body;
    } else {
        column->insertWidget(1, replacement);
    }
    body = replacement;
}

QWidget *cashKpi(const QString &name, const QString &label, const QString &value, const QString &icon, const QColor &tone, QWidget *parent)
{
    // An opaque tint, so that the texts are judged against what shows.
    const QColor fill = erptone::tintOnCard(tone, VandoTheme::current().isDark() ? 56 : 31);
    const QColor ink = VandoTheme::readableOn(tone, fill);
    auto *tile = new QFrame(parent);
    tile->setObjectName(name);
    tile->setFixedWidth(220);
    tile->setStyleSheet(QStringLiteral("#%1 { background: %2; border-radius: 12px; }").arg(name, fill.name()));
    auto *v = new QVBoxLayout(tile);
    v->setContentsMargins(14, 12, 14, 12);
    v->setSpacing(6);
    auto *top = new QHBoxLayout;
    top->setSpacing(6);
    auto *iconLabel = new QLabel(tile);
    iconLabel->setPixmap(VandoIcons::pixmap(icon, 18, ink));
    top->addWidget(iconLabel);
    QLabel *caption = cashPlain(label, tile);
    caption->setStyleSheet(QStringLiteral("color: %1; font-weight: 600; background: transparent;").arg(ink.name()));
    top->addWidget(caption, 1);
    v->addLayout(top);
    QLabel *figure = cashPlain(value, tile);
    figure->setObjectName(name + QStringLiteral("Value"));
    figure->setWordWrap(true);
    QFont font = figure->font();
    font.setPointSize(20);
    font.setBold(true);
    figure->setFont(font);
    figure->setStyleSheet(QStringLiteral("color: %1; background: transparent;").arg(VandoTheme::readableOn(erptone::text(), fill).name()));
    v->addWidget(figure);
    return tile;
}

} // namespace

// ---- liquidity position -------------------------------------------------------------------------

LiquidityPositionPage::LiquidityPositionPage(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("liquidityPositionPage"));
    m_load = new PageAction(this, PageAction::Mode::LatestWins);
    m_load->setShowsFailures(false);
    connect(m_load, &PageAction::failed, this, [this](const QString &message) {
        m_loading = false;
        m_position.reset();
        m_failure = message;
        render();
    });
    m_snapshot = new PageAction(this, PageAction::Mode::Exclusive);
    m_snapshot->setShowsFailures(false);
    connect(m_snapshot, &PageAction::failed, this, [this](const QString &message) { VandoSnack::error(this, message); });
    connect(m_snapshot, &PageAction::busyChanged, this, [this](bool busy) { m_snapshotButton->setEnabled(!busy); });

    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto *scroll = new QScrollArea(this);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto *content = new QWidget(scroll);
    scroll->setWidget(content);
    outer->addWidget(scroll);
    m_column = new QVBoxLayout(content);
    m_column->setContentsMargins(24, 16, 24, 24);
    m_column->setSpacing(16);

    m_snapshotButton = new QPushButton(content);
    m_snapshotButton->setObjectName(QStringLiteral("liquidityTakeSnapshot"));
    m_snapshotButton->setCursor(Qt::PointingHandCursor);
    connect(m_snapshotButton, &QPushButton::clicked, this, [this] { _takeSnapshot(); });
    m_snapshotsButton = new QPushButton(content);
    m_snapshotsButton->setObjectName(QStringLiteral("liquiditySnapshots"));
    m_snapshotsButton->setCursor(Qt::PointingHandCursor);
    VandoTheme::setStyleProperty(m_snapshotsButton, "vandoVariant", QStringLiteral("outlined"));
    connect(m_snapshotsButton, &QPushButton::clicked, this, [] {
        if (AppRouter *router = AppServices::find<AppRouter>())
            router->go(QStringLiteral("/accounting/treasury/liquidity/snapshots"));
    });
    m_header = buildVandoPageHeader(QString(), {m_snapshotButton, m_snapshotsButton}, QStringList(), std::nullopt, content);
    m_column->addWidget(m_header);
    m_column->addStretch(1);
    // Drawn again on the next turn: the theme is still being applied to every widget now, and the
    // redraw replaces some of them.
    VandoTheme::onChange(this, [this] { QTimer::singleShot(0, this, [this] { render(); }); });
    render();
    _load();
}

bool LiquidityPositionPage::isTakingSnapshot() const
{
    return m_snapshot->isBusy();
}

Json LiquidityPositionPage::_positionOf(const Json &payload)
{
    if (const Json *data = json::find(payload, "data"); data && data->is_object())
        return *data;
    return payload.is_object() ? payload : Json::object();
}

void LiquidityPositionPage::_load()
{
    m_loading = true;
    m_failure.reset();
    render();
    m_load->run([] { return ApiClient::instance().get(QStringLiteral("/accounting/treasury/liquidity")); }, [this](ApiResponse response) {
        m_loading = false;
        if (response.isSuccess())
            m_position = _positionOf(response.body());
        else
            m_position.reset();
        render();
    });
}

void LiquidityPositionPage::_takeSnapshot()
{
    m_snapshot->run([] { return ApiClient::instance().post(QStringLiteral("/accounting/treasury/liquidity/snapshot"), Json::object()); },
                    [this](ApiResponse response) {
                        VandoSnack::info(this, (response.isSuccess() ? kCashSnapshotSaved : kCashSnapshotFailed).text());
                    });
}

void LiquidityPositionPage::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::LanguageChange)
        render();
}

QWidget *LiquidityPositionPage::_positionBody(const Json &p, QWidget *parent)
{
    auto *body = new QWidget(parent);
    body->setObjectName(QStringLiteral("liquidityBody"));
    auto *v = new QVBoxLayout(body);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(16);
    auto *tiles = new QWidget(body);
    auto *flow = new FlowLayout(tiles, 12, 12);
    flow->setContentsMargins(0, 0, 0, 0);
    const QString reporting = cashValueOr(p, "reporting_currency", QString());
    const QString cash = cashValueOr(p, "total_cash", QStringLiteral("0")) + QLatin1Char(' ') + reporting;
    flow->addWidget(cashKpi(QStringLiteral("kpiTotalCash"), kCashTotalCash.text(), cash.trimmed(), QStringLiteral("savings"), kCashBrand, tiles));
    flow->addWidget(cashKpi(QStringLiteral("kpiAvailable"), kCashAvailable.text(), cashValueOr(p, "total_available", QStringLiteral("0")),
                            QStringLiteral("check_circle"), kCashGreen, tiles));
    flow->addWidget(cashKpi(QStringLiteral("kpiPending"), kCashPending.text(), cashValueOr(p, "total_pending", QStringLiteral("0")),
                            QStringLiteral("hourglass_empty"), kCashOrange, tiles));
    flow->addWidget(cashKpi(QStringLiteral("kpiAccounts"), kCashAccounts.text(), cashValueOr(p, "account_count", QStringLiteral("0")),
                            QStringLiteral("account_balance_wallet"), kCashBlueGrey, tiles));
    v->addWidget(tiles);

    QLabel *heading = cashPlain(kCashByAccount.text(), body);
    VandoTheme::setTextRole(heading, VandoTextRole::titleMedium);
    v->addWidget(heading);
    QFrame *card = cashCard(body, QStringLiteral("liquidityAccounts"));
    auto *rows = new QVBoxLayout(card);
    rows->setContentsMargins(16, 8, 16, 8);
    rows->setSpacing(0);
    const Json &lines = json::list(p, "lines");
    if (lines.is_array()) {
        for (const Json &line : lines) {
            if (!line.is_object())
                continue;
            auto *row = new QWidget(card);
            row->setObjectName(QStringLiteral("liquidityAccountRow"));
            auto *h = new QHBoxLayout(row);
            h->setContentsMargins(0, 8, 0, 8);
            h->setSpacing(12);
            auto *icon = new QLabel(row);
            icon->setPixmap(VandoIcons::pixmap(QStringLiteral("account_balance"), 22, erptone::hint()));
            h->addWidget(icon);
            auto *texts = new QVBoxLayout;
            texts->setSpacing(2);
            QLabel *title = cashPlain(json::text(line, "account_name"), row);
            title->setObjectName(QStringLiteral("liquidityAccountName"));
            texts->addWidget(title);
            QLabel *subtitle = cashPlain(json::text(line, "balance") + QLatin1Char(' ') + json::text(line, "currency") + QStringLiteral(" · FX ")
                                             + json::text(line, "fx_rate"),
                                         row);
            subtitle->setObjectName(QStringLiteral("liquidityAccountDetail"));
            subtitle->setStyleSheet(QStringLiteral("color: %1;").arg(erptone::css(erptone::hint())));
            texts->addWidget(subtitle);
            h->addLayout(texts, 1);
            QLabel *reportingBalance = cashPlain(json::text(line, "balance_reporting"), row);
            reportingBalance->setObjectName(QStringLiteral("liquidityAccountReporting"));
            reportingBalance->setStyleSheet(QStringLiteral("font-weight: 600;"));
            h->addWidget(reportingBalance);
            rows->addWidget(row);
        }
    }
    v->addWidget(card);
    return body;
}

void LiquidityPositionPage::render()
{
    const VandoPalette &palette = VandoTheme::current().palette;
    m_header->setTitle(kCashPositionTitle.text());
    m_header->setBreadcrumbs(QStringList{kCashAccounting.text(), kCashTreasury.text(), kCashLiquidity.text()});
    m_snapshotButton->setText(kCashTakeSnapshot.text());
    m_snapshotButton->setIcon(VandoIcons::icon(QStringLiteral("photo_camera"), erptone::onFilled(), 18));
    m_snapshotButton->setEnabled(!m_snapshot->isBusy());
    m_snapshotsButton->setText(kCashSnapshots.text());
    m_snapshotsButton->setIcon(VandoIcons::icon(QStringLiteral("history"), palette.primaryText, 18));
    QWidget *parent = m_header->parentWidget();
    QWidget *body = nullptr;
    if (m_loading)
        body = cashSpinner(parent);
    else if (m_position)
        body = _positionBody(*m_position, parent);
    else if (m_failure)
        body = cashMessage(*m_failure, parent, [this] { _load(); });
    else
        body = cashMessage(kCashPositionFailed.text(), parent, {});
    cashReplaceBody(m_column, m_body, body);
}

// ---- recurring templates ------------------------------------------------------------------------

RecurringForecastTemplatesPage::RecurringForecastTemplatesPage(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("recurringTemplatesPage"));
    m_load = new PageAction(this, PageAction::Mode::LatestWins);
    m_load->setShowsFailures(false);
    connect(m_load, &PageAction::failed, this, [this](const QString &message) {
        m_loading = false;
        m_templates.clear();
        m_failure = message;
        render();
    });
    m_disable = new PageAction(this, PageAction::Mode::Exclusive);
    m_disable->setShowsFailures(false);
    connect(m_disable, &PageAction::failed, this, [this](const QString &message) { VandoSnack::error(this, message); });

    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto *scroll = new QScrollArea(this);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto *content = new QWidget(scroll);
    scroll->setWidget(content);
    outer->addWidget(scroll);
    m_column = new QVBoxLayout(content);
    m_column->setContentsMargins(24, 16, 24, 24);
    m_column->setSpacing(16);
    auto *add = new QToolButton(content);
    add->setObjectName(QStringLiteral("recurringTemplateAdd"));
    add->setCursor(Qt::PointingHandCursor);
    add->setAutoRaise(true);
    connect(add, &QToolButton::clicked, this, [this] { _openAdd(); });
    m_header = buildVandoPageHeader(QString(), {add}, std::nullopt, std::nullopt, content);
    m_column->addWidget(m_header);
    m_column->addStretch(1);
    // Drawn again on the next turn: the theme is still being applied to every widget now, and the
    // redraw replaces some of them.
    VandoTheme::onChange(this, [this] { QTimer::singleShot(0, this, [this] { render(); }); });
    render();
    _load();
}

bool RecurringForecastTemplatesPage::isDisabling() const
{
    return m_disable->isBusy();
}

QList<Json> RecurringForecastTemplatesPage::_templatesOf(const Json &data)
{
    QList<Json> out;
    if (!data.is_array())
        return out;
    for (const Json &item : data)
        if (item.is_object())
            out.append(item);
    return out;
}

void RecurringForecastTemplatesPage::_load()
{
    m_loading = true;
    m_failure.reset();
    render();
    m_load->run([] { return ApiClient::instance().get(kCashTemplatesPath, QueryParams{{QStringLiteral("include_inactive"), QStringLiteral("true")}}); },
                [this](ApiResponse response) {
                    m_loading = false;
                    m_templates = _templatesOf(response.data());
                    render();
                });
}

void RecurringForecastTemplatesPage::_disable(const QString &id)
{
    if (!isAddressableSegment(id))
        return;
    m_disable->run([path = pathWithId(kCashTemplatesPath, id)] { return ApiClient::instance().del(path); }, [this](ApiResponse response) {
        if (!response.isSuccess()) {
            VandoSnack::info(this, kCashFailed.text());
            return;
        }
        VandoSnack::info(this, kCashTemplateDisabled.text());
        _load();
    });
}

namespace {
QCoro::Task<> cashOpenAdd(QPointer<RecurringForecastTemplatesPage> page)
{
    AppRouter *router = AppServices::find<AppRouter>();
    if (!router)
        co_return;
    const QString location = QStringLiteral("/accounting/treasury/recurring-templates/add");
    co_await router->push(location);
    // Whether or not a template was saved.
    if (page)
        page->_load();
}
} // namespace

void RecurringForecastTemplatesPage::_openAdd()
{
    cashOpenAdd(QPointer<RecurringForecastTemplatesPage>(this));
}

void RecurringForecastTemplatesPage::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::LanguageChange)
        render();
}

void RecurringForecastTemplatesPage::render()
{
    const VandoPalette &palette = VandoTheme::current().palette;
    m_header->setTitle(kCashTemplatesTitle.text());
    if (auto *add = m_header->findChild<QToolButton *>(QStringLiteral("recurringTemplateAdd"))) {
        add->setIcon(VandoIcons::icon(QStringLiteral("add"), palette.primaryText, 22));
        add->setToolTip(kCashAddTemplate.text());
    }
    QWidget *parent = m_header->parentWidget();
    QWidget *body = nullptr;
    if (m_loading) {
        body = cashSpinner(parent);
    } else if (m_failure) {
        body = cashMessage(*m_failure, parent, [this] { _load(); });
    } else if (m_templates.isEmpty()) {
        body = cashMessage(kCashNoTemplates.text(), parent, {});
    } else {
        QFrame *card = cashCard(parent, QStringLiteral("recurringTemplates"));
        auto *v = new QVBoxLayout(card);
        v->setContentsMargins(16, 4, 16, 4);
        v->setSpacing(0);
        for (qsizetype i = 0; i < m_templates.size(); ++i) {
            const Json &t = m_templates.at(i);
            if (i > 0) {
                auto *divider = new QFrame(card);
                divider->setFixedHeight(1);
                divider->setStyleSheet(QStringLiteral("background: %1; border: none;").arg(erptone::css(erptone::border())));
                v->addWidget(divider);
            }
            auto *row = new QWidget(card);
            row->setObjectName(QStringLiteral("recurringTemplateRow"));
            auto *h = new QHBoxLayout(row);
            h->setContentsMargins(0, 10, 0, 10);
            h->setSpacing(12);
            const bool in = json::text(t, "direction") == QLatin1String("inflow");
            auto *icon = new QLabel(row);
            icon->setObjectName(QStringLiteral("recurringTemplateIcon"));
            icon->setProperty("iconName", in ? QStringLiteral("arrow_downward") : QStringLiteral("arrow_upward"));
            icon->setPixmap(VandoIcons::pixmap(icon->property("iconName").toString(), 22, erptone::on(in ? kCashGreen : kCashRed)));
            h->addWidget(icon);
            auto *texts = new QVBoxLayout;
            texts->setSpacing(2);
            QLabel *title = cashPlain(json::text(t, "name"), row);
            title->setObjectName(QStringLiteral("recurringTemplateName"));
            texts->addWidget(title);
            QLabel *subtitle = cashPlain(kCashDayPrefix.text() + json::text(t, "day_of_month") + QStringLiteral(" · ") + json::text(t, "currency")
                                             + QLatin1Char(' ') + json::text(t, "amount") + QStringLiteral(" · ") + json::text(t, "description"),
                                         row);
            subtitle->setObjectName(QStringLiteral("recurringTemplateDetail"));
            subtitle->setWordWrap(true);
            subtitle->setStyleSheet(QStringLiteral("color: %1;").arg(erptone::css(erptone::hint())));
            texts->addWidget(subtitle);
            h->addLayout(texts, 1);
            const Json *active = json::find(t, "is_active");
            if (active && active->is_boolean() && active->get<bool>()) {
                auto *disable = new QToolButton(row);
                disable->setObjectName(QStringLiteral("recurringTemplateDisable"));
                disable->setAutoRaise(true);
                disable->setCursor(Qt::PointingHandCursor);
                disable->setToolTip(kCashDisable.text());
                disable->setIcon(VandoIcons::icon(QStringLiteral("pause_circle_outline"), palette.primaryText, 22));
                disable->setEnabled(!m_disable->isBusy());
                const QString id = json::text(t, "id");
                connect(disable, &QToolButton::clicked, this, [this, id] { _disable(id); });
                h->addWidget(disable);
            } else {
                const VandoTheme::ChipColors chip = VandoTheme::chipColors(kCashBlueGrey);
                QLabel *label = cashPlain(kCashDisabledChip.text(), row);
                label->setObjectName(QStringLiteral("recurringTemplateDisabled"));
                label->setStyleSheet(QStringLiteral("background: %1; color: %2; border-radius: 10px; padding: 2px 10px;")
                                         .arg(erptone::css(chip.fill), erptone::css(chip.text)));
                h->addWidget(label);
            }
            v->addWidget(row);
        }
        body = card;
    }
    cashReplaceBody(m_column, m_body, body);
}

// ---- new recurring template ---------------------------------------------------------------------

RecurringForecastTemplateAddPage::RecurringForecastTemplateAddPage(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("recurringTemplateAddPage"));
    m_save = new PageAction(this, PageAction::Mode::Exclusive);
    m_save->setShowsFailures(false);
    connect(m_save, &PageAction::failed, this, [this](const QString &message) { VandoSnack::error(this, message); });
    connect(m_save, &PageAction::busyChanged, this, [this](bool busy) {
        m_create->setEnabled(!busy);
        m_ring->setVisible(busy);
        m_create->setText(busy ? QString() : kCashCreate.text());
    });

    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto *scroll = new QScrollArea(this);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto *content = new QWidget(scroll);
    scroll->setWidget(content);
    outer->addWidget(scroll);
    auto *v = new QVBoxLayout(content);
    v->setContentsMargins(24, 16, 24, 24);
    v->setSpacing(6);
    m_header = buildVandoPageHeader(QString(), {}, std::nullopt, std::nullopt, content);
    v->addWidget(m_header);
    v->addSpacing(10);

    auto *form = new QWidget(content);
    form->setMaximumWidth(560);
    auto *f = new QVBoxLayout(form);
    f->setContentsMargins(0, 0, 0, 0);
    f->setSpacing(6);
    const auto label = [&] {
        QLabel *l = cashPlain(QString(), form);
        m_labels.append(l);
        f->addWidget(l);
    };
    const auto edit = [&](const char *name, const QString &initial) {
        auto *e = new QLineEdit(initial, form);
        e->setObjectName(QString::fromLatin1(name));
        f->addWidget(e);
        return e;
    };
    const auto error = [&](const char *name) {
        QLabel *l = cashPlain(QString(), form);
        l->setObjectName(QString::fromLatin1(name));
        l->setStyleSheet(QStringLiteral("color: %1;").arg(erptone::css(erptone::error())));
        l->hide();
        f->addWidget(l);
        return l;
    };
    label();
    m_name = edit("templateName", QString());
    m_nameError = error("templateNameError");
    label();
    m_direction = new QComboBox(form);
    m_direction->setObjectName(QStringLiteral("templateDirection"));
    m_direction->addItem(QString(), QStringLiteral("inflow"));
    m_direction->addItem(QString(), QStringLiteral("outflow"));
    m_direction->setCurrentIndex(1);
    f->addWidget(m_direction);
    label();
    m_day = edit("templateDay", QStringLiteral("1"));
    m_day->setInputMethodHints(Qt::ImhDigitsOnly);
    m_dayError = error("templateDayError");
    label();
    m_amount = edit("templateAmount", QString());
    m_amount->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
    m_amountError = error("templateAmountError");
    label();
    m_currency = edit("templateCurrency", QStringLiteral("KES"));
    label();
    m_description = edit("templateDescription", QString());
    f->addSpacing(12);
    m_create = new QPushButton(form);
    m_create->setObjectName(QStringLiteral("templateCreate"));
    m_create->setMinimumHeight(40);
    connect(m_create, &QPushButton::clicked, this, [this] { _save(); });
    auto *ringRow = new QHBoxLayout(m_create);
    ringRow->addStretch(1);
    auto *ring = new VandoSpinner(20, 2, m_create);
    ring->setObjectName(QStringLiteral("templateCreateProgress"));
    ring->setColor(erptone::onFilled());
    ring->hide();
    m_ring = ring;
    ringRow->addWidget(ring);
    ringRow->addStretch(1);
    f->addWidget(m_create);
    v->addWidget(form);
    v->addStretch(1);
    retranslate();
}

bool RecurringForecastTemplateAddPage::isSaving() const
{
    return m_save->isBusy();
}

void RecurringForecastTemplateAddPage::retranslate()
{
    m_header->setTitle(kCashAddTemplate.text());
    const Tr3 *labels[] = {&kCashName, &kCashDirection, &kCashDay, &kCashAmount, &kCashCurrency, &kCashDescription};
    for (int i = 0; i < m_labels.size() && i < 6; ++i)
        m_labels.at(i)->setText(labels[i]->text());
    m_direction->setItemText(0, kCashInflow.text());
    m_direction->setItemText(1, kCashOutflow.text());
    if (!m_save->isBusy())
        m_create->setText(kCashCreate.text());
}

void RecurringForecastTemplateAddPage::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::LanguageChange)
        retranslate();
}

std::optional<Json> RecurringForecastTemplateAddPage::_validatedBody()
{
    const QString name = m_name->text().trimmed();
    m_nameError->setText(kCashRequired.text());
    m_nameError->setVisible(name.isEmpty());

    static const QRegularExpression digits(QStringLiteral("^\\d{1,2}$"));
    const QString dayText = m_day->text().trimmed();
    const int day = digits.match(dayText).hasMatch() ? dayText.toInt() : 0;
    const bool dayOk = day >= 1 && day <= 31;
    m_dayError->setText(kCashDayRequired.text());
    m_dayError->setVisible(!dayOk);

    const QString currency = m_currency->text().trimmed().toUpper();
    const int decimals = currencyDecimals(currency);
    MoneyProblem problem = MoneyProblem::none;
    const std::optional<Money> amount = Money::parse(m_amount->text(), decimals, &problem);
    const bool amountOk = amount && amount->isPositive();
    m_amountError->setText(problem == MoneyProblem::tooManyDecimals ? kCashTooManyDecimals.text().arg(decimals) : kCashMustBePositive.text());
    m_amountError->setVisible(!amountOk);

    if (name.isEmpty() || !dayOk || !amountOk)
        return std::nullopt;
    return Json{{"name", name},
                {"direction", m_direction->currentData().toString()},
                {"day_of_month", day},
                {"amount", amount->toJson()},
                {"currency", currency},
                {"description", m_description->text().trimmed()}};
}

void RecurringForecastTemplateAddPage::_save()
{
    if (m_save->isBusy())
        return;
    const std::optional<Json> body = _validatedBody();
    if (!body)
        return;
    m_save->run([body = *body] { return ApiClient::instance().post(kCashTemplatesPath, body); }, [this](ApiResponse response) {
        if (!response.isSuccess()) {
            VandoSnack::info(this, kCashCreateFailed.text());
            return;
        }
        if (AppRouter *router = AppServices::find<AppRouter>()) {
            if (router->canPop())
                router->pop();
            else
                router->go(QStringLiteral("/accounting/treasury/recurring-templates"));
        }
    });
}

} // namespace vando::accounting
