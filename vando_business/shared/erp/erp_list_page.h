#pragma once

#include "vando_business/shared/custom_fields/custom_field_def.h"
#include "vando_business/shared/erp/erp_list_rows.h"
#include "vando_core/src/api/api_client.h"
#include "vando_core/src/json/json.h"
#include "vando_l10n/src/tr3.h"

#include <QColor>
#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>
#include <QCoro/QCoroTask>

#include <functional>
#include <memory>
#include <optional>

class QLabel;
class QLineEdit;
class QPushButton;
class QTableView;
class QToolButton;
class QVBoxLayout;

namespace vando {

class ErpListModel;
class ErpListDelegate;
class VandoPageHeader;

// What a custom cell shows. Cells are painted by the table (no widget per cell), so a module's
// cell builder answers a description: a text with an optional colour, a pill behind it (status
// chips), weight and tooltip.
struct ErpCell {
    QString text;
    std::optional<QColor> foreground;
    std::optional<QColor> badge; // a rounded pill of this colour behind the text
    bool bold = false;
    std::optional<QString> tooltip;
    // A small pill after the text (a "Guest" mark beside a name), in this colour; the text is
    // cut to the width the pill leaves.
    std::optional<QString> tag;
    QColor tagColor;
};

// One column of the list: heading, the row key it shows ("cf.<field key>" for a custom field)
// and, optionally, its own cell.
struct ErpColumn {
    Tr3 label;
    QString key;
    std::function<ErpCell(const Json &value, const Json &row)> cellBuilder;
};

// One choice of the sort control; the value is the server's sort code.
struct ErpSortOption {
    Tr3 label;
    QString value;
};

// What the list hands the bulk import button of its header.
struct ErpBulkImportButtonArgs {
    QString module;
    QString resource;
    QString title;             // the resolved title
    QStringList conflictModes; // "skip", "update", "error"
    std::function<void()> onDone; // the list's reload
};

// A list page over one back-end resource "/<module>/<resource>". A module's list is a value of
// this record, never a subclass of the page:
//     .module = "scm", .resource = "units-of-measure",
//     .title = {"Units of Measure", "Unités de Mesure", "Vitengo vya Kipimo"},
//     .columns = {{.label = {"NAME", "NOM", "JINA"}, .key = "name"}},
//     .addRoute = "/scm/units-of-measure/add", .recordRoute = "/scm/units-of-measure"
struct ErpListConfig {
    QString module;
    QString resource;
    Tr3 title;
    std::optional<Tr3> subtitle;
    QList<Tr3> breadcrumbs;
    QList<ErpColumn> columns;
    std::optional<QString> addRoute;
    bool addReplacesRoute = false;
    std::optional<QString> recordRoute;
    // Further header controls after the refresh control; built each time the header is.
    std::function<QList<QWidget *>(QWidget *parent)> headerActions;
    std::function<QWidget *(QWidget *parent)> topContent;
    std::optional<QString> rowActionRoute; // every ":id" becomes the row's id
    std::optional<Tr3> rowActionLabel;
    std::optional<QueryParams> extraQuery;
    bool showEdit = true;
    bool showDelete = true;
    // Per-row vetoes; no answer counts as yes. Must be cheap: they run on every redraw.
    std::function<std::optional<bool>(const Json &row)> canEdit;
    std::function<std::optional<bool>(const Json &row)> canDelete;
    std::optional<QString> institutionTermKey;
    QList<ErpSortOption> sortOptions;
    std::optional<QString> initialSort;
    bool showImport = false;
    std::function<QWidget *(QWidget *parent)> emptyContent;
    // Replaces the standard list request; throws (with a readable what()) when it fails.
    std::function<QCoro::Task<QList<Json>>(QueryParams query)> customLoader;
    // A change of identity key starts the page afresh (new state, new first load).
    std::optional<QString> identityKey;
    // Narrow windows: below cardsBelow pixels of list width each row of the page shows as the
    // card this builds (cards separated by dividers) instead of a table line.
    std::function<QWidget *(const Json &row, QWidget *parent)> rowCard;
    int cardsBelow = 0;
    // Below this list width the paging text stands above its buttons (0: the family's 420).
    int pagerStackBelow = 0;
    // Lists that show every record at once, each as its card: no table, pages or CSV export.
    bool allCards = false;
    bool showSearch = true;
    std::optional<Tr3> searchHint;
    // Replaces the search over every value: whether the row matches the lower-cased query.
    std::function<bool(const Json &row, const QString &query)> searchMatches;
    // A failed load shows the reason alone, without "Failed to load: ".
    bool bareLoadError = false;
};

// The generic list page: the whole resource in one request, searched and paged on the client
// (20 rows a page), sorted by the server, with the tenant's custom fields as "cf." columns, row
// actions, deletion with confirmation and CSV export. Only the newest load's answer is applied.
// The rows stay in the answer's text (ErpListRows); a row is decoded when it is shown, opened or
// handed to a module's callback.
class ErpListPage : public QWidget {
    Q_OBJECT
public:
    static constexpr int kPageSize = 20;
    static constexpr int kMaxPages = 9999;
    static constexpr int kCompactWidth = 600;
    static constexpr int kColumnWidth = 140;
    static constexpr int kActionWidthWide = 130;
    static constexpr int kActionWidthCompact = 52;

