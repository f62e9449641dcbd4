/*
 * Tells whether another process lives by sending it signal 0, which checks that it exists without
 * delivering anything.
 */
#include "base/running_processes.hpp"

#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <limits>

namespace tb::files {

bool other_process_running(long pid) {
    if (pid <= 0 || pid > std::numeric_limits<pid_t>::max() || pid == ::getpid()) return false;
    return ::kill(static_cast<pid_t>(pid), 0) == 0 || errno == EPERM;
}

}  // namespace tb::files
