// The record list page with a whole resource of 10,000 and of 100,000 rows: the answer to its first
// page shown (decoding included), a search keystroke over every row, and the CSV and XLSX exports
// of 100,000 rows, each beside QJsonDocument's parse of the same bytes in the same run, since
// only that ratio carries over between machines. `--memory` reports the peak resident memory of
// processes that open the list page and nothing else.
#include "test_support/src/run_task.h"
#include "vando_business/shared/erp/erp_list_page.h"
#include "vando_business/shared/erp/erp_list_rows.h"
#include "vando_core/src/api/api_response.h"
#include "vando_core/src/env/app_env.h"
#include "vando_core/src/export/xlsx_writer.h"
#include "vando_core/src/storage/kv_backend.h"
#include "vando_core/src/storage/kv_store.h"
#include "vando_core/src/vando_core_bootstrap.h"

#include <QApplication>
#include <QBoxLayout>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTableView>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <map>
#include <numeric>
#include <optional>
#include <utility>

namespace {

// A list answer of twelve fields of mixed kinds a row (3.0 MB for 10,000 rows, 31 MB for 100,000),
// wrapped the way the server usually answers lists. Written into one buffer reserved beyond its
// size so that no reallocation doubles the memory process's peak (untouched pages stay off RSS).
QByteArray erpBenchAnswer(int rows)
{
    QByteArray out;
    out.reserve(qsizetype(rows) * 400 + 128);
    out += R"({"code":0,"message":"ok","data":[)";
    for (int i = 0; i < rows; ++i) {
        if (i)
            out += ',';
        const QByteArray n = QByteArray::number(i);
        out += R"({"id":")" + n + R"(","invoice_number":"INV-2024-)" + n + R"(","customer_name":"Customer number )"
               + n + R"( Ltd","email":"c)" + n + R"(@example.co.ke","status":")"
               + (i % 3 ? "partially_paid" : "paid") + R"(","total_amount":)" + QByteArray::number(i * 13)
               + R"(.5,"balance_due":)" + QByteArray::number(i % 700) + R"(,"is_active":)"
               + (i % 3 ? "true" : "false") + R"(,"tags":["retail","nairobi"],"created_at":"2024-05-)"
               + QByteArray::number(10 + i % 18) + R"(T08:30:00Z","due_date":"2024-06-)"
               + QByteArray::number(10 + i % 18) + R"(","notes":null})";
    }
    out += R"(],"meta":{"total":)" + QByteArray::number(rows) + "}}";
    return out;
}

// The page shows no rows of its own: each figure hands it an answer's rows (showRows), as the
// list request does once the answer has arrived.
vando::ErpListConfig erpBenchConfig()
{
    return {
        .module = "accounting",
        .resource = "invoices",
        .title = {"Invoices", "Factures", "Ankara"},
        .columns = {{.label = {"NUMBER", "NUMÉRO", "NAMBARI"}, .key = "invoice_number"},
                    {.label = {"CUSTOMER", "CLIENT", "MTEJA"}, .key = "customer_name"},
                    {.label = {"STATUS", "STATUT", "HALI"}, .key = "status"},
                    {.label = {"TOTAL", "TOTAL", "JUMLA"}, .key = "total_amount"},
                    {.label = {"DUE", "ÉCHÉANCE", "TAREHE"}, .key = "due_date"},
                    {.label = {"CREATED", "CRÉÉ", "IMEUNDWA"}, .key = "created_at"}},
        .recordRoute = "/accounting/invoices",
        .customLoader = [](vando::QueryParams) -> QCoro::Task<QList<vando::Json>> { co_return QList<vando::Json>(); },
    };
}

// The rows as the list request keeps them: the answer's own text, read once (ErpService::listRows).
vando::JsonRows erpBenchRead(QByteArray body)
{
    std::optional<vando::JsonRows> rows = vando::JsonRows::fromAnswer(body);
    if (!rows)
        std::abort();
    return std::move(*rows);
}

// The rows decoded into values, as every list page held them before: for comparison.
QList<vando::Json> erpBenchDecode(const QByteArray &body)
{
    vando::ApiResponse answer(200, vando::ApiResponse::decode(body, "application/json"));
    vando::Json &items = answer.takeList();
    QList<vando::Json> rows;
    rows.reserve(qsizetype(items.size()));
    for (vando::Json &item : items)
        rows.append(std::move(item));
    return rows;
}

