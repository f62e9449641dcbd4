#pragma once
// Long work on the processor: an invoice run, a reconciliation, a ledger of
// every entry, an export, the vault's copies after a save.
//
// The kernel lets a busy thread finish its time slice before a thread woken
// on the same processor may run; on a virtual machine whose clock ticks
// every 4 ms, a thread woken behind long work (the page's, the bench's, the
// one reading the next request) waited up to 5 ms for a save that takes
// one. While a `LongWork` scope is open its thread asks for the longest
// slice the kernel gives (sched_setattr's runtime of a normal thread, Linux
// 6.12 and later): a woken thread with the usual, shorter slice then takes
// the processor at once. The long work's share of the processor is
// unchanged, so it is never starved, only made to give way sooner.
//
// Scopes nest (the outermost sets the slice and gives the usual one back);
// where the kernel has no such slice nothing changes.
#include <chrono>

namespace tb {

// The slice asked for: the longest the kernel accepts.
inline constexpr std::chrono::milliseconds kLongWorkSlice{100};

class LongWork {
public:
    LongWork();
    ~LongWork();
    LongWork(const LongWork&) = delete;
    LongWork& operator=(const LongWork&) = delete;
};

// The slice this thread runs with now, in nanoseconds; 0 where the kernel
// does not say.
unsigned long long thread_time_slice_ns();

}  // namespace tb
