#pragma once

#include "vando_business/shared/erp/erp_panel.h"
#include "vando_core/src/json/json.h"

#include <QColor>
#include <QFrame>
#include <QList>
#include <QPointer>
#include <QString>

#include <optional>

#include <QCoro/QCoroTask>

class QLabel;
class QToolButton;
class QVBoxLayout;

namespace vando::crm {

// "Upcoming", or how late a follow-up is, in whole days from a day on and in hours before.
QString crmFormatDue(qint64 overdueHours);
QColor crmDueTone(qint64 overdueHours);
// The profile a due follow-up opens; the dashboard for a kind it does not know.
QString crmTaskRoute(const QString &entityType, const QString &entityId);
QString crmTaskTypeLabel(const QString &entityType);
// The rows of a panel's answer: a list, or the "data" list of an object (none there: no rows);
// absent when the answer holds no list.
std::optional<QList<Json>> crmPanelRows(const Json &payload);

// A self-loading dashboard card: header with icon, title and refresh, then the spinner, the
// failure, the empty sentence or the rows.
class CrmFollowUpPanel : public QFrame {
    Q_OBJECT
public:
    bool isLoading() const { return m_loading; }
    const std::optional<QString> &errorText() const { return m_error; }
    const QList<Json> &rows() const { return m_rows; }
    QToolButton *refreshButton() const { return m_refresh; }

    void _load();

Q_SIGNALS:
    void loadFinished();

protected:
    CrmFollowUpPanel(QString objectName, QString icon, QColor tone, QString path, QList<std::pair<QString, QString>> query, QWidget *parent);
    void changeEvent(QEvent *event) override;
    virtual QString title() const = 0;
    virtual QString emptyText() const = 0;
    virtual QWidget *buildRow(const Json &row, QWidget *parent) const = 0;
    void start();

private:
    static QCoro::Task<> fetch(QPointer<CrmFollowUpPanel> self, QString path, QList<std::pair<QString, QString>> query);
    void arrived(std::optional<Json> payload, std::optional<QString> failure);
    void render();

    QString m_icon;
    QColor m_tone;
    QString m_path;
    QList<std::pair<QString, QString>> m_query;
    QList<Json> m_rows;
    bool m_loading = true;
    bool m_inFlight = false;
    std::optional<QString> m_error;
    QLabel *m_iconLabel = nullptr;
    QLabel *m_title = nullptr;
    QToolButton *m_refresh = nullptr;
    QVBoxLayout *m_body = nullptr;
};

// The follow-ups due within the window ("24h") on leads, contacts and deals.
class MyTasksWidget : public CrmFollowUpPanel {
    Q_OBJECT
public:
    explicit MyTasksWidget(QString window = QStringLiteral("24h"), int limit = 8, QWidget *parent = nullptr);

protected:
    QString title() const override;
    QString emptyText() const override;
    QWidget *buildRow(const Json &row, QWidget *parent) const override;
};

// The leads without activity for the given number of days.
class StaleLeadsWidget : public CrmFollowUpPanel {
    Q_OBJECT
public:
    explicit StaleLeadsWidget(int days = 14, int limit = 6, QWidget *parent = nullptr);

protected:
    QString title() const override;
    QString emptyText() const override;
    QWidget *buildRow(const Json &row, QWidget *parent) const override;

private:
    int m_days;
};

// The CRM dashboard's panels: due follow-ups ("24h", 8) and stale leads (14 days, 6).
QList<ErpPanelFactory> crmDashboardPanels();

} // namespace vando::crm
