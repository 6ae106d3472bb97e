#pragma once

#include "vando_core/src/json/json.h"
#include "vando_l10n/src/tr3.h"

#include <QDate>
#include <QList>
#include <QPointer>
#include <QWidget>
#include <QCoro/QCoroTask>

#include <functional>
#include <memory>
#include <optional>

class QComboBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTabBar;
class QVBoxLayout;

namespace vando {
class ApiClient;
class CustomFieldListValues;
class CustomFieldsSection;
class TextController;
} // namespace vando

namespace vando::party {

// Lays fields out in equal-width columns that wrap, 12 pixels apart. With maxColumns 3: three
// columns from 600 pixels, two from 400, else one; otherwise two from 440, else one.
class PartyFormFields : public QWidget {
    Q_OBJECT
public:
    PartyFormFields(QList<QWidget *> fields, int maxColumns, QWidget *parent = nullptr);
    static int columnsFor(int width, int maxColumns);
    int columns() const { return m_columns; }

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void arrange(int columns);
    QList<QWidget *> m_fields;
    int m_maxColumns;
    int m_columns = 0;
};

// What a register list shows of one row.
struct PartyTileText {
    QString title;
    QString subtitle;
    QString avatarText; // empty: the avatar shows the icon
};

// One register list (persons, organisations, committees) as data.
struct PartyListConfig {
    QString collection; // "persons", "organizations", "committees"
    QString objectPrefix; // object names of the page's widgets
    Tr3 title;
    Tr3 searchHint;
    Tr3 addLabel;
    Tr3 emptyText;
    Tr3 addFirstText;
    Tr3 failedText;
    QString emptyIcon;
    QString avatarIcon;
    bool fallBackToId = true;   // a row without "party_id" opens by its "id"
    bool opensOnTop = false;    // push the detail page instead of replacing the list
    bool importActions = false; // "Import from Auth"
    std::function<PartyTileText(const Json &row)> tile;
};

PartyListConfig personsListConfig();
PartyListConfig organizationsListConfig();
PartyListConfig committeesListConfig();
// The label of a stored committee type; any other value reads as "Committee".
QString committeeTypeLabel(const QString &type);

// A register list, a page at a time with a free-text search.
class PartyListPage : public QWidget {
    Q_OBJECT
public:
    explicit PartyListPage(PartyListConfig config, QWidget *parent = nullptr);

    const QList<Json> &rows() const { return m_rows; }
    int page() const { return m_page; }
    bool isLoading() const { return m_loading; }
    bool hasMore() const { return m_hasMore; }
    std::optional<QString> errorText() const { return m_error; }
    // The second subtitle line of a row: its list-visible custom values, when loaded.
    std::optional<QString> customSummary(const QString &id) const;

    void nextPage();
    void resetAndReload();
    QCoro::Task<> createRecord();
    QCoro::Task<> importFromAuth();
    QCoro::Task<> openRecord(QString id);

Q_SIGNALS:
    void loadFinished();

protected:
    void changeEvent(QEvent *event) override;

private:
    QCoro::Task<> load(bool append);
    // Shared with the fetch, which may still be running when the page closes.
    QCoro::Task<> loadCustomValues(std::shared_ptr<CustomFieldListValues> values, QStringList ids);
    void onSearch();
    void render();
    QWidget *buildTile(const Json &row, int index, QWidget *parent);

    PartyListConfig m_config;
    ApiClient *m_api;
    QList<Json> m_rows;
    int m_page = 1;
    bool m_loading = true;
    bool m_hasMore = true;
    std::optional<QString> m_error;
    std::optional<QString> m_lastSearch;
    // A reset starts a new epoch; a page answer of an older epoch is not appended to the new list.
    quint64 m_epoch = 0;
    std::shared_ptr<CustomFieldListValues> m_customValues;
    QLineEdit *m_search = nullptr;
    QVBoxLayout *m_layout = nullptr;
    QWidget *m_header = nullptr;
    QWidget *m_body = nullptr;
};

// The create and edit forms of a person.
class PersonFormPage : public QWidget {
    Q_OBJECT
public:
    // Without an id the page creates a person; with one it edits that person.
    explicit PersonFormPage(std::optional<QString> personId, QWidget *parent = nullptr);

