#include "keychain_kv_backend.h"

#include "vando_core/src/async/shared_task.h"
#include "vando_core/src/log/log_categories.h"

namespace vando {

// The credential store itself, whatever the backend answers from for the run: every failure,
// a time-out included, reaches the caller.
class KeychainKvBackend::Direct : public KvBackend {
public:
    explicit Direct(KeychainKvBackend &owner) : m_owner(owner) {}

    QCoro::Task<std::optional<QString>> read(QString key) override
    {
        const Outcome outcome = co_await m_owner.runRead(key);
        if (outcome.error == QKeychain::EntryNotFound && !outcome.timedOut)
            co_return std::nullopt;
        failUnlessDone(outcome);
        const QString value = outcome.value;
        co_return value;
    }
    QCoro::Task<> write(QString key, QString value) override
    {
        const Outcome outcome = co_await m_owner.runWrite(key, value);
        failUnlessDone(outcome);
    }
    QCoro::Task<> remove(QString key) override
    {
        const Outcome outcome = co_await m_owner.runRemove(key);
        if (outcome.error == QKeychain::EntryNotFound && !outcome.timedOut)
            co_return;
        failUnlessDone(outcome);
    }

private:
    static void failUnlessDone(const Outcome &outcome)
    {
        if (outcome.timedOut)
            throw SecureStoreError(QStringLiteral("the credential store did not answer"));
        if (outcome.error != QKeychain::NoError)
            throw SecureStoreError(outcome.errorText);
    }

    KeychainKvBackend &m_owner;
};

namespace {

// Runs one job and waits for it at most `limit`: a credential store reached over D-Bus may never
// answer, and a sign-in must not hang on it.
QCoro::Task<KeychainKvBackend::Outcome> awaitJob(QKeychain::Job *job, std::chrono::milliseconds limit)
{
    using Outcome = KeychainKvBackend::Outcome;
    auto state = std::make_shared<detail::SharedState<Outcome>>();
    job->setAutoDelete(true);
    job->setInsecureFallback(false);
    QObject::connect(job, &QKeychain::Job::finished, [state](QKeychain::Job *finished) {
        if (state->done || state->value)
            return;
        Outcome outcome;
        outcome.error = finished->error();
        outcome.errorText = finished->errorString();
        if (auto *read = qobject_cast<QKeychain::ReadPasswordJob *>(finished))
            outcome.value = read->textData();
        state->value = std::move(outcome);
        // Resumed from the event loop, after the job's own signal has returned.
        QTimer::singleShot(0, [state] { state->finish(); });
    });
    job->start();
    if (!state->done) {
        QTimer::singleShot(limit, [state] {
            if (state->done || state->value)
                return;
            Outcome outcome;
            outcome.timedOut = true;
            state->value = std::move(outcome);
            state->finish();
        });
    }
    detail::SharedAwaiter<Outcome> untilDone{state.get()};
    Outcome outcome = co_await untilDone;
    co_return outcome;
}

const QString kProbeKey = QStringLiteral("vando_kv_probe");

} // namespace

KeychainKvBackend::KeychainKvBackend(QString service, std::chrono::milliseconds jobLimit)
    : m_service(std::move(service)), m_jobLimit(jobLimit)
{
}

KeychainKvBackend::~KeychainKvBackend() = default;

KvBackend *KeychainKvBackend::persistentStore()
{
    // Only after a fallback: otherwise every operation already reaches the credential store.
    if (!m_inMemory)
        return nullptr;
    if (!m_direct)
        m_direct = std::make_unique<Direct>(*this);
    return m_direct.get();
}

QCoro::Task<KeychainKvBackend::Outcome> KeychainKvBackend::runRead(QString key)
{
    auto *job = new QKeychain::ReadPasswordJob(m_service);
    job->setKey(key);
    co_return co_await awaitJob(job, m_jobLimit);
}

QCoro::Task<KeychainKvBackend::Outcome> KeychainKvBackend::runWrite(QString key, QString value)
{
    auto *job = new QKeychain::WritePasswordJob(m_service);
    job->setKey(key);
    job->setTextData(value);
    co_return co_await awaitJob(job, m_jobLimit);
}

QCoro::Task<KeychainKvBackend::Outcome> KeychainKvBackend::runRemove(QString key)
{
    auto *job = new QKeychain::DeletePasswordJob(m_service);
    job->setKey(key);
    co_return co_await awaitJob(job, m_jobLimit);
}

void KeychainKvBackend::fallBack(const QString &reason)
{
    if (m_inMemory)
        return;
    m_inMemory = true;
    qCWarning(vandoStorage).noquote()
        << "No credential store is reachable (" + reason
               + "); the session is kept in memory for this run only.";
}

QCoro::Task<bool> KeychainKvBackend::ensureProbed()
{
    if (!m_probed) {
        m_probed = true;
        const Outcome probe = co_await runRead(kProbeKey);
        if (probe.timedOut)
            fallBack(QStringLiteral("no answer"));
        else if (probe.error != QKeychain::NoError && probe.error != QKeychain::EntryNotFound)
            fallBack(probe.errorText);
    }
    co_return !m_inMemory;
}

QCoro::Task<std::optional<QString>> KeychainKvBackend::read(QString key)
{
    if (co_await ensureProbed()) {
        const Outcome outcome = co_await runRead(key);
        if (outcome.error == QKeychain::NoError && !outcome.timedOut)
            co_return outcome.value;
        if (outcome.error == QKeychain::EntryNotFound)
            co_return std::nullopt;
        if (!outcome.unreachable())
            throw SecureStoreError(outcome.errorText);
        fallBack(outcome.timedOut ? QStringLiteral("no answer") : outcome.errorText);
    }
    co_return co_await m_memory.read(key);
}

QCoro::Task<> KeychainKvBackend::write(QString key, QString value)
{
    if (co_await ensureProbed()) {
        const Outcome outcome = co_await runWrite(key, value);
        if (outcome.error == QKeychain::NoError && !outcome.timedOut)
            co_return;
        if (!outcome.unreachable())
            throw SecureStoreError(outcome.errorText);
        fallBack(outcome.timedOut ? QStringLiteral("no answer") : outcome.errorText);
    }
    co_await m_memory.write(key, value);
}

QCoro::Task<> KeychainKvBackend::remove(QString key)
{
    if (co_await ensureProbed()) {
        const Outcome outcome = co_await runRemove(key);
        if ((outcome.error == QKeychain::NoError || outcome.error == QKeychain::EntryNotFound)
            && !outcome.timedOut)
            co_return;
        if (!outcome.unreachable())
            throw SecureStoreError(outcome.errorText);
        fallBack(outcome.timedOut ? QStringLiteral("no answer") : outcome.errorText);
    }
    co_await m_memory.remove(key);
}

} // namespace vando
