#include "vando_core/src/api/api_response.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <benchmark/benchmark.h>

namespace {

// A 10,000-row list answer of about 2.5 MB, rows with ten fields of mixed kinds, wrapped the way
// the server usually answers lists.
QByteArray listAnswer()
{
    static const QByteArray body = [] {
        std::string out = R"({"code":0,"message":"ok","data":[)";
        for (int i = 0; i < 10000; ++i) {
            if (i)
                out += ',';
            out += R"({"id":)" + std::to_string(i) + R"(,"uuid":"6f1c2b7e-0000-4000-8000-)" + std::to_string(100000000000 + i)
                   + R"(","name":"Customer number )" + std::to_string(i)
                   + R"( Limited","email":"customer)" + std::to_string(i)
                   + R"(@example.co.ke","phone":"+2547)" + std::to_string(10000000 + i)
                   + R"(","balance":)" + std::to_string(i * 13) + R"(.5,"credit_limit":50000.0,"is_active":)"
                   + (i % 3 ? "true" : "false")
                   + R"(,"tags":["retail","nairobi"],"created_at":"2024-05-)" + std::to_string(10 + i % 18)
                   + R"(T08:30:00Z","notes":null})";
        }
        out += R"(],"meta":{"total":10000,"page":1}})";
        return QByteArray::fromStdString(out);
    }();
    return body;
}

void BM_ApiResponseList(benchmark::State &state)
{
    const QByteArray body = listAnswer();
    for (auto _ : state) {
        const vando::ApiResponse answer(200, vando::ApiResponse::decode(body, "application/json"));
        const vando::Json &rows = answer.list();
        benchmark::DoNotOptimize(rows.size());
        benchmark::DoNotOptimize(&rows[0]);
    }
    state.SetBytesProcessed(state.iterations() * body.size());
    state.counters["rows"] = 10000;
    state.counters["MB"] = double(body.size()) / 1e6;
}
BENCHMARK(BM_ApiResponseList)->Unit(benchmark::kMillisecond);

void BM_QJsonDocumentList(benchmark::State &state)
{
    const QByteArray body = listAnswer();
    for (auto _ : state) {
        const QJsonDocument doc = QJsonDocument::fromJson(body);
        const QJsonArray rows = doc.object().value(QLatin1String("data")).toArray();
        benchmark::DoNotOptimize(rows.size());
    }
    state.SetBytesProcessed(state.iterations() * body.size());
}
BENCHMARK(BM_QJsonDocumentList)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
