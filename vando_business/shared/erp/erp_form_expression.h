#pragma once

#include <QDate>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace vando {

// A number of the form's arithmetic: integers stay integers under "+", "-" and "*"; "/" and any
// decimal operand give a decimal. An integer result that would leave 64 bits becomes a decimal.
struct FormNumber {
    bool isInteger = true;
    qint64 integer = 0;
    double decimal = 0;

    static FormNumber ofInteger(qint64 value) { return {true, value, 0}; }
    static FormNumber ofDecimal(double value) { return {false, 0, value}; }
    double value() const { return isInteger ? double(integer) : decimal; }
    bool isZero() const { return isInteger ? integer == 0 : decimal == 0; }
};

// Parses and evaluates an arithmetic text ("-(2 + 3) * 2"): sums, products, unary signs,
// parentheses and unsigned numbers. Answers nothing for any malformed text, and the reason in
// *error when asked (for the log only; users never see it). A divisor of zero ends its product
// with 0. Total: never throws, and nesting is bounded, so any input ends quickly.
std::optional<FormNumber> parseFormExpression(const QString &text, QString *error = nullptr);

// A text that reads as a number: an integer ("-12") or a decimal ("2.25", "1e3"); nothing else.
std::optional<FormNumber> readFormNumber(const QString &text);

// The shortest plain text of a number ("1500", "2.5", "-3"); nothing when it would need an
// exponent or is not finite (such a text cannot be read back by the parser).
std::optional<QString> formNumberText(const FormNumber &number);

// A computed field's text: whole values without decimals ("5"), others with up to 4 decimals and
// no trailing zeros ("0.3333", "-0" for -0.00001). Nothing for a value that is not finite.
std::optional<QString> formatComputed(const FormNumber &number);

// What a computed expression reads from its form.
struct FormExpressionSources {
    // "{key}" (no column) or "{key:column}"; nothing when the value is missing or unreadable.
    std::function<std::optional<FormNumber>(const QString &key, const std::optional<QString> &column)> value;
    // "{key=literal}".
    std::function<bool(const QString &key, const QString &literal)> equals;
};

// Replaces the references of a computed expression ("{a}", "{a:col}", "{a=lit}") and evaluates
// the result. A missing value gives nothing (the field is cleared rather than shown as 0).
std::optional<FormNumber> evalComputeExpression(const QString &expression,
                                                const FormExpressionSources &sources);

// The field keys an expression refers to, in order of appearance, with repeats.
QStringList computeExpressionKeys(const QString &expression);

// A base date of a date offset: "YYYY-MM-DD" or a date-time text; invalid when unreadable.
QDate readBaseDate(const QString &text);
// The base plus the number of days rounded half away from zero; invalid when days <= 0 or the
// base is invalid.
QDate offsetDate(QDate base, double days);

} // namespace vando
