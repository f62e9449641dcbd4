/*
 * Queues the close in the caller's spawn actions; nothing closes in this process.
 */
#include "base/child_descriptors.hpp"

namespace tb::files {

int close_inherited_descriptors(posix_spawn_file_actions_t& actions) {
    return ::posix_spawn_file_actions_addclosefrom_np(&actions, 3);
}

}  // namespace tb::files
