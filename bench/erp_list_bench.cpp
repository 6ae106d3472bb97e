// The record list page with a whole resource of 10,000 rows: the answer to its first page shown
// (decoding included), a search keystroke over every row, and the CSV and XLSX exports of
// 100,000 rows.
#include "test_support/src/run_task.h"
#include "vando_business/shared/erp/erp_list_cells.h"
#include "vando_business/shared/erp/erp_list_page.h"
#include "vando_core/src/api/api_response.h"
#include "vando_core/src/env/app_env.h"
#include "vando_core/src/export/xlsx_writer.h"
#include "vando_core/src/storage/kv_backend.h"
#include "vando_core/src/storage/kv_store.h"
#include "vando_core/src/vando_core_bootstrap.h"

#include <QApplication>
#include <QBoxLayout>
#include <QTableView>

#include <benchmark/benchmark.h>

namespace {

// A list answer of about 2.5 MB: 10,000 rows of twelve fields of mixed kinds, wrapped the way
// the server usually answers lists.
QByteArray erpBenchAnswer(int rows)
{
    std::string out = R"({"code":0,"message":"ok","data":[)";
    for (int i = 0; i < rows; ++i) {
        if (i)
            out += ',';
        const std::string n = std::to_string(i);
        out += R"({"id":")" + n + R"(","invoice_number":"INV-2024-)" + n + R"(","customer_name":"Customer number )"
               + n + R"( Ltd","email":"c)" + n + R"(@example.co.ke","status":")"
               + (i % 3 ? "partially_paid" : "paid") + R"(","total_amount":)" + std::to_string(i * 13)
               + R"(.5,"balance_due":)" + std::to_string(i % 700) + R"(,"is_active":)" + (i % 3 ? "true" : "false")
               + R"(,"tags":["retail","nairobi"],"created_at":"2024-05-)" + std::to_string(10 + i % 18)
               + R"(T08:30:00Z","due_date":"2024-06-)" + std::to_string(10 + i % 18)
               + R"(","notes":null})";
    }
    out += R"(],"meta":{"total":)" + std::to_string(rows) + "}}";
    return QByteArray::fromStdString(out);
}

vando::ErpListConfig erpBenchConfig(std::function<QCoro::Task<QList<vando::Json>>(vando::QueryParams)> loader)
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
        .customLoader = std::move(loader),
    };
}

// The rows as the list request gives them: the answer decoded (the fast path for large bodies)
// and its rows moved out, as ErpService::listAnswer does.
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
    const QByteArray body = erpBenchAnswer(10000);
    QByteArray pending = body;
    ErpBenchWindow view(erpBenchConfig([&pending](vando::QueryParams) -> QCoro::Task<QList<vando::Json>> {
        const QByteArray bytes = pending;
        co_return erpBenchDecode(bytes);
    }));
    for (auto _ : state) {
        vando::test::runTask(view.page->load());
        view.page->repaint();
        benchmark::DoNotOptimize(view.page->table()->model()->rowCount());
        state.PauseTiming();
        QCoreApplication::processEvents(); // the idle work after the first page (search text)
        state.ResumeTiming();
    }
    state.counters["rows"] = double(view.page->allRowCount());
    state.counters["MB"] = double(body.size()) / 1e6;
}
BENCHMARK(BM_ErpListFirstPage)->Unit(benchmark::kMillisecond)->MinTime(2.0);

void BM_ErpListDecodeOnly(benchmark::State &state)
{
    const QByteArray body = erpBenchAnswer(10000);
    for (auto _ : state)
        benchmark::DoNotOptimize(erpBenchDecode(body).size());
}
BENCHMARK(BM_ErpListDecodeOnly)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// The same bytes through the ordinary parser alone, for comparison.
void BM_ErpListDecodeOrdinary(benchmark::State &state)
{
    const QByteArray body = erpBenchAnswer(10000);
    for (auto _ : state)
        benchmark::DoNotOptimize(vando::json::parse(QByteArrayView(body))->size());
}
BENCHMARK(BM_ErpListDecodeOrdinary)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// One keystroke in the search field: every row searched, the first page of matches drawn.
void BM_ErpListSearchKeystroke(benchmark::State &state)
{
    const QByteArray body = erpBenchAnswer(10000);
    ErpBenchWindow view(erpBenchConfig([&body](vando::QueryParams) -> QCoro::Task<QList<vando::Json>> {
        const QByteArray bytes = body;
        co_return erpBenchDecode(bytes);
    }));
    vando::test::runTask(view.page->load());
    QCoreApplication::processEvents();
    const QString queries[] = {QStringLiteral("customer number 12"), QStringLiteral("customer number 123"),
                               QStringLiteral("nairobi"), QStringLiteral("inv-2024-99")};
    int i = 0;
    for (auto _ : state) {
        view.page->setSearchText(queries[i++ % 4]);
        view.page->repaint();
        benchmark::DoNotOptimize(view.page->filteredCount());
    }
}
BENCHMARK(BM_ErpListSearchKeystroke)->Unit(benchmark::kMillisecond)->MinTime(2.0);

QList<vando::Json> erpBenchRows(int count)
{
    static QList<vando::Json> rows = erpBenchDecode(erpBenchAnswer(100000));
    return rows.mid(0, count);
}

const QStringList kErpBenchKeys = {"invoice_number", "customer_name", "email", "status", "total_amount",
                                   "balance_due", "is_active", "tags", "created_at", "due_date", "notes"};

void BM_ErpListCsvExport100k(benchmark::State &state)
{
    const QList<vando::Json> rows = erpBenchRows(100000);
    QList<int> positions(rows.size());
    std::iota(positions.begin(), positions.end(), 0);
    qsizetype bytes = 0;
    for (auto _ : state) {
        const QByteArray csv = vando::erpListCsv(kErpBenchKeys, kErpBenchKeys, rows, positions);
        bytes = csv.size();
        benchmark::DoNotOptimize(csv.data());
    }
    state.counters["MB"] = double(bytes) / 1e6;
}
BENCHMARK(BM_ErpListCsvExport100k)->Unit(benchmark::kMillisecond)->MinTime(2.0);

void BM_ErpListXlsxExport100k(benchmark::State &state)
{
    const QList<vando::Json> rows = erpBenchRows(100000);
    std::vector<std::string> keys;
    for (const QString &key : kErpBenchKeys)
        keys.push_back(key.toStdString());
    qsizetype bytes = 0;
    for (auto _ : state) {
        vando::XlsxWriter writer;
        writer.addSheet(QStringLiteral("Invoices"), kErpBenchKeys);
        QList<vando::XlsxCell> cells;
        for (const vando::Json &row : rows) {
            cells.clear();
            for (const std::string &key : keys) {
                const vando::Json *value = vando::json::find(row, key);
                if (value && value->is_number() )
                    cells.append(vando::XlsxCell::numeric(value->get<double>()));
                else
                    cells.append(vando::XlsxCell(vando::erpListExportText(value)));
            }
            writer.addRow(cells);
        }
        const QByteArray book = writer.finish();
        bytes = book.size();
    }
    state.counters["MB"] = double(bytes) / 1e6;
}
BENCHMARK(BM_ErpListXlsxExport100k)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    vando::KvStore::instance().setBackend(std::make_unique<vando::MemoryKvBackend>());
    // A gateway nobody answers: the custom-field requests of the page fail at once, outside the
    // timed parts.
    vando::AppEnv env = vando::AppEnv::business();
    env.defaultGatewayUrl = QStringLiteral("http://127.0.0.1:9");
    vando::test::runTask(vando::VandoCore::initialize(env));
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
