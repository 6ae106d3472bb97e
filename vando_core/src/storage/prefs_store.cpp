#include "prefs_store.h"

#include <QSettings>

namespace vando {

namespace {

// QSettings writes lazily and reports a failed write only through status() after sync().
bool writtenBack(QSettings &settings)
{
    settings.sync();
    return settings.status() == QSettings::NoError;
}

} // namespace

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

bool PrefsStore::setStringNow(const QString &key, const QString &value)
{
    QSettings settings;
    settings.setValue(key, value);
    return writtenBack(settings);
}

bool PrefsStore::removeNow(const QString &key)
{
    QSettings settings;
    settings.remove(key);
    return writtenBack(settings);
}

QCoro::Task<std::optional<QString>> PrefsStore::getString(QString key)
{
    co_return getStringNow(key);
}

QCoro::Task<> PrefsStore::setString(QString key, QString value)
{
    if (!setStringNow(key, value))
        throw PrefsWriteError(key);
    co_return;
}

QCoro::Task<> PrefsStore::remove(QString key)
{
    if (!removeNow(key))
        throw PrefsWriteError(key);
    co_return;
}

} // namespace vando
