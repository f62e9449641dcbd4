#pragma once
// A mutex handed over in the order it was asked for. The database writer is
// taken by long work piece by piece (the demonstration pack's matters and
// documents, a batch's pieces) and by saves between the pieces: with a plain
// mutex the thread that has just let go can take it straight back, piece
// after piece, while a save that asked meanwhile goes on waiting. Here the
// save, having asked first, goes next.
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <mutex>

namespace tb {

class FairMutex {
public:
    void lock() {
        std::unique_lock lk(m_);
        const std::uint64_t ticket = next_++;
        cv_.wait(lk, [&] { return serving_ == ticket; });
    }
    // Takes it only when nobody holds it or waits for it: work that can as
    // well be left (the background checkpoint's restart of the log) never
    // puts a save behind it.
    bool try_lock() {
        std::lock_guard lk(m_);
        if (serving_ != next_) return false;
        ++next_;
        return true;
    }
    void unlock() {
        {
            std::lock_guard lk(m_);
            ++serving_;
        }
        cv_.notify_all();
    }
    // How many wait for it now, its holder aside.
    std::size_t waiting() const {
        std::lock_guard lk(m_);
        return next_ > serving_ ? static_cast<std::size_t>(next_ - serving_ - 1) : 0;
    }

private:
    mutable std::mutex m_;
    std::condition_variable cv_;
    std::uint64_t next_ = 0;     // the ticket the next caller takes
    std::uint64_t serving_ = 0;  // the ticket that holds it, or goes next
};

}  // namespace tb
