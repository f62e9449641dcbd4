/*
 * Assembles the built-in settings from the header's texts, reading the clock anew on each call, so
 * `updated_at` can differ between calls.
 */
#include "modules/requisitions_on_title/engine/defaults.hpp"

namespace tb::rot {

RotSettings default_rot_settings() {
    RotSettings s;
    s.default_mode = RotMode::quick;
    s.disclaimer_text = kDefaultDisclaimer;
    s.rejoinder_prefix = kDefaultRejoinderPrefix;
    s.chase_template = kDefaultChaseTemplate;
    s.cover_letter_template = kDefaultCoverLetterTemplate;
    s.updated_at = utc_now();
    return s;
}

}  // namespace tb::rot
