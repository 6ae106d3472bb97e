#pragma once

#include <QPointer>
#include <QString>
#include <QWidget>

#include <optional>

class QLabel;
class QFrame;

namespace vando {
struct ErpListConfig;
struct ErpDetailConfig;
class ErpDetailPage;
class PageAction;
} // namespace vando

namespace vando::gateway {

// The payment intents as payment requests, filtered by status with a row of chips; a change of
// filter starts the list afresh with the new query.
class PaymentTransactionsPage {
public:
    static ErpListConfig config(std::optional<QString> status = std::nullopt);
};

// One payment request, with "Check Status": the server asks the provider and the answer shows
// in a banner above the page. The check never reloads the record; the page's own refresh does.
class PaymentIntentDetailPage : public QWidget {
public:
    explicit PaymentIntentDetailPage(QString id, QWidget *parent = nullptr);
    ~PaymentIntentDetailPage() override;

    static ErpDetailConfig config(const QString &id);

    bool isChecking() const { return m_checking; }
    std::optional<QString> bannerMessage() const { return m_banner; }
    bool isCompleted() const { return m_completed; }
    ErpDetailPage *detail() const { return m_detail; }

    void _checkStatus();

private:
    void render();

    QString m_id;
    bool m_checking = false;
    std::optional<QString> m_banner;
    bool m_completed = false;
    PageAction *m_check = nullptr;
    QFrame *m_bannerBox = nullptr;
    QLabel *m_bannerIcon = nullptr;
    QLabel *m_bannerText = nullptr;
    ErpDetailPage *m_detail = nullptr;
    QPointer<QWidget> m_action; // the header's stack of button and spinner, rebuilt with the header
};

} // namespace vando::gateway
