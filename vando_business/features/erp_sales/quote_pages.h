#pragma once

#include "vando_business/features/erp_sales/sales_lines.h"
#include "vando_business/shared/erp/erp_field.h"
#include "vando_core/src/json/json.h"
#include "vando_l10n/src/tr3.h"

#include <QHash>
#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>
#include <QCoro/QCoroTask>

#include <functional>
#include <memory>
#include <optional>

class QLabel;
class QPushButton;
class QVBoxLayout;

namespace vando {
enum class SnackTone;
class ApiResponse;
struct ErpColumn;
struct ErpDetailConfig;
struct ErpFormConfig;
struct ErpListConfig;
class ErpDetailPage;
class ErpFormPage;
class ErpListPage;
class PageRegistry;
} // namespace vando

namespace vando::sales {

class QuoteLinesEditor;

// ---- shared by the quote and sales-order pages

// Customer id (text) to the customer's label, as the sales lists name customers.
using CustomerLabels = QHash<QString, QString>;
// The first 100 customers, guests included; an empty map when the request fails.
QCoro::Task<CustomerLabels> _loadCustomerLabels();
// The "Customer" cell of a sales list: the label of the row's customer, or nothing.
QString customerCellText(const CustomerLabels &labels, const Json &customerId);
// The "Customer" column of a sales list, reading `labels` each time a row is drawn.
ErpColumn salesCustomerColumn(std::shared_ptr<const CustomerLabels> labels);
// Loads the customers' labels into `labels` and redraws `list`, whose customer column reads them.
QCoro::Task<> fillCustomerLabels(std::shared_ptr<CustomerLabels> labels, QPointer<ErpListPage> list);

// The checks a sales form runs over the lines its editor reported, in order: no lines, a line
// without a product (`missingProduct` names the document), a physical line without a warehouse,
// then quantities and prices that do not read. The first failing check's message.
std::optional<QString> _validateLines(const QList<Json> &items, const Tr3 &missingProduct, QuoteLinesEditor *editor);

// The decimals of the tenant's currency, as far as it is known.
int salesDecimals();
// A header button of a sales page; while busy it is disabled and shows a small progress
// indicator in place of its icon.
QPushButton *salesHeaderButton(QWidget *parent, const QString &objectName, const QString &icon, const QString &text,
                               bool filled, bool busy, bool enabled, std::function<void()> onClick);

// Starts a sales items view over from its heading (`<namePrefix>Heading`); without lines, the
// `empty` note (`<namePrefix>Empty`) is all that follows. Whether the lines are to be drawn.
bool startSalesItems(QVBoxLayout *column, const QString &namePrefix, const Tr3 &heading, const Tr3 &empty,
                     bool hasLines);
// A plain-text label of a sales items view, found by tests under `objectName`; headings and sums
// are bold.
QLabel *salesItemsLabel(const QString &text, const QString &objectName, bool bold = false);

// "Quotes — Draft": the status with its first letter upper-cased after each language's title.
Tr3 titleWithStatus(const Tr3 &title, const std::optional<QString> &status);

// ---- quotes

QList<ErpField> _quoteFields();

class QuotesListPage : public QWidget {
    Q_OBJECT
public:
    explicit QuotesListPage(QWidget *parent = nullptr);
    static ErpListConfig config(std::shared_ptr<const CustomerLabels> names);

    ErpListPage *list() const { return m_list; }
    const CustomerLabels &customerNames() const { return *m_names; }

private:
    QCoro::Task<> _loadCustomerNames();

    std::shared_ptr<CustomerLabels> m_names;
    ErpListPage *m_list = nullptr;
};

// The read-only lines of a stored quote, with their total.
class QuoteItemsDetail : public QWidget {
    Q_OBJECT
public:
    static constexpr int kWideWidth = 420;

    explicit QuoteItemsDetail(QWidget *parent = nullptr);
    void setItems(QList<Json> items);
    const QList<Json> &items() const { return m_items; }
    bool isWide() const { return m_wide; }

protected:
    void changeEvent(QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void rebuild();

    QList<Json> m_items;
    bool m_wide = true;
    QVBoxLayout *m_column = nullptr;
};

// The quote form: the generic form with the line editor below its fields. The add form proposes
// the server's next number; the edit form starts its editor over from the stored lines and
// refuses to save until they have loaded.
class QuoteFormPage : public QWidget {
    Q_OBJECT
public:
    explicit QuoteFormPage(std::optional<QString> id, QWidget *parent = nullptr);

    ErpFormPage *form() const { return m_form; }
    QuoteLinesEditor *editor() const { return m_editor; }
    const QList<Json> &items() const { return m_state->items; }
    bool linesLoaded() const { return m_state->linesLoaded; }
    std::optional<QString> linesError() const { return m_linesError; }
    bool nextNumberAnswered() const { return m_numberAnswered; }

    void retryLines();

private:
    struct State {
        QList<Json> items;
        bool linesLoaded = true;
        QPointer<QuoteLinesEditor> editor;
    };

    QCoro::Task<> _loadNextQuoteNumber();
    QCoro::Task<> _loadItems();
    void startEditor(QList<Json> lines);
    void renderLinesState();
    ErpFormConfig formConfig();

    std::optional<QString> m_id;
    std::shared_ptr<State> m_state = std::make_shared<State>();
    std::optional<QString> m_linesError;
    bool m_numberAnswered = false;
    ErpFormPage *m_form = nullptr;
    QPointer<QWidget> m_linesBox;
    QPointer<QVBoxLayout> m_linesLayout;
    QPointer<QWidget> m_linesErrorBox;
    QPointer<QLabel> m_linesErrorText;
    QPointer<QPushButton> m_linesRetry;
    QPointer<QuoteLinesEditor> m_editor;
};

class QuoteDetailPage : public QWidget {
    Q_OBJECT
public:
    explicit QuoteDetailPage(QString id, QWidget *parent = nullptr);

    ErpDetailPage *detail() const { return m_detail; }
    std::optional<QString> status() const { return m_status; }
    const QList<Json> &items() const { return m_items; }
    bool isSending() const { return m_sending; }
    bool isConverting() const { return m_converting; }
    QuoteItemsDetail *itemsView() const { return m_itemsView; }

    void _sendQuote();
    void _convertToOrder();

protected:
    void changeEvent(QEvent *event) override;

private:
    QCoro::Task<> _loadItems();
    QCoro::Task<> runSend();
    QCoro::Task<> runConvert();
    // Posts one of the quote's actions ("send", "convert") and clears `busy` once it is answered;
    // a failure is told in `failureTone`. The answer only when it succeeded and the page is still
    // there.
    QCoro::Task<std::optional<ApiResponse>> postAction(QString action, bool QuoteDetailPage::*busy, SnackTone failureTone);
    ErpDetailConfig detailConfig();
    void refresh();

    QString m_id;
    std::optional<QString> m_status;
    QList<Json> m_items;
    bool m_sending = false;
    bool m_converting = false;
    ErpDetailPage *m_detail = nullptr;
    QPointer<QuoteItemsDetail> m_itemsView;
};

} // namespace vando::sales
