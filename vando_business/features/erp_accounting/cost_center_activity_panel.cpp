#include "vando_business/features/erp_accounting/cost_center_activity_panel.h"

#include "vando_business/core/router/app_router.h"
#include "vando_business/features/erp_accounting/accounting_values.h"
#include "vando_business/shared/erp/erp_theme.h"
#include "vando_core/src/api/api_client.h"
#include "vando_core/src/api/path_encoding.h"
#include "vando_core/src/async/page_action.h"
#include "vando_core/src/services/app_services.h"
#include "vando_l10n/src/tr3.h"
#include "vando_ui/src/kit/flow_layout.h"
#include "vando_ui/src/kit/number_format.h"
#include "vando_ui/src/kit/vando_icons.h"
#include "vando_ui/src/kit/vando_spinner.h"
#include "vando_ui/src/theme/vando_theme.h"

#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QVBoxLayout>

#include <cmath>

namespace vando::accounting {

namespace {

const QColor kActivityGreen(0xFF2E7D32);
const QColor kActivityRed(0xFFC62828);
const QColor kActivityTeal(0xFF00897B);
const QColor kActivityDeepOrange(0xFFE64A19);
// How strongly a tile is tinted with its tone, and its outline.
constexpr int kActivityTileAlpha = 20;
constexpr int kActivityTileBorderAlpha = 60;

std::function<QDateTime()> &activityClock()
{
    static std::function<QDateTime()> clock;
    return clock;
}

QDateTime activityNow()
{
    return activityClock() ? activityClock()() : QDateTime::currentDateTime();
}

const Json &activityObject(const Json &activity, std::string_view key)
{
    const Json *value = json::find(activity, key);
    return value && value->is_object() ? *value : json::emptyObject();
}

void activityClear(QLayout *layout)
{
    while (QLayoutItem *item = layout->takeAt(0)) {
        if (QWidget *w = item->widget())
            w->deleteLater();
        else if (QLayout *inner = item->layout())
            activityClear(inner);
        delete item;
    }
}

QLabel *activitySmallHeading(const QString &text, QWidget *parent, const char *name)
{
    auto *label = new QLabel(text, parent);
    label->setObjectName(QLatin1String(name));
    label->setStyleSheet(QStringLiteral("color: %1; font-size: 11px; font-weight: 600; letter-spacing: 0.5px;").arg(erptone::hint().name()));
    return label;
}

QString activityStyleColor(const QColor &color, int alpha)
{
    return QStringLiteral("rgba(%1, %2, %3, %4)").arg(color.red()).arg(color.green()).arg(color.blue()).arg(alpha);
}

// A recent transaction; the whole row opens its source document when it has one.
class ActivityRecentRow : public QFrame {
public:
    ActivityRecentRow(QString route, QWidget *parent)
        : QFrame(parent)
        , m_route(std::move(route))
    {
        setObjectName(QStringLiteral("activityRecentRow"));
        setCursor(m_route.isEmpty() ? Qt::ArrowCursor : Qt::PointingHandCursor);
    }
    const QString &route() const { return m_route; }

protected:
    void mouseReleaseEvent(QMouseEvent *event) override
    {
        if (event->button() == Qt::LeftButton && !m_route.isEmpty() && rect().contains(event->position().toPoint()))
            if (AppRouter *router = AppServices::find<AppRouter>())
                router->go(m_route);
        QFrame::mouseReleaseEvent(event);
    }

private:
    QString m_route;
};

struct ActivitySourceType {
    const char *type;
    Tr3 label;
    const char *base;
};

const QList<ActivitySourceType> &activitySourceTypes()
{
    static const QList<ActivitySourceType> types{
        {"invoice", {"Invoice", "Facture", "Ankara"}, "/accounting/invoices"},
        {"credit_note", {"Credit Note", "Avoir", "Hati ya Mkopo"}, "/accounting/credit-notes"},
        {"vendor_bill", {"Vendor Bill", "Facture Fournisseur", "Ankara ya Muuzaji"}, "/accounting/vendor-bills"},
        {"expense_claim", {"Expense Claim", "Note de frais", "Dai la Gharama"}, "/accounting/expense-claims"},
        {"journal_entry", {"Journal Entry", "Écriture comptable", "Ingizo la Jarida"}, "/accounting/journal-entries"},
    };
    return types;
}

QCoro::Task<ApiResponse> activityFetch(QString path, QueryParams query)
{
    // The tenant's currency is wanted for answers that carry none; it is read before the
    // activity so that the first drawing already has it.
    QCoro::Task<QString> currency = loadTenantCurrencyCode();
    co_await std::move(currency);
    QCoro::Task<ApiResponse> call = ApiClient::instance().get(std::move(path), std::move(query));
    co_return co_await std::move(call);
}

} // namespace

CostCenterActivityPanel::CostCenterActivityPanel(QString costCenterId, QWidget *parent)
    : QWidget(parent)
    , m_id(std::move(costCenterId))
{
    m_load = new PageAction(this, PageAction::Mode::LatestWins);
    m_load->setShowsFailures(false);
    connect(m_load, &PageAction::failed, this, [this](const QString &message) {
        m_loading = false;
        m_error = message;
        render();
    });
    // The window shows "YTD" from the start, so the first load asks for that period too.
    const QDateTime now = activityNow();
    m_from = QDateTime(QDate(now.date().year(), 1, 1), QTime(0, 0));
    m_to = now;
    build();
}

CostCenterActivityPanel::~CostCenterActivityPanel() = default;

const QStringList &CostCenterActivityPanel::windowKeys()
{
    static const QStringList keys{QStringLiteral("This month"), QStringLiteral("Last 30 days"), QStringLiteral("YTD")};
    return keys;
}

void CostCenterActivityPanel::setClock(std::function<QDateTime()> clock)
{
    activityClock() = std::move(clock);
}

QString CostCenterActivityPanel::_fmt(const QDate &date)
{
    return QString::number(date.year()) + QLatin1Char('-') + QStringLiteral("%1").arg(date.month(), 2, 10, QLatin1Char('0'))
        + QLatin1Char('-') + QStringLiteral("%1").arg(date.day(), 2, 10, QLatin1Char('0'));
}

QString CostCenterActivityPanel::_money(const QString &currency, double value)
{
    const int decimals = vando::currencyDecimals(currency);
    return _money(currency, Money::fromJson(Json(value), decimals).value_or(Money(decimals)));
}

QString CostCenterActivityPanel::_money(const QString &currency, const Money &value)
{
    // The sign is the amount's in the currency's minor units: what rounds to zero has none.
    const QString amount = value.groupedMagnitude();
    const QString body = currency.isEmpty() ? amount : currency + QLatin1Char(' ') + amount;
    return value.isNegative() ? QLatin1Char('-') + body : body;
}

QString CostCenterActivityPanel::_humanType(const QString &type)
{
    for (const ActivitySourceType &source : activitySourceTypes())
        if (type == QLatin1String(source.type))
            return source.label.text();
    return type;
}

QString CostCenterActivityPanel::sourceRoute(const QString &type, const QString &parentId)
{
    if (!isAddressableSegment(parentId))
        return {};
    for (const ActivitySourceType &source : activitySourceTypes())
        if (type == QLatin1String(source.type))
            return pathWithId(QLatin1String(source.base), parentId);
    return {};
}

QString CostCenterActivityPanel::_windowText(const QString &key)
{
    if (key == QLatin1String("This month"))
        return tr3(key, QStringLiteral("Ce mois-ci"), QStringLiteral("Mwezi huu"));
    if (key == QLatin1String("Last 30 days"))
        return tr3(key, QStringLiteral("30 derniers jours"), QStringLiteral("Siku 30 zilizopita"));
    return tr3(QStringLiteral("YTD"), QStringLiteral("Depuis le début de l'année"), QStringLiteral("Tangu mwanzo wa mwaka"));
}

void CostCenterActivityPanel::build()
{
    setObjectName(QStringLiteral("costCenterActivityPanel"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);
    auto *header = new QHBoxLayout;
    m_heading = activitySmallHeading(QString(), this, "activityHeading");
    header->addWidget(m_heading);
    header->addStretch(1);
    for (int i = 0; i < windowKeys().size(); ++i) {
        auto *chip = new QPushButton(this);
        chip->setObjectName(QStringLiteral("activityWindow%1").arg(i));
        chip->setCheckable(true);
        // A chip, so that the chosen window shows as chosen.
        VandoTheme::setStyleProperty(chip, "vandoChip", true);
        const QString key = windowKeys().at(i);
        // The selected chip reloads too.
        connect(chip, &QPushButton::clicked, this, [this, key] { _setWindow(key); });
        header->addWidget(chip);
        m_chips.append(chip);
    }
    column->addLayout(header);
    m_content = new QVBoxLayout;
    m_content->setSpacing(12);
    column->addLayout(m_content);
    render();
    // The tiles' tones are made readable on the theme's card: drawn again for the other theme.
    VandoTheme::onChange(this, [this] { render(); });
}

void CostCenterActivityPanel::renderChips()
{
    m_heading->setText(tr3(QStringLiteral("ACTIVITY"), QStringLiteral("ACTIVITÉ"), QStringLiteral("SHUGHULI")));
    for (int i = 0; i < m_chips.size(); ++i) {
        m_chips[i]->setText(_windowText(windowKeys().at(i)));
        m_chips[i]->setChecked(windowKeys().at(i) == m_window);
    }
}

void CostCenterActivityPanel::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (!m_started) {
        m_started = true;
        _load();
    }
}

void CostCenterActivityPanel::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::LanguageChange && m_content)
        render();
    QWidget::changeEvent(event);
}

