#include "prefs_store.h"

#include <QSettings>

namespace vando {

PrefsStore &PrefsStore::instance()
{
    static PrefsStore store;
    return store;
}

std::optional<QString> PrefsStore::getStringNow(const QString &key) const
{
    QSettings settings;
    const QVariant value = settings.value(key);
    if (!value.isValid())
        return std::nullopt;
    return value.toString();
}

void PrefsStore::setStringNow(const QString &key, const QString &value)
{
    QSettings settings;
    settings.setValue(key, value);
}

void PrefsStore::removeNow(const QString &key)
{
    QSettings settings;
    settings.remove(key);
}

QCoro::Task<std::optional<QString>> PrefsStore::getString(QString key)
{
    co_return getStringNow(key);
}

QCoro::Task<> PrefsStore::setString(QString key, QString value)
{
    setStringNow(key, value);
    co_return;
}

QCoro::Task<> PrefsStore::remove(QString key)
{
    removeNow(key);
    co_return;
}

} // namespace vando
