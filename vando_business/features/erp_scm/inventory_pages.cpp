#include "vando_business/features/erp_scm/inventory_pages.h"

#include "vando_business/core/pages/page_registry.h"
#include "vando_business/core/router/app_router.h"
#include "vando_business/features/erp_scm/stock_adjust_page.h"
#include "vando_business/shared/erp/erp_theme.h"
#include "vando_business/shared/widgets/page_header.h"
#include "vando_core/src/api/api_client.h"
#include "vando_core/src/async/page_action.h"
#include "vando_core/src/services/app_services.h"
#include "vando_ui/src/kit/page_header.h"
#include "vando_ui/src/kit/vando_icons.h"
#include "vando_ui/src/kit/vando_spinner.h"
#include "vando_ui/src/theme/vando_theme.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QStackedWidget>
#include <QTableWidget>
#include <QVBoxLayout>

#include <cmath>
#include <exception>

namespace vando::scm {

namespace stock_text {
const Tr3 scm{"SCM", "SCM", "SCM"};
const Tr3 inventory{"Inventory", "Inventaire", "Hesabu ya bidhaa"};
const Tr3 product{"PRODUCT", "PRODUIT", "BIDHAA"};
const Tr3 warehouse{"Warehouse", "Entrepôt", "Ghala"};
const Tr3 quantity{"Quantity", "Quantite", "Kiasi"};
const Tr3 batch{"BATCH", "BATCH", "BATCH"};
const Tr3 expiry{"Expiry", "Expiration", "Tarehe ya Kuisha"};
const Tr3 noInventory{"No inventory records found.", "Aucun enregistrement d'inventaire trouvé.", "Hakuna rekodi za hesabu zinazopatikana."};
const Tr3 refresh{"Refresh", "Actualiser", "Onyesha upya"};
const Tr3 movementsTitle{"Stock Movements", "Mouvements de stock", "Harakati za Hisa"};
const Tr3 movements{"Movements", "Mouvements", "Miondoko"};
const Tr3 adjustStock{"Adjust Stock", "Ajuster le stock", "Rekebisha Hisa"};
const Tr3 date{"Date", "Date", "Tarehe"};
const Tr3 delta{"DELTA", "DELTA", "DELTA"};
const Tr3 type{"TYPE", "TYPE", "AINA"};
const Tr3 notes{"Notes", "Notes", "Maelezo"};
const Tr3 noMovements{"No stock movements recorded yet.", "Aucun mouvement de stock enregistré.", "Bado hakuna harakati za hisa zilizorekodiwa."};
} // namespace stock_text

namespace {

namespace st = stock_text;

struct StockTableLoad {
    ApiResponse records;
    ApiResponse products;
    ApiResponse warehouses;
};

// The three lists are asked for together; each is awaited before a failure of one is raised, so
// that no request outlives the load that sent it.
QCoro::Task<StockTableLoad> stockTableFetch(QString endpoint)
{
    ApiClient &api = ApiClient::instance();
    QCoro::Task<ApiResponse> records = api.get(endpoint);
    QCoro::Task<ApiResponse> products = api.get(QStringLiteral("/scm/products"), QueryParams{{QStringLiteral("limit"), QStringLiteral("1000")}});
    QCoro::Task<ApiResponse> warehouses = api.get(QStringLiteral("/scm/warehouses"), QueryParams{{QStringLiteral("limit"), QStringLiteral("1000")}});
    StockTableLoad out;
    std::exception_ptr failure;
    try {
        out.records = co_await records;
    } catch (...) {
        failure = std::current_exception();
    }
    try {
        out.products = co_await products;
    } catch (...) {
        failure = failure ? failure : std::current_exception();
    }
    try {
        out.warehouses = co_await warehouses;
    } catch (...) {
        failure = failure ? failure : std::current_exception();
    }
    if (failure)
        std::rethrow_exception(failure);
    co_return out;
}

QList<Json> stockObjectRows(const ApiResponse &answer)
{
    QList<Json> rows;
    if (!answer.isSuccess())
        return rows;
    const Json &list = answer.list();
    if (!list.is_array())
        return rows;
    for (const Json &item : list)
        if (item.is_object())
            rows.append(item);
    return rows;
}

QString stockIdText(const Json *value)
{
    return value ? json::textForm(*value).value_or(QString()) : QString();
}

// A later row of the same id replaces an earlier one; a row without a name is known by its id.
QHash<QString, QString> stockNames(const ApiResponse &answer)
{
    QHash<QString, QString> names;
    for (const Json &row : stockObjectRows(answer)) {
        const QString id = stockIdText(json::find(row, "id"));
        const std::optional<QString> name = json::optText(row, "name");
        names.insert(id, name ? *name : id);
    }
    return names;
}

QString stockDatePart(const Json &record, std::string_view key)
{
    const QString text = stockIdText(json::find(record, key));
    const qsizetype t = text.indexOf(QLatin1Char('T'));
    return t < 0 ? text : text.left(t);
}

QPushButton *stockButton(const QString &name, const QString &icon, QWidget *parent)
{
    auto *button = new QPushButton(parent);
    button->setObjectName(name);
    VandoTheme::follow(button, [button, icon] { button->setIcon(VandoIcons::icon(icon, erptone::onFilled(), 18)); });
    return button;
}

void stockGo(const QString &location)
{
    if (AppRouter *router = AppServices::find<AppRouter>())
        router->go(location);
}

} // namespace

StockTablePage::StockTablePage(QString endpoint, QString prefix, QWidget *parent)
    : QWidget(parent), m_endpoint(std::move(endpoint)), m_prefix(std::move(prefix))
{
    m_loadAction = new PageAction(this);
    m_loadAction->setShowsFailures(false);
    // No answer at all: the connection sentence stands where the table would.
    connect(m_loadAction, &PageAction::failed, this, [this](const QString &message) {
        m_loading = false;
        m_error = message;
        render();
    });
}

StockTablePage::~StockTablePage() = default;

void StockTablePage::buildUi(QList<QWidget *> actions)
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(24, 20, 24, 20);
    column->setSpacing(16);
    QStringList trail;
    for (const Tr3 &crumb : breadcrumbs())
        trail << crumb.text();
    m_header = buildPageHeader(title().text(), {.actions = actions, .breadcrumbs = trail}, this);
    column->addWidget(m_header);

