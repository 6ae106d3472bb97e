#pragma once

#include <QList>
#include <QPair>
#include <QString>

#include <optional>

namespace vando {

// ISO 3166 alpha-2 country → ISO 4217 currency, by region, each region alphabetical by country.
const QList<QPair<QString, QString>> &countryCurrencyTable();

// The currency proposed for a new workspace in the country; the code is trimmed and upper-cased.
// Absent for no code, an empty one and an unknown one.
std::optional<QString> defaultCurrencyForCountry(const std::optional<QString> &countryCode);

} // namespace vando
