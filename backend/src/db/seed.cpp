#include "db/seed.hpp"

#include "base/registry.hpp"
#include "base/text_trim.hpp"
#include "db/app_meta.hpp"
#include "db/row_readers.hpp"
#include "db/seed_rows.hpp"
#include "json/json.hpp"
#include "records/settings/settings.hpp"
#include "records/settings/stored_document.hpp"

namespace tb::db {

using seed::Cols;
using seed::insert_row;

namespace {
constexpr std::string_view kDefaultFirmName = "Kesterby & Partners Solicitors";

// A firm name of white space alone (a no-break or typographic space too)
// names no firm.
bool is_blank(std::string_view s) { return text::is_blank_text(s); }

Result<void> step_settings(Connection& c) {
    TB_TRY(auto n, read_count(c, "SELECT COUNT(*) FROM settings"));
    if (n >= 1) return {};
    std::string now = now_rfc3339();
    return insert_row(c, "settings",
                      Cols{{"id", "default"},
                           {"data_json", default_app_settings_json()},
                           {"created_at", now},
                           {"updated_at", now},
                           {"sync_version", 1}});
}

// The firm name of the stored settings document, read as every settings
// read reads it (a damaged token record or a switch stored as a number costs
// it nothing). A document that does not read names no firm (the defaults
// stand in); a table whose rows are all under other ids has no settings the
// program could use, and the start stops there with the reader's own "Query
// returned no rows" rather than run on settings it cannot save. The document
// is read strictly as text, as every later read of it is: one stored as a
// blob or as text that is no UTF-8 stops the start with the reader's error,
// naming the column, where no screen could read the settings afterwards.
Result<std::string> stored_firm_name(Connection& c) {
    TB_TRY(std::string text, read_single(c, "SELECT data_json FROM settings WHERE id = 'default'", col_text));
    auto doc = settings::read_stored_document(text);
    return doc.ok() ? doc.value().settings.firm.firm_name : std::string();
}

Result<void> step_firm(Connection& c) {
    TB_TRY(const std::string firm_name, stored_firm_name(c));
    // The firm and the memberships it gains carry the step's one time.
    const std::string now = now_rfc3339();
    TB_TRY_VOID(ensure_firm(c, firm_name, now));
    return sync_firm_members(c, "firm-default", now);
}

Result<void> step_branding(Connection& c) {
    TB_TRY(auto n, read_count(c, "SELECT COUNT(*) FROM branding"));
    if (n >= 1) return {};
    std::string now = now_rfc3339();
    return insert_row(c, "branding",
                      Cols{{"id", "default"},
                           {"logo_path", nullptr},
                           {"logo_data_url", nullptr},
                           {"primary_color", "#1e3a5f"},
                           {"secondary_color", "#64748b"},
                           {"letterhead_footer", ""},
                           {"created_at", now},
                           {"updated_at", now},
                           {"sync_version", 1}});
}

Result<void> step_matter_counter(Connection& c) { return ensure_app_meta_zero(c, "matter_ref_" + current_utc_year()); }

Result<void> step_onboarding(Connection& c) {
    if (get_app_meta(c, "onboarding_complete")) return {};
    return set_app_meta(c, "onboarding_complete", "0");
}

// Each step is a savepoint of the seeding's transaction: a failure keeps the
// steps before it and leaves nothing half-written of its own.
Result<void> in_step(Connection& c, Result<void> (*fn)(Connection&)) {
    return in_transaction(c, [&](Connection& conn) { return fn(conn); });
}
}  // namespace

std::string default_app_settings_json() { return json::to_text(settings::default_app_settings()); }

Result<void> assign_unowned_matters(Connection& c) { return assign_unowned_matters(c, now_rfc3339()); }

Result<void> assign_unowned_matters(Connection& c, std::string_view now) {
    struct Unowned {
        std::string id, tool;
    };
    // Runs at every start: the profile index finds the (usually no) unowned
    // matters; `+deleted_at` keeps the planner off the deleted_at index,
    // which holds every live matter and would read the whole table.
    TB_TRY(auto rows, c.query_all<Unowned>(
                          "SELECT id, primary_tool_id FROM matters WHERE profile_id IS NULL AND +deleted_at IS NULL",
                          [](const Row& r) { return Unowned{r.text(0), r.text(1)}; }));
    for (const auto& m : rows) {
        TB_TRY_VOID(c.execute("UPDATE matters SET profile_id = ?1 WHERE id = ?2", "profile-velmor", m.id));
        TB_TRY(bool attached,
               read_single(c,
                           "SELECT COUNT(*) > 0 FROM matter_attached_tools WHERE matter_id = ?1 AND tool_id = ?2 "
                           "AND detached_at IS NULL",
                           col_flag, m.id, m.tool));
        if (!attached)
            TB_TRY_VOID(insert_row(c, "matter_attached_tools",
                                   Cols{{"id", new_uuid_v4()},
                                        {"matter_id", m.id},
                                        {"tool_id", m.tool},
                                        {"status_json", "{}"},
                                        {"attached_at", now},
                                        {"detached_at", nullptr},
                                        {"sync_version", 1}}));
    }
    return {};
}

Result<void> ensure_default_profiles(Connection& c) {
    // One time for every row the step writes.
    const std::string now = now_rfc3339();
    TB_TRY(auto n, read_count(c, "SELECT COUNT(*) FROM profiles"));
    if (n == 0) {
        for (auto [id, name, display, master] :
             {std::tuple{"profile-master", "master", "Master", 1}, std::tuple{"profile-velmor", "niamh", "Niamh Brennan", 0}})
            TB_TRY_VOID(insert_row(c, "profiles",
                                   Cols{{"id", id},
                                        {"name", name},
                                        {"display_name", display},
                                        {"email", nullptr},
                                        {"phone", nullptr},
                                        {"signature_block", ""},
                                        {"is_master", master},
                                        {"pin_salt", nullptr},
                                        {"pin_hash", nullptr},
                                        {"created_at", now},
                                        {"updated_at", now},
                                        {"deleted_at", nullptr},
                                        {"sync_version", 1}}));
    }
    // The solicitor profile first seeded under a made-up name takes the plain
    // one, unless the firm has renamed it since (its id stays, so every matter
    // and record that names it keeps pointing at it).
    TB_TRY_VOID(c.execute("UPDATE profiles SET name = 'niamh', display_name = 'Niamh Brennan', updated_at = ?1 "
                          "WHERE id = 'profile-velmor' AND name = 'velmor' AND display_name = 'Velmor' "
                          "AND NOT EXISTS (SELECT 1 FROM profiles WHERE name = 'niamh' AND deleted_at IS NULL)",
                          now));
    return assign_unowned_matters(c, now);
}

Result<void> ensure_firm(Connection& c, std::string_view firm_name) { return ensure_firm(c, firm_name, now_rfc3339()); }

Result<void> ensure_firm(Connection& c, std::string_view firm_name, std::string_view now) {
    TB_TRY(auto stored, c.query_opt<std::string>("SELECT name FROM firms WHERE id = 'firm-default'",
                                                 [](const Row& r) { return r.text(0); }));
    if (!stored) {
        return insert_row(c, "firms",
                          Cols{{"id", "firm-default"},
                               {"name", is_blank(firm_name) ? kDefaultFirmName : firm_name},
                               {"slug", "kesterby-partners"},
                               {"created_at", now},
                               {"updated_at", now},
                               {"sync_version", 1}});
    }
    if (is_blank(firm_name) || *stored == firm_name) return {};
    TB_TRY_VOID(c.execute("UPDATE firms SET name = ?1, updated_at = ?2, sync_version = sync_version + 1 WHERE id = ?3",
                          firm_name, now, "firm-default"));
    return {};
}

Result<void> ensure_firm_member(Connection& c, std::string_view firm_id, std::string_view profile_id,
                                settings::FirmRole role) {
    return ensure_firm_member(c, firm_id, profile_id, role, now_rfc3339());
}

Result<void> ensure_firm_member(Connection& c, std::string_view firm_id, std::string_view profile_id,
                                settings::FirmRole role, std::string_view now) {
    TB_TRY(bool member, read_single(c,
                                    "SELECT COUNT(*) > 0 FROM firm_members WHERE firm_id = ?1 AND profile_id = ?2 "
                                    "AND deleted_at IS NULL",
                                    col_flag, firm_id, profile_id));
    // A live member keeps the role it was first given.
    if (member) return {};
    return insert_row(c, "firm_members",
                      Cols{{"id", new_uuid_v4()},
                           {"firm_id", firm_id},
                           {"profile_id", profile_id},
                           {"role", json::enum_name(role)},
                           {"created_at", now},
                           {"updated_at", now},
                           {"sync_version", 1}});
}

Result<void> sync_firm_members(Connection& c, std::string_view firm_id) {
    return sync_firm_members(c, firm_id, now_rfc3339());
}

Result<void> sync_firm_members(Connection& c, std::string_view firm_id, std::string_view now) {
    struct P {
        std::string id;
        bool master;
    };
    TB_TRY(auto profiles, c.query_all<P>("SELECT id, is_master FROM profiles WHERE deleted_at IS NULL",
                                         [](const Row& r) { return P{r.text(0), r.int64(1) != 0}; }));
    for (const auto& p : profiles)
        TB_TRY_VOID(ensure_firm_member(c, firm_id, p.id,
                                       p.master ? settings::FirmRole::master : settings::FirmRole::solicitor, now));
    return {};
}

namespace {
RegistryOf<ToolSeeder>& seeders() {
    static RegistryOf<ToolSeeder> r;
    return r;
}
}  // namespace

void register_tool_seeder(ToolSeeder seeder) { seeders().put(std::string(seeder.name), seeder); }

std::vector<ToolSeeder> tool_seeders() {
    return seeders().ordered([](const ToolSeeder& s) { return s.order; });
}

namespace {
Result<void> seed_steps(Connection& c) {
    static constexpr Result<void> (*kCoreSteps[])(Connection&) = {
        ensure_default_profiles, step_settings, step_firm, step_branding, step_matter_counter, step_onboarding,
    };
    for (auto step : kCoreSteps) TB_TRY_VOID(in_step(c, step));
    // A tool's failure stops the start with its own error as it stands: the
    // database names the table, and the start's message is that error's text.
    for (const auto& tool : tool_seeders()) TB_TRY_VOID(in_step(c, tool.run));
    return {};
}
}  // namespace

Result<void> seed_defaults(Connection& c) {
    // The steps share one transaction, each in a savepoint of its own: a
    // start takes the write lock once, not once a step, and finds every page
    // it has read still cached for the next step. A failing step is undone
    // alone; the steps before it are committed all the same.
    TB_TRY(auto tx, Transaction::begin(c));
    auto seeded = seed_steps(c);
    TB_TRY_VOID(tx.commit());
    return seeded;
}

}  // namespace tb::db
