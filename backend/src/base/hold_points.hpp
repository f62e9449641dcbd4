#pragma once
// Named points in long work where a test may hold the work open: the work
// calls `reach("name")` at the point, and a test that installed a hold for
// that name runs it there, on the work's own thread (typically waiting until
// the test has done what it wants to see done meanwhile, such as a save on
// another thread). Order of events, never the clock, then shows whether the
// save waited for the long work. With no hold installed a point costs one
// flag test.
#include <functional>
#include <string>
#include <string_view>

namespace tb::hold_points {

using Hold = std::function<void()>;

// Runs the hold installed for `point`, if any.
void reach(std::string_view point);

// Installs `hold` for `point` while in scope (one hold per point; the
// previous one comes back when the scope ends).
class HoldAt {
public:
    HoldAt(std::string_view point, Hold hold);
    ~HoldAt();
    HoldAt(const HoldAt&) = delete;
    HoldAt& operator=(const HoldAt&) = delete;

private:
    std::string point_;
    Hold previous_;
};

// For a test that runs the program as a process of its own and must stop it
// at a known point (to kill it there, say): each point named in the
// environment variable TOLLBRAE_STOP_AT (names separated by commas) stops the
// whole process with SIGSTOP whenever it is reached, which its parent sees
// (waitpid with WUNTRACED) and which SIGCONT ends. Without the variable
// nothing is installed.
void stop_at_points_named_in_environment();

}  // namespace tb::hold_points
