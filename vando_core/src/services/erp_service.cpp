#include "erp_service.h"

#include "vando_core/src/api/path_encoding.h"

#include <QUrlQuery>

namespace vando {

namespace {

const char kInvalidRecordId[] = "Invalid record id.";

ApiResponse invalidRecordId()
{
    Json data = Json::object();
    data["code"] = 400;
    data["message"] = kInvalidRecordId;
    return ApiResponse(400, std::move(data));
}

// A custom sub-path: each segment percent-encoded, a "?" starts the query. Absent when a segment
// is empty, "." or "..".
struct CustomPath {
    QString path;
    QueryParams query;
};

std::optional<CustomPath> customPath(const QString &base, const QString &subPath)
{
    const qsizetype queryAt = subPath.indexOf(QLatin1Char('?'));
    const QString segments = queryAt < 0 ? subPath : subPath.left(queryAt);
    CustomPath out{base, {}};
    for (const QString &segment : segments.split(QLatin1Char('/'))) {
        if (!isAddressableSegment(segment))
            return std::nullopt;
        out.path += QLatin1Char('/') + encodePathSegment(segment);
    }
    if (queryAt >= 0) {
        const QUrlQuery query(subPath.mid(queryAt + 1));
        for (const auto &[key, value] : query.queryItems(QUrl::FullyDecoded))
            out.query.append({key, value});
    }
    return out;
}

} // namespace

ErpService::ErpService(QString module, QString resource)
    : m_module(std::move(module)), m_resource(std::move(resource))
{
}

QString ErpService::base() const
{
    return QLatin1Char('/') + m_module + QLatin1Char('/') + m_resource;
}

QString ErpService::singularize(const QString &resource)
{
    if (resource.endsWith(QLatin1String("ies")) && resource.size() > 3)
        return resource.chopped(3) + QLatin1Char('y');
    for (const char *ending : {"ches", "shes", "sses", "xes"})
        if (resource.endsWith(QLatin1String(ending)))
            return resource.chopped(2);
    if (resource.endsWith(QLatin1Char('s')) && resource.size() > 1)
        return resource.chopped(1);
    return resource;
}

std::optional<Json> ErpService::unwrapRecord(const ApiResponse &answer, const QString &resource)
{
    if (!answer.isSuccess())
        return std::nullopt;
    const Json &record = answer.body();
    if (!record.is_object())
        return std::nullopt;
    const std::string singular = singularize(resource).toStdString();
    const Json *named = json::find(record, singular);
    const bool hasNamedObject = named && named->is_object();
    const bool hasId = json::find(record, "id") != nullptr;
    if (!hasId && hasNamedObject)
        return *named;
    const Json *code = json::find(record, "code");
    const Json *message = json::find(record, "message");
    const bool codeIsInteger = code && code->is_number_integer();
    if (!codeIsInteger && (!(message && message->is_string()) || hasId))
        return record;
    if (hasNamedObject)
        return *named;
    for (auto it = record.begin(); it != record.end(); ++it) {
        if (it.key() == "code" || it.key() == "message" || it.key() == "status")
            continue;
        if (it->is_object())
            return *it;
    }
    return record;
}

QCoro::Task<QList<Json>> ErpService::list(QueryParams query) const
{
    ErpListAnswer answer = co_await listAnswer(std::move(query));
    co_return std::move(answer.rows);
}

QCoro::Task<ErpListAnswer> ErpService::listAnswer(QueryParams query) const
{
    const QString path = base();
    ApiResponse answer = co_await ApiClient::instance().get(path, query);
    ErpListAnswer out;
    out.status = answer.statusCode();
    if (!answer.isSuccess()) {
        out.message = answer.message();
        co_return out;
    }
    // Large lists are moved out of the answer, not copied: a copy costs as much as the decoding.
    Json &items = answer.takeList();
    out.rows.reserve(qsizetype(items.size()));
    for (Json &item : items)
        if (item.is_object())
            out.rows.append(std::move(item));
    co_return out;
}

QCoro::Task<ErpListRowsAnswer> ErpService::listRows(QueryParams query) const
{
    const QString path = base();
    RawResponse raw = co_await ApiClient::instance().getUndecoded(path, query);
    ErpListRowsAnswer out;
    out.status = raw.statusCode;
    if (raw.isSuccess() && ApiResponse::readsAsUtf8(raw.header("Content-Type"))) {
        if (std::optional<JsonRows> rows = JsonRows::fromAnswer(raw.body)) {
            out.rows = std::move(*rows);
            co_return out;
        }
    }
    // Anything the quick reader does not take (another charset, a malformed or unusual text)
    // is decoded the ordinary way, which has the last word.
    ApiResponse answer = ApiResponse::fromRaw(raw);
    raw = RawResponse();
    if (!answer.isSuccess()) {
        out.message = answer.message();
        co_return out;
    }
    QList<Json> rows;
    for (Json &item : answer.takeList())
        if (item.is_object())
            rows.append(std::move(item));
    out.rows = JsonRows::fromValues(rows);
    co_return out;
}

QCoro::Task<std::optional<Json>> ErpService::getById(QString id) const
{
    if (!isAddressableSegment(id))
        co_return std::nullopt;
    const QString path = pathWithId(base(), id);
    const QString resource = m_resource;
    const ApiResponse answer = co_await ApiClient::instance().get(path);
    co_return unwrapRecord(answer, resource);
}

QCoro::Task<ApiResponse> ErpService::create(Json payload) const
{
    const QString path = base();
    co_return co_await ApiClient::instance().post(path, std::move(payload));
}

QCoro::Task<ApiResponse> ErpService::update(QString id, Json payload) const
{
    if (!isAddressableSegment(id))
        co_return invalidRecordId();
    const QString path = pathWithId(base(), id);
    co_return co_await ApiClient::instance().put(path, std::move(payload));
}

QCoro::Task<ApiResponse> ErpService::partialUpdate(QString id, Json payload) const
{
    if (!isAddressableSegment(id))
        co_return invalidRecordId();
    const QString path = pathWithId(base(), id);
    co_return co_await ApiClient::instance().patch(path, std::move(payload));
}

QCoro::Task<ApiResponse> ErpService::del(QString id) const
{
    if (!isAddressableSegment(id))
        co_return invalidRecordId();
    const QString path = pathWithId(base(), id);
    co_return co_await ApiClient::instance().del(path);
}

QCoro::Task<QList<Json>> ErpService::listCustom(QString subPath) const
{
    QList<Json> out;
    const std::optional<CustomPath> target = customPath(base(), subPath);
    if (!target)
        co_return out;
    const QString path = target->path;
    const QueryParams query = target->query;
    const ApiResponse answer = co_await ApiClient::instance().get(path, query);
    if (!answer.isSuccess())
        co_return out;
    for (const Json &item : answer.list())
        out.append(item);
    co_return out;
}

} // namespace vando