    m_body = new QStackedWidget(this);
    column->addWidget(m_body, 1);

    auto *loading = new QWidget(m_body);
    auto *loadingColumn = new QVBoxLayout(loading);
    auto *spinner = new VandoSpinner(36, 4, loading);
    spinner->setObjectName(m_prefix + QStringLiteral("Loading"));
    loadingColumn->addWidget(spinner, 0, Qt::AlignHCenter);
    loadingColumn->addStretch(1);
    m_body->addWidget(loading);

    const auto textPane = [this](const QString &name, QLabel **label) {
        auto *pane = new QWidget(m_body);
        auto *paneColumn = new QVBoxLayout(pane);
        *label = new QLabel(pane);
        (*label)->setObjectName(name);
        (*label)->setTextFormat(Qt::PlainText);
        (*label)->setWordWrap(true);
        paneColumn->addWidget(*label);
        paneColumn->addStretch(1);
        m_body->addWidget(pane);
    };
    textPane(m_prefix + QStringLiteral("Error"), &m_errorLabel);
    VandoTheme::follow(m_errorLabel, [label = m_errorLabel] { label->setStyleSheet(QStringLiteral("color: %1;").arg(erptone::error().name())); });
    textPane(m_prefix + QStringLiteral("Empty"), &m_emptyLabel);
    VandoTheme::follow(m_emptyLabel, [label = m_emptyLabel] { label->setStyleSheet(QStringLiteral("color: %1;").arg(erptone::hint().name())); });

    m_table = new QTableWidget(m_body);
    m_table->setObjectName(m_prefix + QStringLiteral("Table"));
    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_table->setSelectionMode(QAbstractItemView::NoSelection);
    m_table->verticalHeader()->hide();
    m_table->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_table->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    m_table->horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    m_table->setWordWrap(false);
    m_table->setTextElideMode(Qt::ElideRight);
    erpStyleCardTable(m_table);
    m_body->addWidget(m_table);