void CostCenterActivityPanel::_load()
{
    m_loading = true;
    m_error.reset();
    render();
    if (!isAddressableSegment(m_id)) {
        // No request can name this cost centre; there is nothing to show for it.
        m_loading = false;
        m_activity.reset();
        render();
        return;
    }
    QString path = QStringLiteral("/accounting/cost-centers/") + encodePathSegment(m_id) + QStringLiteral("/activity");
    QueryParams query;
    if (m_from)
        query.append({QStringLiteral("period_from"), _fmt(m_from->date())});
    if (m_to)
        query.append({QStringLiteral("period_to"), _fmt(m_to->date())});
    m_load->run([path, query] { return activityFetch(path, query); },
                [this](ApiResponse response) {
                    m_loading = false;
                    m_tenantCurrency = tenantCurrencyCode();
                    if (!response.isSuccess()) {
                        m_error = response.message();
                    } else if (response.body().is_object()) {
                        m_activity = response.body();
                    } else {
                        m_activity.reset();
                    }
                    render();
                });
}

void CostCenterActivityPanel::_setWindow(const QString &key)
{
    const QDateTime now = activityNow();
    m_window = key;
    if (key == QLatin1String("This month"))
        m_from = QDateTime(QDate(now.date().year(), now.date().month(), 1), QTime(0, 0));
    else if (key == QLatin1String("Last 30 days"))
        m_from = now.addSecs(-2592000);
    else
        m_from = QDateTime(QDate(now.date().year(), 1, 1), QTime(0, 0));
    m_to = now;
    _load();
}

