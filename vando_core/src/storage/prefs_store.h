#pragma once

#include <QString>
#include <QCoro/QCoroTask>

#include <optional>

namespace vando {

// The plain per-user preferences (QSettings): harmless interface state such as the remembered
// route, the gateway URL and the language. Never a secret: those go to KvStore.
class PrefsStore {
public:
    static PrefsStore &instance();

    QCoro::Task<std::optional<QString>> getString(QString key);
    QCoro::Task<> setString(QString key, QString value);
    QCoro::Task<> remove(QString key);

    // Synchronous forms for start-up code that must not yield before its first frame.
    std::optional<QString> getStringNow(const QString &key) const;
    void setStringNow(const QString &key, const QString &value);
    void removeNow(const QString &key);

private:
    PrefsStore() = default;
};

} // namespace vando
