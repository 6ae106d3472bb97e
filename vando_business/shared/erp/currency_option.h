#pragma once

#include <QString>

namespace vando {

// One choice of the currency picker: an ISO 4217 code, as the caller gives it, and its name.
class CurrencyOption {
public:
    CurrencyOption(QString code, QString name) : m_code(std::move(code)), m_name(std::move(name)) {}

    const QString &code() const { return m_code; }
    const QString &name() const { return m_name; }

    bool operator==(const CurrencyOption &) const = default;

private:
    QString m_code;
    QString m_name;
};

} // namespace vando