void CostCenterActivityPanel::render()
{
    renderChips();
    activityClear(m_content);
    if (m_loading) {
        auto *spinner = new VandoSpinner(28, 3, this);
        spinner->setObjectName(QStringLiteral("activityLoading"));
        m_content->addWidget(spinner, 0, Qt::AlignCenter);
        return;
    }
    if (m_error) {
        auto *row = new QWidget(this);
        row->setObjectName(QStringLiteral("activityErrorRow"));
        auto *line = new QHBoxLayout(row);
        line->setContentsMargins(0, 0, 0, 0);
        const QColor red = VandoTheme::current().palette.error;
        auto *icon = new QLabel(row);
        icon->setPixmap(VandoIcons::pixmap(QStringLiteral("error_outline"), 20, red));
        line->addWidget(icon);
        auto *text = new QLabel(*m_error, row);
        text->setObjectName(QStringLiteral("activityError"));
        text->setWordWrap(true);
        text->setStyleSheet(QStringLiteral("color: %1;").arg(red.name()));
        line->addWidget(text, 1);
        auto *retry = new QPushButton(tr3(QStringLiteral("Retry"), QStringLiteral("Réessayer"), QStringLiteral("Jaribu tena")), row);
        retry->setObjectName(QStringLiteral("activityRetry"));
        retry->setFlat(true);
        retry->setIcon(VandoIcons::icon(QStringLiteral("refresh"), VandoTheme::current().palette.primary, 18));
        connect(retry, &QPushButton::clicked, this, [this] { _load(); });
        line->addWidget(retry);
        m_content->addWidget(row);
        return;
    }
    if (!m_activity) {
        auto *none = new QLabel(tr3(QStringLiteral("No data"), QStringLiteral("Aucune donnée"), QStringLiteral("Hakuna data")), this);
        none->setObjectName(QStringLiteral("activityNoData"));
        m_content->addWidget(none);
        return;
    }
    m_content->addWidget(_body(this));
}

