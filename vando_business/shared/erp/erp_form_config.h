#pragma once

#include "vando_business/shared/erp/erp_field.h"
#include "vando_core/src/json/json.h"
#include "vando_l10n/src/tr3.h"

#include <QList>
#include <QString>
#include <QVariantMap>
#include <QCoro/QCoroTask>

#include <functional>
#include <optional>
#include <utility>

class QWidget;

namespace vando {

// One create/edit page over a back-end resource "/<module>/<resource>". A module's form is a
// value of this record (never a subclass of the page):
//     ErpFormConfig LmsTermFormPage::config(std::optional<QString> id)
//     {
//         return {.module = "lms", .resource = "terms", .title = {"Term", "Trimestre", "Muhula"},
//                 .fields = {...}, .recordId = id, .returnTo = "/lms/terms"};
//     }
struct ErpFormConfig {
    QString module;
    QString resource; // may hold "/" ("billing/income")
    Tr3 title;
    std::optional<Tr3> subtitle;
    QList<Tr3> breadcrumbs;
    QList<ErpField> fields;
    std::optional<QString> recordId; // absent: the form creates a record
    QString returnTo;                // the record list's route
    QVariantMap initialValues;
    QList<std::pair<QString, QString>> tenantDefaults; // field key → tenant profile key
    bool usePatch = false;
    bool attachPendingDocs = false;
    std::optional<QString> pendingDocsLinkedType;
    std::optional<QString> pendingDocTypesModule;
    std::optional<QString> pendingDocTypesResource;
    // Replaces the way back to the list after a successful save; gets the record id ("" when
    // none is known).
    std::function<void(const QString &recordId)> onSaved;
    Json extraPayload = Json::object(); // merged over the field values
    bool readOnly = false;
    // A read-only form offers Edit only where the resource has an edit route.
    bool readOnlyEdit = true;
    std::optional<QString> institutionTermKey;
    std::function<QList<QWidget *>(QWidget *parent)> headerActions;
    // The last check before saving: a non-empty text stops the save and is shown.
    std::function<QCoro::Task<std::optional<QString>>(Json payload)> validator;
    std::function<QWidget *(QWidget *parent)> footer;
    std::optional<Tr3> pendingApprovalMessage;
    // Rewrites the payload before the validator and the save; nothing keeps it as built.
    std::function<std::optional<Json>(Json payload)> payloadTransformer;
    bool embedded = false; // no scroll view of its own
    bool showHeader = true;
    bool showCustomFields = true;
};

} // namespace vando
