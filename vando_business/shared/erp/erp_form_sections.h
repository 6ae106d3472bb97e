#pragma once

#include "vando_core/src/json/json.h"

#include <QString>
#include <QStringList>
#include <QCoro/QCoroTask>

#include <functional>
#include <optional>

class QWidget;

namespace vando {

// The record form places two sections that other families own: the custom fields of the record
// and the documents attached before the record exists. They plug in here, so that the form does
// not depend on them and a form without them still works (no section is shown).

struct ErpCustomFieldsSectionArgs {
    QString module;
    QString resource;
    std::optional<QString> recordId;
    bool readOnly = false;
};

struct ErpCustomFieldsSectionHandle {
    QWidget *widget = nullptr; // owned by the form once handed over
    // Saves the values entered for the record (custom values never fail the record's save; the
    // section reports its own trouble). recordId is absent on create: the id is then found in
    // responseBody. With pendingApproval the values are not sent; the user is told when some
    // were entered.
    std::function<QCoro::Task<>(std::optional<QString> recordId, Json responseBody, bool pendingApproval)>
        saveFor;
    // Checks the section's inputs with the form's own fields; true when all pass.
    std::function<bool()> validate;
};

struct ErpPendingDocsSectionArgs {
    QString linkedType;
    std::optional<QString> recordId;
    std::optional<QString> docTypesModule;
    std::optional<QString> docTypesResource;
};

struct ErpPendingDocsSectionHandle {
    QWidget *widget = nullptr; // owned by the form once handed over
    // Uploads the picked files one after the other and links them to the record; answers the
    // names of the files that failed.
    std::function<QCoro::Task<QStringList>(QString recordId)> uploadAndLink;
};

// The sections the form places: the custom fields section and the pending documents section of
// their own families unless another factory is installed (tests install stand-ins; installing
// nothing goes back to the real sections).
class ErpFormSections {
public:
    using CustomFieldsFactory =
        std::function<ErpCustomFieldsSectionHandle(const ErpCustomFieldsSectionArgs &, QWidget *parent)>;
    using PendingDocsFactory =
        std::function<ErpPendingDocsSectionHandle(const ErpPendingDocsSectionArgs &, QWidget *parent)>;

    static void setCustomFieldsFactory(CustomFieldsFactory factory);
    static void setPendingDocsFactory(PendingDocsFactory factory);
    static CustomFieldsFactory customFieldsFactory();
    static PendingDocsFactory pendingDocsFactory();
};

// The school's own word for a title key (institution terminology); installed by the school
// module. Answers nothing when it has none.
class ErpFormTerminology {
public:
    using Resolver = std::function<std::optional<QString>(const QString &termKey)>;
    static void setResolver(Resolver resolver);
    static const Resolver &resolver();
};

} // namespace vando
