// Decoding a large reply: J's own parser against Qt's JSON parser on the same bytes.
//
// The reply is a customer list of 20,000 rows, about 10 MB, shaped like the server's: UUID ids,
// Arabic names and addresses, amounts, dates, flags, nulls and a small nested object per row.
// After the runs the program prints both times and their ratio.

#include "JSON.h"

#include <QByteArray>
#include <QJsonDocument>
#include <QRandomGenerator>
#include <QUuid>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>

namespace {

QByteArray customerReply()
{
    static const QByteArray names[] = {"محمد بن عبد الله", "فاطمة الزهراء بوعلام", "عبد القادر مرابط",
                                       "خديجة بن يوسف", "يوسف العربي", "سارة قاسمي"};
    static const QByteArray cities[] = {"الجزائر العاصمة", "وهران", "قسنطينة", "سطيف", "باتنة"};
    QRandomGenerator rng(1);
    QByteArray out;
    out.reserve(11'000'000);
    out += "{\"total\":20000,\"page\":1,\"rows\":[";
    for (int i = 0; i < 20000; ++i) {
        const auto amount = [&](int scale) { return QByteArray::number(rng.bounded(scale * 100) / 100.0, 'g', 17); };
        const QByteArray date = "\"2024-" + QByteArray::number(10 + rng.bounded(3)) + "-1"
            + QByteArray::number(rng.bounded(10)) + "T09:" + QByteArray::number(10 + rng.bounded(50)) + ":00Z\"";
        if (i)
            out += ',';
        out += "{\"id\":\"" + QUuid::createUuid().toString(QUuid::WithoutBraces).toLatin1() + "\""
            + ",\"code\":\"C-" + QByteArray::number(100000 + i) + "\""
            + ",\"name\":\"" + names[i % 6] + " " + QByteArray::number(i) + "\""
            + ",\"phone\":\"+2135" + QByteArray::number(50000000 + rng.bounded(49999999)) + "\""
            + ",\"nationalId\":\"" + QByteArray::number(rng.generate64() % 1000000000000000000ULL) + "\""
            + ",\"address\":\"حي " + QByteArray::number(rng.bounded(300)) + " مسكن، " + cities[i % 5] + "\""
            + ",\"balance\":" + amount(500000) + ",\"paid\":" + amount(200000) 
            + ",\"instalments\":" + QByteArray::number(rng.bounded(36)) + ",\"createdAt\":" + date + ",\"lastPaymentAt\":"
            + (i % 4 ? date : QByteArray("null")) + ",\"active\":" + (i % 7 ? "true" : "false")
            + ",\"blocked\":" + (i % 31 ? "false" : "true") + ",\"note\":null"
            + ",\"branch\":{\"id\":\"br-" + QByteArray::number(i % 12) + "\",\"name\":\"فرع "
            + cities[i % 5] + "\",\"open\":true}"
            + ",\"tags\":[\"vip\",\"\\u0645\\u0648\\u062b\\u0648\\u0642\"]}";
    }
    out += "]}";
    return out;
}

const QByteArray &reply()
{
    static const QByteArray bytes = customerReply();
    return bytes;
}

// J: parse, then read what a customer list shows of every row.
void parseWithJ(benchmark::State &state)
{
    const QByteArray &bytes = reply();
    for (auto _ : state) {
        const std::optional<J> v = J::parse(bytes);
        double total = 0;
        qsizetype chars = 0;
        for (const J &row : (*v)["rows"].rawArr()) {
            chars += row["id"].str().size() + row["name"].str().size() + row["branch"]["name"].str().size();
            total += row["balance"].num() + (row["active"].boolean() ? 1 : 0);
        }
        benchmark::DoNotOptimize(total);
        benchmark::DoNotOptimize(chars);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * bytes.size());
}

// Qt's parser alone, reading nothing.
void parseWithQt(benchmark::State &state)
{
    const QByteArray &bytes = reply();
    for (auto _ : state) {
        QJsonDocument doc = QJsonDocument::fromJson(bytes);
        benchmark::DoNotOptimize(doc);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * bytes.size());
}

BENCHMARK(parseWithJ)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(parseWithQt)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// Keeps the mean time of every run so that main can print the ratio.
class Reporter : public benchmark::ConsoleReporter
{
public:
    void ReportRuns(const std::vector<Run> &runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run &run : runs)
            if (run.run_type == Run::RT_Iteration && !run.error_occurred)
                millis[run.benchmark_name()] = run.GetAdjustedRealTime();
    }
    std::map<std::string, double> millis;
};

} // namespace

int main(int argc, char **argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    std::printf("reply: %.1f MB, %d rows\n", reply().size() / 1e6, 20000);
    // One parse with each first, so that both loops start from the same settled heap. Straight
    // after building the reply, glibc hands every freed tree back to the system and the next
    // parse faults it in again; in this order that would land on J's loop alone.
    if (QJsonDocument::fromJson(reply()).isNull() || !J::parse(reply()))
        return 1;
    Reporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();

    const auto j = reporter.millis.find("parseWithJ/min_time:2.000");
    const auto qt = reporter.millis.find("parseWithQt/min_time:2.000");
    if (j != reporter.millis.end() && qt != reporter.millis.end())
        std::printf("J::parse + reads: %.1f ms, QJsonDocument::fromJson: %.1f ms, ratio %.2f\n", j->second,
                    qt->second, j->second / qt->second);
    return 0;
}
