#pragma once
// Which processes of this machine still run: a working file or folder named
// after the process that makes it is left alone while that process lives,
// and a later run removes it once the process is gone.
namespace tb::files {

// Whether `pid` is another process than this one, still running (one of
// another user's counts as running: it cannot be asked, only seen).
bool other_process_running(long pid);

}  // namespace tb::files
