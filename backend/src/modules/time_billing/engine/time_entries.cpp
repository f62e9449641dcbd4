/*
 * Turns a document generation into a priced time entry. auto_log_time_entry checks the switches,
 * picks a rule and finds the staff member, then write_auto_time_entry resolves the rate, works out
 * the amount and inserts the row. The billing settings are loaded once and passed down, so the
 * rules and the last fallback rate come from the same read. A switch that is off, no matching rule
 * or no staff member ends the run with an empty result, while a failure to read the settings or
 * the staff member is returned as an error.
 */
#include "modules/time_billing/engine/time_entries.hpp"

#include <cmath>
#include <limits>

#include "base/text_replace.hpp"
#include "db/app_meta.hpp"
#include "json/describe.hpp"
#include "records/settings/settings.hpp"
#include "repositories/sqlite/matters.hpp"
#include "repositories/sqlite/settings.hpp"

namespace tb::billing {

TB_JSON_RECORD_IMPL(AutoLogRule, ::tb::json::RecordOptions(), TB_F(tool_id), TB_F(action), TB_F(duration_minutes),
                    TB_F(category), TB_F(description_template), TB_F(enabled))
TB_JSON_ENUM_IMPL(TimeEntrySource, "manual", "timer", "auto_log", "import")
TB_JSON_RECORD_IMPL(TimeEntry, ::tb::json::RecordOptions(), TB_F(id), TB_F(matter_id), TB_F(staff_id),
                    TB_F(entry_date), TB_F(started_at), TB_F(ended_at), TB_F(duration_minutes), TB_F(description),
                    TB_F(category), TB_F(subcategory), TB_F(billable), TB_F(billed), TB_F(invoice_id),
                    TB_F(hourly_rate_cents), TB_F(amount_cents), TB_F(source), TB_F(source_tool_id),
                    TB_F(source_action), TB_F(actor_profile_id), TB_F(created_at), TB_F(updated_at))

namespace {

// Gives the text for the source column, which is not the JSON name in every case: auto_log is
// stored as auto_tool, so a query on that column has to look for auto_tool.
const char* stored_source(TimeEntrySource s) {
    switch (s) {
        case TimeEntrySource::manual: return "manual";
        case TimeEntrySource::timer: return "timer";
        case TimeEntrySource::auto_log: return "auto_tool";
        case TimeEntrySource::import: return "import";
    }
    // Reached only by a value outside the enumerators. With no default label in the switch,
    // compilers can warn when a new enumerator is left out.
    return "manual";
}

// The columns of a rate rule that the lookup needs. An empty staff_id stands for any member and an
// empty matter_type for any type; a rule with both empty matches none of the three passes in
// resolve_hourly_rate.
struct RateRule {
    std::optional<std::string> staff_id;
    std::optional<std::string> matter_type;
    std::optional<std::int64_t> hourly;
    std::optional<std::int64_t> blended;
    // A rule's rate is its hourly rate when set, else its blended rate; only
    // a rate above zero counts.
    std::optional<std::int64_t> rate() const {
        // The choice goes by presence, not value: an hourly rate of 0 beside a blended rate of
        // 20000 picks the 0, and the rule then yields no rate.
        auto r = hourly ? hourly : blended;
        if (r && *r > 0) return r;
        return std::nullopt;
    }
};

}  // namespace

Result<AutoLogSettings> load_auto_log_settings(db::Connection& c) {
    // Columns are read by position, so the SELECT list, the row indexes and the member order of
    // AutoLogSettings have to change together.
    return c.query_one<AutoLogSettings>(
        "SELECT tool_enabled, auto_log_enabled, auto_log_rules_json, default_hourly_rate_cents FROM trb_settings "
        "WHERE id = 'default'",
        [](const db::Row& r) { return AutoLogSettings{r.boolean(0), r.boolean(1), r.text(2), r.int64(3)}; });
}

// The values follow the member order of AutoLogRule. family-law-separation is listed twice and
// told apart by action: 45 minutes for generate, 30 for wizard_complete. None of these
// descriptions holds a placeholder, so they reach the entry as written.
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

Result<std::vector<AutoLogRule>> read_auto_log_rules(std::string_view text) {
    return json::from_text<std::vector<AutoLogRule>>(text);
}

std::vector<AutoLogRule> effective_auto_log_rules(std::string_view text) {
    if (text.find_first_not_of(" \t\r\n") == std::string_view::npos || text == "{}") return default_auto_log_rules();
    auto read = read_auto_log_rules(text);
    // The parse error is dropped here; a caller that has to report it must use read_auto_log_rules
    // directly.
    if (!read.ok()) return default_auto_log_rules();
    return std::move(read).value();
}

// Worked in double: 25000 cents an hour for 90 minutes is 25000 x 1.5 = 37500. The range checks
// have to stay ahead of the cast, because converting a double outside the 64-bit range is
// undefined behaviour.
std::int64_t amount_for_minutes(std::int64_t rate_cents, std::int64_t minutes) {
    double v = std::round(static_cast<double>(rate_cents) * (static_cast<double>(minutes) / 60.0));
    if (std::isnan(v)) return 0;
    // 2^63 is exactly representable; anything at or past it saturates.
    if (v >= 9223372036854775808.0) return std::numeric_limits<std::int64_t>::max();
    // -2^63 itself fits the type, so this test is strict where the upper one includes its bound.
    if (v < -9223372036854775808.0) return std::numeric_limits<std::int64_t>::min();
    return static_cast<std::int64_t>(v);
}

// With a profile, looks for the first live member linked to it; without one, takes the first live
// member marked active, both by sort order and then creation time. A profile that matches nobody
// does not fall through to the second query.
Result<std::optional<std::string>> staff_for_profile(db::Connection& c, const std::optional<std::string>& profile_id) {
    if (profile_id)
        return c.scalar_text(
            "SELECT id FROM trb_staff_members WHERE profile_id = ?1 AND deleted_at IS NULL "
            "ORDER BY sort_order, created_at LIMIT 1",
            *profile_id);
    return c.scalar_text(
        "SELECT id FROM trb_staff_members WHERE is_active = 1 AND deleted_at IS NULL "
        "ORDER BY sort_order, created_at LIMIT 1");
}

// Works from the most specific source to the most general and returns at the first that yields a
// rate. If the member's rule for this matter type has no rate above 0 and their rule for any type
// has 22000, the answer is 22000, even when the matter has a blended rate of 18000.
Result<std::int64_t> resolve_hourly_rate(db::Connection& c, const std::string& staff_id, const std::string& matter_id,
                                         const AutoLogSettings& settings) {
    TB_TRY(std::int64_t staff_default,
           c.scalar_int("SELECT default_hourly_rate_cents FROM trb_staff_members WHERE id = ?1 AND deleted_at IS NULL",
                        staff_id));
    // The matter is read for its type alone, since the rules are compared with the type's enum
    // name. A failed read ends the lookup, unlike a failed read of the arrangement below.
    TB_TRY(auto m, repo::read_matter(c, matter_id));
    const std::string type(json::enum_name(m.matter_type));
    // A missing or unreadable arrangement counts as one without a blended rate.
    std::optional<std::int64_t> blended;
    auto arrangement = c.query_opt<std::optional<std::int64_t>>(
        "SELECT blended_rate_cents FROM trb_matter_billing WHERE matter_id = ?1 AND deleted_at IS NULL",
        [](const db::Row& r) { return r.opt_int64(0); }, matter_id);
    // There are two layers of optional: the outer one tells whether a row was found, the inner one
    // whether its column is set. Only the outer is tested, so a null column simply leaves blended
    // empty.
    if (arrangement.ok() && arrangement.value()) blended = *arrangement.value();
    TB_TRY(auto rules, c.query_all<RateRule>(
                           "SELECT staff_id, matter_type, hourly_rate_cents, blended_rate_cents FROM trb_rate_rules "
                           "WHERE deleted_at IS NULL AND is_active = 1 ORDER BY sort_order ASC, created_at ASC",
                           [](const db::Row& r) {
                               return RateRule{r.opt_text(0), r.opt_text(1), r.opt_int64(2), r.opt_int64(3)};
                           }));
    // Only the first candidate of each kind is looked at: when it yields no
    // rate, that kind yields none.
    auto first_of = [&](auto pred) -> std::optional<std::int64_t> {
        for (const auto& rule : rules)
            if (pred(rule)) return rule.rate();
        return std::nullopt;
    };
    // An optional equals a plain string only when it is set, so a rule with either column null
    // cannot match in this pass.
    if (auto r = first_of([&](const RateRule& x) { return x.staff_id == staff_id && x.matter_type == type; })) return *r;
    if (auto r = first_of([&](const RateRule& x) { return x.staff_id == staff_id && !x.matter_type; })) return *r;
    if (auto r = first_of([&](const RateRule& x) { return !x.staff_id && x.matter_type == type; })) return *r;
    // Tested for presence only, so a stored 0 is used as the rate; the member's own rate below has
    // to be above 0.
    if (blended) return *blended;
    if (staff_default > 0) return staff_default;
    return settings.default_hourly_rate_cents;
}

// Inserts only, with no update branch. Values are bound by position, so a new column has to be
// added to the column list, the placeholders and the arguments in the same place. The entry
// returned is the one passed in, not a fresh read of the row.
Result<TimeEntry> save_time_entry(db::Connection& c, const TimeEntry& e) {
    TB_TRY_VOID(c.execute(
        "INSERT INTO trb_time_entries (id, matter_id, staff_id, entry_date, started_at, ended_at, duration_minutes, "
        "description, category, subcategory, billable, billed, invoice_id, hourly_rate_cents, amount_cents, source, "
        "source_tool_id, source_action, actor_profile_id, created_at, updated_at) "
        "VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11, ?12, ?13, ?14, ?15, ?16, ?17, ?18, ?19, ?20, ?21)",
        e.id, e.matter_id, e.staff_id, e.entry_date, e.started_at, e.ended_at, static_cast<std::int64_t>(e.duration_minutes),
        e.description, e.category, e.subcategory, static_cast<std::int64_t>(e.billable),
        static_cast<std::int64_t>(e.billed), e.invoice_id, e.hourly_rate_cents, e.amount_cents,
        std::string(stored_source(e.source)), e.source_tool_id, e.source_action, e.actor_profile_id, e.created_at,
        e.updated_at));
    return e;
}

Result<TimeEntry> write_auto_time_entry(db::Connection& c, const std::string& matter_id, const std::string& staff_id,
                                        const std::string& tool_id, const std::string& action, std::int32_t minutes,
                                        const std::string& description, const std::string& category,
                                        const std::optional<std::string>& actor_profile_id,
                                        const AutoLogSettings& settings) {
    TB_TRY(std::int64_t rate, resolve_hourly_rate(c, staff_id, matter_id, settings));
    // One clock reading serves the entry date and both timestamps, so they cannot fall on
    // different sides of midnight.
    const std::string now = db::now_rfc3339();
    TimeEntry e;
    e.id = db::new_uuid_v4();
    e.matter_id = matter_id;
    e.staff_id = staff_id;
    e.entry_date = now.substr(0, 10);  // the stored times are UTC
    e.duration_minutes = minutes;
    e.description = description;
    e.category = category;
    e.billable = true;
    e.billed = false;
    e.hourly_rate_cents = rate;
    // The rate is stored beside the amount worked from it: 15 minutes at 20000 stores 20000 and
    // 5000.
    e.amount_cents = amount_for_minutes(rate, minutes);
    e.source = TimeEntrySource::auto_log;
    e.source_tool_id = tool_id;
    e.source_action = action;
    e.actor_profile_id = actor_profile_id;
    e.created_at = now;
    e.updated_at = now;
    return save_time_entry(c, e);
}

Result<std::optional<TimeEntry>> auto_log_time_entry(db::Connection& c, const std::string& matter_id,
                                                     const std::string& tool_id, const std::string& action,
                                                     const std::optional<std::string>& actor_profile_id) {
    TB_TRY(auto app, repo::read_settings(c));
    if (!settings::tool_enabled(app, "time-billing")) return std::optional<TimeEntry>{};
    TB_TRY(auto s, load_auto_log_settings(c));
    if (!s.tool_enabled || !s.auto_log_enabled) return std::optional<TimeEntry>{};
    auto rules = effective_auto_log_rules(s.auto_log_rules_json);
    // Points into rules, so that list must stay alive and unchanged until the last use of rule
    // below.
    const AutoLogRule* rule = nullptr;
    for (const auto& r : rules)
        if (r.enabled && r.tool_id == tool_id && r.action == action) {
            // The first match in list order wins. Disabled rules are passed over, so a later
            // enabled rule for the same tool and action can still apply.
            rule = &r;
            break;
        }
    if (!rule) return std::optional<TimeEntry>{};
    TB_TRY(auto staff, staff_for_profile(c, actor_profile_id));
    if (!staff) return std::optional<TimeEntry>{};
    // The placeholders are filled in on a copy. A template of "{tool}: {action}" for will-drafter
    // and generate becomes "will-drafter: generate".
    std::string description = rule->description_template;
    text::replace_all(description, "{tool}", tool_id);
    text::replace_all(description, "{action}", action);
    TB_TRY(auto entry, write_auto_time_entry(c, matter_id, *staff, tool_id, action, rule->duration_minutes,
                                             description, rule->category, actor_profile_id, s));
    return std::optional<TimeEntry>(std::move(entry));
}

}  // namespace tb::billing
