#pragma once

#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>

namespace vando {
struct ErpDetailConfig;
struct ErpField;
struct ErpFormConfig;
struct ErpListConfig;
class ErpDetailPage;
class PageAction;
} // namespace vando

namespace vando::gateway {

// The seven fields of a payout, as the form asks for them and the detail page shows them.
QList<ErpField> _payoutFields();

class PayoutsListPage {
public:
    static ErpListConfig config();
};

// One payout per visit: the reference is made when the page is built and kept on every resend
// of the form, so the server recognises a payout sent twice.
class PayoutAddPage {
public:
    static ErpFormConfig config(const QString &reference);
};

// One payout, with "Check Status": the server processes (or re-queries) it and the record is
// read again when the check succeeded.
class PayoutDetailPage : public QWidget {
public:
    explicit PayoutDetailPage(QString id, QWidget *parent = nullptr);
    ~PayoutDetailPage() override;

    static ErpDetailConfig config(const QString &id, int reloadCounter = 0);

    bool isChecking() const { return m_checking; }
    int reloadCounter() const { return m_reloads; }
    ErpDetailPage *detail() const { return m_detail; }

    void _checkStatus();

private:
    ErpDetailConfig withActions(ErpDetailConfig config);
    void render();

    QString m_id;
    bool m_checking = false;
    int m_reloads = 0;
    PageAction *m_check = nullptr;
    ErpDetailPage *m_detail = nullptr;
    QPointer<QWidget> m_action; // the header's stack of button and spinner, rebuilt with the header
};

} // namespace vando::gateway
