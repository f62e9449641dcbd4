#pragma once
// A trace of how long each piece of work holds the database writer, off
// unless asked for. With TOLLBRAE_WRITER_TRACE=<ms> in the environment every
// hold of the writer that lasts at least that long writes one line on
// standard error: "[writer] held 37.2 ms (waited 1.0 ms) by create_matter".
// It is how a save that waits is traced back to the work it waited for; it
// costs one flag test per hold when off. The GoogleTest program switches
// it off for itself and what it starts, as its tests read standard error.
#include <chrono>

namespace tb::db::writer_trace {

using Clock = std::chrono::steady_clock;

// Whether the trace is on (read once from the environment).
bool enabled();

// Reports one hold: asked for at `asked`, taken at `taken`, let go at `left`.
void report(Clock::time_point asked, Clock::time_point taken, Clock::time_point left);

// Names the work the holds on this thread belong to (the command being run,
// or a piece of it) while in scope; scopes nest.
class Label {
public:
    explicit Label(const char* what);
    ~Label();
    Label(const Label&) = delete;
    Label& operator=(const Label&) = delete;

private:
    const char* previous_;
};

}  // namespace tb::db::writer_trace
