#pragma once

#include "vando_core/src/json/json.h"
#include "vando_l10n/src/tr3.h"

#include <QList>
#include <QPointer>
#include <QSize>
#include <QWidget>

#include <functional>
#include <optional>

class QLabel;
class QLineEdit;
class QListWidget;
class QToolButton;

namespace vando {
class FloatingList;
}

namespace vando::scm {

// Told the chosen record's id in text form, or nothing when the choice is cleared.
using PickerChanged = std::function<void(std::optional<QString>)>;

// A type-ahead field that picks one record out of a list its owner has already loaded: the user
// types, the matching records float under the field, and choosing one reports its id. It never
// calls the server; the owner keeps the records and the real selection.
class ScmRecordPicker : public QWidget {
    Q_OBJECT
public:
    ~ScmRecordPicker() override;

    // The owner's rebuild hands the records again (its own order is kept).
    void setRecords(QList<Json> records);
    const QList<Json> &records() const { return m_records; }
    // The owner's selection after a rebuild. Only the purchase-order line picker follows it
    // (its text shows the owner's choice); the others keep what the user did in them.
    void setSelectedId(std::optional<QString> id);

    QLineEdit *lineEdit() const { return m_edit; }
    QString text() const;
    // The records offered for the current text, in the records' order, capped where the kind caps.
    QList<Json> options() const;
    bool isListOpen() const;
    QListWidget *optionList() const;
    // The selection the field itself holds (none for the purchase-order line picker).
    std::optional<QString> rememberedId() const { return m_remembered; }
    bool showsClearButton() const;

    // Chooses the option at `row` of options(), as a tap on its row does.
    void chooseOption(int row);
    // The clear button.
    void clearChoice();

    // The form's check: "Required" in the active language while a line picker has no choice.
    std::optional<QString> validationError() const;
    // Runs the check and shows its message under the field.
    std::optional<QString> validate();

    // The record's display text in the field.
    virtual QString label(const Json &record) const = 0;

Q_SIGNALS:
    void choiceChanged(const std::optional<QString> &id);

protected:
    enum class Memory {
        FromOwner,        // starts from the owner's selection, set by choices and the clear button
        FromChoiceOnly,   // starts empty: only a choice made here counts
        OwnerOnly,        // holds nothing; the owner's selection is the truth
        FromOwnerStrict,  // as FromOwner, and editing the text away from the label drops it
    };
    struct Kind {
        Tr3 caption;               // empty: no label
        Tr3 hint;
        int limit = 0;             // 0: every match
        QSize popupCap;
        bool clearTooltip = true;
        bool required = false;
        bool picksScannedCodes = false; // Enter on an exact barcode or sku picks that product
        Memory memory = Memory::FromOwner;
    };

    ScmRecordPicker(QList<Json> records, std::optional<QString> selectedId, PickerChanged onChanged,
                    QWidget *parent);
    // Subclasses call it once their kind is known.
    void start();

    virtual Kind kind() const = 0;
    virtual bool matches(const Json &record, const QString &query) const = 0;
    virtual QString rowTitle(const Json &record) const { return label(record); }
    virtual QString rowSubtitle(const Json &) const { return {}; }
    virtual QString rowTrailing(const Json &) const { return {}; }

    void changeEvent(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildUi();
    void render();
    void onTextEdited(const QString &text);
    void openList();
    void fillList();
    void choose(const Json &record);
    const Json *recordWithId(const std::optional<QString> &id) const;
    std::optional<QString> scannedMatch() const;

    Kind m_kind;
    QList<Json> m_records;
    std::optional<QString> m_ownerId;
    std::optional<QString> m_remembered;
    PickerChanged m_onChanged;
    bool m_showsError = false;
    QList<Json> m_options;

    QLabel *m_caption = nullptr;
    QLineEdit *m_edit = nullptr;
    QLabel *m_searchIcon = nullptr;
    QToolButton *m_clearButton = nullptr;
    QLabel *m_error = nullptr;
    QPointer<FloatingList> m_list;
};

// A product category on the product form.
class CategorySearchField : public ScmRecordPicker {
    Q_OBJECT
public:
    CategorySearchField(QList<Json> records, std::optional<QString> selectedId, PickerChanged onChanged,
                        QWidget *parent = nullptr);
    QString label(const Json &record) const override;

protected:
    Kind kind() const override;
    bool matches(const Json &record, const QString &query) const override;
};

// A unit of measure on the product form.
class UomSearchField : public ScmRecordPicker {
    Q_OBJECT
public:
    UomSearchField(QList<Json> records, std::optional<QString> selectedId, PickerChanged onChanged,
                   QWidget *parent = nullptr);
    QString label(const Json &record) const override;

protected:
    Kind kind() const override;
    bool matches(const Json &record, const QString &query) const override;
    QString rowSubtitle(const Json &record) const override;
};

// A product on the stock adjustment page.
class StockProductSearch : public ScmRecordPicker {
    Q_OBJECT
public:
    StockProductSearch(QList<Json> records, std::optional<QString> selectedId, PickerChanged onChanged,
                       QWidget *parent = nullptr);
    QString label(const Json &record) const override;

protected:
    Kind kind() const override;
    bool matches(const Json &record, const QString &query) const override;
};

// The product of a purchase-order line. Its text always shows the owner's selection; a scanner
// typing a barcode or sku and Enter picks that product.
class ProductPickerField : public ScmRecordPicker {
    Q_OBJECT
public:
    ProductPickerField(QList<Json> records, std::optional<QString> selectedId, PickerChanged onChanged,
                       QWidget *parent = nullptr);
    QString label(const Json &record) const override;

protected:
    Kind kind() const override;
    bool matches(const Json &record, const QString &query) const override;
    QString rowTitle(const Json &record) const override;
    QString rowSubtitle(const Json &record) const override;
    QString rowTrailing(const Json &record) const override;
};

// The product of a requisition line; editing the text away from the chosen product drops it.
class RequisitionProductPicker : public ScmRecordPicker {
    Q_OBJECT
public:
    RequisitionProductPicker(QList<Json> records, std::optional<QString> selectedId,
                             PickerChanged onChanged, QWidget *parent = nullptr);
    QString label(const Json &record) const override;

protected:
    Kind kind() const override;
    bool matches(const Json &record, const QString &query) const override;
    QString rowTitle(const Json &record) const override;
    QString rowSubtitle(const Json &record) const override;
};

} // namespace vando::scm