    explicit ErpListPage(ErpListConfig config, QWidget *parent = nullptr);
    ~ErpListPage() override;

    // A new configuration: a new identity key starts over; another extra query reloads; any
    // other change only redraws.
    void setConfig(ErpListConfig config);
    const ErpListConfig &config() const { return m_config; }

    // The school's plural word for a title key; installed by the school module.
    using TerminologyResolver = std::function<std::optional<QString>(const QString &termKey)>;
    static void setTerminologyResolver(TerminologyResolver resolver);
    // Replaces the bulk import button of the header (ErpBulkImportButton unless one is set).
    using ImportButtonFactory = std::function<QWidget *(const ErpBulkImportButtonArgs &, QWidget *parent)>;
    static void setImportButtonFactory(ImportButtonFactory factory);

    // ---- state ----
    bool isLoading() const { return m_loading; }
    std::optional<QString> errorText() const { return m_error; }
    bool customValuesReady() const { return m_customValuesReady; }
    const QList<CustomFieldDef> &customFieldDefs() const { return m_defs; }
    int allRowCount() const { return int(m_rows.size()); }
    int filteredCount() const { return int(m_filtered.size()); }
    Json filteredRow(int position) const;
    QList<Json> visibleRows() const;
    int pageIndex() const { return m_pageIndex; }
    int pageCount() const;
    // 20 rows, or every row for a list of cards.
    int pageSize() const;
    int firstPosition() const;
    int lastPosition() const;
    std::optional<QString> sortValue() const { return m_sort; }
    QString searchText() const;
    QString resolvedTitle() const;
    // The table's columns: configured ones, then the custom fields shown in lists.
    QList<ErpColumn> tableColumns() const;
    bool isCompact() const;
    // Whether the rows show as cards (rowCard set and the list narrower than cardsBelow).
    bool showsCards() const;
    int tableAvailableWidth() const;
    // The row actions a visible row offers, in order: "custom", "view", "edit", "delete".
    QStringList rowActions(int visibleRow) const;

    // ---- what the controls do ----
    QCoro::Task<> load();
    void reload();
    // Shows the rows of an answer as a finished load does (the custom values follow).
    void showRows(JsonRows rows);
    void setSearchText(const QString &text);
    void chooseSort(std::optional<QString> value);
    void nextPage();
    void previousPage();
    void runRowAction(int visibleRow, const QString &action);
    QCoro::Task<> deleteRecord(QString id);
    QCoro::Task<> exportCsv();

    QTableView *table() const { return m_table; }

    // Object names of the dialogs the page opens (tests answer them).
    static constexpr const char *kDeleteDialogName = "erpListDeleteDialog";

Q_SIGNALS:
    void rendered();
    void loadFinished();
    void customValuesMerged();
    void deleteFinished();
    void exportFinished();

protected:
    void changeEvent(QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    friend class ErpListModel;
    friend class ErpListDelegate;

    void buildUi();
    void rebuildHeader();
    void render();
    void layoutTable();
    void renderCards();
    int fitColumns();
    void applySearch();
    void prepareSearchWhenIdle();
    QueryParams buildQuery() const;
    QCoro::Task<> mergeCustomValues(int generation);
    QCoro::Task<> pushAndReload(QString route);
    QCoro::Task<bool> confirmDelete();
    bool rowAllows(const std::function<std::optional<bool>(const Json &)> &rule, const Json &row) const;
    QString rowId(const Json &row) const;

    ErpListConfig m_config;
    ErpListRows m_rows;
    QList<int> m_filtered; // positions in m_rows
    bool m_loading = true;
    std::optional<QString> m_error;
    int m_pageIndex = 0;
    std::optional<QString> m_sort;
    QList<CustomFieldDef> m_defs;
    int m_generation = 0;
    bool m_customValuesReady = true;
    bool m_started = false;

    VandoPageHeader *m_header = nullptr;
    QVBoxLayout *m_column = nullptr;
    QToolButton *m_refresh = nullptr;
    QPushButton *m_export = nullptr;
    QWidget *m_topContent = nullptr;
    QWidget *m_searchBar = nullptr;
    QLineEdit *m_search = nullptr;
    QToolButton *m_sortButton = nullptr;
    QWidget *m_loadingView = nullptr;
    QWidget *m_errorBanner = nullptr;
    QLabel *m_errorLabel = nullptr;
    QPushButton *m_retry = nullptr;
    QWidget *m_emptyView = nullptr;
    QLabel *m_emptyLabel = nullptr;
    QWidget *m_emptyContent = nullptr;
    QWidget *m_tableCard = nullptr;
    QTableView *m_table = nullptr;
    QWidget *m_cards = nullptr;
    bool m_cardsStale = true;
    QList<int> m_cardPositions;
    int m_rowsVersion = 0;
    int m_cardsRowsVersion = -1;
    ErpListModel *m_model = nullptr;
    ErpListDelegate *m_delegate = nullptr;
    QLabel *m_showing = nullptr;
    QLabel *m_pageText = nullptr;
    QToolButton *m_prev = nullptr;
    QToolButton *m_next = nullptr;
    QWidget *m_pager = nullptr;
    std::optional<bool> m_pagerInline; // how the pager is arranged now
};

} // namespace vando
