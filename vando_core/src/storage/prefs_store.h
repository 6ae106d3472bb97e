#pragma once

#include <QString>
#include <QCoro/QCoroTask>

#include <optional>
#include <stdexcept>

namespace vando {

// A preference that could not be written (a read-only or full disk, a settings path that is not
// a file): the caller tells the user; the next start does not see the new value.
class PrefsWriteError : public std::runtime_error {
public:
    explicit PrefsWriteError(const QString &key)
        : std::runtime_error("The preference \"" + key.toStdString() + "\" could not be saved.")
    {
    }
};

// The plain per-user preferences (QSettings): harmless interface state such as the remembered
// route, the gateway URL and the language. Never a secret: those go to KvStore.
class PrefsStore {
public:
    static PrefsStore &instance();

    QCoro::Task<std::optional<QString>> getString(QString key);
    // Both raise PrefsWriteError when the settings could not be written back.
    QCoro::Task<> setString(QString key, QString value);
    QCoro::Task<> remove(QString key);

    // Synchronous forms for start-up code that must not yield before its first frame; false when
    // the settings could not be written back.
    std::optional<QString> getStringNow(const QString &key) const;
    bool setStringNow(const QString &key, const QString &value);
    bool removeNow(const QString &key);

private:
    PrefsStore() = default;
};

} // namespace vando
