// The writer trace (TOLLBRAE_WRITER_TRACE, a developer's switch for watching
// a served process) stays off in the test program and the programs it
// starts: tests read what is written to standard error, and its lines would
// read as part of that. The program reads the switch at its first hold of
// the writer, long after this runs.
#include <cstdlib>

namespace {

[[maybe_unused]] const bool g_writer_trace_off = (::unsetenv("TOLLBRAE_WRITER_TRACE"), true);

}  // namespace
