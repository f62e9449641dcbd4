#pragma once
// What a child process of this program inherits: standard input, output and
// error, nothing else. A descriptor opened without close-on-exec (httplib's
// accepted connections are) would otherwise live on in the child: an office
// suite left running would hold a client's connection half-closed, or a
// handle on the database, long after the program let go of it.
#include <spawn.h>

namespace tb::files {

// Adds to `actions` the closing of every descriptor from 3 up, done in the
// child just before the program starts, so nothing another thread opens
// meanwhile slips through. 0, or the error number of the failure.
int close_inherited_descriptors(posix_spawn_file_actions_t& actions);

}  // namespace tb::files
