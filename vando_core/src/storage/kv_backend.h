#pragma once

#include <QHash>
#include <QString>
#include <QCoro/QCoroTask>

#include <optional>
#include <stdexcept>

namespace vando {

// A failure of the platform credential store that reaches the caller (access denied and the like).
class SecureStoreError : public std::runtime_error {
public:
    explicit SecureStoreError(const QString &message) : std::runtime_error(message.toStdString()) {}
};

// One entry per key, as the platform keeps it. KvStore adds the key index and the splitting of
// long values on top.
class KvBackend {
public:
    virtual ~KvBackend() = default;
    virtual QCoro::Task<std::optional<QString>> read(QString key) = 0;
    virtual QCoro::Task<> write(QString key, QString value) = 0;
    virtual QCoro::Task<> remove(QString key) = 0;

    // The platform store that stays behind when this backend answers from elsewhere for the run
    // (the credential store after a fallback to memory), or none. A sign-out wipes it as well.
    virtual KvBackend *persistentStore() { return nullptr; }
};

// Keeps the entries in memory: injected by tests, and what the credential-store backend falls back
// to for the run when no credential store is reachable.
class MemoryKvBackend : public KvBackend {
public:
    QCoro::Task<std::optional<QString>> read(QString key) override;
    QCoro::Task<> write(QString key, QString value) override;
    QCoro::Task<> remove(QString key) override;

    const QHash<QString, QString> &entries() const { return m_entries; }

private:
    QHash<QString, QString> m_entries;
};

} // namespace vando
