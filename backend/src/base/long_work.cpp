#include "base/long_work.hpp"

#if defined(__linux__)
#include <sched.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cstdint>
#endif

namespace tb {

#if defined(__linux__)
namespace {

// The kernel's own layout of sched_setattr's argument (linux/sched/types.h),
// declared here because glibc 2.36 has no wrapper for it.
struct SchedAttr {
    std::uint32_t size;
    std::uint32_t sched_policy;
    std::uint64_t sched_flags;
    std::int32_t sched_nice;
    std::uint32_t sched_priority;
    std::uint64_t sched_runtime;
    std::uint64_t sched_deadline;
    std::uint64_t sched_period;
    std::uint32_t sched_util_min;
    std::uint32_t sched_util_max;
};

bool get_attr(int tid, SchedAttr& a) {
    a = {};
    return syscall(SYS_sched_getattr, tid, &a, sizeof a, 0) == 0;
}

bool set_attr(SchedAttr a) {
    a.size = sizeof a;
    a.sched_flags = 0;  // the thread's own policy, nice and runtime, nothing else
    return syscall(SYS_sched_setattr, 0, &a, 0) == 0;
}

struct ThreadSlice {
    int depth = 0;
    bool changed = false;
};
thread_local ThreadSlice t_slice;

}  // namespace

LongWork::LongWork() {
    if (t_slice.depth++ > 0) return;
    SchedAttr a;
    // Only a normal thread's slice is its own to lengthen; a real-time one
    // (or a kernel that cannot say) is left as it is.
    if (!get_attr(0, a) || (a.sched_policy != SCHED_OTHER && a.sched_policy != SCHED_BATCH)) return;
    a.sched_runtime = static_cast<std::uint64_t>(std::chrono::nanoseconds(kLongWorkSlice).count());
    t_slice.changed = set_attr(a);
}

LongWork::~LongWork() {
    if (--t_slice.depth > 0 || !t_slice.changed) return;
    t_slice.changed = false;
    // A runtime of 0 gives the thread the kernel's usual slice back; its
    // policy and nice (set meanwhile or not) stay as they are now.
    SchedAttr now;
    if (!get_attr(0, now)) return;
    now.sched_runtime = 0;
    (void)set_attr(now);
}

unsigned long long thread_time_slice_ns() {
    SchedAttr a;
    return get_attr(0, a) ? a.sched_runtime : 0;
}

#else

LongWork::LongWork() = default;
LongWork::~LongWork() = default;
unsigned long long thread_time_slice_ns() { return 0; }

#endif

}  // namespace tb
