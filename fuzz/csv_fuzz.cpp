// The CSV reader and writer. Any bytes: what the reader makes of them, written again, reads back
// the same. Any table (rows cut at 0x01, each field introduced by a NUL, so "" is a row of no
// fields): written and read, it comes back unchanged (its formulas neutralised when asked).
#include "fuzz/fuzz_input.h"
#include "vando_core/src/export/csv.h"

namespace {

QByteArray csvFuzzWritten(const QList<QStringList> &table, bool byteOrderMark, bool neutralise)
{
    vando::CsvWriter writer(vando::CsvWriter::Options{.byteOrderMark = byteOrderMark, .neutraliseFormulas = neutralise});
    for (const QStringList &row : table)
        writer.addRow(row);
    VANDO_FUZZ_CHECK(writer.rowCount() == table.size());
    return writer.bytes();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    using namespace vando;
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    const QList<QStringList> read = csvRead(bytes);
    VANDO_FUZZ_CHECK(csvRead(csvFuzzWritten(read, false, false)) == read);

    fuzz::FuzzInput in(data, size);
    const quint8 flags = in.byte();
    const bool byteOrderMark = flags & 1;
    const bool neutralise = flags & 2;
    QList<QStringList> table;
    QList<QStringList> expected;
    for (const QByteArray &line : in.rest().split('\x01')) {
        const QList<QByteArray> pieces = line.split('\0');
        QStringList row;
        QStringList shown;
        for (qsizetype i = 1; i < pieces.size(); ++i) {
            const QString text = QString::fromUtf8(pieces[i]);
            row << text;
            shown << (neutralise ? csvNeutralised(text) : text);
        }
        table << row;
        expected << shown;
    }
    VANDO_FUZZ_CHECK(csvRead(csvFuzzWritten(table, byteOrderMark, neutralise)) == expected);
    return 0;
}
