#pragma once

#include "vando_core/src/json/json.h"

#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <functional>
#include <optional>

class QFrame;
class QLabel;
class QLineEdit;
class QListWidget;
class QStackedWidget;
class QToolButton;
class QPushButton;

namespace vando {

class VandoSpinner;

// What the owner of a party picker gives it. Re-created by the owner to change the linked party;
// only a new initialPartyId replaces the current selection.
struct PartyPickerConfig {
    QString label;
    bool required = false;
    std::optional<QString> initialPartyId;
    std::optional<QString> initialDisplayName;
    bool readOnly = false;
    // Told of every selection (party id or absent, display name or absent) and every clearing.
    std::function<void(std::optional<QString>, std::optional<QString>)> onChanged;
    // Organisations only: the chosen record completed with "email_primary".
    std::function<void(Json)> onPicked;
};

// The search-pick-or-create field over the party register that the person and organisation
// pickers share: debounced search, the floating list and its placement, selection, clearing,
// name resolution of an initial id and the form's required check. A kind supplies its paths,
// record readers, texts, row look and quick-create sheet.
class PartyPickerFieldBase : public QWidget {
    Q_OBJECT
public:
    ~PartyPickerFieldBase() override;

    // The owner re-creates the field: a new initialPartyId replaces the selection.
    void setConfig(PartyPickerConfig config);
    const PartyPickerConfig &config() const { return m_config; }

    std::optional<QString> selectedPartyId() const { return m_partyId; }
    std::optional<QString> displayName() const { return m_displayName; }
    bool isResolving() const { return m_resolving; }
    bool isSearching() const { return m_searching; }
    const QList<Json> &results() const { return m_results; }

    // The form's check: the label and the required suffix when required and nothing is chosen.
    std::optional<QString> validationError() const;
    // Runs the check and shows its message under the box (as the form does on submit).
    std::optional<QString> validate();
    // The message the form shows under the box; absent clears it.
    void setErrorText(const std::optional<QString> &text);

    // Picks a record as a row tap or the quick-create sheet does.
    void selectRecord(const Json &record);
    void clearSelection();

    // The floating list's placement for a box at boxTop..boxTop+boxHeight in a window of the
    // given height (insets included in the free space the caller measures).
    struct ListPlacement {
        bool upwards = false;
        int maxHeight = 0; // 0: the list stays closed
    };
    static ListPlacement placeList(int boxTop, int boxHeight, int windowHeight, int topInset = 0,
                                   int bottomInset = 0);

    // Tests shorten the search debounce.
    void setDebounceMsForTests(int ms) { m_debounce.setInterval(ms); }
    QWidget *floatingList() const;

Q_SIGNALS:
    // The enclosing form's value for this field changed (selection or clearing).
    void valueChanged(const std::optional<QString> &partyId);

protected:
    struct Kind {
        QString searchPath;   // "/party/persons"
        QString searchHint;   // already in the active language
        QString newTooltip;
        QString noMatches;
        QString avatarIcon;   // empty: the first letter of the name
        int newButtonWideFrom = 420; // width of the box from which "New" stands beside the input
        bool newButtonBelowWhenNarrow = true; // persons: below; organisations: an icon alone
    };

    PartyPickerFieldBase(PartyPickerConfig config, QWidget *parent);
    // Subclasses finish construction by calling start() once their kind is set.
    void start();

    virtual Kind kind() const = 0;
    virtual QString nameOf(const Json &record) const = 0;
    // The record inside a GET-by-id answer body; absent when the answer holds no record.
    virtual std::optional<Json> recordFromDetail(const Json &body) const = 0;
    virtual QString rowSubtitle(const Json &record) const = 0;
    virtual QString rowTitle(const Json &record) const;
    // Opens the quick-create sheet; its record (or nothing) arrives through onSheetResult.
    virtual void openQuickCreate() = 0;
    virtual void afterSelection(const Json &record, const QString &partyId) {}
    void onSheetResult(const std::optional<Json> &record);

    void changeEvent(QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildUi();
    void render();
    void onTextEdited(const QString &text);
    void runSearch(QString text);
    void resolveName(QString partyId);
    void openList();
    void closeList();
    void fillList();
    void layoutNewButton();

    PartyPickerConfig m_config;
    std::optional<QString> m_partyId;
    std::optional<QString> m_displayName;
    std::optional<QString> m_errorText;
    QList<Json> m_results;
    bool m_searching = false;
    bool m_resolving = false;
    quint64 m_searchGeneration = 0;
    quint64 m_resolveGeneration = 0;
    QTimer m_debounce;
    QString m_pendingText;

    QLabel *m_caption = nullptr;
    QFrame *m_box = nullptr;
    QStackedWidget *m_pages = nullptr;
    QLineEdit *m_search = nullptr;
    QLabel *m_searchIcon = nullptr;
    VandoSpinner *m_searchSpinner = nullptr;
    QFrame *m_rule = nullptr;
    QPushButton *m_newButton = nullptr;
    QLabel *m_avatar = nullptr;
    VandoSpinner *m_avatarSpinner = nullptr;
    QLabel *m_selectedName = nullptr;
    QToolButton *m_clearButton = nullptr;
    QLabel *m_error = nullptr;
    QPointer<QFrame> m_list;
};

// Links a record to a person of the party register ("/party/persons").
class PartyPersonPickerField : public PartyPickerFieldBase {
    Q_OBJECT
public:
    explicit PartyPersonPickerField(PartyPickerConfig config, QWidget *parent = nullptr);

    // "full_name" when it holds a value, else first and last name joined and trimmed.
    static QString personDisplayName(const Json &record);

protected:
    Kind kind() const override;
    QString nameOf(const Json &record) const override { return personDisplayName(record); }
    std::optional<Json> recordFromDetail(const Json &body) const override;
    QString rowSubtitle(const Json &record) const override;
    void openQuickCreate() override;
};

// Links a record to an organisation of the party register ("/party/organizations").
class PartyOrgPickerField : public PartyPickerFieldBase {
    Q_OBJECT
public:
    explicit PartyOrgPickerField(PartyPickerConfig config, QWidget *parent = nullptr);

    // "trading_name", else "legal_name", else "display_name"; empty when none is there.
    static QString orgDisplayName(const Json &record);
    // "email_primary" or "email", else the primary (or first) contact point of kind "email".
    static QString primaryEmailOf(const Json &record);

protected:
    Kind kind() const override;
    QString nameOf(const Json &record) const override { return orgDisplayName(record); }
    std::optional<Json> recordFromDetail(const Json &body) const override;
    QString rowTitle(const Json &record) const override;
    QString rowSubtitle(const Json &record) const override;
    void openQuickCreate() override;
    void afterSelection(const Json &record, const QString &partyId) override;
};

} // namespace vando
