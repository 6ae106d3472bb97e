#include "vando_business/features/erp_sales/sales_lines.h"

#include "vando_business/core/router/app_router.h"
#include "vando_business/shared/erp/erp_theme.h"
#include "vando_core/src/errors/connection_failure.h"
#include "vando_core/src/services/app_services.h"
#include "vando_core/src/services/erp_service.h"
#include "vando_l10n/src/tr3.h"
#include "vando_ui/src/kit/flow_layout.h"
#include "vando_ui/src/kit/number_format.h"
#include "vando_ui/src/kit/vando_icons.h"
#include "vando_ui/src/theme/vando_theme.h"

#include <QComboBox>
#include <QEvent>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace vando::sales {

namespace {

const Tr3 kSlHeading{"Products and services", "Produits et services", "Bidhaa na huduma"};
const Tr3 kSlSearch{"Search product or service", "Rechercher un produit ou un service", "Tafuta bidhaa au huduma"};
const Tr3 kSlWarehouse{"Warehouse *", "Entrepôt *", "Ghala *"};
const Tr3 kSlOpenWarehouses{"Open SCM warehouses", "Ouvrir les entrepôts SCM", "Fungua maghala ya SCM"};
const Tr3 kSlQty{"Qty", "Qté", "Idadi"};
const Tr3 kSlUnitPrice{"Unit price", "Prix unitaire", "Bei ya Kitengo"};
const Tr3 kSlRemove{"Remove line", "Supprimer la ligne", "Ondoa mstari"};
const Tr3 kSlAdd{"Add line", "Ajouter une ligne", "Ongeza mstari"};
const Tr3 kSlTotal{"Total: ", "Total : ", "Jumla: "};
const Tr3 kSlWholeQuantity{"Enter a whole number of at least 1", "Saisissez un nombre entier d'au moins 1",
                           "Weka nambari kamili ya angalau 1"};
const Tr3 kSlBadPrice{"Enter a valid price", "Saisissez un prix valide", "Weka bei sahihi"};

QString slText(const Json &record, const char *key)
{
    const Json *value = json::find(record, key);
    if (!value || value->is_null())
        return {};
    return json::textForm(*value).value_or(QString());
}

std::optional<QString> slTrimmed(const Json &record, const char *key)
{
    const QString text = slText(record, key).trimmed();
    if (text.isEmpty())
        return std::nullopt;
    return text;
}

bool slWarehouseBound(const QString &type)
{
    return type == QStringLiteral("goods") || type == QStringLiteral("consumable");
}

// A stored quantity as its input shows it: a whole decimal such as 2.0 reads as 2.
QString slStoredQuantity(const Json &line)
{
    const Json *value = json::find(line, "quantity");
    if (!value || value->is_null())
        return QStringLiteral("1");
    if (value->is_number_float())
        if (const auto whole = json::integerOf(*value))
            return QString::number(*whole);
    return json::textForm(*value).value_or(QStringLiteral("1"));
}

// A stored line's quantity as an exact factor; absent when it is not a number.
std::optional<Decimal> slQuantityFactor(const Json &line)
{
    const Json *value = json::find(line, "quantity");
    if (!value || value->is_null())
        return std::nullopt;
    if (value->is_number_integer())
        if (const auto whole = json::integerOf(*value))
            return Decimal{*whole, 0};
    const std::optional<QString> text = json::textForm(*value);
    if (!text)
        return std::nullopt;
    return Decimal::parse(*text, 6);
}

QString slAmount(const Money &amount)
{
    return formatThousands(amount.toDouble());
}

// Without options the lines stay editable and keep their stored ids: a failure is an empty list.
QCoro::Task<QList<Json>> slListOrEmpty(QString resource, QueryParams query)
{
    const ErpService service(QStringLiteral("scm"), resource);
    try {
        QCoro::Task<QList<Json>> request = service.list(std::move(query));
        QList<Json> rows = co_await std::move(request);
        co_return rows;
    } catch (const ConnectionFailure &) {
        co_return QList<Json>{};
    }
}

} // namespace

