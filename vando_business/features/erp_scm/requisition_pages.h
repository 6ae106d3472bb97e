#pragma once

#include "vando_business/shared/erp/erp_list_page.h"

#include <QPointer>
#include <QWidget>
#include <QCoro/QCoroTask>

#include <optional>

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QVBoxLayout;

class QResizeEvent;

namespace vando {
class CustomFieldsSection;
} // namespace vando

namespace vando::scm {

class RequisitionProductPicker;

struct RequisitionsListPage {
    static ErpListConfig config();
};

// One product row of a requisition. The stored item's id is kept so that a save updates that
// item instead of adding a copy of it.
struct _RequisitionItem {
    std::optional<QString> itemId;
    std::optional<QString> productId;
    double quantity = 1;
    QString remarks;
};

// A status as a coloured dot and label: anything but approved or rejected reads as pending.
class _StatusBadge : public QWidget {
    Q_OBJECT
public:
    explicit _StatusBadge(const QString &status, QWidget *parent = nullptr);
    static QString label(const QString &status);
};

// Creates, edits, approves and rejects one requisition (no id: a new one).
class RequisitionFormPage : public QWidget {
    Q_OBJECT
public:
    explicit RequisitionFormPage(std::optional<QString> recordId, QWidget *parent = nullptr);

    bool _isEdit() const { return m_recordId.has_value() && !m_recordId->isEmpty(); }
    bool isLoading() const { return m_loading; }
    bool isSaving() const { return m_saving; }
    bool isApproving() const { return m_approving; }
    bool isRejecting() const { return m_rejecting; }
    // Whether the stored requisition has been read (always for a new one): only then may it save.
    bool hasLoaded() const { return m_loaded; }
    std::optional<QString> errorText() const { return m_error; }
    QString status() const { return m_status; }
    std::optional<QString> recordId() const { return m_recordId; }
    const QList<_RequisitionItem> &rows() const { return m_rows; }
    QString requisitionNumber() const { return m_number; }
    QString requestedBy() const { return m_requestedBy; }
    std::optional<QString> department() const { return m_department; }
    std::optional<QString> approvedBy() const { return m_approvedBy; }
    std::optional<QString> approvalNotes() const { return m_approvalNotes; }

    void setRequisitionNumber(const QString &text);
    void setRequestedBy(const QString &text);
    void setPurpose(const QString &text);
    void chooseDepartment(const QString &name);
    void setRowProduct(int index, std::optional<QString> productId);
    void setRowQuantityText(int index, const QString &text);
    void setRowRemarks(int index, const QString &text);

    void _addItem();
    void _removeItem(int index);
    QCoro::Task<> _load();
    QCoro::Task<> _save();
    QCoro::Task<> _approve();
    QCoro::Task<> _reject();

    // The notes dialog's object name (tests answer it).
    static constexpr const char *kDecisionDialogName = "requisitionDecisionDialog";

Q_SIGNALS:
    void loadFinished();
    void saveFinished();
    void decisionFinished();

protected:
    void changeEvent(QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    QCoro::Task<> decide(bool approve);
    // Creates, updates and deletes item records until they match the rows; the first failure
    // is answered (none when every item answered 2xx).
    QCoro::Task<std::optional<QString>> syncItems(QString requisitionId);
    // Draws the screen from the state (the text inputs are drawn with what the state holds).
    void render();
    void scheduleRender();
    QWidget *buildDetailsCard(QWidget *parent);
    QWidget *buildItems(QWidget *parent);
    void setError(std::optional<QString> text);
    void refreshActions();
    bool validateInputs();

    std::optional<QString> m_recordId;
    QString m_number;
    QString m_requestedBy;
    QString m_purpose;
    std::optional<QString> m_department;
    QString m_status = QStringLiteral("pending");
    std::optional<QString> m_approvedBy;
    std::optional<QString> m_approvalDate;
    std::optional<QString> m_approvalNotes;
    QList<Json> m_products;
    QList<Json> m_orgUnits;
    QList<_RequisitionItem> m_rows;
    // Ids of the item records the server holds for this requisition, as last known.
    QStringList m_storedItemIds;
    bool m_loading = true;
    bool m_loaded = false;
    // Under 600 wide every input takes the full width and each item row stacks.
    bool m_narrow = false;
    bool m_saving = false;
    bool m_approving = false;
    bool m_rejecting = false;
    bool m_renderQueued = false;
    std::optional<QString> m_error;
    QHash<QString, QString> m_fieldErrors; // "number", "requested_by", "qty.<row>"

    QVBoxLayout *m_outer = nullptr;
    QWidget *m_content = nullptr;
    QPointer<CustomFieldsSection> m_customFields;
    QPushButton *m_saveButton = nullptr;
    QPushButton *m_approveButton = nullptr;
    QPushButton *m_rejectButton = nullptr;
    QList<RequisitionProductPicker *> m_pickers;
};

} // namespace vando::scm
