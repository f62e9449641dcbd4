#pragma once
// Runs the registered benchmarks and keeps each run's time per iteration, so a
// benchmark's main can print its ratio to the peer measured in the same run.
#include <benchmark/benchmark.h>

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace tbbench {

using RunTimes = std::map<std::string, double>;

class RatioReporter : public benchmark::ConsoleReporter {
public:
    RunTimes times;
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const auto& r : runs)
            if (!r.error_occurred) times[r.benchmark_name()] = r.GetAdjustedRealTime();
        ConsoleReporter::ReportRuns(runs);
    }
};

// Nothing when the command line has arguments the library does not know.
inline std::optional<RunTimes> run_benchmarks(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return std::nullopt;
    RatioReporter rep;
    benchmark::RunSpecifiedBenchmarks(&rep);
    benchmark::Shutdown();
    return rep.times;
}

}  // namespace tbbench