std::optional<qint64> lineQuantity(const QString &text)
{
    const std::optional<Decimal> read = Decimal::parse(text, 0);
    if (!read || read->scale != 0)
        return std::nullopt;
    return read->units;
}

QuoteLineDraft QuoteLineDraft::fromJson(const Json &line)
{
    QuoteLineDraft draft;
    draft.productId = slText(line, "product_id");
    draft.productType = slText(line, "product_type");
    draft.warehouseId = slText(line, "warehouse_id");
    draft.productName = slText(line, "product_name");
    draft.quantityText = slStoredQuantity(line);
    const Json *price = json::find(line, "unit_price");
    const std::optional<qint64> wholePrice = price && price->is_number_float() ? json::integerOf(*price) : std::nullopt;
    if (wholePrice)
        draft.unitPriceText = QString::number(*wholePrice);
    else
        draft.unitPriceText = price && !price->is_null() ? json::textForm(*price).value_or(QStringLiteral("0"))
                                                         : QStringLiteral("0");
    return draft;
}

std::optional<Money> QuoteLineDraft::unitPrice(int decimals) const
{
    const QString text = unitPriceText.trimmed();
    if (text.isEmpty())
        return Money(decimals);
    return Money::parse(text, decimals);
}

Json QuoteLineDraft::toJson(int decimals) const
{
    Json line = Json::object();
    line["product_id"] = productId;
    line["product_type"] = productType;
    line["warehouse_id"] = warehouseId;
    line["product_name"] = productName.trimmed();
    line["quantity"] = lineQuantity(quantityText).value_or(0);
    line["unit_price"] = unitPrice(decimals).value_or(Money(decimals)).toJson();
    return line;
}

Money QuoteLineDraft::total(int decimals) const
{
    const std::optional<qint64> quantity = lineQuantity(quantityText);
    const std::optional<Money> price = unitPrice(decimals);
    if (!quantity || !price)
        return Money(decimals);
    return price->times(Decimal{*quantity, 0}).value_or(Money(decimals));
}

bool QuoteLineDraft::requiresWarehouse() const
{
    return slWarehouseBound(productType);
}

Money quoteItemsTotal(const QList<Json> &lines, int decimals)
{
    Money sum(decimals);
    for (const Json &line : lines) {
        const std::optional<Decimal> quantity = slQuantityFactor(line);
        const std::optional<Money> price = Money::fromJson(json::find(line, "unit_price"), decimals);
        if (!quantity || !price)
            continue;
        if (const std::optional<Money> amount = price->times(*quantity))
            sum += *amount;
    }
    return sum;
}

bool lineRequiresWarehouse(const Json &line)
{
    return slWarehouseBound(slText(line, "product_type"));
}

bool hasMissingWarehouse(const QList<Json> &lines)
{
    for (const Json &line : lines)
        if (lineRequiresWarehouse(line) && slText(line, "warehouse_id").trimmed().isEmpty())
            return true;
    return false;
}

bool hasInvalidQuantity(const QList<Json> &lines)
{
    for (const Json &line : lines) {
        const Json *value = json::find(line, "quantity");
        const std::optional<qint64> quantity = value ? json::integerOf(*value) : std::nullopt;
        if (!quantity || *quantity <= 0)
            return true;
    }
    return false;
}

std::optional<QString> customerDisplayName(const Json &customer)
{
    if (auto name = slTrimmed(customer, "display_name"))
        return name;
    for (const char *key : {"person", "organization"}) {
        const Json &part = json::object(customer, key);
        if (json::has(part, "display_name"))
            if (auto name = slTrimmed(part, "display_name"))
                return name;
    }
    return slTrimmed(customer, "guest_name");
}

