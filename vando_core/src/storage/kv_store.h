#pragma once

#include "vando_core/src/async/async_mutex.h"
#include "vando_core/src/storage/kv_backend.h"

#include <QStringList>

#include <memory>

namespace vando {

// The secure key-value store of the session (tokens, tenant, user, permissions, brand). One shared
// instance over the OS credential store. It keeps an index of its keys so that deleteAll removes
// every one of them, and splits a value longer than one credential holds (about 2.5 KB on
// Windows) across several entries. Operations run one at a time, in the order they were asked, so
// a value written and then read is read back as written.
class KvStore {
public:
    static KvStore &instance();

    // Largest UTF-8 size kept in one entry; longer values are split.
    static constexpr int kMaxEntryBytes = 2048;

    QCoro::Task<> write(QString key, QString value);
    QCoro::Task<std::optional<QString>> read(QString key);
    QCoro::Task<> remove(QString key);
    QCoro::Task<> deleteAll();

    // Tests inject an in-memory backend; the store forgets its cached key index.
    void setBackend(std::unique_ptr<KvBackend> backend);
    KvBackend &backend() { return *m_backend; }

    explicit KvStore(std::unique_ptr<KvBackend> backend);

private:
    QCoro::Task<> ensureIndex();
    QCoro::Task<> saveIndex();
    QCoro::Task<> writeEntry(QString key, QString value);
    QCoro::Task<std::optional<QString>> readEntry(QString key);
    QCoro::Task<> removeEntry(QString key);
    QCoro::Task<int> storedPartCount(QString key);

    std::unique_ptr<KvBackend> m_backend;
    AsyncMutex m_mutex;
    bool m_indexLoaded = false;
    QStringList m_index;
};

} // namespace vando
