#include "vando_ui/src/kit/thousands_separator_input_formatter.h"

#include "vando_ui/src/kit/number_format.h"

#include <QLineEdit>
#include <QRegularExpression>

namespace vando {

ThousandsSeparatorInputFormatter::ThousandsSeparatorInputFormatter(QObject *parent)
    : QValidator(parent)
{
}

QString ThousandsSeparatorInputFormatter::formatText(const QString &text)
{
    if (text.isEmpty())
        return text;
    const bool negative = text.startsWith(QLatin1Char('-'));
    QString kept;
    kept.reserve(text.size());
    for (const QChar c : text) {
        if ((c >= QLatin1Char('0') && c <= QLatin1Char('9')) || c == QLatin1Char('.'))
            kept.append(c);
    }
    if (kept.isEmpty())
        return negative ? QStringLiteral("-") : QString();

    const qsizetype point = kept.indexOf(QLatin1Char('.'));
    QString integerPart = point < 0 ? kept : kept.left(point);
    QString decimalPart;
    if (point >= 0) {
        decimalPart = kept.mid(point + 1);
        decimalPart.remove(QLatin1Char('.'));
    }
    static const QRegularExpression leadingZerosRe(QStringLiteral("^0+(?=\\d)"));
    integerPart.replace(leadingZerosRe, QString());
    if (integerPart.isEmpty())
        integerPart = QStringLiteral("0");

    QString out = negative ? QStringLiteral("-") : QString();
    out += groupThousands(integerPart);
    if (point >= 0)
        out += QLatin1Char('.') + decimalPart;
    return out;
}

ThousandsSeparatorInputFormatter::EditValue
ThousandsSeparatorInputFormatter::formatEditUpdate(const EditValue &, const EditValue &newValue)
{
    if (newValue.text.isEmpty())
        return newValue;
    const QString text = formatText(newValue.text);
    const int end = int(text.size());
    return {text, end, end};
}

ThousandsSeparatorInputFormatter *ThousandsSeparatorInputFormatter::attach(QLineEdit *field)
{
    auto *formatter = new ThousandsSeparatorInputFormatter(field);
    field->setValidator(formatter);
    return formatter;
}

namespace {
bool isAmountSymbol(QChar c)
{
    return (c >= QLatin1Char('0') && c <= QLatin1Char('9')) || c == QLatin1Char('.')
        || c == QLatin1Char('-');
}
} // namespace

QValidator::State ThousandsSeparatorInputFormatter::validate(QString &input, int &pos) const
{
    const QString formatted = formatText(input);
    if (formatted == input)
        return Acceptable;
    // On a desktop field the user edits in the middle of an amount too: keep the caret after the
    // same number of digits, points and signs it followed, rather than throwing it to the end.
    int symbolsBefore = 0;
    for (int i = 0; i < pos && i < input.size(); ++i) {
        if (isAmountSymbol(input.at(i)))
            ++symbolsBefore;
    }
    const bool atEnd = pos >= input.size();
    input = formatted;
    if (atEnd) {
        pos = int(input.size());
        return Acceptable;
    }
    int newPos = 0;
    int seen = 0;
    while (newPos < input.size() && seen < symbolsBefore) {
        if (isAmountSymbol(input.at(newPos)))
            ++seen;
        ++newPos;
    }
    pos = newPos;
    return Acceptable;
}

} // namespace vando