struct ErpBenchWindow {
    explicit ErpBenchWindow(vando::ErpListConfig config)
    {
        window.resize(1280, 1600);
        auto *layout = new QVBoxLayout(&window);
        layout->setContentsMargins(0, 0, 0, 0);
        page = new vando::ErpListPage(std::move(config), &window);
        layout->addWidget(page);
        window.show();
        QCoreApplication::processEvents();
    }
    QWidget window;
    vando::ErpListPage *page = nullptr;
};

// From the answer's bytes to the first page painted: decoding, the rows applied, the table
// model and layout, and a synchronous paint of the page.
void BM_ErpListFirstPage(benchmark::State &state)
{
    const QByteArray body = erpBenchAnswer(int(state.range(0)));
    ErpBenchWindow view(erpBenchConfig());
    vando::test::runTask(view.page->load());
    for (auto _ : state) {
        state.PauseTiming();
        // The answer as the network hands it over: a buffer of its own, exactly its size.
        QByteArray bytes(body.constData(), body.size());
        state.ResumeTiming();
        view.page->showRows(erpBenchRead(std::move(bytes)));
        view.page->repaint();
        benchmark::DoNotOptimize(view.page->table()->model()->rowCount());
        state.PauseTiming();
        QCoreApplication::processEvents(); // the idle work after the first page (search text)
        state.ResumeTiming();
    }
    state.counters["rows"] = double(view.page->allRowCount());
    state.counters["MB"] = double(body.size()) / 1e6;
}
BENCHMARK(BM_ErpListFirstPage)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->MinTime(2.0);

