#pragma once

#include "vando_core/src/api/api_response.h"
#include "vando_core/src/api/connection_aware_client.h"
#include "vando_core/src/async/shared_task.h"

#include <QDateTime>
#include <QStringList>
#include <QCoro/QCoroTask>

#include <functional>
#include <optional>
#include <utility>

namespace vando {

// Query parameters in the order they are given.
using QueryParams = QList<std::pair<QString, QString>>;

// The first four headers of every call: content type, accept, application id and version.
HeaderList appHeaders();

// The Content-Disposition of an upload's part: `form-data; name="file"; filename="..."`, the name
// in UTF-8 with its quotes and backslashes escaped. Absent for a name holding a line break or
// another control character, which would end the header and start one the name chose.
std::optional<QByteArray> formDataDisposition(const QString &fileName);

// The one HTTP client of the application. Every path is relative to the API base of the gateway
// (read afresh for every request) and begins with "/". Every request carries the header set of
// the session; an authenticated call that is refused renews the tokens once and repeats; the
// stored permission list is kept fresh. HTTP error statuses come back as ApiResponse values; only
// transport failures are raised (ConnectionFailure).
class ApiClient {
public:
    static ApiClient &instance();

    QCoro::Task<ApiResponse> get(QString path, QueryParams query = {}, bool auth = true);
    QCoro::Task<ApiResponse> post(QString path, Json body, bool auth = true);
    QCoro::Task<ApiResponse> put(QString path, Json body);
    QCoro::Task<ApiResponse> patch(QString path, Json body);
    QCoro::Task<ApiResponse> del(QString path);
    // A session GET like get(), its answer left undecoded: for whole resources that the caller
    // keeps as text (JsonRows) rather than as decoded values.
    QCoro::Task<RawResponse> getUndecoded(QString path, QueryParams query = {});
    // Downloads: the answer undecoded; renewal once on 401/403; no permission sync.
    QCoro::Task<RawResponse> getRaw(QString path);
    QCoro::Task<RawResponse> postRaw(QString path, Json body);
    // A multipart POST with one part "file" (application/octet-stream). A file name that no
    // header can carry (formDataDisposition) is answered 400 with a message, and nothing is sent.
    QCoro::Task<ApiResponse> uploadFile(QString path, QByteArray bytes, QString fileName);

    // Renews the tokens with the stored refresh token: the one renewal path of the application.
    // A renewal already in flight for the current session is joined, never run twice (refresh
    // tokens are single-use). True when new tokens were stored.
    QCoro::Task<bool> renewTokens();

    // The header set of a call, in its order (see headerSet in the implementation).
    QCoro::Task<HeaderList> headers(bool auth = true, std::optional<QString> path = std::nullopt);

    // Installed by the root view; answers the browser return address for payment intents.
    void setPaymentReturnUrlProvider(std::function<QString()> provider);
    // The browser return address, empty when no provider is installed.
    QString paymentReturnUrl() const;
    // Installed by the locale controller's owner; answers the active language tag ("en", "fr", "sw").
    void setLocaleTagProvider(std::function<QString()> provider);

    ConnectionAwareClient &transport() { return m_transport; }

    // Tests: forget the renewal and permission-sync state of the run; move time.
    void resetSessionState();
    void setClock(std::function<QDateTime()> clock);

    // The permission codes of a "/auth/me/permissions" answer (see the implementation).
    static QStringList extractPermissions(const Json &body);
    Json withPaymentReturnUrl(const QString &path, const Json &body) const;

private:
    ApiClient() = default;

    using RequestFn = std::function<QCoro::Task<RawResponse>()>;
    QCoro::Task<ApiResponse> withRefresh(RequestFn request, QString path);
    QCoro::Task<RawResponse> withRefreshRaw(RequestFn request, QString path);
    // Sends; on a refusal, repeats once with a renewed token. For the raw calls and uploads.
    QCoro::Task<RawResponse> sendRenewingOnce(RequestFn run);
    QCoro::Task<bool> refresh();
    QCoro::Task<bool> runRefresh(quint64 session);
    QCoro::Task<> syncPermissionsIfDue(QString path);
    QCoro::Task<ApiResponse> sessionCall(QByteArray method, QString path, QueryParams query,
                                         std::optional<Json> body);
    QCoro::Task<ApiResponse> publicCall(QByteArray method, QString path, QueryParams query, std::optional<Json> body);
    static HttpRequest jsonRequest(const QByteArray &method, const QString &apiBase, const QString &path,
                                   const QueryParams &query, const std::optional<Json> &body, HeaderList headers);
    QString apiBase() const;

    ConnectionAwareClient m_transport;
    std::function<QString()> m_paymentReturnUrlProvider;
    std::function<QString()> m_localeTagProvider;
    SharedTask<bool> m_renewal;
    quint64 m_renewalSession = 0; // the session generation the renewal in flight belongs to
    quint64 m_renewals = 0; // successful renewals of the run
    std::function<QDateTime()> m_clock;
    bool m_syncInProgress = false;
    std::optional<QDateTime> m_lastSync;
    bool m_lastRefreshUnreachable = false;
};

} // namespace vando
