#pragma once

#include "vando_core/src/storage/kv_backend.h"

#include <chrono>
#include <memory>

namespace vando {

// The OS credential store through QtKeychain (Windows Credential Manager, the Secret Service,
// the macOS keychain). Values never go to a plain file: when no credential store answers (a
// headless machine without a secret service), the values are kept in memory for the run and
// that is logged once.
class KeychainKvBackend : public KvBackend {
public:
    explicit KeychainKvBackend(QString service,
                               std::chrono::milliseconds jobLimit = std::chrono::seconds(3));
    ~KeychainKvBackend() override;

    QCoro::Task<std::optional<QString>> read(QString key) override;
    QCoro::Task<> write(QString key, QString value) override;
    QCoro::Task<> remove(QString key) override;

    bool isInMemory() const { return m_inMemory; }

    struct Outcome;

private:
    QCoro::Task<Outcome> runRead(QString key);
    QCoro::Task<Outcome> runWrite(QString key, QString value);
    QCoro::Task<Outcome> runRemove(QString key);
    QCoro::Task<bool> ensureProbed();
    void fallBack(const QString &reason);

    QString m_service;
    std::chrono::milliseconds m_jobLimit;
    bool m_probed = false;
    bool m_inMemory = false;
    MemoryKvBackend m_memory;
};

} // namespace vando
