/*
 * Records a time entry when a tool completes an action that a rule covers. The entry point passes
 * through the switches, the rules and the staff lookup in turn, and answers none as soon as one of
 * them says no; only then is the entry priced and handed to the time store, the single write here.
 * The rules come from the billing settings' JSON text, with a built-in list to fall back on.
 */
#include "modules/time_billing/engine/auto_log.hpp"

#include "base/text_replace.hpp"
#include "modules/time_billing/db/settings_store.hpp"
#include "modules/time_billing/db/staff_store.hpp"
#include "modules/time_billing/db/time_store.hpp"
#include "modules/time_billing/engine/clock.hpp"
#include "modules/time_billing/engine/money.hpp"
#include "modules/time_billing/engine/rates.hpp"
#include "records/settings/settings.hpp"
#include "repositories/sqlite/settings.hpp"

namespace tb::billing {

// A rule is found by tool and action together, which is why one tool may stand here twice:
// "family-law-separation" logs 45 minutes for "generate" and 30 for "wizard_complete". The minutes
// are fixed per rule, not measured.
std::vector<AutoLogRule> default_auto_log_rules() {
    return {
        {"letters-notices", "generate", 15, "doc_generation", "Letter generated", true},
        {"requisitions-on-title", "generate", 20, "conveyancing", "Requisitions document generated", true},
        {"closing-statement", "generate", 25, "conveyancing", "Closing statement generated", true},
        {"contract-for-sale", "generate", 30, "conveyancing", "Contract for sale generated", true},
        {"statutory-declarations", "generate", 15, "doc_generation", "Statutory declaration generated", true},
        {"will-drafter", "generate", 45, "wills", "Will document generated", true},
        {"leasehold-mud", "generate", 30, "conveyancing", "Leasehold MUD generated", true},
        {"court-bundle", "generate", 40, "court", "Court bundle generated", true},
        {"inheritance-tax", "generate", 25, "probate", "Inheritance tax document generated", true},
        {"pra-builder", "generate", 20, "conveyancing", "PRA application generated", true},
        {"title-defects-resolver", "generate", 25, "conveyancing", "Title defects document generated", true},
        {"agricultural-farm", "generate", 30, "conveyancing", "Farm transaction document generated", true},
        {"family-law-separation", "generate", 45, "family", "Family law document generated", true},
        {"family-law-separation", "wizard_complete", 30, "family", "Separation wizard completed", true},
    };
}

// Reports text that does not read as an error, where the function below quietly falls back to the
// defaults.
Result<std::vector<AutoLogRule>> read_auto_log_rules(std::string_view text) {
    return json::from_text<std::vector<AutoLogRule>>(text);
}

// Blank text, "{}" and text that does not read all give the default rules. An empty array is
// different: it reads well and holds no rule, so nothing is logged.
std::vector<AutoLogRule> effective_auto_log_rules(std::string_view text) {
    if (text.find_first_not_of(" \t\r\n") == std::string_view::npos || text == "{}") return default_auto_log_rules();
    auto read = read_auto_log_rules(text);
    if (!read.ok()) return default_auto_log_rules();
    return std::move(read).value();
}

// The entry is billable and not yet billed, so it counts in the matter's work in progress as soon
// as it is saved. If no rate can be resolved, the error is returned before anything is written.
Result<TimeEntry> write_auto_time_entry(db::Connection& c, const std::string& matter_id, const std::string& staff_id,
                                        const std::string& tool_id, const std::string& action, std::int32_t minutes,
                                        const std::string& description, const std::string& category,
                                        const std::optional<std::string>& actor_profile_id,
                                        const TrbSettings& settings) {
    TB_TRY(std::int64_t rate, resolve_hourly_rate(c, staff_id, matter_id, settings));
    TimeEntry e;
    // A new id for each call, so the save adds a row and repeating an action logs it again.
    e.id = db::new_uuid_v4();
    e.matter_id = matter_id;
    e.staff_id = staff_id;
    // One moment dates the entry and stamps it, so the two agree at midnight.
    const std::string now = trb_now_text();
    // The first ten characters of the timestamp are its date, in the form the save requires.
    e.entry_date = now.substr(0, 10);
    e.duration_minutes = minutes;
    e.description = description;
    e.category = category;
    e.billable = true;
    e.billed = false;
    e.hourly_rate_cents = rate;
    e.amount_cents = amount_for_minutes(rate, minutes);
    e.source = TimeEntrySource::auto_log;
    e.source_tool_id = tool_id;
    e.source_action = action;
    e.actor_profile_id = actor_profile_id;
    return save_time_entry(c, e, now);
}

// None means that there was nothing to log; an error means that a read or the save failed. Callers
// need to keep the two apart.
Result<std::optional<TimeEntry>> auto_log_time_entry(db::Connection& c, const std::string& matter_id,
                                                     const std::string& tool_id, const std::string& action,
                                                     const std::optional<std::string>& actor_profile_id) {
    const std::optional<TimeEntry> nothing;
    TB_TRY(auto app, repo::read_settings(c));
    // Two levels of switches: the application's own for the tool, then those in the billing
    // settings, which are loaded only if the first is on.
    if (!settings::is_tool_enabled(app.tools, "time-billing")) return nothing;
    TB_TRY(TrbSettings s, load_billing_settings(c));
    if (!s.tool_enabled || !s.auto_log_enabled) return nothing;
    const auto rules = effective_auto_log_rules(s.auto_log_rules_json);
    // Points into `rules`, which therefore has to stay alive and unchanged until the entry is
    // written.
    const AutoLogRule* rule = nullptr;
    for (const auto& r : rules)
        if (r.enabled && r.tool_id == tool_id && r.action == action) {
            // The first enabled match wins. A disabled rule is passed over, so a later enabled one
            // for the same tool and action still applies.
            rule = &r;
            break;
        }
    if (!rule) return nothing;
    TB_TRY(auto staff, staff_for_profile(c, actor_profile_id));
    // An entry needs a staff member to carry it, so a profile that leads to none logs nothing,
    // without an error.
    if (!staff) return nothing;
    std::string description = rule->description_template;
    // A template "{tool}: {action}" becomes "court-bundle: generate"; one without placeholders,
    // like the default ones, stays as it is.
    text::replace_all(description, "{tool}", tool_id);
    text::replace_all(description, "{action}", action);

    TB_TRY(TimeEntry saved, write_auto_time_entry(c, matter_id, *staff, tool_id, action, rule->duration_minutes,
                                                  description, rule->category, actor_profile_id, s));
    return std::optional<TimeEntry>(std::move(saved));
}

}  // namespace tb::billing
