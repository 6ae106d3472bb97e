#pragma once

#include "vando_core/src/money/money.h"

#include "vando_core/src/json/json.h"

#include <QDateTime>
#include <QString>
#include <QWidget>

#include <functional>
#include <optional>

class QLabel;
class QPushButton;
class QVBoxLayout;

namespace vando {
class PageAction;
}

namespace vando::accounting {

// What has been booked against one cost centre in a window of time: revenue, cost and net, the
// breakdown by kind of document and the recent transactions, each opening its source document.
// Embedded in the cost centre's detail page; loads when first shown.
class CostCenterActivityPanel : public QWidget {
public:
    explicit CostCenterActivityPanel(QString costCenterId, QWidget *parent = nullptr);
    ~CostCenterActivityPanel() override;

    // The window keys, in the order of their chips; also their English labels.
    static const QStringList &windowKeys();

    const QString &costCenterId() const { return m_id; }
    bool isLoading() const { return m_loading; }
    std::optional<QString> errorText() const { return m_error; }
    const std::optional<Json> &activity() const { return m_activity; }
    const QString &windowKey() const { return m_window; }
    std::optional<QDateTime> periodStart() const { return m_from; }
    std::optional<QDateTime> periodEnd() const { return m_to; }

    void _load();
    void _setWindow(const QString &key);

    static QString _fmt(const QDate &date);
    static QString _money(const QString &currency, double value);
    static QString _money(const QString &currency, const Money &value);
    static QString _humanType(const QString &type);
    // The page of a recent item's source document; empty when it opens nothing.
    static QString sourceRoute(const QString &type, const QString &parentId);
    static QString _windowText(const QString &key);

    // The clock the windows are computed from (tests set a fixed moment).
    static void setClock(std::function<QDateTime()> clock);

protected:
    void showEvent(QShowEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void build();
    void render();
    void renderChips();
    QWidget *_body(QWidget *parent);
    QWidget *_recentTable(const Json &recent, QWidget *parent);

    QString m_id;
    bool m_loading = true;
    bool m_started = false;
    std::optional<QString> m_error;
    std::optional<Json> m_activity;
    QString m_window = QStringLiteral("YTD");
    std::optional<QDateTime> m_from;
    std::optional<QDateTime> m_to;
    QString m_tenantCurrency;

    PageAction *m_load = nullptr;
    QLabel *m_heading = nullptr;
    QList<QPushButton *> m_chips;
    QVBoxLayout *m_content = nullptr;
};

} // namespace vando::accounting
