/*
 * Answers the user's choice with one of two fixed messages; the answer's flag repeats `confirm`.
 */
#include "services/drafting/handover.hpp"

namespace tb::drafting {

PushMessageResult inheritance_tax_push(bool confirm) {
    if (confirm) return PushResult{true, "Nothing is sent from here: open Inheritance Tax on this matter to enter the estate figures."};
    return PushResult{false, "Push to Inheritance Tax cancelled."};
}

}  // namespace tb::drafting
