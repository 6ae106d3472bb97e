#pragma once

#include "vando_business/shared/custom_fields/custom_field_def.h"

#include <QCoro/QCoroTask>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace vando {

// The values of one record as read: a refusal (403) is told apart from any other failure.
struct CustomFieldValuesResult {
    bool forbidden = false;
    std::optional<Json> values; // an object; absent when the values could not be read
};

// The client of the custom-field endpoints. Definitions are cached per entity type for the whole
// process; the cache empties on sign-in, sign-out and tenant changes and through invalidate().
class CustomFieldsApi {
public:
    // Never fails: a failure gives an empty list that is not cached.
    static QCoro::Task<QList<CustomFieldDef>> definitions(QString entityType);
    // Every entity type, not cached; throws std::runtime_error with the server's message on an
    // error status (a transport failure propagates as ConnectionFailure).
    static QCoro::Task<QList<CustomFieldDef>> allDefinitions();
    static QCoro::Task<CustomFieldValuesResult> values(QString entityType, QString recordId);
    // Values of many records, asked in batches of at most 100 ids, one batch at a time. A failing
    // batch adds nothing; the others still count. Keyed by record id.
    static QCoro::Task<QHash<QString, Json>> valuesFor(QString entityType, QStringList recordIds);
    // Nothing on success, else the server's message or the failure's text. Never throws.
    static QCoro::Task<std::optional<QString>> saveValues(QString entityType, QString recordId, Json values);
    static void invalidate();

    static constexpr int kBatchSize = 100;

    // Tests: whether an entity type is cached, and a fresh start of the session watch.
    static bool isCached(const QString &entityType);
    static void resetForTests();

private:
    static void watchSession();
};

} // namespace vando