std::optional<QString> customerDisplayLabel(const Json &customer)
{
    const std::optional<QString> name = customerDisplayName(customer);
    if (!name)
        return std::nullopt;
    if (const auto type = slTrimmed(customer, "customer_type_label"))
        return *name + QStringLiteral(" (") + *type + QLatin1Char(')');
    return name;
}

QString productLabel(const Json &product)
{
    const QString name = slText(product, "name");
    const QString code = json::has(product, "sku") ? slText(product, "sku") : slText(product, "code");
    return code.isEmpty() ? name : name + QStringLiteral(" (") + code + QLatin1Char(')');
}

// ---- product search

SalesProductSearch::SalesProductSearch(QList<Json> records, scm::PickerChanged onChanged, QWidget *parent)
    : ScmRecordPicker(std::move(records), std::nullopt, std::move(onChanged), parent)
{
    setObjectName(QStringLiteral("salesProductSearch"));
    start();
}

QString SalesProductSearch::label(const Json &record) const
{
    return productLabel(record);
}

scm::ScmRecordPicker::Kind SalesProductSearch::kind() const
{
    return {.caption = kSlSearch, .popupCap = {420, 260}, .clearTooltip = false, .memory = Memory::FromChoiceOnly};
}

bool SalesProductSearch::matches(const Json &record, const QString &query) const
{
    return productLabel(record).toLower().contains(query);
}

// ---- the editor

struct QuoteLinesEditor::Row {
    QWidget *widget = nullptr;
    SalesProductSearch *search = nullptr;
    QWidget *warehouseBox = nullptr;
    QLabel *warehouseCaption = nullptr;
    QComboBox *warehouse = nullptr;
    QToolButton *openWarehouses = nullptr;
    QLabel *qtyCaption = nullptr;
    QLineEdit *qty = nullptr;
    QLabel *qtyError = nullptr;
    QLabel *priceCaption = nullptr;
    QLineEdit *price = nullptr;
    QLabel *priceError = nullptr;
    QLabel *total = nullptr;
    QToolButton *remove = nullptr;
};

QuoteLinesEditor::QuoteLinesEditor(QList<Json> initialLines, LinesChanged onLinesChanged, int decimals,
                                   QWidget *parent)
    : QWidget(parent), m_onLinesChanged(std::move(onLinesChanged)), m_decimals(decimals)
{
    setObjectName(QStringLiteral("quoteLinesEditor"));
    for (const Json &line : std::as_const(initialLines))
        m_lines.append(QuoteLineDraft::fromJson(line));
    if (m_lines.isEmpty())
        m_lines.append(QuoteLineDraft{});

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 8, 0, 0);
    column->setSpacing(8);
    m_heading = new QLabel;
    m_heading->setObjectName(QStringLiteral("quoteLinesHeading"));
    QFont headingFont = m_heading->font();
    headingFont.setBold(true);
    m_heading->setFont(headingFont);
    column->addWidget(m_heading);
    m_rowsLayout = new QVBoxLayout;
    m_rowsLayout->setSpacing(12);
    column->addLayout(m_rowsLayout);

    auto *addRow = new QHBoxLayout;
    m_addButton = new QToolButton;
    m_addButton->setObjectName(QStringLiteral("quoteLinesAdd"));
    m_addButton->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    m_addButton->setAutoRaise(true);
    connect(m_addButton, &QToolButton::clicked, this, &QuoteLinesEditor::addLine);
    addRow->addWidget(m_addButton);
    addRow->addStretch(1);
    column->addLayout(addRow);

    m_total = new QLabel;
    m_total->setObjectName(QStringLiteral("quoteLinesTotal"));
    m_total->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    QFont totalFont = m_total->font();
    totalFont.setBold(true);
    m_total->setFont(totalFont);
    column->addWidget(m_total);

    rebuildRows();
    retranslate();
    VandoTheme::follow(this, [this] { restyle(); });
    loadOptions();
}

