#include "services/drafting/handover.hpp"

namespace tb::drafting {

PushResult inheritance_tax_push(bool confirm) {
    if (confirm) return PushResult{true, "Estate planning data queued for Inheritance Tax tool (stub)."};
    return PushResult{false, "Push to Inheritance Tax cancelled."};
}

}  // namespace tb::drafting
