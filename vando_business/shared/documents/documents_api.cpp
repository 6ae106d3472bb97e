#include "vando_business/shared/documents/documents_api.h"

#include "vando_business/core/providers/auth_controller.h"
#include "vando_core/src/api/path_encoding.h"
#include "vando_core/src/errors/connection_failure.h"
#include "vando_core/src/server/server_config.h"
#include "vando_core/src/services/app_services.h"

#include <QMimeDatabase>
#include <QRegularExpression>

namespace vando {

namespace {

QString documentPath(const QString &documentId, const QString &suffix)
{
    return pathWithId(QStringLiteral("/documents/documents"), documentId) + suffix;
}

// The answer for an id that names no document: "", "." and ".." would reach the collection or
// its parent once the network layer has tidied the path.
Json unusableIdAnswer()
{
    Json data = Json::object();
    data["code"] = 400;
    data["message"] = "Invalid request path.";
    return data;
}

} // namespace

QString DocumentsApi::mimeTypeFor(const QString &fileName, const QString &fallback)
{
    const int dot = fileName.lastIndexOf(QLatin1Char('.'));
    if (dot < 0 || dot == fileName.size() - 1)
        return fallback;
    static const QMimeDatabase db;
    // By the extension alone, lower-cased: the content is never sniffed.
    const QList<QMimeType> types = db.mimeTypesForFileName(QStringLiteral("file.") + fileName.mid(dot + 1).toLower());
    if (types.isEmpty() || types.first().isDefault())
        return fallback;
    return types.first().name();
}

QString DocumentsApi::currentUsername()
{
    const auto *auth = AppServices::find<VandoAuthController>();
    if (!auth || !auth->user())
        return {};
    return auth->user()->username.value_or(QString());
}

Json DocumentsApi::uploadBody(const Upload &upload, const QString &uploadedBy)
{
    Json body = Json::object();
    body["file_name"] = upload.fileName;
    body["mime_type"] = mimeTypeFor(upload.fileName, upload.mimeFallback);
    body["base64"] = QString::fromLatin1(upload.content.toBase64());
    body["uploaded_by"] = uploadedBy;
    body["title"] = upload.title;
    body["description"] = upload.description;
    if (upload.documentTypeId && !upload.documentTypeId->isEmpty())
        body["document_type_id"] = *upload.documentTypeId;
    if (upload.tags && !upload.tags->isEmpty())
        body["tags"] = *upload.tags;
    return body;
}

QString DocumentsApi::newDocumentId(const ApiResponse &response)
{
    if (!response.isSuccess())
        return {};
    const Json &body = response.body();
    if (!body.is_object())
        return {};
    const Json *id = json::find(body, "id");
    return id ? json::textForm(*id).value_or(QString()) : QString();
}

std::optional<QString> DocumentsApi::mediaUrl(const QString &documentId)
{
    if (!isAddressableSegment(documentId))
        return std::nullopt;
    return pathWithId(ServerConfig::withoutTrailingSlash(ServerConfig::instance().gatewayBaseUrl()) + QStringLiteral("/api/v1/media/documents"),
                      documentId)
           + QStringLiteral("/download");
}

QCoro::Task<ApiResponse> DocumentsApi::upload(Json body)
{
    return ApiClient::instance().post(kDocumentsPath, std::move(body));
}

QCoro::Task<ApiResponse> DocumentsApi::link(QString documentId, QString linkedType, QString linkedId, Json extra)
{
    Json body = Json::object();
    body["document_id"] = documentId;
    body["linked_type"] = linkedType;
    body["linked_id"] = linkedId;
    for (auto it = extra.begin(); it != extra.end(); ++it)
        body[it.key()] = it.value();
    return ApiClient::instance().post(kLinksPath, std::move(body));
}

QCoro::Task<ApiResponse> DocumentsApi::links(QString linkedType, QString linkedId)
{
    QueryParams query{{QStringLiteral("linked_type"), linkedType}, {QStringLiteral("linked_id"), linkedId}};
    return ApiClient::instance().get(kLinksPath, std::move(query));
}

QCoro::Task<ApiResponse> DocumentsApi::unlink(QString linkId)
{
    return ApiClient::instance().del(pathWithId(kLinksPath, linkId));
}

QCoro::Task<RawResponse> DocumentsApi::download(QString documentId)
{
    if (!isAddressableSegment(documentId)) {
        RawResponse refused;
        refused.statusCode = 400;
        refused.headers.append({QByteArray("Content-Type"), QByteArray("application/json")});
        refused.body = json::dump(unusableIdAnswer());
        co_return refused;
    }
    const QString path = documentPath(documentId, QStringLiteral("/download"));
    co_return co_await ApiClient::instance().getRaw(path);
}

QCoro::Task<ApiResponse> DocumentsApi::downloadUrl(QString documentId)
{
    if (!isAddressableSegment(documentId))
        co_return ApiResponse(400, unusableIdAnswer());
    const QString path = documentPath(documentId, QStringLiteral("/download-url"));
    co_return co_await ApiClient::instance().get(path);
}

qint64 DocumentsApi::sizeOf(const Json &value)
{
    if (value.is_number_integer() || value.is_number_unsigned())
        return value.get<qint64>();
    if (value.is_string()) {
        bool ok = false;
        const qint64 n = QString::fromStdString(value.get<std::string>()).trimmed().toLongLong(&ok);
        return ok ? n : 0;
    }
    return 0;
}

QString DocumentsApi::formatBytes(qint64 n)
{
    if (n < 1024)
        return QString::number(n) + QStringLiteral(" B");
    if (n < 1048576)
        return QString::number(n / 1024.0, 'f', 1) + QStringLiteral(" KB");
    return QString::number(n / 1048576.0, 'f', 1) + QStringLiteral(" MB");
}

QString DocumentsApi::formatSize(const Json &value)
{
    if (value.is_null() || value.is_discarded())
        return QStringLiteral("—");
    return formatBytes(sizeOf(value));
}

QString DocumentsApi::formatCompactSize(qint64 n)
{
    if (n <= 0)
        return {};
    if (n < 1024)
        return QString::number(n) + QStringLiteral("B");
    if (n < 1048576)
        return QString::number(n / 1024.0, 'f', 1) + QStringLiteral("KB");
    return QString::number(n / 1048576.0, 'f', 1) + QStringLiteral("MB");
}

QString DocumentsApi::mimeIcon(const QString &mime)
{
    if (mime.startsWith(QLatin1String("image/")))
        return QStringLiteral("image");
    if (mime.contains(QLatin1String("pdf")))
        return QStringLiteral("picture_as_pdf");
    if (mime.contains(QLatin1String("spreadsheet")) || mime.contains(QLatin1String("excel")) || mime.contains(QLatin1String("csv")))
        return QStringLiteral("table_chart");
    if (mime.contains(QLatin1String("word")) || mime.contains(QLatin1String("document")) || mime.contains(QLatin1String("text")))
        return QStringLiteral("article");
    if (mime.contains(QLatin1String("zip")) || mime.contains(QLatin1String("compress")))
        return QStringLiteral("folder_zip");
    return QStringLiteral("insert_drive_file");
}

QString DocumentsApi::linkedMimeIcon(const QString &mime)
{
    if (mime.startsWith(QLatin1String("image/")))
        return QStringLiteral("image");
    if (mime.contains(QLatin1String("pdf")))
        return QStringLiteral("picture_as_pdf");
    if (mime.contains(QLatin1String("spreadsheet")) || mime.contains(QLatin1String("excel")) || mime.contains(QLatin1String("csv")))
        return QStringLiteral("table_chart");
    if (mime.contains(QLatin1String("word")) || mime.contains(QLatin1String("document")))
        return QStringLiteral("article");
    if (mime.contains(QLatin1String("zip")) || mime.contains(QLatin1String("compressed")))
        return QStringLiteral("folder_zip");
    if (mime.startsWith(QLatin1String("video/")))
        return QStringLiteral("videocam");
    if (mime.startsWith(QLatin1String("audio/")))
        return QStringLiteral("audiotrack");
    return QStringLiteral("insert_drive_file");
}

QString DocumentsApi::titleFromFileName(const QString &fileName)
{
    QString base = fileName;
    const int dot = base.lastIndexOf(QLatin1Char('.'));
    if (dot >= 0)
        base = base.left(dot);
    static const QRegularExpression separators(QStringLiteral("[_-]+"));
    base.replace(separators, QStringLiteral(" "));
    return base.trimmed();
}

QString DocumentsApi::failureText(std::exception_ptr error)
{
    try {
        std::rethrow_exception(error);
    } catch (const ConnectionFailure &failure) {
        return failure.message();
    } catch (const std::exception &other) {
        return QString::fromUtf8(other.what());
    } catch (...) {
        return QStringLiteral("Unknown error");
    }
}

} // namespace vando