QuoteLinesEditor::~QuoteLinesEditor() = default;

QCoro::Task<void> QuoteLinesEditor::loadOptions()
{
    QPointer<QuoteLinesEditor> self(this);
    QueryParams productQuery{{QStringLiteral("can_be_sold"), QStringLiteral("true")},
                             {QStringLiteral("limit"), QStringLiteral("100")}};
    QueryParams warehouseQuery{{QStringLiteral("limit"), QStringLiteral("100")}};
    // Both requests are in flight together.
    QCoro::Task<QList<Json>> productsTask = slListOrEmpty(QStringLiteral("products"), std::move(productQuery));
    QCoro::Task<QList<Json>> warehousesTask = slListOrEmpty(QStringLiteral("warehouses"), std::move(warehouseQuery));
    QList<Json> products = co_await std::move(productsTask);
    QList<Json> warehouses = co_await std::move(warehousesTask);
    if (!self)
        co_return;
    applyOptions(std::move(products), std::move(warehouses));
}

void QuoteLinesEditor::applyOptions(QList<Json> products, QList<Json> warehouses)
{
    m_products = std::move(products);
    m_warehouses = std::move(warehouses);
    m_loaded = true;
    const std::optional<QString> fallback = defaultWarehouseId();
    for (QuoteLineDraft &line : m_lines) {
        for (const Json &product : std::as_const(m_products)) {
            if (slText(product, "id") != line.productId)
                continue;
            if (json::has(product, "product_type") && !json::find(product, "product_type")->is_null())
                line.productType = slText(product, "product_type");
            break;
        }
        if (line.requiresWarehouse() && line.warehouseId.isEmpty())
            line.warehouseId = fallback.value_or(QString());
    }
    rebuildRows();
    changed();
}

std::optional<QString> QuoteLinesEditor::defaultWarehouseId() const
{
    for (const Json &warehouse : m_warehouses)
        if (json::boolean(warehouse, "is_default").value_or(false))
            return slText(warehouse, "id");
    if (m_warehouses.size() == 1)
        return slText(m_warehouses.first(), "id");
    return std::nullopt;
}

void QuoteLinesEditor::rebuildRows()
{
    for (const auto &row : std::as_const(m_rows))
        delete row->widget;
    m_rows.clear();
    for (int i = 0; i < m_lines.size(); ++i)
        buildRow(i);
    retranslate();
    restyle();
}

