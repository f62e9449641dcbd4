#pragma once
// A save the page sends while a long command runs, over a served process's
// bridge: round by round, the long command on one connection and saves one
// after another on another until it is answered (the round keeps its
// slowest save), against as many saves alone once the served process has
// settled; each round starts settled too. Printed with the long command's
// own time; the goals are the slowest save during and the rounds' slowest
// saves during against those alone (their medians).
#include <atomic>
#include <chrono>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "paired.hpp"
#include "served.hpp"

namespace tbbench {

struct SavesDuring {
    Paired rounds;                // ours: slowest save during; peer: slowest of as many alone
    std::vector<double> long_ms;  // the long command, each round
    int sent = 0;                 // saves sent during it, all rounds
    // Every save of the timed rounds, during and alone: their median tells a
    // disk that is slow for everyone (a shared machine) from a command that
    // holds the writer.
    std::vector<double> each_during, each_alone;
};

// `prepare` gives each round's arguments (it may set up the round's work
// first, untimed); `save` gives the next save's arguments. `pause`: the
// time between one save's answer and the next (none: one after another),
// for a command that runs long enough that saves sent without a pause
// would number tens of thousands a round, far more than a page sends, and
// their slowest would be the disk's worst moment rather than the command's.
// The long work itself: given the round's arguments, it sends what it sends
// on the connection it is given and answers its time in ms (negative when
// it failed).
using LongWork = std::function<double(httplib::Client& worker, const std::string& args)>;

// The same for any long work (several commands in a row, as a user sends
// them one after another).
inline SavesDuring saves_during(const Served& served, const LongWork& work, const std::function<std::string()>& prepare,
                                const std::function<std::string()>& save, int rounds,
                                std::chrono::milliseconds pause = std::chrono::milliseconds(0)) {
    SavesDuring out;
    auto saver = client(served);
    bool timed = false;  // the first round warms up and is not kept
    auto one_round = [&](double& during, double& alone) {
        const std::string args = prepare();
        // Each round starts as settled as its saves alone do: otherwise the
        // saves during would share the disk with the vault still catching up
        // on the copies of the last round's saves alone.
        if (!settle_after_vault_copies(served, *saver)) {
            during = alone = -1;
            return;
        }
        // The long command on a connection of its own each round: the
        // bridge closes one left idle for 30 s, and the last round's saves
        // alone and the settling can take longer than that.
        auto worker = client(served);
        worker->set_read_timeout(600);
        std::atomic<bool> answered{false};
        double long_ms = -1;
        std::thread long_work([&] {
            long_ms = work(*worker, args);
            answered = true;
        });
        std::vector<double> saves;
        do {
            saves.push_back(timed_call(*saver, "update_matter", save()));
            if (pause.count() > 0) std::this_thread::sleep_for(pause);
        } while (!answered);
        long_work.join();
        out.long_ms.push_back(long_ms);
        out.sent += static_cast<int>(saves.size());
        during = long_ms < 0 ? -1 : 0;
        for (double s : saves) during = s < 0 || during < 0 ? -1 : std::max(during, s);
        if (timed) out.each_during.insert(out.each_during.end(), saves.begin(), saves.end());
        // Alone means with nothing else running, not in the wake of the
        // long command's after-work.
        alone = settle_for_saves_alone(served, *saver, save()) ? 0 : -1;
        for (std::size_t i = 0; i < saves.size() && alone >= 0; ++i) {
            const double s = timed_call(*saver, "update_matter", save());
            alone = s < 0 ? -1 : std::max(alone, s);
            if (timed) out.each_alone.push_back(s);
            if (pause.count() > 0) std::this_thread::sleep_for(pause);
        }
    };
    double during = 0, alone = 0;
    one_round(during, alone);  // untimed: warms the saves' connection and the command
    out.rounds.failed = during < 0 || alone < 0;
    timed = true;
    for (int i = 0; i < rounds && !out.rounds.failed; ++i) {
        one_round(during, alone);
        out.rounds.failed = during < 0 || alone < 0;
        out.rounds.ours.push_back(during);
        out.rounds.peer.push_back(alone);
    }
    return out;
}

inline SavesDuring saves_during_command(const Served& served, const std::string& command,
                                        const std::function<std::string()>& prepare,
                                        const std::function<std::string()>& save, int rounds,
                                        std::chrono::milliseconds pause = std::chrono::milliseconds(0)) {
    return saves_during(
        served, [&](httplib::Client& worker, const std::string& args) { return timed_call(worker, command, args); },
        prepare, save, rounds, pause);
}

inline void report_saves_during(std::vector<Verdict>& goals, const std::string& what, const SavesDuring& d) {
    std::printf("\n  a save (update_matter) during %s (%zu rounds, %d saves sent during them)\n", what.c_str(),
                d.rounds.ours.size(), d.sent);
    const std::string slowest = "slowest save during " + what;
    const std::string ratio = slowest + " / the same saves alone (medians)";
    if (d.rounds.failed) {
        std::printf("    a run failed; not measured\n");
        goals.push_back({slowest, -1, 20, "ms"});
        goals.push_back({ratio, -1, 5, "x"});
        return;
    }
    print_spread("the long command itself", spread(d.long_ms));
    const Spread during = spread(d.rounds.ours), alone = spread(d.rounds.peer);
    print_spread("slowest save of a round, during", during);
    print_spread("slowest save of a round, alone", alone);
    print_spread("each save, during", spread(d.each_during));
    print_spread("each save, alone", spread(d.each_alone));
    goals.push_back({slowest, during.max, 20, "ms"});
    goals.push_back({ratio, alone.median > 0 ? during.median / alone.median : -1, 5, "x"});
}

}  // namespace tbbench
