#pragma once

#include "vando_business/features/erp_scm/scm_pickers.h"
#include "vando_core/src/json/json.h"
#include "vando_core/src/money/money.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

class QComboBox;
class QLabel;
class QLineEdit;
class QToolButton;
class QVBoxLayout;

namespace vando::sales {

// A line's quantity text read as a whole number of units (an optional sign, digits and grouping
// commas). The screen's line total and the line record both come from this one reading, so the
// figure the user sees is the figure that is sent; absent when the text is not a whole number.
std::optional<qint64> lineQuantity(const QString &text);

// One line of a sales document as the editor holds it.
struct QuoteLineDraft {
    QString productId;
    QString productType;
    QString warehouseId;
    QString productName;
    QString quantityText = QStringLiteral("1");
    QString unitPriceText = QStringLiteral("0");

    static QuoteLineDraft fromJson(const Json &line);
    // The line record: "product_id", "product_type", "warehouse_id", "product_name", "quantity",
    // "unit_price", in that order. A quantity or price that does not read is written as 0.
    Json toJson(int decimals = 2) const;

    std::optional<Money> unitPrice(int decimals = 2) const;
    // Quantity times unit price, each counted as 0 when it does not read.
    Money total(int decimals = 2) const;
    bool requiresWarehouse() const;
};

// The sum of "quantity" times "unit_price" over line records, in the currency's minor units.
Money quoteItemsTotal(const QList<Json> &lines, int decimals = 2);
bool lineRequiresWarehouse(const Json &line);
bool hasMissingWarehouse(const QList<Json> &lines);
// True when a line's "quantity" is absent, not a whole number, or 0 or less.
bool hasInvalidQuantity(const QList<Json> &lines);

std::optional<QString> customerDisplayName(const Json &customer);
std::optional<QString> customerDisplayLabel(const Json &customer);

// "Name (SKU)", or "Name (code)" when the product has no "sku" key, or the name alone.
QString productLabel(const Json &product);

// The product search box of a sales line: the landed type-ahead picker over the loaded products.
class SalesProductSearch : public scm::ScmRecordPicker {
    Q_OBJECT
public:
    SalesProductSearch(QList<Json> records, scm::PickerChanged onChanged, QWidget *parent = nullptr);
    QString label(const Json &record) const override;

protected:
    Kind kind() const override;
    bool matches(const Json &record, const QString &query) const override;
};

// The lines of a quote or sales order: product, warehouse for physical goods, quantity and unit
// price per line, with line totals and the document's total. The page keeps its own copy of the
// line records, handed to it after every change.
class QuoteLinesEditor : public QWidget {
    Q_OBJECT
public:
    using LinesChanged = std::function<void(QList<Json>)>;

    QuoteLinesEditor(QList<Json> initialLines, LinesChanged onLinesChanged, int decimals = 2,
                     QWidget *parent = nullptr);
    ~QuoteLinesEditor() override;

    const QList<QuoteLineDraft> &lines() const { return m_lines; }
    bool optionsLoaded() const { return m_loaded; }
    const QList<Json> &products() const { return m_products; }
    const QList<Json> &warehouses() const { return m_warehouses; }
    // The sum of the drafts' totals.
    Money total() const;
    // Marks the inputs that do not read (a quantity that is not a whole number of at least 1, a
    // price that is not an amount) and answers whether there is one.
    bool markInputProblems();

    // For tests and the page's own checks: the row widgets of line `index`.
    SalesProductSearch *productSearch(int index) const;
    QComboBox *warehouseSelector(int index) const;
    QLineEdit *quantityInput(int index) const;
    QLineEdit *unitPriceInput(int index) const;
    QLabel *quantityError(int index) const;
    QLabel *lineTotalLabel(int index) const;
    QToolButton *removeButton(int index) const;
    QLabel *totalLabel() const { return m_total; }

    void chooseProduct(int index, const QString &productId);
    void chooseWarehouse(int index, const QString &warehouseId);
    void addLine();
    void removeLine(int index);

protected:
    void changeEvent(QEvent *event) override;

private:
    struct Row;

    QCoro::Task<void> loadOptions();
    void applyOptions(QList<Json> products, QList<Json> warehouses);
    std::optional<QString> defaultWarehouseId() const;
    void rebuildRows();
    void buildRow(int index);
    void changed();
    void redraw();
    void retranslate();
    void restyle();
    void openWarehouses();

    QList<QuoteLineDraft> m_lines;
    LinesChanged m_onLinesChanged;
    int m_decimals = 2;
    bool m_loaded = false;
    bool m_showProblems = false;
    QList<Json> m_products;
    QList<Json> m_warehouses;

    QLabel *m_heading = nullptr;
    QVBoxLayout *m_rowsLayout = nullptr;
    QList<std::shared_ptr<Row>> m_rows;
    QToolButton *m_addButton = nullptr;
    QLabel *m_total = nullptr;
};

} // namespace vando::sales