void QuoteLinesEditor::buildRow(int index)
{
    auto row = std::make_shared<Row>();
    const QuoteLineDraft &line = m_lines.at(index);
    row->widget = new QWidget;
    row->widget->setObjectName(QStringLiteral("quoteLine"));
    auto *flow = new FlowLayout(row->widget, 10, 6);
    flow->setContentsMargins(0, 0, 0, 0);

    const auto lineOf = [this, w = row->widget]() -> int {
        for (int i = 0; i < m_rows.size(); ++i)
            if (m_rows.at(i)->widget == w)
                return i;
        return -1;
    };

    row->search = new SalesProductSearch(m_products, [this, lineOf](std::optional<QString> id) {
        const int at = lineOf();
        if (at < 0)
            return;
        if (id)
            chooseProduct(at, *id);
        else {
            m_lines[at].productId.clear();
            changed();
        }
    });
    row->search->setMinimumWidth(260);
    row->search->lineEdit()->setText(line.productName);
    connect(row->search->lineEdit(), &QLineEdit::textEdited, this, [this, lineOf](const QString &text) {
        const int at = lineOf();
        // A product no longer named in the box is no longer chosen; the page hears of it with the
        // next reported change.
        if (at >= 0 && text != m_lines.at(at).productName)
            m_lines[at].productId.clear();
    });
    flow->addWidget(row->search);

    row->warehouseBox = new QWidget;
    auto *warehouseColumn = new QVBoxLayout(row->warehouseBox);
    warehouseColumn->setContentsMargins(0, 0, 0, 0);
    warehouseColumn->setSpacing(4);
    row->warehouseCaption = new QLabel;
    warehouseColumn->addWidget(row->warehouseCaption);
    auto *warehouseLine = new QHBoxLayout;
    row->warehouse = new QComboBox;
    row->warehouse->setObjectName(QStringLiteral("quoteLineWarehouse"));
    row->warehouse->setMinimumWidth(200);
    row->warehouse->addItem(QString(), QString());
    for (const Json &warehouse : std::as_const(m_warehouses)) {
        QString name = slText(warehouse, "name");
        if (json::boolean(warehouse, "is_default").value_or(false))
            name += QStringLiteral(" (Default)");
        row->warehouse->addItem(name, slText(warehouse, "id"));
    }
    int shown = row->warehouse->findData(line.warehouseId);
    if (shown < 0) {
        // A stored warehouse that is not among the loaded ones shows as its id until replaced.
        row->warehouse->addItem(line.warehouseId, line.warehouseId);
        shown = row->warehouse->count() - 1;
    }
    row->warehouse->setCurrentIndex(shown);
    connect(row->warehouse, &QComboBox::activated, this, [this, lineOf, box = row->warehouse](int choice) {
        const int at = lineOf();
        if (at >= 0)
            chooseWarehouse(at, box->itemData(choice).toString());
    });
    warehouseLine->addWidget(row->warehouse);
    row->openWarehouses = new QToolButton;
    row->openWarehouses->setObjectName(QStringLiteral("quoteLineOpenWarehouses"));
    row->openWarehouses->setAutoRaise(true);
    connect(row->openWarehouses, &QToolButton::clicked, this, &QuoteLinesEditor::openWarehouses);
    warehouseLine->addWidget(row->openWarehouses);
    warehouseColumn->addLayout(warehouseLine);
    flow->addWidget(row->warehouseBox);

    const auto numberColumn = [](QLabel *&caption, QLineEdit *&edit, QLabel *&error, const QString &name,
                                 const QString &text) {
        auto *box = new QWidget;
        auto *column = new QVBoxLayout(box);
        column->setContentsMargins(0, 0, 0, 0);
        column->setSpacing(4);
        caption = new QLabel;
        column->addWidget(caption);
        edit = new QLineEdit(text);
        edit->setObjectName(name);
        edit->setMaximumWidth(140);
        column->addWidget(edit);
        error = new QLabel;
        error->setObjectName(name + QStringLiteral("Error"));
        error->setTextFormat(Qt::PlainText);
        error->setWordWrap(true);
        error->setMaximumWidth(180);
        error->hide();
        column->addWidget(error);
        return box;
    };
    flow->addWidget(numberColumn(row->qtyCaption, row->qty, row->qtyError, QStringLiteral("quoteLineQty"),
                                 line.quantityText));
    row->qty->setInputMethodHints(Qt::ImhDigitsOnly);
    flow->addWidget(numberColumn(row->priceCaption, row->price, row->priceError,
                                 QStringLiteral("quoteLinePrice"), line.unitPriceText));
    row->price->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
    connect(row->qty, &QLineEdit::textEdited, this, [this, lineOf](const QString &text) {
        const int at = lineOf();
        if (at < 0)
            return;
        m_lines[at].quantityText = text;
        changed();
    });
    connect(row->price, &QLineEdit::textEdited, this, [this, lineOf](const QString &text) {
        const int at = lineOf();
        if (at < 0)
            return;
        m_lines[at].unitPriceText = text;
        changed();
    });

    // The total and the remove button stand level with the inputs, under a caption's height.
    auto *endBox = new QWidget;
    auto *endColumn = new QVBoxLayout(endBox);
    endColumn->setContentsMargins(0, 0, 0, 0);
    endColumn->setSpacing(4);
    endColumn->addSpacing(QFontMetrics(font()).height());
    auto *endRow = new QHBoxLayout;
    row->total = new QLabel;
    row->total->setObjectName(QStringLiteral("quoteLineTotal"));
    row->total->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    row->total->setMinimumWidth(100);
    endRow->addWidget(row->total);
    row->remove = new QToolButton;
    row->remove->setObjectName(QStringLiteral("quoteLineRemove"));
    row->remove->setAutoRaise(true);
    connect(row->remove, &QToolButton::clicked, this, [this, lineOf] {
        const int at = lineOf();
        if (at >= 0)
            removeLine(at);
    });
    endRow->addWidget(row->remove);
    endColumn->addLayout(endRow);
    endColumn->addStretch(1);
    flow->addWidget(endBox);

    m_rowsLayout->addWidget(row->widget);
    m_rows.append(row);
}

