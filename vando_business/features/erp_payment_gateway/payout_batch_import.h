#pragma once

#include "vando_core/src/json/json.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// The spreadsheet side of batch payouts: the two file formats, the rules every row must pass
// whatever the channel, the further rules of each payout provider, and the request one row
// becomes. No input or output and no state: the batch page hands in bytes and gets rows back.
namespace vando::gateway {

// One data row of a batch file (or of a stored batch). Never changed in place: the copy
// operations make new rows.
struct PayoutBatchRow {
    int rowNumber = 0;       // the header is row 1, so the first data row is row 2
    QString reference;       // trimmed; a retry of an unknown outcome must repeat it
    double amount = 0;       // NaN when the cell holds no number
    QString destinationType; // lower-cased on import
    QString destinationReference;
    QString notes;
    QStringList baseErrors;  // the base rules' messages, in the order the rules run
    QStringList errors;      // baseErrors followed by the last channel check's messages

    bool isValid() const { return errors.isEmpty(); }
    PayoutBatchRow withBaseErrors(const QStringList &list) const;
    PayoutBatchRow withErrors(const QStringList &list) const;
    // The amount in cents, absent when it is no finite positive number with at most two decimals.
    std::optional<qint64> amountCents() const;

    // The body of POST "/payment-gateway/payouts" for this row (the payout record's body, its
    // reference also the idempotency key); the batch keys only when given.
    Json toRequest(const std::optional<QString> &batchId, std::optional<int> batchRowNumber, const QString &currency,
                   const QString &providerConnectionId) const;
};

// Either the rows of a file, in file order, each with its base errors, or the one message that
// refuses the whole file.
struct PayoutBatchFile {
    QList<PayoutBatchRow> rows;
    std::optional<QString> failure;
};

inline constexpr int kPayoutBatchMaxRows = 100;
inline constexpr qint64 kPayoutBatchMaxFileBytes = 5 * 1024 * 1024;

PayoutBatchFile parsePayoutBatchFile(const QByteArray &bytes, const QString &fileName);
// The rows again, each with its base errors followed by the rules of the provider (by its code).
QList<PayoutBatchRow> validatePayoutBatchForChannel(const QList<PayoutBatchRow> &rows, const QString &currency,
                                                    const QString &providerCode);

// The header row alone: the five column names, as CSV (no line end) and as a workbook. The
// workbook throws std::runtime_error when it cannot be written.
QByteArray payoutBatchCsvTemplate();
QByteArray payoutBatchXlsxTemplate();

} // namespace vando::gateway