void BM_ErpListReadOnly(benchmark::State &state)
{
    const QByteArray body = erpBenchAnswer(int(state.range(0)));
    for (auto _ : state) {
        state.PauseTiming();
        QByteArray bytes(body.constData(), body.size());
        state.ResumeTiming();
        benchmark::DoNotOptimize(erpBenchRead(std::move(bytes)).size());
    }
}
BENCHMARK(BM_ErpListReadOnly)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// The answer decoded into values (the fast path for large bodies), as the rows were held before.
void BM_ErpListDecodeValues(benchmark::State &state)
{
    const QByteArray body = erpBenchAnswer(int(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(erpBenchDecode(body).size());
}
BENCHMARK(BM_ErpListDecodeValues)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// The same bytes through the ordinary parser alone, for comparison.
void BM_ErpListDecodeOrdinary(benchmark::State &state)
{
    const QByteArray body = erpBenchAnswer(int(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(vando::json::parse(QByteArrayView(body))->size());
}
BENCHMARK(BM_ErpListDecodeOrdinary)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// The reference every figure is divided by: Qt's own parser on the same bytes, the tree freed.
void BM_ErpListParseQJsonDocument(benchmark::State &state)
{
    const QByteArray body = erpBenchAnswer(int(state.range(0)));
    for (auto _ : state) {
        const QJsonDocument doc = QJsonDocument::fromJson(body);
        benchmark::DoNotOptimize(doc.object().size());
    }
    state.counters["MB"] = double(body.size()) / 1e6;
}
BENCHMARK(BM_ErpListParseQJsonDocument)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// One keystroke in the search field: every row searched, the first page of matches drawn.
void BM_ErpListSearchKeystroke(benchmark::State &state)
{
    const QByteArray body = erpBenchAnswer(int(state.range(0)));
    ErpBenchWindow view(erpBenchConfig());
    vando::test::runTask(view.page->load());
    view.page->showRows(erpBenchRead(body));
    QCoreApplication::processEvents(); // the search text, made once the first page is shown
    const QString queries[] = {QStringLiteral("customer number 12"), QStringLiteral("customer number 123"),
                               QStringLiteral("nairobi"), QStringLiteral("inv-2024-99")};
    int i = 0;
    for (auto _ : state) {
        view.page->setSearchText(queries[i++ % 4]);
        view.page->repaint();
        benchmark::DoNotOptimize(view.page->filteredCount());
    }
}
BENCHMARK(BM_ErpListSearchKeystroke)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// The rows of an answer as the list page holds them, every one in the export.
struct ErpBenchExport {
    explicit ErpBenchExport(int count) : rows(erpBenchRead(erpBenchAnswer(count)))
    {
        positions.resize(rows.size());
        std::iota(positions.begin(), positions.end(), 0);
    }
    vando::ErpListRows rows;
    QList<int> positions;
};

const QStringList kErpBenchKeys = {"invoice_number", "customer_name", "email", "status", "total_amount",
                                   "balance_due", "is_active", "tags", "created_at", "due_date", "notes"};

void BM_ErpListCsvExport(benchmark::State &state)
{
    const ErpBenchExport table(int(state.range(0)));
    qsizetype bytes = 0;
    for (auto _ : state) {
        const QByteArray csv = table.rows.csv(kErpBenchKeys, kErpBenchKeys, table.positions);
        bytes = csv.size();
        benchmark::DoNotOptimize(csv.data());
    }
    state.counters["MB"] = double(bytes) / 1e6;
}
BENCHMARK(BM_ErpListCsvExport)->Arg(100000)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// The same rows streamed into a workbook: numbers as numbers, everything else as its export text.
void BM_ErpListXlsxExport(benchmark::State &state)
{
    const ErpBenchExport table(int(state.range(0)));
    qsizetype bytes = 0;
    for (auto _ : state) {
        vando::XlsxWriter writer;
        writer.addSheet(QStringLiteral("Invoices"), kErpBenchKeys);
        QList<vando::XlsxCell> cells;
        table.rows.exportRows(kErpBenchKeys, table.positions, [&](const QList<vando::ErpListExportField> &fields) {
            cells.clear();
            for (const vando::ErpListExportField &field : fields)
                cells.append(field.number ? vando::XlsxCell::numeric(*field.number) : vando::XlsxCell(field.text));
            writer.addRow(cells);
        });
        const QByteArray book = writer.finish();
        bytes = book.size();
    }
    state.counters["MB"] = double(bytes) / 1e6;
}
BENCHMARK(BM_ErpListXlsxExport)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(3);

// The console's usual report, then each time as a multiple of the QJsonDocument parse of the same
// bytes from the same run (medians when the run has repetitions).
class ErpBenchRatioReporter : public benchmark::ConsoleReporter
{
public:
    void ReportRuns(const std::vector<Run> &runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run &run : runs) {
            if (run.error_occurred || (run.run_type == Run::RT_Aggregate && run.aggregate_name != "median"))
                continue;
            m_cpuMs[{run.run_name.function_name, run.run_name.args}] = run.GetAdjustedCPUTime();
        }
    }

    void Finalize() override
    {
        ConsoleReporter::Finalize();
        static const std::pair<const char *, const char *> figures[] = {
            {"BM_ErpListFirstPage", "first page shown, decoding included"},
            {"BM_ErpListSearchKeystroke", "one search keystroke, first page painted"},
            {"BM_ErpListReadOnly", "reading the rows alone"},
            {"BM_ErpListDecodeValues", "decoding into values (as before)"},
            {"BM_ErpListDecodeOrdinary", "decoding alone (ordinary parser)"},
            {"BM_ErpListCsvExport", "CSV export"},
            {"BM_ErpListXlsxExport", "XLSX export"},
        };
        std::printf("\nCPU time as a multiple of QJsonDocument's parse of the same bytes, this run:\n");
        std::printf("%-42s %7s %10s %10s %7s\n", "figure", "rows", "ms", "parse ms", "ratio");
        for (const auto &[function, label] : figures) {
            for (const char *rows : {"10000", "100000"}) {
                const auto time = m_cpuMs.find({function, rows});
                if (time == m_cpuMs.end())
                    continue;
                const auto parse = m_cpuMs.find({"BM_ErpListParseQJsonDocument", rows});
                if (parse == m_cpuMs.end())
                    std::printf("%-42s %7s %10.1f %10s %7s\n", label, rows, time->second, "-", "-");
                else
                    std::printf("%-42s %7s %10.1f %10.1f %6.2fx\n", label, rows, time->second, parse->second,
                                time->second / parse->second);
            }
        }
        std::fflush(stdout);
    }

private:
    std::map<std::pair<std::string, std::string>, double> m_cpuMs;
};

qint64 erpBenchStatusKb(const QByteArray &status, const char *field)
{
    for (const QByteArray &line : status.split('\n')) {
        if (line.startsWith(field))
            return line.mid(qsizetype(std::strlen(field))).trimmed().split(' ').value(0).toLongLong();
    }
    return -1;
}

// One process's part of `--memory`: the list page opened with an answer of `rows` rows (or, as the
// reference, the page opened empty while QJsonDocument holds those rows), the idle work after the
// first page done, then "bytes peak_kB resident_kB" on stdout.
int erpBenchMemoryChild(const QString &mode, int rows)
{
    QByteArray body = erpBenchAnswer(rows);
    const qsizetype bytes = body.size();
    QJsonDocument parsed;
    if (mode == QLatin1String("parse")) {
        parsed = QJsonDocument::fromJson(body);
        body = erpBenchAnswer(0);
    }
    // The page keeps the answer's own buffer, as it keeps the network's.
    ErpBenchWindow view(erpBenchConfig());
    vando::test::runTask(view.page->load());
    view.page->showRows(erpBenchRead(std::exchange(body, QByteArray())));
    view.page->repaint();
    for (int i = 0; i < 5; ++i)
        QCoreApplication::processEvents();
    QFile file(QStringLiteral("/proc/self/status"));
    if (!file.open(QIODevice::ReadOnly))
        return 1;
    const QByteArray status = file.readAll();
    std::printf("%lld %lld %lld\n", static_cast<long long>(bytes), erpBenchStatusKb(status, "VmHWM:"),
                erpBenchStatusKb(status, "VmRSS:"));
    benchmark::DoNotOptimize(parsed.isNull());
    return 0;
}

// Each figure in a fresh process of its own, so that one measurement's peak never hides another's.
int erpBenchMemory(const QString &program)
{
    struct Figure {
        qint64 bytes = 0, peakKb = 0, residentKb = 0;
    };
    const auto measure = [&program](const QString &mode, int rows) -> std::optional<Figure> {
        QProcess child;
        child.start(program, {QStringLiteral("--memory-child=%1:%2").arg(mode).arg(rows)});
        if (!child.waitForFinished(300000) || child.exitCode() != 0) {
            std::fprintf(stderr, "%s", child.readAllStandardError().constData());
            return std::nullopt;
        }
        const QList<QByteArray> parts = child.readAllStandardOutput().trimmed().split(' ');
        if (parts.size() != 3)
            return std::nullopt;
        return Figure{parts[0].toLongLong(), parts[1].toLongLong(), parts[2].toLongLong()};
    };
    const std::optional<Figure> empty = measure(QStringLiteral("page"), 0);
    if (!empty)
        return 1;
    std::printf("Empty list page: peak %.1f MB, resident %.1f MB\n", empty->peakKb * 1024 / 1e6,
                empty->residentKb * 1024 / 1e6);
    std::printf("Above the empty page, in MB and as a multiple of the answer's bytes:\n");
    std::printf("%-22s %7s %10s %16s %16s\n", "process", "rows", "answer MB", "peak (x answer)", "held (x answer)");
    for (const int rows : {10000, 100000}) {
        for (const QString &mode : {QStringLiteral("page"), QStringLiteral("parse")}) {
            const std::optional<Figure> figure = measure(mode, rows);
            if (!figure)
                return 1;
            const double answerMb = figure->bytes / 1e6;
            const double peakMb = (figure->peakKb - empty->peakKb) * 1024 / 1e6;
            const double heldMb = (figure->residentKb - empty->residentKb) * 1024 / 1e6;
            std::printf("%-22s %7d %10.1f %7.1f (%5.1fx) %7.1f (%5.1fx)\n",
                        mode == QLatin1String("page") ? "list page with rows" : "QJsonDocument held", rows,
                        answerMb, peakMb, peakMb / answerMb, heldMb, heldMb / answerMb);
            std::fflush(stdout);
        }
    }
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QString memoryChild;
    bool memory = false;
    for (int i = 1; i < argc; ++i) {
        const QByteArray arg(argv[i]);
        if (arg == "--memory")
            memory = true;
        else if (arg.startsWith("--memory-child="))
            memoryChild = QString::fromLatin1(arg.mid(15));
    }
    if (memory) {
        QCoreApplication app(argc, argv);
        return erpBenchMemory(QCoreApplication::applicationFilePath());
    }
    QApplication app(argc, argv);
    vando::KvStore::instance().setBackend(std::make_unique<vando::MemoryKvBackend>());
    // A gateway nobody answers: the custom-field requests of the page fail at once, outside the
    // timed parts.
    vando::AppEnv env = vando::AppEnv::business();
    env.defaultGatewayUrl = QStringLiteral("http://127.0.0.1:9");
    vando::test::runTask(vando::VandoCore::initialize(env));
    if (!memoryChild.isEmpty())
        return erpBenchMemoryChild(memoryChild.section(':', 0, 0), memoryChild.section(':', 1).toInt());
    benchmark::Initialize(&argc, argv);
    ErpBenchRatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
