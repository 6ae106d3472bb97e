#pragma once

#include "vando_business/shared/pickers/tenant_date_pickers.h"
#include "vando_core/src/api/api_client.h"
#include "vando_core/src/json/json.h"

#include <QList>
#include <QString>
#include <QWidget>
#include <QCoro/QCoroTask>

#include <functional>
#include <optional>

class QComboBox;
class QLabel;
class QPushButton;
class QStackedWidget;
class QToolButton;
class QVBoxLayout;

namespace vando::crm {

// The CRM's feed of every logged interaction, twenty a page, narrowed by record type,
// interaction type and a range of days; a row opens the record it was logged against.
class InteractionsListPage : public QWidget {
    Q_OBJECT
public:
    static constexpr int kPageSize = 20;

    explicit InteractionsListPage(QWidget *parent = nullptr);

    int page() const { return m_page; }
    qint64 total() const { return m_total; }
    bool isLoading() const { return m_loading; }
    std::optional<QString> error() const { return m_error; }
    const QList<Json> &rows() const { return m_rows; }
    std::optional<TenantDateRange> range() const { return m_range; }

    // The query of the current page and filters.
    QueryParams query() const;
    // Pages for a total: rounded up, held between 1 and 9999.
    static int pageCount(qint64 total);
    // The record route of a type and an id: the known types' own, else "/crm/" + type + "s/" + id.
    static QString _entityRoute(const QString &type, const QString &id);
    // "—" for nothing; a readable ISO 8601 value in the tenant's date-time format; else as it came.
    static QString _formatDateTime(const QString &value);

    void setEntityFilter(const std::optional<QString> &key);
    void setTypeFilter(const std::optional<QString> &key);
    void setRange(const std::optional<TenantDateRange> &range);
    QCoro::Task<> _load();
    void _reload(int page);
    void _clearFilters();
    QCoro::Task<> _pickRange();

Q_SIGNALS:
    void loadFinished();

protected:
    void changeEvent(QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void build();
    void render();
    void retranslate();
    void renderRows();
    QWidget *_buildRow(const Json &row, QWidget *parent);

    std::optional<QString> m_entityFilter;
    std::optional<QString> m_typeFilter;
    std::optional<TenantDateRange> m_range;
    int m_page = 1;
    qint64 m_total = 0;
    bool m_loading = false;
    std::optional<QString> m_error;
    QList<Json> m_rows;
    quint64 m_generation = 0;

    QComboBox *m_entityBox = nullptr;
    QComboBox *m_typeBox = nullptr;
    QPushButton *m_rangeButton = nullptr;
    QPushButton *m_clearButton = nullptr;
    QToolButton *m_refreshButton = nullptr;
    QStackedWidget *m_body = nullptr;
    QLabel *m_errorLabel = nullptr;
    QWidget *m_rowsHost = nullptr;
    QVBoxLayout *m_rowsLayout = nullptr;
    QWidget *m_pager = nullptr;
    QLabel *m_showing = nullptr;
    QLabel *m_pageText = nullptr;
    QToolButton *m_previous = nullptr;
    QToolButton *m_next = nullptr;
    QList<std::function<void()>> m_texts;
};

} // namespace vando::crm
