#pragma once
// Reading the rows of a long list on a second thread while this one writes
// the rows already read.
//
// A firm-wide list spends its time in two halves of about the same weight:
// stepping the statement and turning each row into its record, then writing
// the record as text and sending it. Done one after the other they add up;
// here the reading runs ahead on a helper thread, a few batches at most, and
// this thread writes. The helper alone touches what the reading uses (the
// statement and its connection), this thread alone what `write` uses, and the
// records in between are handed over whole batches at a time.
#include <array>
#include <condition_variable>
#include <cstddef>
#include <exception>
#include <mutex>
#include <optional>
#include <thread>
#include <utility>
#include <vector>

#include "base/error.hpp"

namespace tb::read_ahead {

// A list this long, sent in pieces, is worth a second thread; a batch holds
// this many records.
inline constexpr std::size_t kWorthReadingAhead = 2000;
inline constexpr std::size_t kBatchRows = 256;

namespace detail {

// The batches between the two threads, used round in turn.
template <class T>
class Batches {
public:
    explicit Batches(std::size_t rows) : rows_(rows) {
        for (auto& b : batches_) b.items.resize(rows);
    }

    // Reading side: the next record to fill, or null once the writer
    // stopped. Waits while every batch is still to be written.
    T* slot() {
        if (filled_ == rows_) hand_over();
        if (filled_ == 0) {
            std::unique_lock lk(m_);
            Batch& b = batches_[reading_];
            changed_.wait(lk, [&] { return !b.full || stop_; });
            if (stop_) return nullptr;
        }
        return &batches_[reading_].items[filled_];
    }
    // Reading side: the record `slot` gave is filled.
    void filled() { ++filled_; }
    // Reading side: no more records (with the reading's failure, if any).
    void done(std::optional<AppError> failure) {
        if (filled_ != 0) hand_over();
        std::lock_guard lk(m_);
        failure_ = std::move(failure);
        reading_done_ = true;
        changed_.notify_all();
    }

    // Writing side: hands every record read to `write` in order until it
    // answers false or the reading is done.
    template <class Write>
    void write_all(Write& write) {
        for (bool writing = true; writing;) {
            Batch& b = batches_[writing_];
            {
                std::unique_lock lk(m_);
                changed_.wait(lk, [&] { return b.full || reading_done_; });
                if (!b.full) return;  // read to the end, every batch written
            }
            for (std::size_t i = 0; i < b.count && writing; ++i) writing = write(b.items[i]);
            std::lock_guard lk(m_);
            b.full = false;
            writing_ = (writing_ + 1) % batches_.size();
            changed_.notify_all();
        }
    }
    // Writing side: the reading is to stop at its next record.
    void stop() {
        std::lock_guard lk(m_);
        stop_ = true;
        changed_.notify_all();
    }
    std::optional<AppError> failure() {
        std::lock_guard lk(m_);
        return failure_;
    }

private:
    struct Batch {
        std::vector<T> items;
        std::size_t count = 0;
        bool full = false;
    };
    void hand_over() {
        std::lock_guard lk(m_);
        Batch& b = batches_[reading_];
        b.count = filled_;
        b.full = true;
        filled_ = 0;
        reading_ = (reading_ + 1) % batches_.size();
        changed_.notify_all();
    }

    const std::size_t rows_;
    std::array<Batch, 3> batches_;
    std::mutex m_;
    std::condition_variable changed_;
    std::size_t reading_ = 0, filled_ = 0;  // the reading side's own
    std::size_t writing_ = 0;               // the writing side's own
    bool reading_done_ = false;
    bool stop_ = false;
    std::optional<AppError> failure_;
};

// Runs `read(batches)` on a helper thread and writes here; however this
// thread leaves (a write that throws included), the helper is stopped and
// waited for.
template <class T, class Read, class Write>
Result<void> pipeline(std::size_t batch_rows, Read&& read, Write&& write) {
    Batches<T> batches(batch_rows);
    std::thread reader([&] {
        std::optional<AppError> failure;
        try {
            failure = read(batches);
        } catch (const std::exception& e) {
            failure = AppError::other(e.what());
        }
        batches.done(std::move(failure));
    });
    struct Joiner {
        Batches<T>& batches;
        std::thread& reader;
        ~Joiner() {
            batches.stop();
            reader.join();
        }
    };
    {
        Joiner joiner{batches, reader};
        batches.write_all(write);
    }
    if (auto failure = batches.failure()) return std::move(*failure);
    return {};
}

}  // namespace detail

// Calls `read(T&)` on a helper thread until it answers false (no more rows)
// or fails, and `write(T&)` here for each record read, in order, until
// it answers false (stop). Answers the reading's failure, if any.
template <class T, class Read, class Write>
Result<void> run(std::size_t batch_rows, Read&& read, Write&& write) {
    return detail::pipeline<T>(
        batch_rows,
        [&](detail::Batches<T>& batches) -> std::optional<AppError> {
            while (T* slot = batches.slot()) {
                Result<bool> got = read(*slot);
                if (!got.ok()) return std::move(got).error();
                if (!got.value()) return std::nullopt;
                batches.filled();
            }
            return std::nullopt;
        },
        write);
}

// The same for a reading that hands its records on as it makes them:
// `produce(emit)` runs on the helper thread and calls `emit(T&&)` for each
// record (records emitted after the writer stopped are dropped), answering
// its failure as a Result<void>.
template <class T, class Produce, class Write>
Result<void> run_emitting(std::size_t batch_rows, Produce&& produce, Write&& write) {
    return detail::pipeline<T>(
        batch_rows,
        [&](detail::Batches<T>& batches) -> std::optional<AppError> {
            bool stopped = false;
            auto emit = [&](T&& record) {
                if (stopped) return;
                T* slot = batches.slot();
                if (!slot) {
                    stopped = true;
                    return;
                }
                *slot = std::move(record);
                batches.filled();
            };
            Result<void> r = produce(emit);
            if (!r.ok()) return std::move(r).error();
            return std::nullopt;
        },
        write);
}

}  // namespace tb::read_ahead
