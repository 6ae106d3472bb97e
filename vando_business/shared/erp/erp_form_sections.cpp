#include "vando_business/shared/erp/erp_form_sections.h"

namespace vando {

namespace {

ErpFormSections::CustomFieldsFactory &customFieldsSlot()
{
    static ErpFormSections::CustomFieldsFactory factory;
    return factory;
}

ErpFormSections::PendingDocsFactory &pendingDocsSlot()
{
    static ErpFormSections::PendingDocsFactory factory;
    return factory;
}

ErpFormTerminology::Resolver &terminologySlot()
{
    static ErpFormTerminology::Resolver resolver;
    return resolver;
}

} // namespace

void ErpFormSections::setCustomFieldsFactory(CustomFieldsFactory factory)
{
    customFieldsSlot() = std::move(factory);
}

void ErpFormSections::setPendingDocsFactory(PendingDocsFactory factory)
{
    pendingDocsSlot() = std::move(factory);
}

const ErpFormSections::CustomFieldsFactory &ErpFormSections::customFieldsFactory()
{
    return customFieldsSlot();
}

const ErpFormSections::PendingDocsFactory &ErpFormSections::pendingDocsFactory()
{
    return pendingDocsSlot();
}

void ErpFormTerminology::setResolver(Resolver resolver)
{
    terminologySlot() = std::move(resolver);
}

const ErpFormTerminology::Resolver &ErpFormTerminology::resolver()
{
    return terminologySlot();
}

} // namespace vando