QWidget *CostCenterActivityPanel::_body(QWidget *parent)
{
    const Json &a = *m_activity;
    const QString currency = accountingCurrency(a).isEmpty() ? m_tenantCurrency : accountingCurrency(a);
    const Json &revenue = activityObject(a, "revenue");
    const Json &cost = activityObject(a, "cost");
    const Json &period = activityObject(a, "period");

    auto *body = new QWidget(parent);
    body->setObjectName(QStringLiteral("activityBody"));
    auto *column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);

    auto *periodLine = new QLabel(json::text(period, "from") + QStringLiteral("  →  ") + json::text(period, "to"), body);
    periodLine->setObjectName(QStringLiteral("activityPeriod"));
    periodLine->setStyleSheet(QStringLiteral("color: %1; font-size: 12px;").arg(erptone::hint().name()));
    column->addWidget(periodLine);

    auto *tiles = new QHBoxLayout;
    tiles->setSpacing(12);
    const int decimals = vando::currencyDecimals(currency);
    const auto amountOf = [decimals](const Json &object, std::string_view key) { return accountingAmountOrZero(object, key, decimals); };
    const Money net = amountOf(a, "net");
    struct Tile {
        const char *name;
        QString label;
        Money value;
        QColor color;
        bool large;
    };
    const Tile tileList[] = {
        {"activityRevenue", tr3(QStringLiteral("Revenue"), QStringLiteral("Revenus"), QStringLiteral("Mapato")), amountOf(revenue, "total"), kActivityGreen, false},
        {"activityCost", tr3(QStringLiteral("Cost"), QStringLiteral("Coût"), QStringLiteral("Gharama")), amountOf(cost, "total"), kActivityRed, false},
        {"activityNet", tr3(QStringLiteral("Net"), QStringLiteral("Net"), QStringLiteral("Halisi")), net, !net.isNegative() ? kActivityTeal : kActivityDeepOrange, true},
    };
    for (const Tile &tile : tileList) {
        auto *box = new QFrame(body);
        box->setObjectName(QLatin1String(tile.name));
        box->setStyleSheet(QStringLiteral("QFrame#%1 { background: %2; border: 1px solid %3; border-radius: 8px; }")
                               .arg(QLatin1String(tile.name), activityStyleColor(tile.color, kActivityTileAlpha),
                                    activityStyleColor(tile.color, kActivityTileBorderAlpha)));
        // The tone as text, moved just far enough to read on its own tint of the card.
        const QColor ink = erptone::on(tile.color, erptone::tintOnCard(tile.color, kActivityTileAlpha));
        auto *inner = new QVBoxLayout(box);
        auto *label = new QLabel(tile.label.toUpper(), box);
        label->setStyleSheet(QStringLiteral("color: %1; font-size: 11px; font-weight: 600; border: none; background: transparent;").arg(ink.name()));
        auto *value = new QLabel(_money(currency, tile.value), box);
        value->setObjectName(QStringLiteral("activityTileValue"));
        value->setProperty("toneColor", tile.color);
        value->setStyleSheet(QStringLiteral("color: %1; font-size: %2px; font-weight: 700; border: none; background: transparent;")
                                 .arg(ink.name())
                                 .arg(tile.large ? 22 : 16));
        inner->addWidget(label);
        inner->addWidget(value);
        tiles->addWidget(box, 1);
    }
    column->addLayout(tiles);

    auto *chips = new QWidget(body);
    chips->setObjectName(QStringLiteral("activityBreakdown"));
    auto *flow = new FlowLayout(chips);
    const std::pair<QString, Money> breakdown[] = {
        {tr3(QStringLiteral("Invoices"), QStringLiteral("Factures"), QStringLiteral("Ankara")), amountOf(revenue, "invoices")},
        {tr3(QStringLiteral("Credit Notes"), QStringLiteral("Crédit Notes"), QStringLiteral("Mkopo Vidokezo")), -amountOf(revenue, "credit_notes")},
        {tr3(QStringLiteral("Vendor Bills"), QStringLiteral("Fournisseur Factures"), QStringLiteral("Muuzaji Bili")), -amountOf(cost, "vendor_bills")},
        {tr3(QStringLiteral("Expense Claims"), QStringLiteral("Dépense Réclamations"), QStringLiteral("Gharama Madai")), -amountOf(cost, "expense_claims")},
        {tr3(QStringLiteral("Journal (net)"), QStringLiteral("Journal (net)"), QStringLiteral("Jarida (halisi)")), -amountOf(cost, "journal_debits")},
    };
    int chipIndex = 0;
    for (const auto &[label, value] : breakdown) {
        auto *chip = new QLabel(label + QStringLiteral(": ") + _money(currency, value), chips);
        chip->setObjectName(QStringLiteral("activityChip%1").arg(chipIndex++));
        chip->setProperty("isZero", value.isZero());
        chip->setStyleSheet(QStringLiteral("QLabel { border: 1px solid %1; border-radius: 12px; padding: 3px 10px; color: %2; }")
                                .arg(VandoTheme::current().palette.border.name(),
                                     value.isZero() ? erptone::hint().name() : erptone::text().name()));
        flow->addWidget(chip);
    }
    column->addWidget(chips);

    const Json *recentValue = json::find(a, "recent");
    const Json &recent = recentValue && recentValue->is_array() ? *recentValue : json::emptyList();
    column->addWidget(activitySmallHeading(tr3(QStringLiteral("RECENT TRANSACTIONS ("), QStringLiteral("TRANSACTIONS RÉCENTES ("),
                                               QStringLiteral("MIAMALA YA HIVI KARIBUNI ("))
                                               + QString::number(recent.size()) + QLatin1Char(')'),
                                           body, "activityRecentHeading"));
    if (recent.empty()) {
        auto *none = new QLabel(tr3(QStringLiteral("No transactions tagged with this cost centre in this period."),
                                    QStringLiteral("Aucune transaction associée à ce centre de coûts sur cette période."),
                                    QStringLiteral("Hakuna miamala iliyowekwa alama ya kituo hiki cha gharama katika kipindi hiki.")),
                                body);
        none->setObjectName(QStringLiteral("activityNoRecent"));
        none->setWordWrap(true);
        none->setStyleSheet(QStringLiteral("color: %1; font-style: italic;").arg(erptone::hint().name()));
        column->addWidget(none);
    } else {
        column->addWidget(_recentTable(recent, body));
    }
    return body;
}

