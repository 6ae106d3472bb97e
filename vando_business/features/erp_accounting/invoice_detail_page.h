#pragma once

#include "vando_core/src/json/json.h"

#include <QList>
#include <QString>
#include <QWidget>
#include <QCoro/QCoroTask>

#include <optional>

class QScrollArea;
class QVBoxLayout;

namespace vando::accounting {

// One customer invoice with its status, amounts, custom fields, lines, documents and credit
// notes, and the actions that move it through its life (edit, send, record a payment, issue a
// credit note, void, delete while a draft). One server action runs at a time.
class AccountingInvoiceDetailPage : public QWidget {
    Q_OBJECT
public:
    explicit AccountingInvoiceDetailPage(QString id, QWidget *parent = nullptr);

    bool isLoading() const { return m_loading; }
    bool isBusy() const { return m_busy; }
    std::optional<QString> errorText() const { return m_error; }
    const std::optional<Json> &invoice() const { return m_invoice; }
    std::optional<QString> customerName() const { return m_customerName; }
    const QList<Json> &creditNotes() const { return m_creditNotes; }

    // The status as shown: "Pending" when missing, trimmed.
    QString _status() const;
    bool _isDraft() const;
    bool _isVoid() const;
    bool _isPaid() const;

    QCoro::Task<> _load();
    QCoro::Task<> _send();
    QCoro::Task<> _void();
    QCoro::Task<> _deleteDraft();

    // Names of the dialogs and of their controls (tests answer them).
    static constexpr const char *kVoidDialog = "invoiceVoidDialog";
    static constexpr const char *kVoidReason = "invoiceVoidReason";
    static constexpr const char *kVoidConfirm = "invoiceVoidConfirm";
    static constexpr const char *kVoidCancel = "invoiceVoidCancel";

Q_SIGNALS:
    void loadFinished();
    void actionFinished();

protected:
    void changeEvent(QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    QCoro::Task<std::optional<QString>> _loadCustomerName(Json customerId);
    QCoro::Task<std::optional<QString>> askVoidReason();
    void render();
    void reload();
    void setBusy(bool busy);
    void go(const QString &location);

    QString m_id;
    std::optional<Json> m_invoice;
    std::optional<QString> m_customerName;
    QList<Json> m_creditNotes;
    bool m_loading = true;
    bool m_busy = false;
    std::optional<QString> m_error;
    int m_generation = 0;

    QVBoxLayout *m_column = nullptr;
    QScrollArea *m_scroll = nullptr;
    QWidget *m_body = nullptr;
};

} // namespace vando::accounting
