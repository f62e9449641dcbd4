#pragma once
// Reading the rows of a long list on a second thread while this one writes
// the rows already read.
//
// A firm-wide list spends its time in two halves of about the same weight:
// stepping the statement and turning each row into its record, then writing
// the record as text and sending it. Done one after the other they add up;
// here the reading runs ahead on a helper thread, a few batches at most, and
// this thread writes. The helper alone touches what `read` uses (the
// statement and its connection), this thread alone what `write` uses, and the
// records in between are handed over whole batches at a time.
#include <array>
#include <condition_variable>
#include <cstddef>
#include <exception>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

#include "base/error.hpp"

namespace tb::read_ahead {

// Calls `read(T&)` on a helper thread until it answers false (no more rows)
// or fails, and `write(const T&)` here for each record read, in order, until
// it answers false (stop). Answers the reading's failure, if any.
template <class T, class Read, class Write>
Result<void> run(std::size_t batch_rows, Read&& read, Write&& write) {
    struct Batch {
        std::vector<T> items;
        std::size_t count = 0;
        bool full = false;
    };
    std::array<Batch, 3> batches;
    for (auto& b : batches) b.items.resize(batch_rows);
    std::mutex m;
    std::condition_variable changed;
    bool reading_done = false;
    bool stop = false;
    std::optional<AppError> failure;

    std::thread reader([&] {
        std::size_t next = 0;
        bool more = true;
        while (more) {
            Batch& b = batches[next];
            {
                std::unique_lock lk(m);
                changed.wait(lk, [&] { return !b.full || stop; });
                if (stop) break;
            }
            std::size_t n = 0;
            try {
                while (n < batch_rows) {
                    Result<bool> got = read(b.items[n]);
                    if (!got.ok()) {
                        std::lock_guard lk(m);
                        failure = std::move(got).error();
                        more = false;
                        break;
                    }
                    if (!got.value()) {
                        more = false;
                        break;
                    }
                    ++n;
                }
            } catch (const std::exception& e) {
                std::lock_guard lk(m);
                failure = AppError::other(e.what());
                more = false;
            }
            std::lock_guard lk(m);
            b.count = n;
            b.full = true;
            next = (next + 1) % batches.size();
            changed.notify_all();
        }
        std::lock_guard lk(m);
        reading_done = true;
        changed.notify_all();
    });

    // However this thread leaves (a write that throws included), the helper
    // is told to stop and is waited for.
    struct Joiner {
        std::mutex& m;
        std::condition_variable& changed;
        bool& stop;
        std::thread& reader;
        ~Joiner() {
            {
                std::lock_guard lk(m);
                stop = true;
                changed.notify_all();
            }
            reader.join();
        }
    };
    {
        Joiner joiner{m, changed, stop, reader};
        std::size_t next = 0;
        for (bool writing = true; writing;) {
            Batch& b = batches[next];
            {
                std::unique_lock lk(m);
                changed.wait(lk, [&] { return b.full || reading_done; });
                if (!b.full) break;  // read to the end, every batch written
            }
            for (std::size_t i = 0; i < b.count && writing; ++i) writing = write(static_cast<const T&>(b.items[i]));
            std::lock_guard lk(m);
            b.full = false;
            if (!writing) stop = true;
            next = (next + 1) % batches.size();
            changed.notify_all();
        }
    }
    if (failure) return std::move(*failure);
    return {};
}

}  // namespace tb::read_ahead