    auto *refresh = stockButton(m_prefix + QStringLiteral("Refresh"), QStringLiteral("refresh"), this);
    connect(refresh, &QPushButton::clicked, this, [this] { _load(); });
    m_refresh = refresh;
    column->addWidget(refresh, 0, Qt::AlignLeft);
    render();
}

void StockTablePage::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (m_started)
        return;
    m_started = true;
    _load();
}

void StockTablePage::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::LanguageChange && m_header) {
        m_header->setTitle(title().text());
        QStringList trail;
        for (const Tr3 &crumb : breadcrumbs())
            trail << crumb.text();
        m_header->setBreadcrumbs(trail);
        retranslate();
        render();
    }
}

void StockTablePage::_load()
{
    m_loading = true;
    m_error.reset();
    render();
    m_loadAction->run([endpoint = m_endpoint] { return stockTableFetch(endpoint); },
                      [this](StockTableLoad answer) {
                          m_records = stockObjectRows(answer.records);
                          m_productNames = stockNames(answer.products);
                          m_warehouseNames = stockNames(answer.warehouses);
                          m_loading = false;
                          if (!answer.records.isSuccess())
                              m_error = answer.records.message();
                          render();
                      });
}

void StockTablePage::render()
{
    if (!m_table)
        return;
    static_cast<QPushButton *>(m_refresh)->setText(st::refresh.text());
    m_emptyLabel->setText(emptyText().text());
    if (m_loading) {
        m_body->setCurrentIndex(0);
        return;
    }
    if (m_error) {
        m_errorLabel->setText(*m_error);
        m_body->setCurrentIndex(1);
        return;
    }
    if (m_records.isEmpty()) {
        m_body->setCurrentIndex(2);
        return;
    }
    const QList<Column> cols = columns();
    m_table->clear();
    m_table->setColumnCount(int(cols.size()));
    m_table->setRowCount(int(m_records.size()));
    QStringList headers;
    for (const Column &col : cols)
        headers << col.header.text();
    m_table->setHorizontalHeaderLabels(headers);
    for (int c = 0; c < cols.size(); ++c)
        if (cols[c].width > 0) {
            m_table->horizontalHeader()->setSectionResizeMode(c, QHeaderView::Fixed);
            m_table->setColumnWidth(c, cols[c].width);
        }
    for (int r = 0; r < m_records.size(); ++r) {
        const QList<Cell> row = cells(m_records[r]);
        for (int c = 0; c < row.size(); ++c) {
            auto *item = new QTableWidgetItem(row[c].text);
            if (row[c].color)
                item->setForeground(erptone::on(*row[c].color));
            if (row[c].semiBold) {
                QFont font = item->font();
                font.setWeight(QFont::DemiBold);
                item->setFont(font);
            }
            m_table->setItem(r, c, item);
        }
    }
    m_body->setCurrentIndex(3);
}

InventoryListPage::InventoryListPage(QWidget *parent) : StockTablePage(QStringLiteral("/scm/inventory"), QStringLiteral("inventory"), parent)
{
    setObjectName(QStringLiteral("InventoryListPage"));
    buildUi({});
}

QString InventoryListPage::_name(const QHash<QString, QString> &names, const Json *id)
{
    if (!id || id->is_null())
        return {};
    const QString text = stockIdText(id);
    return names.value(text, text);
}

Tr3 InventoryListPage::title() const { return st::inventory; }
QList<Tr3> InventoryListPage::breadcrumbs() const { return {st::scm, st::inventory}; }
Tr3 InventoryListPage::emptyText() const { return st::noInventory; }

QList<StockTablePage::Column> InventoryListPage::columns() const
{
    return {{st::product}, {st::warehouse}, {st::quantity}, {st::batch}, {st::expiry}};
}

