#include "kv_store.h"

#include "vando_core/src/json/json.h"
#include "vando_core/src/storage/keychain_kv_backend.h"
#include "vando_core/src/storage/prefs_store.h"

namespace vando {

namespace {

const QString kIndexKey = QStringLiteral("vando_kv_index");
// Every stored head says what follows: the value itself ("v:" + value) or the number of parts
// ("p:" + n) kept under key + ".part" + i. A value can then never be mistaken for a part count.
const QString kWholePrefix = QStringLiteral("v:");
const QString kPartsPrefix = QStringLiteral("p:");

QString partKey(const QString &key, int index)
{
    return key + QStringLiteral(".part") + QString::number(index);
}

// Splits at character boundaries so that no part exceeds the byte limit in UTF-8 and no surrogate
// pair is cut in two.
QStringList splitForEntries(const QString &value, int maxBytes)
{
    QStringList parts;
    QString current;
    int currentBytes = 0;
    for (qsizetype i = 0; i < value.size(); ++i) {
        qsizetype length = 1;
        if (value.at(i).isHighSurrogate() && i + 1 < value.size() && value.at(i + 1).isLowSurrogate())
            length = 2;
        const QStringView unit = QStringView(value).mid(i, length);
        const int bytes = int(unit.toUtf8().size());
        if (currentBytes + bytes > maxBytes && !current.isEmpty()) {
            parts.append(current);
            current.clear();
            currentBytes = 0;
        }
        current += unit;
        currentBytes += bytes;
        i += length - 1;
    }
    if (!current.isEmpty() || parts.isEmpty())
        parts.append(current);
    return parts;
}

} // namespace

KvStore &KvStore::instance()
{
    static KvStore store(std::make_unique<KeychainKvBackend>(QStringLiteral("vando_business")));
    return store;
}

KvStore::KvStore(std::unique_ptr<KvBackend> backend) : m_backend(std::move(backend)) {}

void KvStore::setBackend(std::unique_ptr<KvBackend> backend)
{
    m_backend = std::move(backend);
    m_indexLoaded = false;
    m_index.clear();
    m_values.clear();
    m_wiped = false;
    m_pendingWipeChecked = false;
}

QCoro::Task<> KvStore::ensureIndex()
{
    if (m_indexLoaded)
        co_return;
    const std::optional<QString> stored = co_await readEntry(kIndexKey);
    m_index = stored ? json::textList(json::parse(*stored).value_or(Json::array()), true) : QStringList();
    m_indexLoaded = true;
}

QCoro::Task<> KvStore::saveIndex()
{
    const QString index = QString::fromUtf8(json::dump(Json(m_index)));
    co_await writeEntry(kIndexKey, index);
}

QCoro::Task<int> KvStore::storedPartCount(KvBackend *backend, QString key)
{
    const std::optional<QString> head = co_await backend->read(key);
    if (head && head->startsWith(kPartsPrefix))
        co_return head->mid(kPartsPrefix.size()).toInt();
    co_return 0;
}

QCoro::Task<> KvStore::writeEntry(QString key, QString value)
{
    KvBackend *backend = m_backend.get();
    const int previousParts = co_await storedPartCount(backend, key);
    int parts = 0;
    if (value.toUtf8().size() + kWholePrefix.size() <= kMaxEntryBytes) {
        const QString whole = kWholePrefix + value;
        co_await backend->write(key, whole);
    } else {
        const QStringList pieces = splitForEntries(value, kMaxEntryBytes);
        parts = int(pieces.size());
        // Parts first, head last: a reader never sees a head whose parts are not there yet.
        for (int i = 0; i < parts; ++i) {
            const QString part = partKey(key, i);
            co_await backend->write(part, pieces[i]);
        }
        const QString head = kPartsPrefix + QString::number(parts);
        co_await backend->write(key, head);
    }
    for (int i = parts; i < previousParts; ++i) {
        const QString stale = partKey(key, i);
        co_await backend->remove(stale);
    }
}

QCoro::Task<std::optional<QString>> KvStore::readEntry(QString key)
{
    co_return co_await readEntryOf(m_backend.get(), key);
}

QCoro::Task<std::optional<QString>> KvStore::readEntryOf(KvBackend *backend, QString key)
{
    const std::optional<QString> head = co_await backend->read(key);
    if (!head)
        co_return std::nullopt;
    if (head->startsWith(kWholePrefix))
        co_return head->mid(kWholePrefix.size());
    if (!head->startsWith(kPartsPrefix))
        co_return *head;
    bool ok = false;
    const int parts = head->mid(kPartsPrefix.size()).toInt(&ok);
    if (!ok || parts < 0)
        co_return std::nullopt;
    QString value;
    for (int i = 0; i < parts; ++i) {
        const QString part = partKey(key, i);
        const std::optional<QString> piece = co_await backend->read(part);
        if (!piece)
            co_return std::nullopt; // a torn value reads as absent, never as a wrong one
        value += *piece;
    }
    co_return value;
}

QCoro::Task<> KvStore::removeEntry(QString key)
{
    co_await removeEntryOf(m_backend.get(), key);
}

QCoro::Task<> KvStore::removeEntryOf(KvBackend *backend, QString key)
{
    const int parts = co_await storedPartCount(backend, key);
    co_await backend->remove(key);
    for (int i = 0; i < parts; ++i) {
        const QString part = partKey(key, i);
        co_await backend->remove(part);
    }
}

QCoro::Task<> KvStore::wipeIndexed(KvBackend *backend)
{
    const std::optional<QString> stored = co_await readEntryOf(backend, kIndexKey);
    const QStringList keys = stored ? json::textList(json::parse(*stored).value_or(Json::array()), true)
                                    : QStringList();
    for (const QString &key : keys)
        co_await removeEntryOf(backend, key);
    co_await removeEntryOf(backend, kIndexKey);
}

QCoro::Task<> KvStore::finishPendingWipe()
{
    if (m_pendingWipeChecked)
        co_return;
    m_pendingWipeChecked = true;
    if (!PrefsStore::instance().getStringNow(kWipePendingKey))
        co_return;
    // A sign-out of an earlier run could not reach the credential store: finish it before
    // anything of that session can be read back.
    try {
        co_await wipeBackends();
        PrefsStore::instance().removeNow(kWipePendingKey);
    } catch (...) {
        // Still unreachable: the values cannot be read either; the next start tries again.
    }
}

QCoro::Task<> KvStore::wipeBackends()
{
    co_await ensureIndex();
    while (!m_index.isEmpty()) {
        const QString last = m_index.constLast();
        co_await removeEntry(last);
        m_index.removeLast();
    }
    co_await removeEntry(kIndexKey);
    // A backend that fell back to memory for the run still has the platform store behind it,
    // holding what earlier runs stored: sign-out must remove that too, or it comes back at the
    // next start.
    if (KvBackend *persistent = m_backend->persistentStore())
        co_await wipeIndexed(persistent);
}

QCoro::Task<> KvStore::write(QString key, QString value)
{
    // In memory at once: a read asked after this write answers it even while the write waits.
    m_values.insert(key, value);
    auto guard = co_await m_mutex.lock();
    co_await finishPendingWipe();
    try {
        co_await ensureIndex();
        // The index is written before the value, so that deleteAll can always find what was
        // stored.
        if (!m_index.contains(key)) {
            m_index.append(key);
            co_await saveIndex();
        }
        co_await writeEntry(key, value);
    } catch (...) {
        // Not stored: the next read asks the platform store again rather than answer a value
        // that is not there.
        const auto it = m_values.constFind(key);
        if (it != m_values.constEnd() && *it == value)
            m_values.remove(key);
        throw;
    }
}

QCoro::Task<std::optional<QString>> KvStore::read(QString key)
{
    if (const auto it = m_values.constFind(key); it != m_values.constEnd()) {
        const std::optional<QString> known = *it;
        co_return known;
    }
    if (m_wiped)
        co_return std::nullopt;
    auto guard = co_await m_mutex.lock();
    // A write or a wipe that ran while this read waited decides.
    if (const auto it = m_values.constFind(key); it != m_values.constEnd()) {
        const std::optional<QString> known = *it;
        co_return known;
    }
    if (m_wiped)
        co_return std::nullopt;
    co_await finishPendingWipe();
    const std::optional<QString> stored = co_await readEntry(key);
    m_values.insert(key, stored);
    co_return stored;
}

QCoro::Task<> KvStore::remove(QString key)
{
    m_values.insert(key, std::nullopt);
    auto guard = co_await m_mutex.lock();
    co_await finishPendingWipe();
    co_await ensureIndex();
    co_await removeEntry(key);
    if (m_index.removeAll(key) > 0)
        co_await saveIndex();
}

QCoro::Task<> KvStore::deleteAll()
{
    // Forgotten at once: whatever is still queued or in flight, nothing of the ended session is
    // answered from now on.
    m_values.clear();
    m_wiped = true;
    auto guard = co_await m_mutex.lock();
    m_pendingWipeChecked = true;
    try {
        co_await wipeBackends();
    } catch (...) {
        // Noted in the plain preferences (a flag, nothing secret): the next start finishes the
        // wipe before it reads anything.
        PrefsStore::instance().setStringNow(kWipePendingKey, QStringLiteral("1"));
        throw;
    }
    if (PrefsStore::instance().getStringNow(kWipePendingKey))
        PrefsStore::instance().removeNow(kWipePendingKey);
}

} // namespace vando