void QuoteLinesEditor::chooseProduct(int index, const QString &productId)
{
    if (index < 0 || index >= m_lines.size())
        return;
    const Json *product = nullptr;
    for (const Json &candidate : std::as_const(m_products))
        if (slText(candidate, "id") == productId) {
            product = &candidate;
            break;
        }
    if (!product)
        return;
    QuoteLineDraft &line = m_lines[index];
    line.productId = slText(*product, "id");
    line.productType = slText(*product, "product_type");
    line.productName = slText(*product, "name");
    if (!line.requiresWarehouse())
        line.warehouseId.clear();
    else if (line.warehouseId.isEmpty())
        line.warehouseId = defaultWarehouseId().value_or(QString());
    const Json *price = json::find(*product, "price");
    if (price && !price->is_null())
        line.unitPriceText = slText(*product, "price");
    Row &row = *m_rows.at(index);
    if (row.search->lineEdit()->text() != productLabel(*product))
        row.search->lineEdit()->setText(productLabel(*product));
    row.price->setText(line.unitPriceText);
    row.warehouse->setCurrentIndex(std::max(0, row.warehouse->findData(line.warehouseId)));
    changed();
}

void QuoteLinesEditor::chooseWarehouse(int index, const QString &warehouseId)
{
    if (index < 0 || index >= m_lines.size())
        return;
    m_lines[index].warehouseId = warehouseId;
    changed();
}

void QuoteLinesEditor::addLine()
{
    m_lines.append(QuoteLineDraft{});
    buildRow(int(m_lines.size()) - 1);
    restyle();
    retranslate();
    changed();
}

void QuoteLinesEditor::removeLine(int index)
{
    if (index < 0 || index >= m_lines.size() || m_lines.size() <= 1)
        return;
    m_lines.removeAt(index);
    std::shared_ptr<Row> row = m_rows.takeAt(index);
    // The button that asked is inside the row: let its click finish before the row goes.
    row->widget->hide();
    row->widget->deleteLater();
    changed();
}

void QuoteLinesEditor::changed()
{
    QList<Json> records;
    records.reserve(m_lines.size());
    for (const QuoteLineDraft &line : std::as_const(m_lines))
        records.append(line.toJson(m_decimals));
    redraw();
    if (m_onLinesChanged)
        m_onLinesChanged(std::move(records));
}

Money QuoteLinesEditor::total() const
{
    Money sum(m_decimals);
    for (const QuoteLineDraft &line : m_lines)
        sum += line.total(m_decimals);
    return sum;
}

bool QuoteLinesEditor::markInputProblems()
{
    m_showProblems = true;
    redraw();
    for (const QuoteLineDraft &line : std::as_const(m_lines)) {
        const std::optional<qint64> quantity = lineQuantity(line.quantityText);
        if (!quantity || *quantity <= 0 || !line.unitPrice(m_decimals))
            return true;
    }
    return false;
}

