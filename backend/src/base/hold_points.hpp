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

}  // namespace tb::hold_points
