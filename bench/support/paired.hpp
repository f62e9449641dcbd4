#pragma once
// Timing two sides of a comparison alternately, round by round, and printing
// each side's median, minimum and maximum and the goals with "met" or "NOT met".
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace tbbench {

using Clock = std::chrono::steady_clock;
inline double ms_since(Clock::time_point t) { return std::chrono::duration<double, std::milli>(Clock::now() - t).count(); }

// Whether the pairing named `what` runs: every one, unless TB_BENCH_ONLY
// holds a part of the names of those to run alone ("reconciliation",
// "first start", "dd_list_diary"). A pairing left out prints nothing and
// sets no goal.
inline bool wanted(const std::string& what) {
    const char* only = std::getenv("TB_BENCH_ONLY");
    return !only || !*only || what.find(only) != std::string::npos;
}

inline double percentile(std::vector<double> v, double p) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    std::size_t i = static_cast<std::size_t>(p * static_cast<double>(v.size() - 1) + 0.5);
    return v[std::min(i, v.size() - 1)];
}
inline double median(std::vector<double> v) { return percentile(std::move(v), 0.5); }

// Median, fastest and slowest of one side's runs, in ms.
struct Spread {
    double median = 0, min = 0, max = 0;
};
inline Spread spread(const std::vector<double>& t) {
    if (t.empty()) return {};
    return {tbbench::median(t), *std::min_element(t.begin(), t.end()), *std::max_element(t.begin(), t.end())};
}

// The two sides of a comparison, run alternately: one untimed run of each
// first, then `runs` rounds, the side that goes first changing every round,
// so a machine that slows down or speeds up meanwhile weighs on both alike.
// Each side answers its time in ms, negative when it failed.
struct Paired {
    std::vector<double> ours, peer;
    bool failed = false;
};
template <class A, class B>
Paired alternate(int runs, A&& ours, B&& peer) {
    Paired p;
    p.failed = ours() < 0 || peer() < 0;
    for (int i = 0; i < runs && !p.failed; ++i) {
        double a, b;
        if (i % 2 == 0) {
            a = ours();
            b = peer();
        } else {
            b = peer();
            a = ours();
        }
        p.failed = a < 0 || b < 0;
        p.ours.push_back(a);
        p.peer.push_back(b);
    }
    return p;
}

// One goal and what was measured: "met" or "NOT met"; a negative value
// was not measured (a run failed).
struct Verdict {
    std::string what;
    double value;
    double limit;
    std::string unit;
};

inline void print_spread(const char* label, const Spread& s) {
    std::printf("    %-44s median %9.3f ms  min %9.3f  max %9.3f\n", label, s.median, s.min, s.max);
}

// Prints both sides and the ratio of their medians; adds the goal.
inline void report_ratio(std::vector<Verdict>& goals, const std::string& what, const char* ours, const char* peer,
                         const Paired& p, double limit) {
    std::printf("  %s (%zu alternating runs each)\n", what.c_str(), p.ours.size());
    if (p.failed) {
        std::printf("    a run failed; not measured\n");
        goals.push_back({what, -1, limit, "x"});
        return;
    }
    const Spread a = spread(p.ours), b = spread(p.peer);
    print_spread(ours, a);
    print_spread(peer, b);
    const double ratio = b.median > 0 ? a.median / b.median : -1;
    std::printf("    ratio of the medians %.2f\n", ratio);
    goals.push_back({what, ratio, limit, "x"});
}

inline void print_goals(const std::vector<Verdict>& goals) {
    std::printf("\n== goals\n");
    for (const auto& g : goals) {
        if (g.value < 0) {
            std::printf("  %-72s %9s    (goal: at most %g %s)  NOT met (not measured)\n", g.what.c_str(), "-", g.limit,
                        g.unit.c_str());
            continue;
        }
        std::printf("  %-72s %9.3f %-2s (goal: at most %g %s)  %s\n", g.what.c_str(), g.value, g.unit.c_str(), g.limit,
                    g.unit.c_str(), g.value <= g.limit ? "met" : "NOT met");
    }
}

}  // namespace tbbench