void QuoteLinesEditor::redraw()
{
    for (int i = 0; i < m_rows.size() && i < m_lines.size(); ++i) {
        const Row &row = *m_rows.at(i);
        const QuoteLineDraft &line = m_lines.at(i);
        row.warehouseBox->setVisible(line.requiresWarehouse());
        row.total->setText(slAmount(line.total(m_decimals)));
        row.remove->setEnabled(m_lines.size() > 1);
        // A quantity that is not a whole number is marked at once; 0 or less once saving was tried.
        const std::optional<qint64> quantity = lineQuantity(line.quantityText);
        const bool badQuantity = !quantity || (m_showProblems && *quantity <= 0);
        row.qtyError->setText(badQuantity ? kSlWholeQuantity.text() : QString());
        row.qtyError->setVisible(badQuantity);
        const bool badPrice = !line.unitPrice(m_decimals).has_value();
        row.priceError->setText(badPrice ? kSlBadPrice.text() : QString());
        row.priceError->setVisible(badPrice);
    }
    m_total->setText(kSlTotal.text() + slAmount(total()));
}

void QuoteLinesEditor::retranslate()
{
    m_heading->setText(kSlHeading.text());
    m_addButton->setText(kSlAdd.text());
    for (const auto &row : std::as_const(m_rows)) {
        row->warehouseCaption->setText(kSlWarehouse.text());
        row->openWarehouses->setToolTip(kSlOpenWarehouses.text());
        row->qtyCaption->setText(kSlQty.text());
        row->priceCaption->setText(kSlUnitPrice.text());
        row->remove->setToolTip(kSlRemove.text());
    }
    redraw();
}

void QuoteLinesEditor::restyle()
{
    const QString errorCss = QStringLiteral("color: %1; font-size: 11px;").arg(erptone::css(erptone::error()));
    m_addButton->setIcon(VandoIcons::icon(QStringLiteral("add"), VandoTheme::current().palette.primary, 18));
    for (const auto &row : std::as_const(m_rows)) {
        row->qtyError->setStyleSheet(errorCss);
        row->priceError->setStyleSheet(errorCss);
        row->openWarehouses->setIcon(VandoIcons::icon(QStringLiteral("open_in_new"), erptone::hint(), 18));
        row->remove->setIcon(VandoIcons::icon(QStringLiteral("delete"), erptone::error(), 18));
    }
}

void QuoteLinesEditor::openWarehouses()
{
    if (AppRouter *router = AppServices::find<AppRouter>())
        router->push(QStringLiteral("/scm/warehouses"));
}

void QuoteLinesEditor::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::LanguageChange && m_heading)
        retranslate();
    QWidget::changeEvent(event);
}

SalesProductSearch *QuoteLinesEditor::productSearch(int index) const
{
    return index >= 0 && index < m_rows.size() ? m_rows.at(index)->search : nullptr;
}
QComboBox *QuoteLinesEditor::warehouseSelector(int index) const
{
    return index >= 0 && index < m_rows.size() ? m_rows.at(index)->warehouse : nullptr;
}
QLineEdit *QuoteLinesEditor::quantityInput(int index) const
{
    return index >= 0 && index < m_rows.size() ? m_rows.at(index)->qty : nullptr;
}
QLineEdit *QuoteLinesEditor::unitPriceInput(int index) const
{
    return index >= 0 && index < m_rows.size() ? m_rows.at(index)->price : nullptr;
}
QLabel *QuoteLinesEditor::quantityError(int index) const
{
    return index >= 0 && index < m_rows.size() ? m_rows.at(index)->qtyError : nullptr;
}
QLabel *QuoteLinesEditor::lineTotalLabel(int index) const
{
    return index >= 0 && index < m_rows.size() ? m_rows.at(index)->total : nullptr;
}
QToolButton *QuoteLinesEditor::removeButton(int index) const
{
    return index >= 0 && index < m_rows.size() ? m_rows.at(index)->remove : nullptr;
}

} // namespace vando::sales
