#pragma once

#include "vando_core/src/json/json.h"
#include "vando_core/src/money/money.h"
#include "vando_l10n/src/tr3.h"

#include <QList>
#include <QString>
#include <QCoro/QCoroTask>

#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace vando::accounting {

// An amount from a server answer, read the one way every accounting page reads it: a missing
// value (or null) is 0, a number is taken as it is, anything else is read from its text form as
// a decimal number and is 0 when it does not read. A text that reads as infinity or NaN counts as
// unreadable, so no total on screen can turn into "inf".
double _toDouble(const Json *value);
double _toDouble(const Json &value);
// The amount under key of an object (0 when the object lacks it or is not an object).
double _toDouble(const Json &object, std::string_view key);

// The currency code to write before the amounts of an answer: the answer's own "currency" when it
// carries a usable code, else the tenant's currency (accounting settings, then the tenant
// profile), else the empty text. Never a fixed country's code.
QString accountingCurrency(const Json &answer = Json());
// The tenant's currency as known now, without a request (empty when it has not loaded yet).
QString tenantCurrencyCode();
// Loads the tenant's currency when it is not known yet and answers tenantCurrencyCode(); never
// throws (a failed load leaves the code empty and is tried again next time).
QCoro::Task<QString> loadTenantCurrencyCode();

// The record of a hand-written detail page of module "accounting", read once the tenant's
// currency is known (amounts of a record without its own read in it): the record, or the
// sentence the page shows instead (notFound when the server has no such record).
struct AccountingRecordLoad {
    bool answered = false; // the server answered (false: the request failed on the way)
    std::optional<Json> record;
    std::optional<QString> error;
};
QCoro::Task<AccountingRecordLoad> loadAccountingRecord(QString resource, QString id, QString notFound);

// Decimals of the currency an answer's amounts are in: accountingCurrency(answer)'s, 2 when no
// currency is known.
int accountingDecimals(const Json &answer = Json());
// The amount under key in minor units of those decimals; absent when missing or unreadable.
std::optional<Money> accountingAmount(const Json &object, std::string_view key, int decimals);
// The same, 0 when missing or unreadable (an amount a page shows whatever it holds).
Money accountingAmountOrZero(const Json &object, std::string_view key, int decimals);

// Why a typed figure cannot be sent, after its subject ("Line 2: Unit Price", "Total Amount");
// empty when it can (or was left blank).
QString accountingFigureProblem(const QString &subject, const QString &text, MoneyProblem problem, int decimals);
// The subject of a figure on a numbered line: "Line 2: Unit Price".
QString accountingLineSubject(int line, const QString &field);

// An amount field of a record form, checked before the form is sent.
struct AccountingAmountField {
    std::string key;
    Tr3 label;
};
// The first of the fields whose value in a record form's payload is not an amount of a currency of
// those decimals (not a number, more decimals than it keeps, too large), in the user's words; none
// when every one is an amount or empty.
std::optional<QString> accountingAmountsProblem(const Json &payload, const QList<AccountingAmountField> &fields, int decimals);
// A record form's validator over those fields, in the tenant currency's decimals, followed by
// next when there is one.
std::function<QCoro::Task<std::optional<QString>>(Json)> accountingAmountsValidator(
    QList<AccountingAmountField> fields, std::function<QCoro::Task<std::optional<QString>>(Json)> next = {});

} // namespace vando::accounting
