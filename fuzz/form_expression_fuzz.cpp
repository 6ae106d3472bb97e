// The form's computed-field expressions: parsing and evaluating any text with any form values
// never throws (an exception would end the run) and ends (libFuzzer's time limit), and every value
// a form can hold reads back through its reference as itself (-2^63 once cleared the field).
// Input: a flags byte, the expression, then one text per reference key a, b, c (each read as a
// typed value); flags bits 2-5 pick a value from a table of extremes for "x".
#include "fuzz/fuzz_input.h"
#include "vando_business/shared/erp/erp_form_expression.h"

#include <QHash>

#include <limits>

namespace {

using vando::FormNumber;

const FormNumber kFormFuzzExtremes[] = {
    FormNumber::ofInteger(std::numeric_limits<qint64>::min()),
    FormNumber::ofInteger(std::numeric_limits<qint64>::max()),
    FormNumber::ofInteger(0),
    FormNumber::ofInteger(-1),
    FormNumber::ofDecimal(1e19),
    FormNumber::ofDecimal(-9.99e20),
    FormNumber::ofDecimal(9.223372036854775808e18),
    FormNumber::ofDecimal(-0.0),
    FormNumber::ofDecimal(1e-6),
    FormNumber::ofDecimal(-2.5),
    FormNumber::ofDecimal(123456789.123456789),
    FormNumber::ofDecimal(4.9e-324),
    FormNumber::ofDecimal(std::numeric_limits<double>::max()),
    FormNumber::ofDecimal(std::numeric_limits<double>::infinity()),
    FormNumber::ofDecimal(std::numeric_limits<double>::quiet_NaN()),
    FormNumber::ofInteger(1500),
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    using namespace vando;
    fuzz::FuzzInput in(data, size);
    const quint8 flags = in.byte();
    const QString expression = in.text();
    QHash<QString, std::optional<FormNumber>> values;
    for (const char *key : {"a", "b", "c"})
        values.insert(QString::fromLatin1(key), readFormNumber(in.text()));
    values.insert(QStringLiteral("x"), kFormFuzzExtremes[(flags >> 2) % std::size(kFormFuzzExtremes)]);
    const QString selection = in.text();
    const FormExpressionSources sources{
        [&](const QString &key, const std::optional<QString> &) { return values.value(key); },
        [&](const QString &, const QString &literal) { return literal == selection; },
    };

    QString error;
    const std::optional<FormNumber> parsed = parseFormExpression(expression, &error);
    VANDO_FUZZ_CHECK(parsed.has_value() == error.isEmpty());
    if (parsed)
        (void)formatComputed(*parsed);
    if (const std::optional<FormNumber> computed = evalComputeExpression(expression, sources))
        (void)formatComputed(*computed);
    (void)computeExpressionKeys(expression);

    // A value that has a plain text reads back through "{key}" as itself, and its negation too.
    for (auto it = values.cbegin(); it != values.cend(); ++it) {
        const std::optional<FormNumber> &value = *it;
        if (!value || !formNumberText(*value))
            continue;
        const std::optional<FormNumber> read = evalComputeExpression(QLatin1Char('{') + it.key() + QLatin1Char('}'), sources);
        VANDO_FUZZ_CHECK(read.has_value());
        VANDO_FUZZ_CHECK(read->isInteger == value->isInteger);
        VANDO_FUZZ_CHECK(formatComputed(*read) == formatComputed(*value));
        VANDO_FUZZ_CHECK(evalComputeExpression(QStringLiteral("-{") + it.key() + QLatin1Char('}'), sources).has_value());
    }
    return 0;
}
