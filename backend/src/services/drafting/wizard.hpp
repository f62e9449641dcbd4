#pragma once
// The drafting wizard's moves over its state: marking a step, moving on, and
// the checks a step must pass before the wizard moves on from it.
#include <optional>
#include <string>
#include <vector>

#include "records/drafting/draft_detail.hpp"

namespace tb::drafting {

// The key a step is marked under in `step_valid`: its name without the
// underscore ("specificgifts").
std::string step_valid_key(WizardStep step);
// The step after `step`; none after the last.
std::optional<WizardStep> next_step(WizardStep step);
// The name a stored `wizard_step` column holds, read leniently: none for
// NULL or any other text.
std::optional<WizardStep> wizard_step_from_str(const std::optional<std::string>& text);

// Marks `step` valid or not, makes it current and stamps the time.
void mark_step(WizardState& state, WizardStep step, bool valid, const std::string& now);
// Completes the current step (once) and moves to the next; the last step
// stays current. Stamps the time.
void advance_wizard_step(WizardState& state, const std::string& now);
// What keeps the document from leaving `step`; empty when it may.
std::vector<std::string> validate_wizard_step(const DraftBody& d, WizardStep step);
// The advance of the wizard over a document: its current step is checked and
// marked, and only a step that passes is completed and left. A step that
// fails stays current and stays marked false.
WizardState advance_wizard(const DraftBody& d, const std::string& now);

}  // namespace tb::drafting
