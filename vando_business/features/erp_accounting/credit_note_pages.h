#pragma once

#include "vando_core/src/json/json.h"

#include <QString>
#include <QWidget>
#include <QCoro/QCoroTask>

#include <optional>

class QScrollArea;
class QVBoxLayout;

namespace vando {
struct ErpFormConfig;
struct ErpListConfig;
} // namespace vando

namespace vando::accounting {

class CreditNoteActions;

// A list row that is still a draft (status "draft" in any case, blanks around it allowed).
bool _isDraftCN(const Json &row);

class CreditNotesListPage {
public:
    static ErpListConfig config();
};

class CreditNoteEditPage {
public:
    static ErpFormConfig config(const QString &id);
};

// Issues a credit note: asks for the next number first, then shows the record form with it (and
// the invoice it credits, when opened from one).
class CreditNoteAddPage : public QWidget {
    Q_OBJECT
public:
    explicit CreditNoteAddPage(std::optional<QString> invoiceId, QWidget *parent = nullptr);

    static ErpFormConfig config(const std::optional<QString> &invoiceId, const std::optional<QString> &nextNumber);

    bool isLoading() const { return m_loading; }
    std::optional<QString> nextNumber() const { return m_nextNumber; }

Q_SIGNALS:
    void formShown();

private:
    QCoro::Task<> _prefillNextNumber();

    std::optional<QString> m_invoiceId;
    std::optional<QString> m_nextNumber;
    bool m_loading = true;
    QWidget *m_spinner = nullptr;
};

// One credit note with its details, custom fields and lines, and its void and delete-draft
// actions.
class CreditNoteDetailPage : public QWidget {
    Q_OBJECT
public:
    explicit CreditNoteDetailPage(QString id, QWidget *parent = nullptr);

    bool isLoading() const { return m_loading; }
    bool isBusy() const { return m_busy; }
    std::optional<QString> errorText() const { return m_error; }
    const std::optional<Json> &record() const { return m_record; }

    bool _isDraft() const;
    bool _isVoidable() const;
    bool _isVoided() const;

    QCoro::Task<> _load();
    QCoro::Task<> _confirmVoid();
    QCoro::Task<> _deleteDraft();

    static constexpr const char *kVoidDialog = "creditNoteVoidDialog";
    static constexpr const char *kVoidReason = "creditNoteVoidReason";
    static constexpr const char *kVoidConfirm = "creditNoteVoidConfirm";
    static constexpr const char *kVoidCancel = "creditNoteVoidCancel";

Q_SIGNALS:
    void loadFinished();
    void actionFinished();

protected:
    void changeEvent(QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    QCoro::Task<std::optional<QString>> askVoidReason();
    QString statusText() const;
    void render();
    void setBusy(bool busy);

    QString m_id;
    std::optional<Json> m_record;
    bool m_loading = true;
    bool m_busy = false;
    std::optional<QString> m_error;
    int m_generation = 0;
    QScrollArea *m_scroll = nullptr;
    CreditNoteActions *m_actions = nullptr;
};

} // namespace vando::accounting
