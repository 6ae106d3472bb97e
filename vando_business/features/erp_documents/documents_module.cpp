#include "vando_business/features/erp_documents/documents_module.h"

#include "vando_business/core/pages/page_registry.h"
#include "vando_business/features/erp_documents/document_storage_settings_page.h"
#include "vando_business/features/erp_documents/documents_pages.h"

namespace vando::documents {

void registerDocumentsPages(PageRegistry &registry)
{
    registry.add(QStringLiteral("documents/DocumentsListPage"),
                 [](const PageArgs &, QWidget *parent) -> QWidget * { return new DocumentsListPage(parent); });
    registry.add(QStringLiteral("documents/DocumentViewPage"), [](const PageArgs &args, QWidget *parent) -> QWidget * {
        return new DocumentViewPage(args.textOr(QStringLiteral("id")), parent);
    });
    // The add and edit routes show the upload page as it is; the edit route's id is not used.
    for (const char *key : {"documents/DocumentUploadPage", "documents/DocumentAddPage", "documents/DocumentEditPage"})
        registry.add(QString::fromLatin1(key), [](const PageArgs &, QWidget *parent) -> QWidget * { return new DocumentUploadPage(parent); });
    registry.add(QStringLiteral("documents/DocumentStorageSettingsPage"),
                 [](const PageArgs &, QWidget *parent) -> QWidget * { return new DocumentStorageSettingsPage(parent); });
}

} // namespace vando::documents
