#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

namespace vando {

// One cell of a worksheet: a text stays a text (never read as a formula or a number), a number
// is a number, an empty cell is left blank.
struct XlsxCell {
    enum class Kind { empty, text, number };
    Kind kind = Kind::empty;
    QString text;
    double number = 0;

    XlsxCell() = default;
    XlsxCell(QString value) : kind(Kind::text), text(std::move(value)) {}
    XlsxCell(const char *value) : kind(Kind::text), text(QString::fromUtf8(value)) {}
    static XlsxCell numeric(double value)
    {
        XlsxCell cell;
        cell.kind = Kind::number;
        cell.number = value;
        return cell;
    }
};

// Writes an XLSX workbook with libxlsxwriter, row by row (constant memory), and answers its
// bytes. A sheet starts with its header row in bold. Sheet names are made acceptable to
// spreadsheet programs (at most 31 characters, none of []:*?/\, unique).
class XlsxWriter {
public:
    XlsxWriter();
    ~XlsxWriter();
    XlsxWriter(const XlsxWriter &) = delete;
    XlsxWriter &operator=(const XlsxWriter &) = delete;

    // Starts a sheet; the rows added after it go into it.
    void addSheet(const QString &name, const QStringList &header = {});
    void addRow(const QList<XlsxCell> &cells);
    // Closes the workbook and answers its bytes. Throws std::runtime_error with the reason when
    // the workbook cannot be written (more rows than a sheet holds, no temporary space).
    QByteArray finish();

    // The name a sheet gets for the wanted one, given the names taken already.
    static QString sheetName(const QString &wanted, const QStringList &taken);

private:
    struct State;
    std::unique_ptr<State> m_state;
};

} // namespace vando
