// Reading and writing 10,000 matter records through the record layer, next
// to nlohmann::json's own parse + dump of the same texts in the same run.
// The goal is to stay within 2x of the raw library while producing the exact
// error texts. The table shows each part; the ratios after it pair the same
// work on both sides (text to record to text against parse and dump; a
// record written against a parsed value dumped), run alternately.
#include "support/paired.hpp"
#include "support/ratio_reporter.hpp"
#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>

#include <nlohmann/json.hpp>

#include "json/json.hpp"
#include "records/matter/matter.hpp"

namespace {

using tb::matter::Matter;

// The list is built on the first call, inside a static local, and later calls return a reference
// to the same vector. The benchmarks, the parsed values and the paired runs therefore work from
// identical texts in identical order. The record layer itself writes them, so reading them back
// with from_text starts from its own output.
const std::vector<std::string>& texts() {
    static const std::vector<std::string> all = [] {
        std::vector<std::string> out;
        out.reserve(10000);
        for (int i = 0; i < 10000; ++i) {
            Matter m;
            // Adding i to a twelve-digit base keeps the last group of the id at twelve digits
            // without padding: i = 42 ends in 100000000042.
            m.id = "5f0c2b7e-0000-4000-8000-" + std::to_string(100000000000 + i);
            m.title = "Purchase of " + std::to_string(i) + " Main Street, Ennis";
            m.reference = "TB-" + std::to_string(i);
            m.client_name = "Siobhán Ó Briain";
            m.primary_tool_id = "contract-for-sale";
            // The remainders walk through the enum values 0 to 10 here and 0 to 5 for the stage,
            // so i = 13 gives type 2 and stage 1. A change in the number of enumerators has to be
            // matched in these divisors.
            m.matter_type = static_cast<tb::matter::MatterType>(i % 11);
            m.stage = static_cast<tb::matter::MatterStage>(i % 6);
            m.case_profile.folios = {"CE" + std::to_string(i) + "F"};
            // The half keeps a fraction in every price (i = 2 gives 350002.5), so both sides have
            // to read and write a decimal number and not a whole one.
            m.case_profile.purchase_price = 350000.5 + i;
            // The line break has to be escaped in JSON, which puts an escape sequence in each text
            // for both readers and writers to handle.
            m.case_profile.property_address = "4 Main Street\nEnnis";
            m.key_dates.completion = "2025-03-28";
            m.internal_notes = "Notes for matter " + std::to_string(i);
            // This reads m.matter_type, so it must stay after the assignment of the type above.
            m.attached_tool_ids = tb::matter::default_tools_for_matter_type(m.matter_type);
            m.created_at = "2025-01-02T03:04:05+00:00";
            m.updated_at = "2025-01-02T03:04:05+00:00";
            m.sync_version = i;
            out.push_back(tb::json::to_text(m));
        }
        return out;
    }();
    return all;
}

// Parsed once from texts() and kept in the same order, so entry i here holds the same matter as
// text i.
const std::vector<nlohmann::json>& values() {
    static const std::vector<nlohmann::json> all = [] {
        std::vector<nlohmann::json> out;
        for (const auto& t : texts()) out.push_back(nlohmann::json::parse(t));
        return out;
    }();
    return all;
}

// The size of one pass over the texts, in bytes as stored and not in characters; an accented
// letter counts for more than one.
std::size_t total_bytes() {
    std::size_t n = 0;
    for (const auto& t : texts()) n += t.size();
    return n;
}

void BM_Nlohmann_ParseDump(benchmark::State& st) {
    for (auto _ : st) {
        for (const auto& t : texts()) {
            auto v = nlohmann::json::parse(t);
            auto s = v.dump();
            benchmark::DoNotOptimize(s);
        }
    }
    // Only the text read is counted, once per iteration; the text written by dump() is not added.
    // The record layer's round trip counts the same way, which keeps the two throughput figures
    // comparable.
    st.SetBytesProcessed(static_cast<std::int64_t>(st.iterations() * total_bytes()));
}
BENCHMARK(BM_Nlohmann_ParseDump)->Unit(benchmark::kMillisecond);

void BM_Layer_FromTextToText(benchmark::State& st) {
    for (auto _ : st) {
        for (const auto& t : texts()) {
            auto m = tb::json::from_text<Matter>(t);
            // value() is taken without a check because the text came from to_text in texts() and
            // is expected to read back.
            auto s = tb::json::to_text(m.value());
            benchmark::DoNotOptimize(s);
        }
    }
    st.SetBytesProcessed(static_cast<std::int64_t>(st.iterations() * total_bytes()));
}
BENCHMARK(BM_Layer_FromTextToText)->Unit(benchmark::kMillisecond);

void BM_Layer_FromText(benchmark::State& st) {
    for (auto _ : st)
        for (const auto& t : texts()) benchmark::DoNotOptimize(tb::json::from_text<Matter>(t));
}
BENCHMARK(BM_Layer_FromText)->Unit(benchmark::kMillisecond);

void BM_Layer_FromValue(benchmark::State& st) {
    // Called ahead of the loop so that parsing the 10,000 texts on first use is not timed as part
    // of reading records.
    values();
    for (auto _ : st)
        for (const auto& v : values()) benchmark::DoNotOptimize(tb::json::from_value<Matter>(v));
}
BENCHMARK(BM_Layer_FromValue)->Unit(benchmark::kMillisecond);

// Command arguments: the parsed value read into the record and answered as text.
void BM_Layer_FromValueToText(benchmark::State& st) {
    values();
    for (auto _ : st) {
        for (const auto& v : values()) {
            auto m = tb::json::from_value<Matter>(v);
            auto s = tb::json::to_text(m.value());
            benchmark::DoNotOptimize(s);
        }
    }
}
BENCHMARK(BM_Layer_FromValueToText)->Unit(benchmark::kMillisecond);

void BM_Layer_ToText(benchmark::State& st) {
    // The records are read before the timed loop, leaving only the writing inside it.
    std::vector<Matter> ms;
    for (const auto& t : texts()) ms.push_back(tb::json::from_text<Matter>(t).value());
    for (auto _ : st) {
        for (const auto& m : ms) {
            benchmark::DoNotOptimize(tb::json::to_text(m));
        }
    }
}
BENCHMARK(BM_Layer_ToText)->Unit(benchmark::kMillisecond);

}  // namespace