QWidget *CostCenterActivityPanel::_recentTable(const Json &recent, QWidget *parent)
{
    const QString currency = accountingCurrency(*m_activity).isEmpty() ? m_tenantCurrency : accountingCurrency(*m_activity);
    auto *table = new QWidget(parent);
    table->setObjectName(QStringLiteral("activityRecentTable"));
    auto *column = new QVBoxLayout(table);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    const QString lineColor = VandoTheme::current().palette.border.name();
    const auto addCells = [](QHBoxLayout *line, const QList<QLabel *> &cells, QWidget *chevron) {
        for (QLabel *cell : cells)
            line->addWidget(cell, 1);
        line->addWidget(chevron);
    };
    {
        auto *head = new QFrame(table);
        head->setObjectName(QStringLiteral("activityRecentHead"));
        auto *line = new QHBoxLayout(head);
        line->setContentsMargins(8, 6, 8, 6);
        QList<QLabel *> cells;
        for (const QString &text : {tr3(QStringLiteral("TYPE"), QStringLiteral("TYPE"), QStringLiteral("AINA")),
                                    tr3(QStringLiteral("REF"), QStringLiteral("RÉF."), QStringLiteral("KUMB.")),
                                    tr3(QStringLiteral("DATE"), QStringLiteral("DATE"), QStringLiteral("TAREHE")),
                                    tr3(QStringLiteral("AMOUNT"), QStringLiteral("MONTANT"), QStringLiteral("KIASI"))})
            cells.append(activitySmallHeading(text, head, "activityRecentColumn"));
        cells.last()->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        auto *gap = new QWidget(head);
        gap->setFixedWidth(20);
        addCells(line, cells, gap);
        // The rule under the head only: unscoped, it underlined each column's heading.
        head->setStyleSheet(QStringLiteral("QFrame#activityRecentHead { border-bottom: 1px solid %1; }").arg(lineColor));
        column->addWidget(head);
    }
    for (const Json &item : recent) {
        if (!item.is_object())
            continue;
        const QString type = json::text(item, "type");
        auto *row = new ActivityRecentRow(sourceRoute(type, json::text(item, "parent_id")), table);
        row->setStyleSheet(QStringLiteral("QFrame#activityRecentRow { border-bottom: 1px solid %1; }").arg(lineColor));
        auto *line = new QHBoxLayout(row);
        line->setContentsMargins(8, 6, 8, 6);
        const Money amount = accountingAmountOrZero(item, "amount", vando::currencyDecimals(currency));
        auto *amountLabel = new QLabel(_money(currency, amount), row);
        amountLabel->setObjectName(QStringLiteral("activityRecentAmount"));
        amountLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        amountLabel->setStyleSheet(QStringLiteral("color: %1; font-weight: 600;").arg(erptone::on(amount.isNegative() ? kActivityRed : kActivityGreen).name()));
        auto *typeLabel = new QLabel(_humanType(type), row);
        typeLabel->setObjectName(QStringLiteral("activityRecentType"));
        auto *chevron = new QLabel(row);
        chevron->setFixedWidth(20);
        chevron->setPixmap(VandoIcons::pixmap(QStringLiteral("chevron_right"), 18, erptone::hint()));
        addCells(line, {typeLabel, new QLabel(json::text(item, "ref"), row), new QLabel(json::text(item, "date"), row), amountLabel}, chevron);
        column->addWidget(row);
    }
    return table;
}

} // namespace vando::accounting
