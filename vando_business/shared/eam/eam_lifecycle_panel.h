#pragma once

#include "vando_core/src/json/json.h"

#include <QFrame>
#include <QCoro/QCoroTask>

#include <optional>

class QVBoxLayout;

namespace vando {

// The compact card of the asset-management asset linked to a record: status, criticality and the
// counts of its active work orders, maintenance schedules and downtime events, with "Open".
class EamLifecyclePanel : public QFrame {
    Q_OBJECT
public:
    explicit EamLifecyclePanel(QString assetId, QWidget *parent = nullptr);

    bool isLoading() const { return m_loading; }
    const std::optional<Json> &asset() const { return m_asset; }
    int activeWorkOrders() const { return m_activeWorkOrders; }
    int pmSchedules() const { return m_pmSchedules; }
    int downtimeEvents() const { return m_downtimeEvents; }
    // "in_service" gives "In Service".
    static QString label(const QString &value);

Q_SIGNALS:
    void loadFinished();

protected:
    void changeEvent(QEvent *event) override;

private:
    QCoro::Task<> load();
    void render();

    QString m_assetId;
    std::optional<Json> m_asset;
    int m_activeWorkOrders = 0;
    int m_pmSchedules = 0;
    int m_downtimeEvents = 0;
    bool m_loading = true;
    QVBoxLayout *m_layout = nullptr;
    QWidget *m_content = nullptr;
};

} // namespace vando
