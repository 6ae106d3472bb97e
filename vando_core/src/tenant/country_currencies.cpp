#include "vando_core/src/tenant/country_currencies.h"

#include <QHash>

namespace vando {

namespace country_currency_detail {

// Rows that look like slips and hold as written: ZW USD, EH MAD, PS ILS, TL USD, XK EUR, CW ANG,
// SX ANG, SL SLE.
constexpr const char *kRows[] = {
    // Africa
    "AO AOA", "BF XOF", "BI BIF", "BJ XOF", "BW BWP", "CD CDF", "CF XAF", "CG XAF", "CI XOF",
    "CM XAF", "CV CVE", "DJ DJF", "DZ DZD", "EG EGP", "EH MAD", "ER ERN", "ET ETB", "GA XAF",
    "GH GHS", "GM GMD", "GN GNF", "GQ XAF", "GW XOF", "KE KES", "KM KMF", "LR LRD", "LS LSL",
    "LY LYD", "MA MAD", "MG MGA", "ML XOF", "MR MRU", "MU MUR", "MW MWK", "MZ MZN", "NA NAD",
    "NE XOF", "NG NGN", "RW RWF", "SC SCR", "SD SDG", "SL SLE", "SN XOF", "SO SOS", "SS SSP",
    "ST STN", "SZ SZL", "TD XAF", "TG XOF", "TN TND", "TZ TZS", "UG UGX", "ZA ZAR", "ZM ZMW",
    "ZW USD",
    // Europe
    "AD EUR", "AL ALL", "AT EUR", "AX EUR", "BA BAM", "BE EUR", "BG BGN", "BY BYN", "CH CHF",
    "CY EUR", "CZ CZK", "DE EUR", "DK DKK", "EE EUR", "ES EUR", "FI EUR", "FO DKK", "FR EUR",
    "GB GBP", "GG GBP", "GI GIP", "GR EUR", "HR EUR", "HU HUF", "IE EUR", "IM GBP", "IS ISK",
    "IT EUR", "JE GBP", "LI CHF", "LT EUR", "LU EUR", "LV EUR", "MC EUR", "MD MDL", "ME EUR",
    "MK MKD", "MT EUR", "NL EUR", "NO NOK", "PL PLN", "PT EUR", "RO RON", "RS RSD", "RU RUB",
    "SE SEK", "SI EUR", "SK EUR", "SM EUR", "UA UAH", "VA EUR", "XK EUR",
    // Asia and the Middle East
    "AE AED", "AF AFN", "AM AMD", "AZ AZN", "BD BDT", "BH BHD", "BN BND", "BT BTN", "CN CNY",
    "GE GEL", "HK HKD", "ID IDR", "IL ILS", "IN INR", "IQ IQD", "IR IRR", "JO JOD", "JP JPY",
    "KG KGS", "KH KHR", "KP KPW", "KR KRW", "KW KWD", "KZ KZT", "LA LAK", "LB LBP", "LK LKR",
    "MM MMK", "MN MNT", "MO MOP", "MV MVR", "MY MYR", "NP NPR", "OM OMR", "PH PHP", "PK PKR",
    "PS ILS", "QA QAR", "SA SAR", "SG SGD", "SY SYP", "TH THB", "TJ TJS", "TL USD", "TM TMT",
    "TR TRY", "TW TWD", "UZ UZS", "VN VND", "YE YER",
    // The Americas and the Caribbean
    "AG XCD", "AI XCD", "AR ARS", "AW AWG", "BB BBD", "BM BMD", "BO BOB", "BR BRL", "BS BSD",
    "BZ BZD", "CA CAD", "CL CLP", "CO COP", "CR CRC", "CU CUP", "CW ANG", "DM XCD", "DO DOP",
    "EC USD", "FK FKP", "GD XCD", "GT GTQ", "GY GYD", "HN HNL", "HT HTG", "JM JMD", "KN XCD",
    "KY KYD", "LC XCD", "MS XCD", "MX MXN", "NI NIO", "PA PAB", "PE PEN", "PR USD", "PY PYG",
    "SR SRD", "SV USD", "SX ANG", "TC USD", "TT TTD", "US USD", "UY UYU", "VC XCD", "VE VES",
    "VG USD", "VI USD",
    // Oceania
    "AS USD", "AU AUD", "CK NZD", "FJ FJD", "FM USD", "GU USD", "KI AUD", "MH USD", "MP USD",
    "NC XPF", "NR AUD", "NZ NZD", "PF XPF", "PG PGK", "PW USD", "SB SBD", "TO TOP", "TV AUD",
    "VU VUV", "WS WST",
};

const QHash<QString, QString> &index()
{
    static const QHash<QString, QString> byCountry = [] {
        QHash<QString, QString> map;
        for (const auto &[country, currency] : countryCurrencyTable())
            map.insert(country, currency);
        return map;
    }();
    return byCountry;
}

} // namespace country_currency_detail

const QList<QPair<QString, QString>> &countryCurrencyTable()
{
    static const QList<QPair<QString, QString>> table = [] {
        QList<QPair<QString, QString>> rows;
        for (const char *row : country_currency_detail::kRows) {
            const QString text = QString::fromLatin1(row);
            rows.append({text.left(2), text.mid(3)});
        }
        return rows;
    }();
    return table;
}

std::optional<QString> defaultCurrencyForCountry(const std::optional<QString> &countryCode)
{
    if (!countryCode)
        return std::nullopt;
    const auto &index = country_currency_detail::index();
    const auto it = index.constFind(countryCode->trimmed().toUpper());
    if (it == index.constEnd())
        return std::nullopt;
    return *it;
}

} // namespace vando
