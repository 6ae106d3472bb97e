#include "vando_business/features/erp_payment_gateway/payout_batch_import.h"

#include "vando_business/features/erp_payment_gateway/payout_record.h"
#include "vando_core/src/export/xlsx_writer.h"
#include "vando_core/src/money/money.h"
#include "vando_core/src/tabular/import_table.h"

#include <QHash>
#include <QRegularExpression>

#include <cmath>

namespace vando::gateway {

namespace {

const QStringList &payoutBatchColumns()
{
    static const QStringList columns{QStringLiteral("reference"), QStringLiteral("amount"), QStringLiteral("destination_type"),
                                     QStringLiteral("destination_reference"), QStringLiteral("notes")};
    return columns;
}

// An optional sign, digits with an optional point, an optional exponent: nothing else, so a
// grouping comma or a currency sign never turns into a smaller amount.
double payoutBatchAmountOf(const QString &text)
{
    static const QRegularExpression number(QStringLiteral("^[+-]?(\\d+\\.?\\d*|\\.\\d+)([eE][+-]?\\d+)?$"));
    if (!number.match(text).hasMatch())
        return std::nan("");
    bool ok = false;
    const double value = text.toDouble(&ok);
    return ok || std::isinf(value) ? value : std::nan("");
}

bool payoutBatchHasTwoDecimalsAtMost(double amount)
{
    const double cents = amount * 100;
    return std::abs(cents - std::round(cents)) <= 0.0001;
}

QStringList payoutBatchBaseErrors(const PayoutBatchRow &row)
{
    QStringList errors;
    if (row.reference.isEmpty())
        errors << QStringLiteral("Reference is required.");
    if (row.reference.toUtf8().size() > 128)
        errors << QStringLiteral("Reference must be 128 characters or fewer.");
    const double amount = row.amount;
    if (!std::isfinite(amount) || amount <= 0 || amount >= 1e16)
        errors << QStringLiteral("Amount must be a positive number.");
    else if (!payoutBatchHasTwoDecimalsAtMost(amount))
        errors << QStringLiteral("Amount can have at most two decimal places.");
    if (row.destinationType.isEmpty())
        errors << QStringLiteral("Destination type is required.");
    if (row.destinationReference.isEmpty())
        errors << QStringLiteral("Recipient is required.");
    const bool control = std::any_of(row.reference.cbegin(), row.reference.cend(), [](QChar c) { return c.unicode() < 0x20; });
    if (!row.reference.isEmpty() && control)
        errors << QStringLiteral("Reference contains unsupported control characters.");
    return errors;
}

bool payoutBatchIsBlank(const QStringList &cells)
{
    return std::all_of(cells.cbegin(), cells.cend(), [](const QString &cell) { return cell.trimmed().isEmpty(); });
}

bool payoutBatchPaypalEmail(const QString &text)
{
    static const QRegularExpression blank(QStringLiteral("\\s"));
    if (text.contains(blank) || text.count(QLatin1Char('@')) != 1)
        return false;
    const qsizetype at = text.indexOf(QLatin1Char('@'));
    if (at < 1)
        return false;
    const QString domain = text.mid(at + 1);
    for (qsizetype i = 1; i + 1 < domain.size(); ++i)
        if (domain.at(i) == u'.')
            return true;
    return false;
}

QStringList payoutBatchChannelErrors(const PayoutBatchRow &row, const QString &currency, const QString &code)
{
    QStringList errors;
    const QString &type = row.destinationType;
    const QString &to = row.destinationReference;
    if (code == QLatin1String("mpesa")) {
        static const QRegularExpression phone(QStringLiteral("^\\+?[0-9]{9,15}$"));
        if (type != QLatin1String("mobile") && type != QLatin1String("phone"))
            errors << QStringLiteral("M-PESA payouts require a mobile destination.");
        if (currency != QLatin1String("KES") || !std::isfinite(row.amount) || std::floor(row.amount) != row.amount)
            errors << QStringLiteral("M-PESA payouts require whole KES amounts.");
        if (!phone.match(to).hasMatch())
            errors << QStringLiteral("Enter a valid phone number.");
    } else if (code == QLatin1String("stripe")) {
        if (type != QLatin1String("bank") || !(to.startsWith(QLatin1String("ba_")) || to.startsWith(QLatin1String("card_"))))
            errors << QStringLiteral("Stripe needs a connected ba_ or card_ destination ID.");
    } else if (code == QLatin1String("paypal")) {
        if (type != QLatin1String("email") && type != QLatin1String("phone") && type != QLatin1String("paypal_id"))
            errors << QStringLiteral("PayPal accepts email, phone, or PayPal ID destinations.");
        if (type == QLatin1String("email") && !payoutBatchPaypalEmail(to))
            errors << QStringLiteral("Enter a valid PayPal recipient email.");
    } else if (code == QLatin1String("flutterwave")) {
        const QStringList parts = to.split(QLatin1Char(':'));
        const bool split = parts.size() == 2 && !parts[0].trimmed().isEmpty() && !parts[1].trimmed().isEmpty();
        if ((type != QLatin1String("bank") && type != QLatin1String("mobile")) || !split)
            errors << QStringLiteral("Flutterwave needs a bank/network code and account separated by a colon.");
    } else {
        errors << QStringLiteral("This channel does not support payouts.");
    }
    return errors;
}

} // namespace

PayoutBatchRow PayoutBatchRow::withBaseErrors(const QStringList &list) const
{
    PayoutBatchRow copy = *this;
    copy.baseErrors = list;
    copy.errors = list;
    return copy;
}

PayoutBatchRow PayoutBatchRow::withErrors(const QStringList &list) const
{
    PayoutBatchRow copy = *this;
    copy.errors = list;
    return copy;
}

std::optional<qint64> PayoutBatchRow::amountCents() const
{
    // Beyond 2^53 cents a double no longer holds every cent, and a JSON number could not carry it.
    if (!std::isfinite(amount) || amount <= 0 || amount * 100 >= 9007199254740992.0 || !payoutBatchHasTwoDecimalsAtMost(amount))
        return std::nullopt;
    return qint64(std::llround(amount * 100));
}

Json PayoutBatchRow::toRequest(const std::optional<QString> &batchId, std::optional<int> batchRowNumber,
                               const QString &currency, const QString &providerConnectionId) const
{
    PayoutRequest request;
    request.providerConnectionId = providerConnectionId;
    // From the cents, so the number on the wire is the amount's own decimal (100.1, never
    // 100.09999999999999). A row that breaks the amount rules is never sent; it goes as zero.
    request.amount = Money::fromMinor(amountCents().value_or(0), 2);
    request.currency = currency;
    request.destinationType = destinationType;
    request.destinationReference = destinationReference;
    request.reference = reference;
    request.notes = notes;
    request.batchId = batchId;
    request.batchRowNumber = batchRowNumber;
    return payoutRequestBody(request);
}

PayoutBatchFile parsePayoutBatchFile(const QByteArray &bytes, const QString &fileName)
{
    const qsizetype dot = fileName.lastIndexOf(QLatin1Char('.'));
    const QString extension = (dot < 0 ? fileName : fileName.mid(dot + 1)).toLower();
    if (extension != QLatin1String("csv") && extension != QLatin1String("xlsx"))
        return {{}, QStringLiteral("Choose a .csv or .xlsx file.")};
    const bool csv = extension == QLatin1String("csv");
    // Spreadsheets name the file's delimiter in a "sep=" line or write the one of their locale.
    const ImportTableOptions options{.detectDelimiter = csv, .dropEmptyRows = csv, .formatByName = true};
    QString error;
    // The name decides the format, so a workbook is read as one whatever its name's letter case.
    const QString name = csv ? QStringLiteral("batch.csv") : QStringLiteral("batch.xlsx");
    const std::optional<QList<QStringList>> table = readImportTable(bytes, name, options, &error);
    if (!table)
        return {{}, error};
    if (table->isEmpty())
        return {{}, QStringLiteral("The file is empty.")};

    QHash<QString, int> columnOf;
    const QStringList &header = table->first();
    for (int i = 0; i < header.size(); ++i) {
        const QString text = header[i].trimmed().toLower();
        if (!text.isEmpty())
            columnOf.insert(text, i); // the right-most of two equal headers wins
    }
    QStringList missing;
    for (const QString &column : payoutBatchColumns())
        if (!columnOf.contains(column))
            missing << column;
    if (!missing.isEmpty())
        return {{}, QStringLiteral("Missing columns: %1.").arg(missing.join(QStringLiteral(", ")))};

    QList<PayoutBatchRow> rows;
    for (qsizetype i = 1; i < table->size(); ++i) {
        const QStringList &cells = table->at(i);
        if (payoutBatchIsBlank(cells))
            continue;
        const auto cell = [&](const char *column) {
            const int index = columnOf.value(QLatin1String(column));
            return index < cells.size() ? cells[index].trimmed() : QString();
        };
        PayoutBatchRow row;
        row.rowNumber = int(i + 1);
        row.reference = cell("reference");
        row.amount = payoutBatchAmountOf(cell("amount"));
        row.destinationType = cell("destination_type").toLower();
        row.destinationReference = cell("destination_reference");
        row.notes = cell("notes");
        rows.append(row.withBaseErrors(payoutBatchBaseErrors(row)));
        if (rows.size() > kPayoutBatchMaxRows)
            return {{}, QStringLiteral("A batch can contain at most 100 payouts.")};
    }
    if (rows.isEmpty())
        return {{}, QStringLiteral("The file has no payout rows.")};

    QHash<QString, QList<int>> rowsOfReference;
    for (int i = 0; i < rows.size(); ++i)
        if (!rows[i].reference.isEmpty())
            rowsOfReference[rows[i].reference].append(i);
    for (PayoutBatchRow &row : rows) {
        const QList<int> group = rowsOfReference.value(row.reference);
        if (group.size() < 2)
            continue;
        QStringList numbers;
        for (int index : group)
            numbers << QString::number(rows[index].rowNumber);
        row = row.withBaseErrors(row.baseErrors + QStringList{
                                     QStringLiteral("Reference is duplicated on rows %1.").arg(numbers.join(QStringLiteral(", ")))});
    }
    return {rows, std::nullopt};
}

QList<PayoutBatchRow> validatePayoutBatchForChannel(const QList<PayoutBatchRow> &rows, const QString &currency,
                                                    const QString &providerCode)
{
    const QString code = providerCode.toLower();
    QList<PayoutBatchRow> checked;
    checked.reserve(rows.size());
    for (const PayoutBatchRow &row : rows)
        checked.append(row.withErrors(row.baseErrors + payoutBatchChannelErrors(row, currency, code)));
    return checked;
}

QByteArray payoutBatchCsvTemplate()
{
    return payoutBatchColumns().join(QLatin1Char(',')).toUtf8();
}

QByteArray payoutBatchXlsxTemplate()
{
    XlsxWriter writer;
    writer.addSheet(QStringLiteral("Sheet1"), payoutBatchColumns());
    return writer.finish();
}

} // namespace vando::gateway
