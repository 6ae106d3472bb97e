#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <QStringView>

namespace vando {

// One field of a CSV row. A text field that a spreadsheet would run as a formula (it begins with
// "=", "+", "-", "@", a tab or a carriage return) is written with a leading apostrophe, so an
// exported record can never execute on opening. Numbers the program wrote itself are raw.
struct CsvField {
    QString text;
    bool isText = true;

    CsvField(QString value) : text(std::move(value)) {}
    CsvField(const char *value) : text(QString::fromUtf8(value)) {}
    static CsvField raw(QString value)
    {
        CsvField field(std::move(value));
        field.isText = false;
        return field;
    }
};

// A text as a spreadsheet takes it without evaluating it.
QString csvNeutralised(const QString &text);

// Writes RFC 4180 CSV as UTF-8: "," between fields, CRLF between lines and none after the last
// (but a row of no fields is written as a line end of its own). A field is quoted (inner quotes
// doubled) when it holds a comma, a quote, CR or LF, begins with U+FEFF, begins or ends with a
// blank, or is the only field of its row and empty. csvRead gives back every table written.
class CsvWriter {
public:
    struct Options {
        bool byteOrderMark = false; // some spreadsheet programs need it to read UTF-8
        bool neutraliseFormulas = true;
    };

    CsvWriter();
    explicit CsvWriter(Options options);

    void addRow(const QList<CsvField> &fields);
    void addRow(const QStringList &texts);
    int rowCount() const { return m_rows; }
    const QByteArray &bytes() const { return m_bytes; }

private:
    void appendField(const CsvField &field);

    Options m_options;
    QByteArray m_bytes;
    int m_rows = 0;
    bool m_endsWithLineEnd = false;
};

// Reads RFC 4180 CSV (UTF-8, a leading BOM skipped; CRLF, LF or CR line ends; quoted fields with
// embedded separators, line breaks and doubled quotes). A blank line is a row of no fields; a
// trailing line end adds no row.
QList<QStringList> csvRead(const QByteArray &bytes);
// The same with another field delimiter (";", a tab, "|"): what spreadsheets write in locales
// whose decimal mark is the comma.
QList<QStringList> csvRead(const QByteArray &bytes, QChar delimiter);
// The same over text already decoded (no BOM handling).
QList<QStringList> csvReadText(QStringView text, QChar delimiter);

} // namespace vando
