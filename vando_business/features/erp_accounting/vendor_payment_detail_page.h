#pragma once

#include "vando_core/src/json/json.h"

#include <QString>
#include <QStringList>
#include <QWidget>
#include <QCoro/QCoroTask>

#include <optional>

class QScrollArea;

namespace vando::accounting {

// One payment made to a vendor: its status (posted, voided, or the reversal of another payment),
// its details, and "Void Payment" for a posted one, which asks for a reason first.
class VendorPaymentDetailPage : public QWidget {
    Q_OBJECT
public:
    explicit VendorPaymentDetailPage(QString id, QWidget *parent = nullptr);

    bool isLoading() const { return _loading; }
    bool isBusy() const { return _busy; }
    std::optional<QString> errorText() const { return _error; }
    const std::optional<Json> &record() const { return _data; }
    // The header actions shown now, by object name, in order.
    QStringList actionNames() const;

    QCoro::Task<> _load();
    QCoro::Task<> _confirmAndVoid();

    // The payment method as the detail page names it ("—" for none).
    static QString humanMethod(const Json *value);

    static constexpr const char *kVoidDialog = "vendorPaymentVoidDialog";
    static constexpr const char *kVoidReason = "vendorPaymentVoidReason";
    static constexpr const char *kVoidConfirm = "vendorPaymentVoidConfirm";
    static constexpr const char *kVoidCancel = "vendorPaymentVoidCancel";

Q_SIGNALS:
    void loadFinished();
    void actionFinished();

protected:
    void changeEvent(QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    QCoro::Task<std::optional<QString>> askReason();
    void render();
    void setBusy(bool busy);

    QString m_id;
    std::optional<Json> _data;
    bool _loading = true;
    bool _busy = false;
    std::optional<QString> _error;
    int m_generation = 0;
    // One key per reason given on this page: a void sent again after a lost answer repeats it.
    QString m_voidKey;
    QString m_voidKeyReason;
    QScrollArea *m_scroll = nullptr;
};

} // namespace vando::accounting
