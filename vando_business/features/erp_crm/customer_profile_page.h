#pragma once

#include "vando_core/src/json/json.h"

#include <QColor>
#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <optional>

#include <QCoro/QCoroTask>

class QScrollArea;
class QTabWidget;
class QVBoxLayout;

namespace vando::crm {

// The rules the customer profile shows its record by.
QString customerProfileName(const Json &customer);
QString customerProfileEmail(const Json &customer);
QString customerProfilePhone(const Json &customer);
int customerMetricColumns(int availableWidth);
QColor customerCaseStatusTone(const QString &status);
QColor customerCasePriorityTone(const QString &priority);

// One CRM customer at a glance: identity, AI actions, pipeline figures, custom fields and the
// tabs of its opportunities, activities, contacts and service-desk cases. It reads the one
// aggregated profile when it opens and the cases only when their tab is first chosen; it changes
// nothing on the server.
class CustomerProfilePage : public QWidget {
    Q_OBJECT
public:
    explicit CustomerProfilePage(QString customerId, QWidget *parent = nullptr);

    bool isLoading() const { return m_loading; }
    const std::optional<QString> &errorText() const { return m_error; }
    const std::optional<Json> &profile() const { return m_profile; }
    const std::optional<QList<Json>> &cases() const { return m_cases; }
    bool casesLoading() const { return m_casesLoading; }
    const std::optional<QString> &casesError() const { return m_casesError; }
    int currentTab() const { return m_tab; }
    QTabWidget *tabs() const { return m_tabs; }

    void _load();
    void _loadCases();
    void selectTab(int index);

Q_SIGNALS:
    void loadFinished();
    void casesFinished();

protected:
    void changeEvent(QEvent *event) override;

private:
    static QCoro::Task<> fetchProfile(QPointer<CustomerProfilePage> self, QString path, quint64 generation);
    static QCoro::Task<> fetchCases(QPointer<CustomerProfilePage> self, QString customerId);
    void profileArrived(std::optional<Json> payload, std::optional<QString> failure);
    void casesArrived(std::optional<Json> payload, std::optional<QString> failure);
    void render();
    void renderTabLabels();
    void renderCases();
    QWidget *buildHeaderCard(QWidget *parent);
    QWidget *buildTabCard(QWidget *parent);
    QWidget *buildOpportunities(QWidget *parent);
    QWidget *buildActivities(QWidget *parent);
    QWidget *buildContacts(QWidget *parent);
    QString openCaseRoute() const;

    QString m_id;
    std::optional<Json> m_profile;
    bool m_loading = true;
    std::optional<QString> m_error;
    int m_tab = 0;
    std::optional<QList<Json>> m_cases;
    bool m_casesLoading = false;
    std::optional<QString> m_casesError;
    quint64 m_generation = 0;

    QVBoxLayout *m_root = nullptr;
    QWidget *m_body = nullptr;
    QTabWidget *m_tabs = nullptr;
    QWidget *m_casesPage = nullptr;
};

} // namespace vando::crm
