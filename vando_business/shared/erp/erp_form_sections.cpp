#include "vando_business/shared/erp/erp_form_sections.h"

#include "vando_business/shared/custom_fields/custom_fields_section.h"
// The pending-documents header hands out its panel through an inline QPointer conversion, which
// needs the panel's full type.
#include "vando_business/shared/documents/linked_documents_panel.h"
#include "vando_business/shared/documents/pending_docs_section.h"

#include <QPointer>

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

// A free coroutine rather than a capturing lambda: its frame must not point into a closure that
// may go with the page while the upload runs.
QCoro::Task<QStringList> erpUploadPendingDocs(QPointer<PendingDocsSection> section, QString recordId)
{
    if (!section)
        co_return QStringList();
    const QStringList failed = co_await section->uploadAndLink(std::move(recordId));
    co_return failed;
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

ErpFormSections::CustomFieldsFactory ErpFormSections::customFieldsFactory()
{
    if (customFieldsSlot())
        return customFieldsSlot();
    return [](const ErpCustomFieldsSectionArgs &args, QWidget *parent) {
        // Inside the form the section's inputs are checked with the form's own fields.
        auto *section = new CustomFieldsSection(
            {.module = args.module, .resource = args.resource, .recordId = args.recordId,
             .readOnly = args.readOnly, .validating = false},
            parent);
        QPointer<CustomFieldsSection> guard(section);
        ErpCustomFieldsSectionHandle handle;
        handle.widget = section;
        handle.saveFor = [guard](std::optional<QString> recordId, Json responseBody, bool pendingApproval) {
            return saveCustomFieldsFor(guard, std::move(recordId), std::move(responseBody), pendingApproval);
        };
        handle.validate = [guard] { return !guard || guard->validateInputs(); };
        return handle;
    };
}

ErpFormSections::PendingDocsFactory ErpFormSections::pendingDocsFactory()
{
    if (pendingDocsSlot())
        return pendingDocsSlot();
    return [](const ErpPendingDocsSectionArgs &args, QWidget *parent) {
        auto *section = new PendingDocsSection({.linkedType = args.linkedType, .linkedId = args.recordId,
                                                .docTypesModule = args.docTypesModule,
                                                .docTypesResource = args.docTypesResource},
                                               parent);
        QPointer<PendingDocsSection> guard(section);
        ErpPendingDocsSectionHandle handle;
        handle.widget = section;
        handle.uploadAndLink = [guard](QString recordId) { return erpUploadPendingDocs(guard, std::move(recordId)); };
        return handle;
    };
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
