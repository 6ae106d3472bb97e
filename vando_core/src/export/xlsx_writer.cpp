#include "vando_core/src/export/xlsx_writer.h"

#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <xlsxwriter.h>

#include <stdexcept>

namespace vando {

namespace {

// A cell holds at most this many characters.
constexpr qsizetype kXlsxMaxText = 32767;
constexpr lxw_row_t kXlsxMaxRows = 1048576;

[[noreturn]] void xlsxFail(const char *what, lxw_error error)
{
    throw std::runtime_error(std::string(what) + ": " + lxw_strerror(error));
}

} // namespace

struct XlsxWriter::State {
    QTemporaryDir dir;
    QString path;
    lxw_workbook *workbook = nullptr;
    lxw_worksheet *sheet = nullptr;
    lxw_format *bold = nullptr;
    lxw_row_t row = 0;
    QStringList names;
    bool failedRows = false;
    QByteArray tmpdir;
};

XlsxWriter::XlsxWriter() : m_state(std::make_unique<State>())
{
    if (!m_state->dir.isValid())
        throw std::runtime_error("No temporary folder for the workbook.");
    m_state->path = m_state->dir.filePath(QStringLiteral("book.xlsx"));
    m_state->tmpdir = QFile::encodeName(m_state->dir.path());
    lxw_workbook_options options{};
    options.constant_memory = LXW_TRUE;
    options.tmpdir = m_state->tmpdir.data();
    options.use_zip64 = LXW_TRUE;
    const QByteArray file = QFile::encodeName(m_state->path);
    m_state->workbook = workbook_new_opt(file.constData(), &options);
    if (!m_state->workbook)
        throw std::runtime_error("The workbook could not be created.");
    m_state->bold = workbook_add_format(m_state->workbook);
    format_set_bold(m_state->bold);
}

XlsxWriter::~XlsxWriter()
{
    if (m_state && m_state->workbook)
        workbook_close(m_state->workbook);
}

QString XlsxWriter::sheetName(const QString &wanted, const QStringList &taken)
{
    static const QRegularExpression refused(QStringLiteral("[\\[\\]:*?/\\\\]"));
    QString base = wanted;
    base.replace(refused, QStringLiteral(" "));
    base = base.trimmed();
    // A name may not begin or end with an apostrophe.
    while (base.startsWith(QLatin1Char('\'')))
        base.remove(0, 1);
    while (base.endsWith(QLatin1Char('\'')))
        base.chop(1);
    if (base.isEmpty())
        base = QStringLiteral("Sheet");
    base = base.left(31);
    QString name = base;
    for (int n = 2; taken.contains(name, Qt::CaseInsensitive); ++n) {
        const QString suffix = QStringLiteral(" (%1)").arg(n);
        name = base.left(31 - suffix.size()).trimmed() + suffix;
    }
    return name;
}

void XlsxWriter::addSheet(const QString &name, const QStringList &header)
{
    State &s = *m_state;
    const QString accepted = sheetName(name, s.names);
    s.names.append(accepted);
    const QByteArray utf8 = accepted.toUtf8();
    s.sheet = workbook_add_worksheet(s.workbook, utf8.constData());
    if (!s.sheet)
        throw std::runtime_error("The sheet could not be added.");
    s.row = 0;
    if (header.isEmpty())
        return;
    for (qsizetype c = 0; c < header.size(); ++c) {
        const QByteArray text = header.at(c).left(kXlsxMaxText).toUtf8();
        worksheet_write_string(s.sheet, 0, lxw_col_t(c), text.constData(), s.bold);
    }
    s.row = 1;
}

void XlsxWriter::addRow(const QList<XlsxCell> &cells)
{
    State &s = *m_state;
    if (!s.sheet)
        addSheet(QStringLiteral("Sheet"));
    if (s.row >= kXlsxMaxRows) {
        s.failedRows = true;
        return;
    }
    for (qsizetype c = 0; c < cells.size(); ++c) {
        const XlsxCell &cell = cells.at(c);
        lxw_error error = LXW_NO_ERROR;
        if (cell.kind == XlsxCell::Kind::text) {
            const QByteArray text = cell.text.left(kXlsxMaxText).toUtf8();
            error = worksheet_write_string(s.sheet, s.row, lxw_col_t(c), text.constData(), nullptr);
        } else if (cell.kind == XlsxCell::Kind::number) {
            error = worksheet_write_number(s.sheet, s.row, lxw_col_t(c), cell.number, nullptr);
        }
        if (error != LXW_NO_ERROR)
            xlsxFail("A cell could not be written", error);
    }
    ++s.row;
}

QByteArray XlsxWriter::finish()
{
    State &s = *m_state;
    if (!s.workbook)
        throw std::runtime_error("The workbook is already closed.");
    if (!s.sheet)
        addSheet(QStringLiteral("Sheet"));
    lxw_workbook *workbook = s.workbook;
    s.workbook = nullptr;
    const lxw_error error = workbook_close(workbook);
    if (error != LXW_NO_ERROR)
        xlsxFail("The workbook could not be written", error);
    if (s.failedRows)
        throw std::runtime_error("A sheet holds at most 1,048,576 rows.");
    QFile file(s.path);
    if (!file.open(QIODevice::ReadOnly))
        throw std::runtime_error(file.errorString().toStdString());
    return file.readAll();
}

} // namespace vando
