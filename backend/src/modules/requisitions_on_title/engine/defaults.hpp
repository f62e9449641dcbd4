#pragma once
// The tool's built-in settings: what the store answers before a settings row
// exists and what the start-up seeding writes.
#include "modules/requisitions_on_title/records/library.hpp"

namespace tb::rot {

inline constexpr const char* kDefaultDisclaimer =
    "This document is prepared for professional use only and does not constitute legal advice.";
inline constexpr const char* kDefaultRejoinderPrefix =
    "We refer to your replies dated {{vendor_reply_date}} and raise the following rejoinders:";
inline constexpr const char* kDefaultChaseTemplate =
    "Dear Sirs,\n\nWe refer to our requisitions on title dated {{requisitions_date}} in the above matter and would "
    "be obliged if you could furnish your replies at your earliest convenience.\n\nYours faithfully,";
inline constexpr const char* kDefaultCoverLetterTemplate =
    "Dear Sirs,\n\nWe act for the Purchaser in the above matter. Please find enclosed our requisitions on title "
    "together with a schedule of documents required.\n\nYours faithfully,";

// Quick mode, the four texts above, no export folder, stamped now.
RotSettings default_rot_settings();

}  // namespace tb::rot
