#include "vando_business/features/erp_crm/crm_record_settings.h"

#include "vando_business/shared/erp/erp_field.h"
#include "vando_business/shared/erp/erp_form_config.h"
#include "vando_business/shared/erp/erp_list_page.h"

namespace vando::crm {

const Tr3 kCrmCrumb{"CRM", "CRM", "CRM"};
const Tr3 kCrmAddCrumb{"Add", "Ajouter", "Ongeza"};
const Tr3 kCrmEditCrumb{"Edit", "Modifier", "Hariri"};
const Tr3 kCrmViewCrumb{"View", "Voir", "Tazama"};

QString crmListRoute(const QString &resource)
{
    return QStringLiteral("/crm/") + resource;
}

ErpListConfig crmListConfig(const QString &resource, const Tr3 &plural, const Tr3 &subtitle)
{
    const QString route = crmListRoute(resource);
    return {
        .module = "crm",
        .resource = resource,
        .title = plural,
        .subtitle = subtitle,
        .breadcrumbs = {kCrmCrumb, plural},
        .addRoute = route + QStringLiteral("/add"),
        .recordRoute = route,
        .showEdit = true,
        .showDelete = true,
    };
}

ErpFormConfig crmFormConfig(const QString &resource, const Tr3 &plural, const Tr3 &title, const Tr3 &subtitle,
                            QList<ErpField> fields, std::optional<QString> recordId)
{
    const bool editing = recordId.has_value();
    return {
        .module = "crm",
        .resource = resource,
        .title = title,
        .subtitle = subtitle,
        .breadcrumbs = {kCrmCrumb, plural, editing ? kCrmEditCrumb : kCrmAddCrumb},
        .fields = std::move(fields),
        .recordId = std::move(recordId),
        .returnTo = crmListRoute(resource),
        .usePatch = false,
        .attachPendingDocs = false,
        .readOnly = false,
        .showHeader = true,
        .showCustomFields = true,
    };
}

ErpCell _optionCell(const QList<ErpField> &fields, const QString &key, const Json &value)
{
    const QString text = json::textForm(value).value_or(QString());
    if (text.isEmpty())
        return crmTextCell(QStringLiteral("—"));
    for (const ErpField &field : fields) {
        if (field.key != key)
            continue;
        for (const ErpOption &option : field.options)
            if (option.value == text)
                return crmTextCell(option.label.text());
        break;
    }
    return crmTextCell(text);
}

ErpCell crmTextCell(const QString &text)
{
    // The list paints every cell on one line and cuts it with an ellipsis; the tooltip keeps
    // the whole text.
    return ErpCell{.text = text};
}

} // namespace vando::crm
