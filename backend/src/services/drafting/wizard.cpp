/*
 * Moves a drafting wizard through its steps and decides whether the current one may be left. An
 * advance checks that step against the draft, records the outcome, and goes on only when the check
 * returned no message. The functions change just the state they are given or return, and the time
 * comes from the caller as text.
 */
#include "services/drafting/wizard.hpp"

#include <algorithm>

#include "base/text_trim.hpp"
#include "services/drafting/checks.hpp"

namespace tb::drafting {

std::string step_valid_key(WizardStep step) {
    std::string key(json::enum_name(step));
    key.erase(std::remove(key.begin(), key.end(), '_'), key.end());
    return key;
}

std::optional<WizardStep> next_step(WizardStep step) {
    if (step == WizardStep::review) return std::nullopt;
    // Adding one relies on the steps having consecutive values in wizard order, with review the
    // last.
    return static_cast<WizardStep>(static_cast<int>(step) + 1);
}

std::optional<WizardStep> wizard_step_from_str(const std::optional<std::string>& text) {
    if (!text) return std::nullopt;
    const auto& m = json::enum_meta<WizardStep>();
    // The index of the matching name becomes the enum value, so the names must stand in value
    // order from zero.
    for (std::size_t i = 0; i < m.count; ++i)
        if (m.names[i] == *text) return static_cast<WizardStep>(i);
    return std::nullopt;
}

void mark_step(WizardState& state, WizardStep step, bool valid, const std::string& now) {
    state.step_valid[step_valid_key(step)] = valid;
    state.current_step = step;
    state.last_saved_at = now;
}

void advance_wizard_step(WizardState& state, const std::string& now) {
    const WizardStep current = state.current_step;
    // A step can be advanced from again after going back, so it is looked up first and listed
    // once.
    if (std::find(state.completed_steps.begin(), state.completed_steps.end(), current) == state.completed_steps.end())
        state.completed_steps.push_back(current);
    if (auto next = next_step(current)) state.current_step = *next;
    state.last_saved_at = now;
}

std::vector<std::string> validate_wizard_step(const DraftBody& d, WizardStep step) {
    std::vector<std::string> out;
    switch (step) {
        case WizardStep::testator:
            if (text::is_blank_text(d.testator.full_name)) out.push_back("Testator full name is required.");
            if (text::is_blank_text(d.testator.address)) out.push_back("Testator address is required.");
            break;
        case WizardStep::executors:
            // An empty list gives both messages, since none_of is true of an empty range.
            if (d.executors.empty()) out.push_back("At least one executor should be appointed.");
            if (std::none_of(d.executors.begin(), d.executors.end(), [](const ExecutorEntry& e) { return e.is_primary; }))
                out.push_back("At least one primary executor should be identified.");
            break;
        case WizardStep::specific_gifts:
            // No gifts at all passes; several incomplete gifts still give one message.
            if (std::any_of(d.specific_gifts.begin(), d.specific_gifts.end(), [](const SpecificGift& g) {
                    return text::is_blank_text(g.description) || text::is_blank_text(g.beneficiary_name);
                }))
                out.push_back("Each specific gift requires a description and beneficiary.");
            break;
        case WizardStep::residuary:
            // A row left with neither name nor share names nobody: generation
            // refuses a residue of only such rows, so the step does too.
            if (named_residuary_rows(d.residuary) == 0) out.push_back("Residuary beneficiaries should be specified.");
            break;
        case WizardStep::guardians:
        case WizardStep::funeral:
        case WizardStep::additional:
        case WizardStep::review:
            break;
    }
    return out;
}

WizardState advance_wizard(const DraftBody& d, const std::string& now) {
    // This is a copy: the draft keeps its old state until the caller puts the returned one in its
    // place.
    WizardState state = d.wizard_state;
    const WizardStep step = state.current_step;
    const bool valid = validate_wizard_step(d, step).empty();
    // Marking comes before advancing, because mark_step sets current_step and would otherwise pull
    // the wizard back to the step just checked.
    mark_step(state, step, valid, now);
    if (valid) advance_wizard_step(state, now);
    return state;
}

}  // namespace tb::drafting
