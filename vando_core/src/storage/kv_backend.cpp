#include "kv_backend.h"

namespace vando {

QCoro::Task<std::optional<QString>> MemoryKvBackend::read(QString key)
{
    const auto it = m_entries.constFind(key);
    if (it == m_entries.constEnd())
        co_return std::nullopt;
    co_return *it;
}

QCoro::Task<> MemoryKvBackend::write(QString key, QString value)
{
    m_entries.insert(key, value);
    co_return;
}

QCoro::Task<> MemoryKvBackend::remove(QString key)
{
    m_entries.remove(key);
    co_return;
}

} // namespace vando
