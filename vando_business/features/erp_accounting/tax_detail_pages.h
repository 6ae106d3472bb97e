#pragma once

#include "vando_core/src/json/json.h"
#include "vando_l10n/src/tr3.h"

#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>
#include <QCoro/QCoroTask>

#include <functional>
#include <optional>
#include <utility>

class QLabel;
class QPushButton;
class QVBoxLayout;

namespace vando {
class CustomFieldsDetailCard;
class PageRegistry;
class VandoPageHeader;
} // namespace vando

namespace vando::accounting {

// One labelled value of a detail section. The value is the record's own (shown by its text
// form) or a text made by one of the formatters below; null shows "—".
struct TaxTile {
    QString label;
    Json value;
    bool emphasis = false;
};

// A titled card of rows; a row's tiles stand side by side on a wide page.
struct TaxDetailSection {
    QString title;
    QList<QList<TaxTile>> rows;
};

// What a read-only tax record page shows. The sections are built from the loaded record in the
// active language each time the page draws, so a change of language relabels them at once.
struct TaxDetailSpec {
    QString resource; // under the module "accounting"
    Tr3 title;        // the record kind ("Tax Rate"); also the word of the messages
    QList<Tr3> breadcrumbs;
    QString listRoute;     // Back and a successful delete
    QString editRouteBase; // Edit opens editRouteBase + "/" + id + "/edit"
    std::function<QList<TaxDetailSection>(const Json &record)> sectionsBuilder;
    std::function<QString(const Json &record)> statusSubtitle;
    bool showStatus = false;
    // A further view below the Audit card; made once per page, after the first load.
    std::function<QWidget *(const Json &record, QWidget *parent)> extraViewBuilder;
};

// The one read-only page frame of the tax records and of cost centres: header with Back, Edit and
// Delete, the active/inactive banner, the sections, the Audit card, the further view and the
// custom fields. It reloads only through Retry.
class TaxDetailScaffold : public QWidget {
public:
    static constexpr int kWideWidth = 600;

    TaxDetailScaffold(QString id, TaxDetailSpec spec, QWidget *parent = nullptr);
    ~TaxDetailScaffold() override;

    const QString &id() const { return m_id; }
    const TaxDetailSpec &spec() const { return m_spec; }
    const std::optional<Json> &data() const { return m_data; }
    bool isLoading() const { return m_loading; }
    bool isDeleting() const { return m_deleting; }
    const std::optional<QString> &errorText() const { return m_error; }
    // The value text a tile labelled `label` shows now (first match), empty when none shows.
    QString tileText(const QString &label) const;
    QWidget *extraView() const { return m_extraView; }

    QCoro::Task<> _load();
    QCoro::Task<> _confirmAndDelete();

    // The text of a refused answer: its message (else error), with the entries of a non-empty
    // "data" object in parentheses; absent when it says nothing.
    static std::optional<QString> _serverError(const Json &data);

    static constexpr const char *kDeleteDialogName = "taxDetailDeleteDialog";

protected:
    void changeEvent(QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void buildHeader();
    void render();
    void renderRecord();
    QWidget *_statusBanner(const Json &record, QWidget *parent);
    QWidget *_card(const QString &title, QWidget *content, QWidget *parent);
    int outerMargin() const;

    QString m_id;
    TaxDetailSpec m_spec;
    std::optional<Json> m_data;
    bool m_loading = true;
    bool m_deleting = false;
    std::optional<QString> m_error;
    int m_generation = 0;
    int m_laidOutMargin = -1;

    QVBoxLayout *m_column = nullptr;
    VandoPageHeader *m_header = nullptr;
    QPointer<QPushButton> m_back;
    QPointer<QPushButton> m_edit;
    QPointer<QPushButton> m_delete;
    QWidget *m_loadingView = nullptr;
    QWidget *m_errorView = nullptr;
    QLabel *m_errorLabel = nullptr;
    QPushButton *m_retry = nullptr;
    QWidget *m_recordView = nullptr; // banner, sections and Audit: rebuilt on each draw
    QVBoxLayout *m_recordLayout = nullptr;
    QWidget *m_extraView = nullptr;
    CustomFieldsDetailCard *m_customFields = nullptr;
};

// A row of tiles laid out by the width it is given: side by side from 600 pixels, stacked below.
class TaxTileRow : public QWidget {
public:
    TaxTileRow(const QList<TaxTile> &tiles, QWidget *parent = nullptr);
    bool isSideBySide() const { return m_sideBySide; }

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void arrange(bool sideBySide);

    QList<QWidget *> m_tiles;
    bool m_sideBySide = false;
    bool m_arranged = false;
};

// A code's label in the active language, by exact key.
using TaxLabelMap = QList<std::pair<QString, Tr3>>;

// The code's label, else the code itself, else "—".
QString _humanType(const Json &value, const TaxLabelMap &labels);
// "code · name", else the name, else the code, else the id, else "—" (each trimmed).
QString _accountLabel(const Json &name, const Json &code, const Json &id);
// A decimal fraction as a percentage: 0.16 "16 %", 0.075 "7.50 %"; unreadable text unchanged.
QString _pct(const Json &value);
// An amount after its currency code, the sign before it: "-UGX 1,500"; unreadable text
// unchanged. No code (none known yet) shows the amount alone.
QString _money(const Json &value, const QString &currency);

// The read-only pages of the tax records and of the cost centre.
struct TaxRateDetailPage {
    static TaxDetailSpec spec();
};
struct TaxAuthorityDetailPage {
    static TaxDetailSpec spec();
};
struct TaxJurisdictionDetailPage {
    static TaxDetailSpec spec();
};
struct TaxCategoryDetailPage {
    static TaxDetailSpec spec();
};
struct TaxRuleDetailPage {
    static TaxDetailSpec spec();
};
struct TaxReturnDetailPage {
    static TaxDetailSpec spec();
};
struct WithholdingCertificateDetailPage {
    static TaxDetailSpec spec();
};

void registerTaxDetailPages(PageRegistry &registry);

} // namespace vando::accounting
