#pragma once

namespace vando {
class PageRegistry;
}

namespace vando::crm {

// The customer, lead, contact and opportunity profiles under their route keys.
void registerCrmProfilePages(PageRegistry &registry);

} // namespace vando::crm

#include "vando_business/features/erp_crm/crm_profile_parts.h"
#include "vando_core/src/json/json.h"
#include "vando_l10n/src/tr3.h"

#include <QColor>
#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>
#include <optional>

#include <QCoro/QCoroTask>

class QBoxLayout;
class QVBoxLayout;

namespace vando::crm {

// How a lead or contact becomes the next kind of record, through the shared confirmation.
struct CrmConvertRequest {
    QString path;
    QString actionTitle;
    QString successMessage;
    QString targetListRoute;
    QString targetNoun;
    QString idKey;
    QString sourceResource;
};

struct CrmProfileChip {
    QString icon;
    QString label;
    std::optional<QColor> tone;
};

struct CrmDetailRow {
    QString label;
    QString value;
    std::optional<QString> location; // a link row goes there
    std::optional<QString> linkLabel;
};

// What a profile shows of its record, made afresh from the record on every render.
struct CrmProfileView {
    QString title;
    QString initial;
    QList<CrmProfileChip> chips;
    QList<CrmMetric> metrics;
    QList<CrmDetailRow> details;
    std::optional<CrmConvertRequest> convert; // the "Convert" action, when the record can still convert
    QString convertIcon;
};

CrmProfileView leadProfileView(const Json &record, const QString &id);
CrmProfileView contactProfileView(const Json &record, const QString &id);
CrmProfileView opportunityProfileView(const Json &record, const QString &id);

QColor crmLeadStatusTone(const QString &status);
QColor crmStageTone(const QString &stage);
// "—" for an absent or empty value, the tenant's format for a readable ISO text, else the text
// as it came.
QString crmProfileDateTime(const Json &record, std::string_view key);
QString crmProfileDate(const Json &record, std::string_view key);
QString crmActivityLabel(const QString &kind);
QString crmActivityIcon(const QString &kind);
int crmProfileMetricColumns(int availableWidth);

// The three kinds' settings: entity type, resource, middle breadcrumb and view builder.
struct CrmProfileKind {
    QString entityType;
    QString resource;
    Tr3 section;
    std::function<CrmProfileView(const Json &, const QString &)> build;
};
CrmProfileKind crmLeadProfileKind();
CrmProfileKind crmContactProfileKind();
CrmProfileKind crmOpportunityProfileKind();

// A lead's, contact's or opportunity's read-only profile with its logged activities.
class CrmEntityProfilePage : public QWidget {
    Q_OBJECT
public:
    CrmEntityProfilePage(CrmProfileKind kind, QString id, QWidget *parent = nullptr);

    bool isLoading() const { return m_loading; }
    const std::optional<QString> &errorText() const { return m_error; }
    const std::optional<Json> &record() const { return m_record; }
    bool activitiesLoading() const { return m_activitiesLoading; }
    const std::optional<QString> &activitiesError() const { return m_activitiesError; }
    const std::optional<QList<Json>> &activities() const { return m_activities; }

    void _load();
    void _loadActivities();

Q_SIGNALS:
    void loadFinished();
    void activitiesFinished();

protected:
    void changeEvent(QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    static QCoro::Task<> fetchRecord(QPointer<CrmEntityProfilePage> self, QString path);
    static QCoro::Task<> fetchActivities(QPointer<CrmEntityProfilePage> self, QString path);
    void recordArrived(std::optional<Json> payload, std::optional<QString> failure);
    void activitiesArrived(std::optional<Json> payload, std::optional<QString> failure);
    void render();
    void renderActivities();
    void arrange();
    QWidget *buildDetails(const CrmProfileView &view, QWidget *parent);
    QWidget *buildActivitiesCard(QWidget *parent);
    void convert(const CrmConvertRequest &request);

    CrmProfileKind m_kind;
    QString m_id;
    std::optional<Json> m_record;
    std::optional<QList<Json>> m_activities;
    std::optional<QString> m_error;
    std::optional<QString> m_activitiesError;
    bool m_loading = true;
    bool m_activitiesLoading = false;

    QVBoxLayout *m_root = nullptr;
    QWidget *m_body = nullptr;
    QWidget *m_activitiesBody = nullptr;
    QList<QBoxLayout *> m_detailRows;
    QBoxLayout *m_activityHead = nullptr;
    QList<QWidget *> m_detailLabels;
};

} // namespace vando::crm
