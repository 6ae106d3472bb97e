#pragma once

#include "vando_ui/src/capture/capture_models.h"

#include <QList>
#include <QString>
#include <QCoro/QCoroTask>

#include <chrono>
#include <optional>

namespace vando {

class ApiClient;
class ApiResponse;

// The client side of document capture. A small value: pages create one and hand a copy to the
// review view; it holds no state between calls. Operations yield a capture or raise
// CaptureApiException; a ConnectionFailure passes through unchanged except where noted.
class DocumentCaptureApi {
public:
    static constexpr auto kCapturesPath = "/accounting/document-captures";

    // Without a client the application's shared one is used.
    explicit DocumentCaptureApi(QString basePath = QString::fromLatin1(kCapturesPath),
                                QString confirmSegment = QStringLiteral("confirm"),
                                ApiClient *client = nullptr);

    const QString &basePath() const { return m_basePath; }
    const QString &confirmSegment() const { return m_confirmSegment; }

    // These two always address the accounting captures, whatever the base path.
    QCoro::Task<QList<DocumentCapture>> list(std::optional<QString> status = std::nullopt) const;
    QCoro::Task<DocumentCapture> upload(QList<CaptureUpload> files, QString kind) const;

    QCoro::Task<DocumentCapture> get(QString captureId) const;
    QCoro::Task<DocumentCapture> update(QString captureId, CaptureFields fields,
                                        QString vendorId) const;
    // vendor_id and employee_id are sent only when given.
    QCoro::Task<DocumentCapture> confirm(QString captureId, std::optional<QString> employeeId,
                                         CaptureFields fields,
                                         std::optional<QString> vendorId) const;
    QCoro::Task<> discard(QString captureId) const;
    QCoro::Task<DocumentCapture> retry(QString captureId) const;

    // These three never raise: a failure is no bytes or an empty list.
    QCoro::Task<std::optional<QByteArray>> fetchDocument(QString documentId) const;
    // Sorted by name without regard to case.
    QCoro::Task<QList<CaptureChoice>> listVendors() const;
    // In the server's order.
    QCoro::Task<QList<CaptureChoice>> listEmployees() const;

    static constexpr qsizetype kMaxFiles = 5;
    static constexpr qsizetype kMaxFileBytes = 8 * 1024 * 1024;
    // How long an upload waits for the server to begin its answer, the sending included.
    static constexpr std::chrono::milliseconds kUploadAnswerLimit{std::chrono::seconds(120)};

    // Refuses an upload before anything is sent; nothing when the files may go.
    static std::optional<CaptureApiException> checkUploads(const QList<CaptureUpload> &files);
    static Json uploadBody(const QList<CaptureUpload> &files, const QString &kind);
    static Json confirmBody(const CaptureFields &fields, const std::optional<QString> &vendorId,
                            const std::optional<QString> &employeeId);

    static DocumentCapture _capture(const ApiResponse &answer, const QString &fallback);
    static CaptureApiException _error(const ApiResponse &answer, const QString &fallback);
    // The first value among keys whose trimmed text form is not empty; "" when none.
    static QString _name(const Json &map, std::initializer_list<std::string_view> keys);
    static QList<CaptureChoice> vendorChoices(const Json &rows);
    static QList<CaptureChoice> employeeChoices(const Json &rows);

private:
    ApiClient &client() const;
    QString capturePath(const QString &captureId) const;

    QString m_basePath;
    QString m_confirmSegment;
    ApiClient *m_client;
};

} // namespace vando