// The time in ms of `work` over every text or record, once.
template <class F>
double timed(F&& work) {
    // The clock starts right before the single call of work(), so anything the caller prepares
    // beforehand stays out of the figure.
    auto t = tbbench::Clock::now();
    work();
    return tbbench::ms_since(t);
}

int main(int argc, char** argv) {
    auto times = tbbench::run_benchmarks(argc, argv);
    // A false result ends the program with status 1 before any paired run starts.
    if (!times) return 1;
    // Filled once here so that the second comparison times writing alone, with no reading mixed
    // in.
    std::vector<Matter> records;
    for (const auto& t : texts()) records.push_back(tb::json::from_text<Matter>(t).value());
    std::vector<tbbench::Verdict> goals;
    std::printf("\n== the same 10,000 matters, alternately\n");
    tbbench::report_ratio(
        goals, "record layer text -> record -> text / nlohmann parse + dump", "record layer", "nlohmann::json",
        tbbench::alternate(
            9,
            [&] {
                return timed([&] {
                    // The record is a temporary that lives until the end of the full expression,
                    // so it is still there while to_text reads it.
                    for (const auto& t : texts()) benchmark::DoNotOptimize(tb::json::to_text(tb::json::from_text<Matter>(t).value()));
                });
            },
            [&] {
                return timed([&] {
                    for (const auto& t : texts()) benchmark::DoNotOptimize(nlohmann::json::parse(t).dump());
                });
            }),
        2.0);
    tbbench::report_ratio(goals, "record layer writing records / nlohmann dumping the parsed values", "record layer",
                          "nlohmann::json",
                          tbbench::alternate(
                              9,
                              [&] {
                                  return timed([&] {
                                      for (const auto& m : records) benchmark::DoNotOptimize(tb::json::to_text(m));
                                  });
                              },
                              [&] {
                                  return timed([&] {
                                      // The counterpart of writing a record: the values are
                                      // already parsed, so only dump() is compared with to_text.
                                      for (const auto& v : values()) benchmark::DoNotOptimize(v.dump());
                                  });
                              }),
                          2.0);
    // The verdicts gathered by both comparisons are printed last. The exit status is 0 whether or
    // not the goals are met, so a script has to read the output to tell.
    tbbench::print_goals(goals);
    return 0;
}