QList<StockTablePage::Cell> InventoryListPage::cells(const Json &record) const
{
    const Json *quantity = json::find(record, "quantity");
    const QString quantityText = quantity && !quantity->is_null() ? stockIdText(quantity) : QStringLiteral("0");
    return {
        {_name(productNames(), json::find(record, "product_id"))},
        {_name(warehouseNames(), json::find(record, "warehouse_id"))},
        {quantityText},
        {stockIdText(json::find(record, "batch_number"))},
        {stockDatePart(record, "expiry_date")},
    };
}

StockMovementsPage::StockMovementsPage(QWidget *parent)
    : StockTablePage(QStringLiteral("/scm/inventory/movements"), QStringLiteral("movements"), parent)
{
    setObjectName(QStringLiteral("StockMovementsPage"));
    auto *adjust = stockButton(QStringLiteral("movementsAdjust"), QStringLiteral("tune"), this);
    adjust->setText(st::adjustStock.text());
    connect(adjust, &QPushButton::clicked, this, [] { stockGo(QStringLiteral("/scm/inventory/adjust")); });
    m_adjust = adjust;
    buildUi({adjust});
}

void StockMovementsPage::retranslate()
{
    static_cast<QPushButton *>(m_adjust)->setText(st::adjustStock.text());
}

namespace {

double stockDeltaNumber(const Json *delta)
{
    if (!delta)
        return 0;
    const std::optional<double> value = json::numberOf(*delta);
    return value && std::isfinite(*value) ? *value : 0;
}

} // namespace

QString StockMovementsPage::_fmtType(const Json *type)
{
    return stockIdText(type).replace(QLatin1Char('_'), QLatin1Char(' '));
}

QString StockMovementsPage::_fmtDelta(const Json *delta)
{
    const double value = stockDeltaNumber(delta);
    const QString text = QString::number(value, 'f', 2);
    return value >= 0 ? QStringLiteral("+") + (text.startsWith(QLatin1Char('-')) ? text.mid(1) : text) : text;
}

QColor StockMovementsPage::_deltaColor(const Json *delta)
{
    return stockDeltaNumber(delta) >= 0 ? QColor(0xFF388E3C) : QColor(0xFFD32F2F);
}

QString StockMovementsPage::_shortId(const Json *id)
{
    const QString text = stockIdText(id);
    return text.size() <= 8 ? text : QStringLiteral("…") + text.right(8);
}

Tr3 StockMovementsPage::title() const { return st::movementsTitle; }
QList<Tr3> StockMovementsPage::breadcrumbs() const { return {st::scm, st::inventory, st::movements}; }
Tr3 StockMovementsPage::emptyText() const { return st::noMovements; }

QList<StockTablePage::Column> StockMovementsPage::columns() const
{
    return {{st::date}, {st::product}, {st::warehouse}, {st::delta}, {st::type}, {st::notes, 200}};
}

QList<StockTablePage::Cell> StockMovementsPage::cells(const Json &record) const
{
    const auto named = [](const QHash<QString, QString> &names, const Json *id) {
        const auto found = names.constFind(stockIdText(id));
        return found != names.constEnd() ? *found : _shortId(id);
    };
    const Json *delta = json::find(record, "quantity_delta");
    return {
        {stockDatePart(record, "created_at")},
        {named(productNames(), json::find(record, "product_id"))},
        {named(warehouseNames(), json::find(record, "warehouse_id"))},
        {_fmtDelta(delta), _deltaColor(delta), true},
        {_fmtType(json::find(record, "movement_type"))},
        {stockIdText(json::find(record, "notes"))},
    };
}

void registerStockPages(PageRegistry &registry)
{
    registry.add(QStringLiteral("scm/InventoryListPage"), [](const PageArgs &, QWidget *parent) -> QWidget * { return new InventoryListPage(parent); });
    registry.add(QStringLiteral("scm/StockMovementsPage"), [](const PageArgs &, QWidget *parent) -> QWidget * { return new StockMovementsPage(parent); });
    registry.add(QStringLiteral("scm/StockAdjustPage"), [](const PageArgs &, QWidget *parent) -> QWidget * { return new StockAdjustPage(parent); });
}

} // namespace vando::scm
