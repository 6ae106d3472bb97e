#include "vando_business/features/erp_accounting/cost_center_pages.h"

#include "vando_business/features/erp_accounting/cost_center_activity_panel.h"
#include "vando_business/features/erp_accounting/tax_detail_pages.h"
#include "vando_business/shared/erp/erp_form_config.h"
#include "vando_business/shared/erp/erp_list_page.h"

namespace vando::accounting {

namespace {

const Tr3 kCostCenterAccountingCrumb{"Accounting", "Comptabilité", "Uhasibu"};
const Tr3 kCostCentersTitle{"Cost Centers", "Coût Centres", "Gharama Vituo"};

} // namespace

QList<ErpField> _kCostCenterFields()
{
    return {
        {.key = "code", .label = {"Cost Center Code", "Code du centre de coûts", "Msimbo wa Kituo cha Gharama"}, .required = true},
        {.key = "name", .label = {"Cost Center Name", "Nom du centre de coûts", "Jina la Kituo cha Gharama"}, .required = true},
        {.key = "module", .label = {"Module", "Module", "Moduli"}, .type = ErpFieldType::staticDropdown,
         .options = {
             {.label = {"General", "Général", "Jumla"}, .value = "general"},
             {.label = {"Construction", "Construction", "Ujenzi"}, .value = "construction"},
             {.label = {"Agriculture", "Agriculture", "Kilimo"}, .value = "agriculture"},
             {.label = {"HRM", "HRM", "HRM"}, .value = "hrm"},
         }},
        {.key = "module_ref_id", .label = {"Module Reference ID", "ID de référence du module", "Kitambulisho cha Rejea ya Moduli"},
         .helpText = Tr3{"project / farm / department UUID (optional)", "project / farm / department UUID (optional)",
                         "project / farm / department UUID (optional)"}},
        {.key = "parent_id", .label = {"Parent Cost Center", "Centre de coûts parent", "Kituo Kuu cha Gharama"}, .type = ErpFieldType::apiDropdown,
         .optionsModule = "accounting", .optionsResource = "cost-centers", .optionLabelKey = "name", .optionValueKey = "id"},
        {.key = "is_active", .label = {"Active", "Actif", "Hai"}, .type = ErpFieldType::toggle, .toggleAsBool = true},
    };
}

ErpListConfig CostCentersListPage::config()
{
    return {
        .module = "accounting",
        .resource = "cost-centers",
        .title = kCostCentersTitle,
        .breadcrumbs = {kCostCenterAccountingCrumb, kCostCentersTitle},
        .columns = {
            {.label = {"Code", "Code", "Code"}, .key = "code"},
            {.label = {"Name", "Nom", "Jina"}, .key = "name"},
            {.label = {"Parent", "Parent", "Mzazi"}, .key = "parent_name"},
            {.label = {"Module", "Module", "Moduli"}, .key = "module"},
            {.label = {"Active", "Actif", "Hai"}, .key = "is_active"},
        },
        .addRoute = "/accounting/cost-centers/add",
        .recordRoute = "/accounting/cost-centers",
        .showImport = true,
    };
}

ErpFormConfig CostCenterAddPage::config()
{
    return {
        .module = "accounting",
        .resource = "cost-centers",
        .title = {"Add Cost Center", "Ajouter Coût Centre", "Ongeza Gharama Kituo"},
        .breadcrumbs = {kCostCenterAccountingCrumb, kCostCentersTitle, {"Add", "Ajouter", "Ongeza"}},
        .fields = _kCostCenterFields(),
        .returnTo = "/accounting/cost-centers",
    };
}

ErpFormConfig CostCenterEditPage::config(const QString &id)
{
    ErpFormConfig cfg = CostCenterAddPage::config();
    cfg.title = {"Edit Cost Center", "Modifier le centre de coûts", "Hariri Kituo cha Gharama"};
    cfg.breadcrumbs = {kCostCenterAccountingCrumb, kCostCentersTitle, {"Edit", "Modifier", "Hariri"}};
    cfg.recordId = id;
    return cfg;
}

TaxDetailSpec CostCenterDetailPage::spec(const QString &id)
{
    const QString route = QStringLiteral("/accounting/cost-centers");
    const TaxLabelMap modules{
        {"general", {"General", "Général", "Jumla"}},
        {"construction", {"Construction", "Construction", "Ujenzi"}},
        {"agriculture", {"Agriculture", "Agriculture", "Kilimo"}},
        {"hrm", {"HRM", "HRM", "HRM"}},
    };
    return {
        .resource = "cost-centers",
        .title = {"Cost Center", "Centre de Coût", "Kituo cha Gharama"},
        .breadcrumbs = {kCostCenterAccountingCrumb, kCostCentersTitle, {"Detail", "Détail", "Maelezo"}},
        .listRoute = route,
        .editRouteBase = route,
        .sectionsBuilder = [modules](const Json &r) -> QList<TaxDetailSection> {
            const auto value = [&r](std::string_view key) {
                const Json *found = json::find(r, key);
                return found ? *found : Json();
            };
            return {
                {Tr3{"Identity", "Identité", "Utambulisho"}.text(),
                 {{{Tr3{"Code", "Code", "Msimbo"}.text(), value("code")}, {Tr3{"Name", "Nom", "Jina"}.text(), value("name")}}}},
                {Tr3{"Hierarchy", "Hiérarchie", "Mpangilio wa Ngazi"}.text(),
                 {{{Tr3{"Parent Cost Center", "Centre de coûts parent", "Kituo Kuu cha Gharama"}.text(),
                    Json(_accountLabel(value("parent_name"), value("parent_code"), value("parent_id")).toStdString())}}}},
                {Tr3{"Module Linkage", "Liaison au module", "Muunganisho wa Moduli"}.text(),
                 {{{Tr3{"Module", "Module", "Moduli"}.text(), Json(_humanType(value("module"), modules).toStdString())},
                   {Tr3{"Module Ref ID", "ID de référence du module", "Kitambulisho cha Rejea ya Moduli"}.text(), value("module_ref_id")}}}},
            };
        },
        .statusSubtitle = [](const Json &r) -> QString {
            QString line = json::text(r, "code") + QStringLiteral(" · ") + json::text(r, "name");
            const QString module = json::text(r, "module");
            if (!module.isEmpty())
                line += QStringLiteral(" • ") + module;
            return line;
        },
        .showStatus = true,
        .extraViewBuilder = [id](const Json &, QWidget *parent) -> QWidget * { return new CostCenterActivityPanel(id, parent); },
    };
}

} // namespace vando::accounting
