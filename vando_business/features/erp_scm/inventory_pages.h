#pragma once

#include "vando_core/src/json/json.h"
#include "vando_l10n/src/tr3.h"

#include <QColor>
#include <QHash>
#include <QList>
#include <QString>
#include <QWidget>

#include <optional>

class QLabel;
class QStackedWidget;
class QTableWidget;

namespace vando {
class PageAction;
class PageRegistry;
class VandoPageHeader;
} // namespace vando

namespace vando::scm {

// The stock pages: inventory list, stock adjustment and stock movements.
void registerStockPages(PageRegistry &registry);

// What the two read-only stock tables share: the records of one list endpoint shown with product
// and warehouse by name, loaded beside the products and warehouses when first shown and on
// Refresh.
class StockTablePage : public QWidget {
public:
    bool isLoading() const { return m_loading; }
    std::optional<QString> errorText() const { return m_error; }
    const QList<Json> &records() const { return m_records; }
    const QHash<QString, QString> &productNames() const { return m_productNames; }
    const QHash<QString, QString> &warehouseNames() const { return m_warehouseNames; }

    void _load();

protected:
    struct Column {
        Tr3 header;
        int width = 0; // 0: fits its text
    };
    struct Cell {
        QString text;
        std::optional<QColor> color{};
        bool semiBold = false;
    };

    StockTablePage(QString endpoint, QString prefix, QWidget *parent);
    ~StockTablePage() override;

    // Builds the page under a header; `actions` sit at the header's right.
    void buildUi(QList<QWidget *> actions);
    virtual Tr3 title() const = 0;
    virtual QList<Tr3> breadcrumbs() const = 0;
    virtual Tr3 emptyText() const = 0;
    virtual QList<Column> columns() const = 0;
    virtual QList<Cell> cells(const Json &record) const = 0;
    virtual void retranslate() {}

    void showEvent(QShowEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void render();

    QString m_endpoint;
    QString m_prefix;
    QList<Json> m_records;
    QHash<QString, QString> m_productNames;
    QHash<QString, QString> m_warehouseNames;
    bool m_loading = true;
    bool m_started = false;
    std::optional<QString> m_error;

    PageAction *m_loadAction = nullptr;
    VandoPageHeader *m_header = nullptr;
    QStackedWidget *m_body = nullptr;
    QLabel *m_errorLabel = nullptr;
    QLabel *m_emptyLabel = nullptr;
    QTableWidget *m_table = nullptr;
    QWidget *m_refresh = nullptr;
};

// The stock levels the back end keeps per product, warehouse and batch; read only.
class InventoryListPage : public StockTablePage {
public:
    explicit InventoryListPage(QWidget *parent = nullptr);

    // The id's name in the map, else the id's own text; empty for a missing id.
    static QString _name(const QHash<QString, QString> &names, const Json *id);

protected:
    Tr3 title() const override;
    QList<Tr3> breadcrumbs() const override;
    Tr3 emptyText() const override;
    QList<Column> columns() const override;
    QList<Cell> cells(const Json &record) const override;
};

// The journal of stock changes, newest as the back end orders them; leads to Adjust Stock.
class StockMovementsPage : public StockTablePage {
public:
    explicit StockMovementsPage(QWidget *parent = nullptr);

    static QString _fmtType(const Json *type);
    static QString _fmtDelta(const Json *delta);
    static QColor _deltaColor(const Json *delta);
    static QString _shortId(const Json *id);

protected:
    Tr3 title() const override;
    QList<Tr3> breadcrumbs() const override;
    Tr3 emptyText() const override;
    QList<Column> columns() const override;
    QList<Cell> cells(const Json &record) const override;
    void retranslate() override;

private:
    QWidget *m_adjust = nullptr;
};

} // namespace vando::scm
