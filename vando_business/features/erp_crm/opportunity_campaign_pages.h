#pragma once

#include "vando_core/src/json/json.h"

#include <QList>
#include <QString>

namespace vando {
struct ErpCell;
struct ErpDetailConfig;
struct ErpField;
struct ErpFormConfig;
struct ErpListConfig;
} // namespace vando

namespace vando::crm {

// The opportunity's and the campaign's fields, in the active language, made afresh each call.
QList<ErpField> _opportunityFields();
QList<ErpField> _campaignFields();

// The Deal Value cell: a number, or a text that reads as one, grouped with ","; else "—".
ErpCell crmDealValueCell(const Json &value);

struct OpportunitiesListPage {
    static ErpListConfig config();
};
struct OpportunityAddPage {
    static ErpFormConfig config();
};
struct OpportunityEditPage {
    static ErpFormConfig config(const QString &id);
};
struct CampaignsListPage {
    static ErpListConfig config();
};
struct CampaignAddPage {
    static ErpFormConfig config();
};
struct CampaignEditPage {
    static ErpFormConfig config(const QString &id);
};
struct CampaignDetailPage {
    static ErpDetailConfig config(const QString &id);
};

} // namespace vando::crm