    bool isEditing() const { return m_id.has_value(); }
    bool isLoading() const { return m_loading; }
    bool isSaving() const { return m_saving; }
    std::optional<QString> loadError() const { return m_loadError; }
    void setDateOfBirth(const QDate &date);
    std::optional<QDate> dateOfBirth() const { return m_dob; }
    void setNationality(const std::optional<QString> &name);
    QCoro::Task<> submit();
    QCoro::Task<> pickDob();
    // The body the form would send now.
    Json buildBody() const;

Q_SIGNALS:
    void loadFinished();
    void saveFinished();

private:
    QCoro::Task<> load();
    void render();
    QWidget *buildForm(QWidget *parent);
    void close(bool saved);

    ApiClient *m_api;
    std::optional<QString> m_id;
    bool m_loading = false;
    bool m_saving = false;
    std::optional<QString> m_loadError;
    Json m_person = Json::object();
    std::optional<QDate> m_dob;
    std::optional<QString> m_nationality;
    QString m_gender = QStringLiteral("unspecified");
    QString m_marital = QStringLiteral("unspecified");
    QVBoxLayout *m_layout = nullptr;
    QWidget *m_body = nullptr;
    QMap<QString, QLineEdit *> m_edits;
    QPlainTextEdit *m_notes = nullptr;
    QLineEdit *m_email = nullptr;
    TextController *m_phone = nullptr;
    QPushButton *m_dobButton = nullptr;
    QPushButton *m_submit = nullptr;
    QPushButton *m_cancel = nullptr;
    QPointer<CustomFieldsSection> m_custom;
};

// One person or organisation with its sub-records in eight tabs.
class PartyDetailPage : public QWidget {
    Q_OBJECT
public:
    enum class Kind { Person, Organization };
    explicit PartyDetailPage(QString id, Kind kind = Kind::Person, QWidget *parent = nullptr);

    bool isLoading() const { return m_loading; }
    std::optional<QString> errorText() const { return m_error; }
    const std::optional<Json> &data() const { return m_data; }
    int backfillRuns() const { return m_backfillRuns; }
    QString displayName() const;
    QCoro::Task<> reload() { return load(); }
    QCoro::Task<> edit();
    QCoro::Task<> deleteSubRecord(QString collection, QString recordId);
    // The pinned tab strip and the view of the tab chosen; absent while loading or after a failure.
    QTabBar *tabStrip() const { return m_tabs; }
    int currentTab() const { return m_tabIndex; }
    void setCurrentTab(int index);
    QWidget *currentView() const { return m_views.value(m_tabIndex); }

Q_SIGNALS:
    void loadFinished();
    void backfillFinished();

private:
    QCoro::Task<> load();
    QCoro::Task<> runBackfill(Json data);
    QCoro::Task<> tryBackfillAuthRole(Json data);
    void render();
    QList<Json> listOf(const char *key) const;
    void reloadLater();

    bool isOrg() const { return m_kind == Kind::Organization; }
    QString collection() const { return isOrg() ? QStringLiteral("organizations") : QStringLiteral("persons"); }
    Json record() const;

    ApiClient *m_api;
    QString m_id;
    Kind m_kind;
    bool m_loading = true;
    std::optional<QString> m_error;
    std::optional<Json> m_data;
    // The account link is repaired after every load that finds no role, never by two runs side
    // by side (two would post the same role twice).
    bool m_backfillRunning = false;
    int m_backfillRuns = 0;
    int m_tabIndex = 0;
    QVBoxLayout *m_layout = nullptr;
    QWidget *m_body = nullptr;
    QTabBar *m_tabs = nullptr;
    QList<QWidget *> m_views;
};

} // namespace vando::party
