#pragma once

#include "vando_core/src/storage/kv_backend.h"

#include <qt6keychain/keychain.h>

#include <chrono>
#include <memory>

namespace vando {

// The OS credential store through QtKeychain (Windows Credential Manager, the Secret Service,
// the macOS keychain). Values never go to a plain file: when no credential store answers (a
// headless machine without a secret service), the values are kept in memory for the run and
// that is logged once. The credential store is still reached for a sign-out's wipe
// (persistentStore), so what an earlier run stored there never outlives a sign-out.
class KeychainKvBackend : public KvBackend {
public:
    explicit KeychainKvBackend(QString service,
                               std::chrono::milliseconds jobLimit = std::chrono::seconds(3));
    ~KeychainKvBackend() override;

    QCoro::Task<std::optional<QString>> read(QString key) override;
    QCoro::Task<> write(QString key, QString value) override;
    QCoro::Task<> remove(QString key) override;

    bool isInMemory() const { return m_inMemory; }
    KvBackend *persistentStore() override;

    // What one credential-store job ended with.
    struct Outcome {
        QKeychain::Error error = QKeychain::NoError;
        QString errorText;
        QString value;
        bool timedOut = false;

        bool unreachable() const
        {
            return timedOut || error == QKeychain::NoBackendAvailable || error == QKeychain::NotImplemented;
        }
    };

protected:
    // One job of the credential store, bounded by the job limit. Tests stand in for the platform
    // store here.
    virtual QCoro::Task<Outcome> runRead(QString key);
    virtual QCoro::Task<Outcome> runWrite(QString key, QString value);
    virtual QCoro::Task<Outcome> runRemove(QString key);

private:
    class Direct;
    QCoro::Task<bool> ensureProbed();
    void fallBack(const QString &reason);

    QString m_service;
    std::chrono::milliseconds m_jobLimit;
    bool m_probed = false;
    bool m_inMemory = false;
    MemoryKvBackend m_memory;
    std::unique_ptr<Direct> m_direct;
};

} // namespace vando
