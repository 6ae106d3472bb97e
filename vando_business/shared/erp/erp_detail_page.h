#pragma once

#include "vando_business/shared/erp/erp_field.h"
#include "vando_core/src/json/json.h"
#include "vando_l10n/src/tr3.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QWidget>
#include <QCoro/QCoroTask>

#include <functional>
#include <optional>

class QGridLayout;
class QLabel;
class QPushButton;
class QToolButton;
class QVBoxLayout;

namespace vando {

class CustomFieldsDetailCard;
class VandoPageHeader;

// A read-only page of one record, described by the same fields as its form:
//     .module = "scm", .resource = "products", .recordId = id, .title = {...},
//     .fields = ScmProductFormPage::fields(), .recordRoute = "/scm/products",
//     .backRoute = "/scm/products"
struct ErpDetailConfig {
    QString module;
    QString resource;
    QString recordId;
    Tr3 title;
    QList<Tr3> breadcrumbs;
    QList<ErpField> fields;
    QString recordRoute; // Edit opens "<recordRoute>/<recordId>/edit"
    QString backRoute;
    // Further sections under the values, each shown in a bordered card; built once per page.
    QList<std::function<QWidget *(QWidget *parent)>> extraSections;
    // A view made from the loaded record, between the header and the values.
    std::function<QWidget *(const Json &record, QWidget *parent)> headerBuilder;
    // Further header controls, placed before Back.
    std::function<QList<QWidget *>(QWidget *parent)> extraActions;
    std::function<void(const Json &record)> onLoaded;
    // Rewrites each loaded record before it is shown and handed to onLoaded.
    std::function<Json(Json record)> recordTransform;
    bool showEdit = true;
    bool showCustomFields = true;
    // A change of identity key starts the page afresh.
    std::optional<QString> identityKey;
};

// The values of one field as the detail page shows them (pure rules, shared with tests).
class ErpDetailValues {
public:
    // The display text of a field's value in a record, given the labels found so far.
    static QString displayText(const ErpField &field, const Json &record, const QHash<QString, QString> &labels);
    static bool isVisible(const ErpField &field, const Json &record);
    // A field on a row of its own.
    static bool isWide(const ErpField &field);
    // "{name}" and "{name|transform}" placeholders of an option label template filled from an
    // item (transforms: date, datetime, money); blanks collapsed; absent when nothing is left.
    static QString fillTemplate(const QString &pattern, const Json &item);
    static QString formatTransform(const Json *value, const QString &transform);
};

// The generic record detail page: header (refresh, module actions, Back, Edit), the values card
// in one or two columns (two from 760 pixels), the custom fields card and the module's sections.
// Option labels the record does not carry are looked up after it is shown; only the newest
// load's record and labels are applied.
class ErpDetailPage : public QWidget {
    Q_OBJECT
public:
    static constexpr int kTwoColumnWidth = 760;

    explicit ErpDetailPage(ErpDetailConfig config, QWidget *parent = nullptr);
    ~ErpDetailPage() override;

    void setConfig(ErpDetailConfig config);
    const ErpDetailConfig &config() const { return m_config; }

    bool isLoading() const { return m_loading; }
    std::optional<QString> errorText() const { return m_error; }
    const std::optional<Json> &record() const { return m_record; }
    const QHash<QString, QString> &resolvedLabels() const { return m_labels; }
    // The keys of the tiles shown, row by row.
    QList<QStringList> layoutRows() const { return m_rows; }
    // The text a field's tile shows now.
    QString tileText(const QString &key) const;

    QCoro::Task<> load();
    void reload();

Q_SIGNALS:
    void rendered();
    void loadFinished();
    void labelsResolved();

protected:
    void changeEvent(QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void buildUi();
    void rebuildHeader();
    void render();
    void layoutValues();
    void showCustomFields();
    QCoro::Task<> resolveLabels(Json record, int generation);
    QCoro::Task<std::optional<QString>> lookupLabel(ErpField field, QString raw);

    ErpDetailConfig m_config;
    std::optional<Json> m_record;
    bool m_loading = true;
    std::optional<QString> m_error;
    int m_generation = 0;
    QHash<QString, QString> m_labels;
    QList<QStringList> m_rows;
    int m_laidOutColumns = 0;
    bool m_tilesStale = true;
    bool m_headerStale = true;
    QStringList m_tileKeys;

    QVBoxLayout *m_column = nullptr;
    VandoPageHeader *m_header = nullptr;
    QToolButton *m_refresh = nullptr;
    QWidget *m_headerView = nullptr;
    QWidget *m_loadingView = nullptr;
    QWidget *m_errorBox = nullptr;
    QLabel *m_errorLabel = nullptr;
    QPushButton *m_retry = nullptr;
    QWidget *m_valuesCard = nullptr;
    QGridLayout *m_grid = nullptr;
    CustomFieldsDetailCard *m_customFields = nullptr;
    QList<QWidget *> m_sections;
    QList<QWidget *> m_tiles;
};

} // namespace vando
