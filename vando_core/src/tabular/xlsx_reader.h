#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <optional>

namespace vando {

// Reads the cell texts of the first worksheet of an XLSX workbook. Row i of the answer is the
// sheet's row i + 1: rows the sheet leaves out are empty lists and cells it leaves out are empty
// texts, so row and column positions match what the user sees in a spreadsheet. Shared and inline
// strings give their text ("_x000D_"-style escapes decoded), numbers their stored digits ("3",
// "3.5", "1E-3"), booleans "true" or "false"; formulas give their cached value. A row ends at its
// last filled cell.
class XlsxReader {
public:
    struct Limits {
        qint64 maxPartBytes = 64 * 1024 * 1024; // one unpacked part of the archive
        int maxRows = 100000;
        int maxColumns = 16384; // the format's own limit, column "XFD"
        // The cells the answer may hold, each row counted as wide as its last filled cell (and
        // the most shared texts a workbook may have): a far column in every row of a small file
        // would otherwise expand to gigabytes of empty cells.
        int maxCells = 4000000;
    };

    // Absent, with a reason in `error`, for something that is not a readable workbook or breaks a limit.
    static std::optional<QList<QStringList>> readFirstSheet(const QByteArray &bytes, QString *error = nullptr);
    static std::optional<QList<QStringList>> readFirstSheet(const QByteArray &bytes, const Limits &limits, QString *error);

    // "A" → 0, "Z" → 25, "AA" → 26, "XFD" → 16383; -1 for anything else. Lower case is accepted.
    static int columnIndex(QStringView letters);
    // Splits a cell reference ("BC12") into its zero-based column and one-based row; false when malformed.
    static bool splitReference(QStringView reference, int *column, int *row);
};

} // namespace vando
