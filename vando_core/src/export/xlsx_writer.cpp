#include "vando_core/src/export/xlsx_writer.h"

#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <xlsxwriter.h>

#include <dlfcn.h>

#include <stdexcept>

namespace vando {

namespace {

// libxlsxwriter packs the workbook with the system's minizip, and QuaZip (the XLSX reader of the
// imports) exports functions of the same names with another layout: linked into one process, the
// writer would call QuaZip's zipOpen3 and crash. The library is therefore loaded on first use into
// a link namespace of its own (dlmopen), where QuaZip's names are not seen, and reached through
// these pointers only. (Binding its own dependencies first with RTLD_DEEPBIND did the same, but
// the sanitizers' runtime refuses that flag.) Only plain values cross: texts it copies, numbers,
// and the workbook it owns and frees itself.
struct XlsxApi {
    decltype(&workbook_new_opt) newOpt = nullptr;
    decltype(&workbook_add_worksheet) addWorksheet = nullptr;
    decltype(&workbook_add_format) addFormat = nullptr;
    decltype(&format_set_bold) setBold = nullptr;
    decltype(&worksheet_write_string) writeString = nullptr;
    decltype(&worksheet_write_number) writeNumber = nullptr;
    decltype(&workbook_close) close = nullptr;
    decltype(&lxw_strerror) strerror = nullptr;
    std::string failure;
};

const XlsxApi &xlsxApi()
{
    static const XlsxApi api = [] {
        XlsxApi a;
        void *lib = dlmopen(LM_ID_NEWLM, "libxlsxwriter.so.4", RTLD_NOW | RTLD_LOCAL);
        if (!lib) {
            const char *why = dlerror();
            a.failure = why ? why : "libxlsxwriter could not be loaded";
            return a;
        }
        const auto bind = [&](auto &slot, const char *name) {
            slot = reinterpret_cast<std::remove_reference_t<decltype(slot)>>(dlsym(lib, name));
            if (!slot && a.failure.empty())
                a.failure = std::string("libxlsxwriter lacks ") + name;
        };
        bind(a.newOpt, "workbook_new_opt");
        bind(a.addWorksheet, "workbook_add_worksheet");
        bind(a.addFormat, "workbook_add_format");
        bind(a.setBold, "format_set_bold");
        bind(a.writeString, "worksheet_write_string");
        bind(a.writeNumber, "worksheet_write_number");
        bind(a.close, "workbook_close");
        bind(a.strerror, "lxw_strerror");
        return a;
    }();
    if (!api.failure.empty())
        throw std::runtime_error("XLSX export is not available: " + api.failure);
    return api;
}

// A cell holds at most this many characters.
constexpr qsizetype kXlsxMaxText = 32767;
constexpr lxw_row_t kXlsxMaxRows = 1048576;

[[noreturn]] void xlsxFail(const char *what, lxw_error error)
{
    throw std::runtime_error(std::string(what) + ": " + xlsxApi().strerror(error));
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
    const XlsxApi &api = xlsxApi();
    m_state->workbook = api.newOpt(file.constData(), &options);
    if (!m_state->workbook)
        throw std::runtime_error("The workbook could not be created.");
    m_state->bold = api.addFormat(m_state->workbook);
    api.setBold(m_state->bold);
}

XlsxWriter::~XlsxWriter()
{
    if (m_state && m_state->workbook)
        xlsxApi().close(m_state->workbook);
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
    s.sheet = xlsxApi().addWorksheet(s.workbook, utf8.constData());
    if (!s.sheet)
        throw std::runtime_error("The sheet could not be added.");
    s.row = 0;
    if (header.isEmpty())
        return;
    for (qsizetype c = 0; c < header.size(); ++c) {
        const QByteArray text = header.at(c).left(kXlsxMaxText).toUtf8();
        xlsxApi().writeString(s.sheet, 0, lxw_col_t(c), text.constData(), s.bold);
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
            if (!text.isEmpty()) // an empty text is a blank cell
                error = xlsxApi().writeString(s.sheet, s.row, lxw_col_t(c), text.constData(), nullptr);
        } else if (cell.kind == XlsxCell::Kind::number) {
            error = xlsxApi().writeNumber(s.sheet, s.row, lxw_col_t(c), cell.number, nullptr);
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
    const lxw_error error = xlsxApi().close(workbook);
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
