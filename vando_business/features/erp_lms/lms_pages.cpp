#include "vando_business/features/erp_lms/lms_pages.h"

#include "vando_business/features/erp_lms/lms_institution_controller.h"
#include "vando_business/shared/erp/erp_form_sections.h"
#include "vando_business/shared/erp/erp_list_page.h"
#include "vando_core/src/services/app_services.h"

namespace vando::lms {

namespace {

// The controller is looked up at every title, not captured: it is registered after the pages in
// some start-ups and not at all in others, and then the configured title stays. An empty answer
// means the institution has no word of its own.
std::optional<QString> schoolTerm(const QString &termKey, bool plural)
{
    const auto *school = AppServices::find<LmsInstitutionController>();
    if (!school)
        return std::nullopt;
    const QString term = plural ? school->labelP(termKey, QString()) : school->label(termKey, QString());
    if (term.isEmpty())
        return std::nullopt;
    return term;
}

} // namespace

void registerLmsPages(PageRegistry &)
{
    // A list is titled with the plural, a form with the singular (its built-in words English).
    ErpListPage::setTerminologyResolver([](const QString &termKey) { return schoolTerm(termKey, true); });
    ErpFormTerminology::setResolver([](const QString &termKey) { return schoolTerm(termKey, false); });
}

} // namespace vando::lms
