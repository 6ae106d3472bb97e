#include "kv_store.h"

#include "vando_core/src/json/json.h"
#include "vando_core/src/storage/keychain_kv_backend.h"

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

QCoro::Task<int> KvStore::storedPartCount(QString key)
{
    const std::optional<QString> head = co_await m_backend->read(key);
    if (head && head->startsWith(kPartsPrefix))
        co_return head->mid(kPartsPrefix.size()).toInt();
    co_return 0;
}

QCoro::Task<> KvStore::writeEntry(QString key, QString value)
{
    const int previousParts = co_await storedPartCount(key);
    int parts = 0;
    if (value.toUtf8().size() + kWholePrefix.size() <= kMaxEntryBytes) {
        co_await m_backend->write(key, kWholePrefix + value);
    } else {
        const QStringList pieces = splitForEntries(value, kMaxEntryBytes);
        parts = int(pieces.size());
        // Parts first, head last: a reader never sees a head whose parts are not there yet.
        for (int i = 0; i < parts; ++i) {
            const QString part = partKey(key, i);
            co_await m_backend->write(part, pieces[i]);
        }
        const QString head = kPartsPrefix + QString::number(parts);
        co_await m_backend->write(key, head);
    }
    for (int i = parts; i < previousParts; ++i) {
        const QString stale = partKey(key, i);
        co_await m_backend->remove(stale);
    }
}

QCoro::Task<std::optional<QString>> KvStore::readEntry(QString key)
{
    const std::optional<QString> head = co_await m_backend->read(key);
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
        const std::optional<QString> piece = co_await m_backend->read(part);
        if (!piece)
            co_return std::nullopt; // a torn value reads as absent, never as a wrong one
        value += *piece;
    }
    co_return value;
}

QCoro::Task<> KvStore::removeEntry(QString key)
{
    const int parts = co_await storedPartCount(key);
    co_await m_backend->remove(key);
    for (int i = 0; i < parts; ++i) {
        const QString part = partKey(key, i);
        co_await m_backend->remove(part);
    }
}

QCoro::Task<> KvStore::write(QString key, QString value)
{
    auto guard = co_await m_mutex.lock();
    co_await ensureIndex();
    // The index is written before the value, so that deleteAll can always find what was stored.
    if (!m_index.contains(key)) {
        m_index.append(key);
        co_await saveIndex();
    }
    co_await writeEntry(key, value);
}

QCoro::Task<std::optional<QString>> KvStore::read(QString key)
{
    auto guard = co_await m_mutex.lock();
    co_return co_await readEntry(key);
}

QCoro::Task<> KvStore::remove(QString key)
{
    auto guard = co_await m_mutex.lock();
    co_await ensureIndex();
    co_await removeEntry(key);
    if (m_index.removeAll(key) > 0)
        co_await saveIndex();
}

QCoro::Task<> KvStore::deleteAll()
{
    auto guard = co_await m_mutex.lock();
    co_await ensureIndex();
    while (!m_index.isEmpty()) {
        const QString last = m_index.constLast();
        co_await removeEntry(last);
        m_index.removeLast();
    }
    co_await removeEntry(kIndexKey);
}

} // namespace vando
