#pragma once

#include <QString>

namespace vando {
struct ErpFormConfig;
struct ErpListConfig;
class PageRegistry;
} // namespace vando

namespace vando::accounting {

// The tax setup (rates, authorities, jurisdictions, categories, rules), tax returns and
// withholding-tax certificates: list and form configurations of the record pages.
struct TaxRatesListPage {
    static ErpListConfig config();
};
struct TaxRateAddPage {
    static ErpFormConfig config();
};
struct TaxRateEditPage {
    static ErpFormConfig config(const QString &id);
};
struct TaxAuthoritiesListPage {
    static ErpListConfig config();
};
struct TaxAuthorityAddPage {
    static ErpFormConfig config();
};
struct TaxAuthorityEditPage {
    static ErpFormConfig config(const QString &id);
};
struct TaxJurisdictionsListPage {
    static ErpListConfig config();
};
struct TaxJurisdictionAddPage {
    static ErpFormConfig config();
};
struct TaxJurisdictionEditPage {
    static ErpFormConfig config(const QString &id);
};
struct TaxCategoriesListPage {
    static ErpListConfig config();
};
struct TaxCategoryAddPage {
    static ErpFormConfig config();
};
struct TaxCategoryEditPage {
    static ErpFormConfig config(const QString &id);
};
struct TaxRulesListPage {
    static ErpListConfig config();
};
struct TaxRuleAddPage {
    static ErpFormConfig config();
};
struct TaxRuleEditPage {
    static ErpFormConfig config(const QString &id);
};

struct TaxReturnsListPage {
    static ErpListConfig config();
    // The row actions a return's status allows.
    static bool canEdit(const QString &status);
    static bool canDelete(const QString &status);
};
struct TaxReturnAddPage {
    static ErpFormConfig config();
};
struct TaxReturnEditPage {
    static ErpFormConfig config(const QString &id);
};
struct WithholdingCertificatesListPage {
    static ErpListConfig config();
};
struct WithholdingCertificateAddPage {
    static ErpFormConfig config();
};
struct WithholdingCertificateEditPage {
    static ErpFormConfig config(const QString &id);
};

// Every page of the tax records: these lists and forms and their detail pages.
void registerTaxPages(PageRegistry &registry);

} // namespace vando::accounting
