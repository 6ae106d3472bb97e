#include "vando_ui/src/capture/capture_api.h"

#include "vando_core/src/api/api_client.h"
#include "vando_core/src/api/api_response.h"
#include "vando_core/src/api/path_encoding.h"
#include "vando_core/src/server/server_config.h"

#include <QFuture>
#include <QPromise>
#include <QThreadPool>
#include <QUrl>
#include <QCoro/QCoroFuture>

#include <algorithm>

namespace vando {

DocumentCaptureApi::DocumentCaptureApi(QString basePath, QString confirmSegment, ApiClient *client)
    : m_basePath(std::move(basePath)), m_confirmSegment(std::move(confirmSegment)), m_client(client)
{
    while (m_basePath.endsWith(u'/'))
        m_basePath.chop(1);
}

ApiClient &DocumentCaptureApi::client() const
{
    return m_client ? *m_client : ApiClient::instance();
}

QString DocumentCaptureApi::capturePath(const QString &captureId) const
{
    return pathWithId(m_basePath, captureId);
}

// Every coroutine below takes what it needs from the object before its first wait, so the
// object may go while a request is under way.

QCoro::Task<QList<DocumentCapture>> DocumentCaptureApi::list(std::optional<QString> status) const
{
    QueryParams query;
    if (status && !status->isEmpty())
        query.append({QStringLiteral("status"), *status});
    const QString path = QString::fromLatin1(kCapturesPath);
    const ApiResponse answer = co_await client().get(path, query);
    if (!answer.isSuccess())
        throw _error(answer, QStringLiteral("Could not load captures"));
    QList<DocumentCapture> captures;
    for (const Json &row : answer.list())
        if (row.is_object())
            captures.append(DocumentCapture::fromJson(row));
    co_return captures;
}

std::optional<CaptureApiException> DocumentCaptureApi::checkUploads(const QList<CaptureUpload> &files)
{
    if (files.isEmpty())
        return CaptureApiException(QStringLiteral("Choose at least one photo or PDF."), 0);
    if (files.size() > kMaxFiles)
        return CaptureApiException(QStringLiteral("Choose at most 5 files."), 0);
    for (const CaptureUpload &file : files)
        if (file.content.size() > kMaxFileBytes)
            return CaptureApiException(file.fileName + QStringLiteral(" is larger than 8 MB."), 0);
    return std::nullopt;
}

Json DocumentCaptureApi::uploadBody(const QList<CaptureUpload> &files, const QString &kind)
{
    Json list = Json::array();
    for (const CaptureUpload &file : files) {
        Json entry = Json::object();
        entry["filename"] = file.fileName;
        entry["mime_type"] = file.mimeType;
        entry["data_base64"] = file.content.toBase64().toStdString();
        list.push_back(std::move(entry));
    }
    Json body = Json::object();
    body["kind"] = kind;
    body["files"] = std::move(list);
    return body;
}

namespace {

// Five photos of 8 MB make a body of some 55 MB: encoded and written on a worker thread, so the
// window keeps drawing meanwhile.
QFuture<QByteArray> captureEncodeOffThread(QList<CaptureUpload> files, QString kind)
{
    auto promise = std::make_shared<QPromise<QByteArray>>();
    QFuture<QByteArray> future = promise->future();
    promise->start();
    QThreadPool::globalInstance()->start([promise, files = std::move(files), kind = std::move(kind)] {
        promise->addResult(QByteArray::fromStdString(DocumentCaptureApi::uploadBody(files, kind).dump()));
        promise->finish();
    });
    return future;
}

// The body takes a while to go up before the server can begin to answer: the usual 30-second
// wait for an answer would cut a large upload off on a slow line.
QCoro::Task<RawResponse> captureSendBody(ApiClient *api, QString path, QByteArray body)
{
    HeaderList headers = co_await api->headers(true);
    HttpRequest request;
    request.method = "POST";
    request.url = QUrl(ServerConfig::instance().apiBaseUrl() + path);
    request.headers = std::move(headers);
    request.body = std::move(body);
    request.hasBody = true;
    request.startLimit = DocumentCaptureApi::kUploadAnswerLimit;
    const RawResponse raw = co_await api->transport().send(std::move(request));
    co_return raw;
}

} // namespace

QCoro::Task<DocumentCapture> DocumentCaptureApi::upload(QList<CaptureUpload> files, QString kind) const
{
    if (std::optional<CaptureApiException> refused = checkUploads(files))
        throw *refused;
    const QString path = QString::fromLatin1(kCapturesPath);
    ApiClient &api = client();
    QFuture<QByteArray> encoding = captureEncodeOffThread(std::move(files), std::move(kind));
    co_await encoding;
    const QByteArray body = encoding.result();
    RawResponse raw = co_await captureSendBody(&api, path, body);
    if (raw.statusCode == 401 || raw.statusCode == 403) {
        const bool renewed = co_await api.renewTokens();
        if (renewed)
            raw = co_await captureSendBody(&api, path, body);
    }
    const ApiResponse answer = ApiResponse::fromRaw(raw);
    co_return _capture(answer, QStringLiteral("Upload failed"));
}

QCoro::Task<DocumentCapture> DocumentCaptureApi::get(QString captureId) const
{
    const QString path = capturePath(captureId);
    const ApiResponse answer = co_await client().get(path);
    co_return _capture(answer, QStringLiteral("Could not load the capture"));
}

QCoro::Task<DocumentCapture> DocumentCaptureApi::update(QString captureId, CaptureFields fields,
                                                        QString vendorId) const
{
    Json body = Json::object();
    body["fields"] = fields.toJson();
    body["vendor_id"] = vendorId;
    const QString path = capturePath(captureId);
    const ApiResponse answer = co_await client().put(path, std::move(body));
    co_return _capture(answer, QStringLiteral("Could not save"));
}

Json DocumentCaptureApi::confirmBody(const CaptureFields &fields,
                                     const std::optional<QString> &vendorId,
                                     const std::optional<QString> &employeeId)
{
    Json body = Json::object();
    body["fields"] = fields.toJson();
    if (vendorId)
        body["vendor_id"] = *vendorId;
    if (employeeId)
        body["employee_id"] = *employeeId;
    return body;
}

QCoro::Task<DocumentCapture> DocumentCaptureApi::confirm(QString captureId,
                                                         std::optional<QString> employeeId,
                                                         CaptureFields fields,
                                                         std::optional<QString> vendorId) const
{
    const QString path = capturePath(captureId) + u'/' + encodePathSegment(m_confirmSegment);
    Json body = confirmBody(fields, vendorId, employeeId);
    const ApiResponse answer = co_await client().post(path, std::move(body));
    co_return _capture(answer, QStringLiteral("Could not confirm"));
}

QCoro::Task<> DocumentCaptureApi::discard(QString captureId) const
{
    const QString path = capturePath(captureId);
    const ApiResponse answer = co_await client().del(path);
    if (!answer.isSuccess())
        throw _error(answer, QStringLiteral("Could not discard"));
}

QCoro::Task<DocumentCapture> DocumentCaptureApi::retry(QString captureId) const
{
    const QString path = capturePath(captureId) + QStringLiteral("/retry");
    Json body = Json::object();
    const ApiResponse answer = co_await client().post(path, std::move(body));
    co_return _capture(answer, QStringLiteral("Could not retry"));
}

QCoro::Task<std::optional<QByteArray>> DocumentCaptureApi::fetchDocument(QString documentId) const
{
    try {
        const QString path =
            pathWithId(QStringLiteral("/documents/documents"), documentId) + QStringLiteral("/download");
        const RawResponse raw = co_await client().getRaw(path);
        if (raw.statusCode > 299)
            co_return std::nullopt;
        co_return raw.body;
    } catch (...) {
        co_return std::nullopt;
    }
}

QString DocumentCaptureApi::_name(const Json &map, std::initializer_list<std::string_view> keys)
{
    for (std::string_view key : keys) {
        const QString text = json::optText(map, key).value_or(QString()).trimmed();
        if (!text.isEmpty())
            return text;
    }
    return {};
}

QList<CaptureChoice> DocumentCaptureApi::vendorChoices(const Json &rows)
{
    QList<CaptureChoice> choices;
    for (const Json &row : rows) {
        if (!row.is_object())
            continue;
        CaptureChoice choice{_str(row, "id"), _name(row, {"name", "display_name"})};
        if (!choice.name.isEmpty())
            choices.append(std::move(choice));
    }
    // Plain character-code order of the lower-cased names, not the locale's collation.
    std::stable_sort(choices.begin(), choices.end(), [](const CaptureChoice &a, const CaptureChoice &b) {
        return a.name.toLower() < b.name.toLower();
    });
    return choices;
}

QList<CaptureChoice> DocumentCaptureApi::employeeChoices(const Json &rows)
{
    QList<CaptureChoice> choices;
    for (const Json &row : rows) {
        if (!row.is_object())
            continue;
        QString name = _name(row, {"full_name", "name", "display_name"});
        if (name.isEmpty())
            name = QString(_str(row, "first_name") + u' ' + _str(row, "last_name")).trimmed();
        if (!name.isEmpty())
            choices.append({_str(row, "id"), name});
    }
    return choices;
}

QCoro::Task<QList<CaptureChoice>> DocumentCaptureApi::listVendors() const
{
    try {
        const ApiResponse answer = co_await client().get(QStringLiteral("/accounting/vendors/"));
        if (!answer.isSuccess())
            co_return QList<CaptureChoice>();
        co_return vendorChoices(answer.list());
    } catch (...) {
        co_return QList<CaptureChoice>();
    }
}

QCoro::Task<QList<CaptureChoice>> DocumentCaptureApi::listEmployees() const
{
    try {
        const ApiResponse answer = co_await client().get(QStringLiteral("/hrm/employees"));
        if (!answer.isSuccess())
            co_return QList<CaptureChoice>();
        co_return employeeChoices(answer.list());
    } catch (...) {
        co_return QList<CaptureChoice>();
    }
}

DocumentCapture DocumentCaptureApi::_capture(const ApiResponse &answer, const QString &fallback)
{
    if (answer.isSuccess() && answer.body().is_object())
        return DocumentCapture::fromJson(answer.body());
    throw _error(answer, fallback);
}

CaptureApiException DocumentCaptureApi::_error(const ApiResponse &answer, const QString &fallback)
{
    const QString message = answer.message();
    std::optional<DocumentCapture> capture;
    const Json &body = answer.body();
    if (body.is_object() && json::has(body, "id")) {
        // A refusal whose capture cannot be read still reports the refusal.
        try {
            capture = DocumentCapture::fromJson(body);
        } catch (const CaptureReadError &) {
        }
    }
    return CaptureApiException(message == u"Unknown error" ? fallback : message,
                               answer.statusCode(), std::move(capture));
}

} // namespace vando
