#pragma once

#include "vando_core/src/api/api_client.h"

#include <QByteArray>
#include <QString>
#include <QCoro/QCoroTask>

#include <optional>

namespace vando {

// The document store's requests and the shapes every view shares. A file goes up as one JSON
// request with its content in Base64; a separate link attaches it to a record.
class DocumentsApi {
public:
    static inline const QString kDocumentsPath = QStringLiteral("/documents/documents/");
    static inline const QString kLinksPath = QStringLiteral("/documents/documents/links");

    // The media type of a file name by its extension (any case), else the fallback.
    static QString mimeTypeFor(const QString &fileName,
                               const QString &fallback = QStringLiteral("application/octet-stream"));
    // The signed-in user's username, or the empty text.
    static QString currentUsername();

    struct Upload {
        QString fileName;
        QByteArray content;
        QString title;
        QString description;
        QString mimeFallback = QStringLiteral("application/octet-stream");
        std::optional<QString> documentTypeId; // sent only when set and not empty
        std::optional<QString> tags;           // sent only when set and not empty
    };
    // The upload body in its key order; every "always" key is present, empty texts included.
    static Json uploadBody(const Upload &upload, const QString &uploadedBy);
    // The new document's id from an upload answer: empty when the status is not 2xx or no id came.
    static QString newDocumentId(const ApiResponse &response);
    // gateway + "/api/v1/media/documents/<id>/download"; absent for an id that cannot name a
    // document ("", "." or "..").
    static std::optional<QString> mediaUrl(const QString &documentId);

    static QCoro::Task<ApiResponse> upload(Json body);
    static QCoro::Task<ApiResponse> link(QString documentId, QString linkedType, QString linkedId, Json extra = Json::object());
    static QCoro::Task<ApiResponse> links(QString linkedType, QString linkedId);
    static QCoro::Task<ApiResponse> unlink(QString linkId);
    // An id that cannot name a document is answered 400 here and never sent.
    static QCoro::Task<RawResponse> download(QString documentId);
    static QCoro::Task<ApiResponse> downloadUrl(QString documentId);

    // Sizes as the library pages write them: "—" absent, "<n> B", "<x.x> KB", "<x.x> MB".
    static QString formatSize(const Json &value);
    static QString formatBytes(qint64 bytes);
    // Sizes as the linked-documents rows write them: "" for 0 or less, "<n>B", "<x.x>KB", "<x.x>MB".
    static QString formatCompactSize(qint64 bytes);
    // An integer, or a text holding one; 0 otherwise.
    static qint64 sizeOf(const Json &value);
    // Material icon name of a media type (the library's rule).
    static QString mimeIcon(const QString &mimeType);
    // The linked-documents panel's rule (video and audio have their own icons).
    static QString linkedMimeIcon(const QString &mimeType);
    // The title a picked file starts with: its name without extension, runs of "_" and "-" as
    // one space, trimmed.
    static QString titleFromFileName(const QString &fileName);
    // The text of a failure raised by a request (the connection sentence for a transport failure).
    static QString failureText(std::exception_ptr error);
};

} // namespace vando
