#include "vando_core/src/export/csv.h"

namespace vando {

namespace {

bool csvStartsFormula(const QString &text)
{
    if (text.isEmpty())
        return false;
    switch (text.front().unicode()) {
    case '=':
    case '+':
    case '-':
    case '@':
    case '\t':
    case '\r':
        return true;
    default:
        return false;
    }
}

bool csvNeedsQuotes(const QString &text)
{
    if (text.isEmpty())
        return false;
    // A leading U+FEFF would be taken for the byte order mark that a reader skips.
    if (text.front() == u' ' || text.back() == u' ' || text.front() == QChar(0xFEFF))
        return true;
    for (const QChar c : text)
        if (c == u',' || c == u'"' || c == u'\n' || c == u'\r')
            return true;
    return false;
}

} // namespace

QString csvNeutralised(const QString &text)
{
    return csvStartsFormula(text) ? QLatin1Char('\'') + text : text;
}

CsvWriter::CsvWriter() : CsvWriter(Options{}) {}

CsvWriter::CsvWriter(Options options) : m_options(options)
{
    if (m_options.byteOrderMark)
        m_bytes.append("\xEF\xBB\xBF");
}

void CsvWriter::appendField(const CsvField &field)
{
    const QString &text = field.isText && m_options.neutraliseFormulas && csvStartsFormula(field.text)
        ? csvNeutralised(field.text)
        : field.text;
    if (!csvNeedsQuotes(text)) {
        m_bytes.append(text.toUtf8());
        return;
    }
    QString quoted = text;
    quoted.replace(QLatin1Char('"'), QLatin1String("\"\""));
    m_bytes.append('"');
    m_bytes.append(quoted.toUtf8());
    m_bytes.append('"');
}

void CsvWriter::addRow(const QList<CsvField> &fields)
{
    if (m_rows > 0 && !m_endsWithLineEnd)
        m_bytes.append("\r\n");
    // A lone empty field is quoted: written bare, its line would read as a row of no fields.
    if (fields.size() == 1 && fields.front().text.isEmpty())
        m_bytes.append("\"\"");
    for (qsizetype i = 0; i < fields.size(); ++i) {
        if (i > 0)
            m_bytes.append(',');
        appendField(fields.at(i));
    }
    // A row of no fields is a bare line end. Last in the file it would be the final line end that
    // readers ignore, so it is written ended, and that end separates it from the next row.
    m_endsWithLineEnd = fields.isEmpty();
    if (m_endsWithLineEnd)
        m_bytes.append("\r\n");
    ++m_rows;
}

void CsvWriter::addRow(const QStringList &texts)
{
    QList<CsvField> fields;
    fields.reserve(texts.size());
    for (const QString &text : texts)
        fields.append(CsvField(text));
    addRow(fields);
}

QList<QStringList> csvRead(const QByteArray &bytes)
{
    return csvRead(bytes, u',');
}

QList<QStringList> csvRead(const QByteArray &bytes, QChar delimiter)
{
    QString text = QString::fromUtf8(bytes);
    if (text.startsWith(QChar(0xFEFF)))
        text.remove(0, 1);
    return csvReadText(text, delimiter);
}

QList<QStringList> csvReadText(QStringView text, QChar delimiter)
{
    QList<QStringList> rows;
    QStringList row;
    QString field;
    bool quoted = false;
    bool fieldStarted = false;
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = text.at(i);
        if (quoted) {
            if (c == u'"') {
                if (i + 1 < n && text.at(i + 1) == u'"') {
                    field += u'"';
                    ++i;
                } else {
                    quoted = false;
                }
            } else {
                field += c;
            }
            continue;
        }
        if (c == u'"' && !fieldStarted) {
            quoted = true;
            fieldStarted = true;
        } else if (c == delimiter) {
            row.append(field);
            field.clear();
            fieldStarted = false;
        } else if (c == u'\r' || c == u'\n') {
            if (c == u'\r' && i + 1 < n && text.at(i + 1) == u'\n')
                ++i;
            // A blank line is a row of no fields; a lone empty field is written quoted.
            if (fieldStarted || !row.isEmpty())
                row.append(field);
            rows.append(row);
            row.clear();
            field.clear();
            fieldStarted = false;
        } else {
            field += c;
            fieldStarted = true;
        }
    }
    if (fieldStarted || !field.isEmpty() || !row.isEmpty()) {
        row.append(field);
        rows.append(row);
    }
    return rows;
}

} // namespace vando
