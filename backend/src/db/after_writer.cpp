/*
 * Hands an action to the installed hook, or runs it at once on the calling thread when none is.
 */
#include "db/after_writer.hpp"

#include <atomic>

namespace tb::db {

namespace {
std::atomic<AfterWriter> g_how{nullptr};
}

void install_after_writer(AfterWriter how) { g_how.store(how, std::memory_order_release); }

void after_writer(std::function<void()> action) {
    if (AfterWriter how = g_how.load(std::memory_order_acquire)) return how(std::move(action));
    action();
}

}  // namespace tb::db
