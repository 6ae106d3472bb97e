#pragma once

#include "vando_core/src/async/async_mutex.h"
#include "vando_core/src/storage/kv_backend.h"

#include <QHash>
#include <QStringList>

#include <memory>

namespace vando {

// The secure key-value store of the session (tokens, tenant, user, permissions, brand). One shared
// instance over the OS credential store. It keeps an index of its keys so that deleteAll removes
// every one of them, and splits a value longer than one credential holds (about 2.5 KB on
// Windows) across several entries. Operations run one at a time, in the order they were asked, so
// a value written and then read is read back as written.
//
// Every value read or written is kept in memory and written through, so a request (which reads
// the token, the tenant and the employee) costs no credential-store reads: each key is read from
// the platform store at most once per run. deleteAll forgets them all at once, before it starts
// removing, so nothing of the ended session is answered while the removal runs.
class KvStore {
public:
    static KvStore &instance();

    // Largest UTF-8 size kept in one entry; longer values are split.
    static constexpr int kMaxEntryBytes = 2048;

    QCoro::Task<> write(QString key, QString value);
    QCoro::Task<std::optional<QString>> read(QString key);
    QCoro::Task<> remove(QString key);
    QCoro::Task<> deleteAll();

    // The plain preference that marks a sign-out whose wipe could not reach the credential
    // store; the next start finishes the wipe before its first read.
    static inline const QString kWipePendingKey = QStringLiteral("vando_secure_store_wipe_pending");

    // Tests inject an in-memory backend; the store forgets its cached key index and values.
    void setBackend(std::unique_ptr<KvBackend> backend);
    KvBackend &backend() { return *m_backend; }

    explicit KvStore(std::unique_ptr<KvBackend> backend);

private:
    QCoro::Task<> ensureIndex();
    QCoro::Task<> finishPendingWipe();
    QCoro::Task<> wipeBackends();
    QCoro::Task<> saveIndex();
    QCoro::Task<> writeEntry(QString key, QString value);
    QCoro::Task<std::optional<QString>> readEntry(QString key);
    QCoro::Task<> removeEntry(QString key);
    // The entry operations on a given backend: the store's own, or the platform store behind a
    // fallback (KvBackend::persistentStore) that a wipe must reach too.
    static QCoro::Task<std::optional<QString>> readEntryOf(KvBackend *backend, QString key);
    static QCoro::Task<> removeEntryOf(KvBackend *backend, QString key);
    static QCoro::Task<int> storedPartCount(KvBackend *backend, QString key);
    // Removes every entry that the backend's own index names, parts included, and the index.
    static QCoro::Task<> wipeIndexed(KvBackend *backend);

    std::unique_ptr<KvBackend> m_backend;
    AsyncMutex m_mutex;
    bool m_indexLoaded = false;
    QStringList m_index;
    // Values as last written or read (absent: known not to exist). After deleteAll every key
    // not written since is known to be absent.
    QHash<QString, std::optional<QString>> m_values;
    bool m_wiped = false;
    bool m_pendingWipeChecked = false;
};

} // namespace vando
