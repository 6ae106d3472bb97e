// The XLSX reader, held to hard limits: whatever the workbook, the answer has at most the limits'
// rows and cells, every row ends at a filled cell, and reading it never holds more than 64 MB of
// heap at once (a far column in every row of a small file once expanded to gigabytes).
// Input: a flags byte; with bit 0 the rest is the file itself, else NUL-separated parts (sheet,
// shared strings, workbook, workbook relations) that the target packs into an archive, so that
// the fuzzer works on the XML rather than on the archive's checksums.
#include "fuzz/fuzz_input.h"
#include "vando_core/src/tabular/xlsx_reader.h"

#include <quazip.h>
#include <quazipfile.h>
#include <quazipnewinfo.h>

#include <QBuffer>

namespace {

QByteArray xlsxFuzzArchive(vando::fuzz::FuzzInput &in)
{
    const char *const names[] = {"xl/worksheets/sheet1.xml", "xl/sharedStrings.xml", "xl/workbook.xml",
                                 "xl/_rels/workbook.xml.rels"};
    QByteArray bytes;
    QBuffer buffer(&bytes);
    QuaZip zip(&buffer);
    if (!zip.open(QuaZip::mdCreate))
        std::abort();
    for (const char *name : names) {
        const QByteArray content = in.piece();
        if (content.isEmpty())
            continue;
        QuaZipFile file(&zip);
        if (!file.open(QIODevice::WriteOnly, QuaZipNewInfo(QString::fromLatin1(name))))
            std::abort();
        file.write(content);
        file.close();
    }
    zip.close();
    return bytes;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    using namespace vando;
    fuzz::FuzzInput in(data, size);
    const quint8 flags = in.byte();
    const QByteArray file = flags & 1 ? in.rest() : xlsxFuzzArchive(in);
    const XlsxReader::Limits limits{.maxPartBytes = 1 << 20, .maxRows = 5000, .maxColumns = 16384, .maxCells = 200000};
    std::optional<QList<QStringList>> rows;
    QString error;
    long long heap = 0;
    {
        const fuzz::HeapPeak peak;
        rows = XlsxReader::readFirstSheet(file, limits, &error);
        heap = peak.bytes();
    }
    VANDO_FUZZ_CHECK(heap <= 64LL * 1024 * 1024);
    VANDO_FUZZ_CHECK(rows.has_value() == error.isEmpty());
    if (!rows)
        return 0;
    VANDO_FUZZ_CHECK(rows->size() <= limits.maxRows);
    qsizetype cells = 0;
    for (const QStringList &row : std::as_const(*rows)) {
        VANDO_FUZZ_CHECK(row.isEmpty() || !row.last().isEmpty());
        VANDO_FUZZ_CHECK(row.size() <= limits.maxColumns);
        cells += row.size();
    }
    VANDO_FUZZ_CHECK(cells <= limits.maxCells);
    return 0;
}
