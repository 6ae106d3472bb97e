// The import table: the rows that bulk import makes of an uploaded file, CSV or XLSX by its name
// or content. Whatever the file, the answer is bounded: a CSV has no more cells than it has bytes
// and one, a workbook no more than the reader's cell limit, and the heap held while reading stays
// within a small multiple of the file (plus what the workbook's cell limit allows).
// Input: a flags byte choosing the file's name, then the file.
#include "fuzz/fuzz_input.h"
#include "vando_core/src/tabular/import_table.h"
#include "vando_core/src/tabular/xlsx_reader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    using namespace vando;
    const char *const names[] = {"people.csv", "people.xlsx", "PEOPLE.XLSX", "people.txt", ""};
    fuzz::FuzzInput in(data, size);
    const QString name = QString::fromLatin1(names[in.byte() % std::size(names)]);
    const QByteArray file = in.rest();
    const bool workbook = name.endsWith(QLatin1String(".xlsx"), Qt::CaseInsensitive) || file.startsWith("PK\x03\x04");
    std::optional<QList<QStringList>> rows;
    QString error;
    long long heap = 0;
    {
        const fuzz::HeapPeak peak;
        rows = readImportTable(file, name, &error);
        heap = peak.bytes();
    }
    const long long cellLimit = workbook ? XlsxReader::Limits{}.maxCells : file.size() + 1;
    // A cell costs its text and its place in a list; a workbook's parts are read whole first.
    VANDO_FUZZ_CHECK(heap <= 64LL * file.size() + 48LL * cellLimit + (workbook ? 64LL << 20 : 1LL << 20));
    VANDO_FUZZ_CHECK(rows.has_value() == error.isEmpty());
    if (!rows)
        return 0;
    long long cells = 0;
    for (const QStringList &row : std::as_const(*rows))
        cells += row.size();
    VANDO_FUZZ_CHECK(cells <= cellLimit);
    return 0;
}
