#pragma once

#include "vando_core/src/api/api_response.h"
#include "vando_core/src/async/shared_task.h"

#include <QDateTime>
#include <QString>
#include <QCoro/QCoroTask>

#include <chrono>
#include <functional>
#include <optional>

class QObject;

namespace vando {

// The anonymous public-session token that calls under "/public/" carry in "X-Public-Session".
// Kept in memory while fresh; concurrent callers share one mint; forgotten when refused.
class PublicSessionClient {
public:
    static PublicSessionClient &instance();

    // The token, or absent when none could be obtained (the call then goes without the header).
    QCoro::Task<std::optional<QString>> ensureToken();
    void invalidate();

    // A human-verification hook (a view context in, a verification token out); installed at
    // start-up. On the desktop it answers absent, and a mint does not act on a
    // verification-required refusal.
    using VerificationHook = std::function<QCoro::Task<std::optional<QString>>(QObject *context)>;
    void setVerificationHook(VerificationHook hook) { m_verificationHook = std::move(hook); }
    static bool isVerificationRequired(const RawResponse &answer);

    // The whole mint (request and answer) is bounded; a mint that takes longer yields no token.
    void setMintLimit(std::chrono::milliseconds limit) { m_mintLimit = limit; }
    // Tests move time.
    void setClock(std::function<QDateTime()> clock) { m_clock = std::move(clock); }
    void resetForTests();

private:
    PublicSessionClient() = default;

    bool isFresh() const;
    QDateTime now() const;
    QCoro::Task<std::optional<QString>> mintWithinLimit();
    QCoro::Task<std::optional<QString>> mint();

    std::optional<QString> m_token;
    std::optional<QDateTime> m_expiry;
    SharedTask<std::optional<QString>> m_pending;
    VerificationHook m_verificationHook;
    std::chrono::milliseconds m_mintLimit = std::chrono::seconds(30);
    std::function<QDateTime()> m_clock;
};

} // namespace vando
