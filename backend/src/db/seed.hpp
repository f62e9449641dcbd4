#pragma once
// The rows without which the system cannot work, written at every start and
// only when missing: profiles, the settings document, the firm and its
// members, branding, two app_meta keys, then every tool's settings row and
// built-in libraries. Each step runs in its own transaction, so a step either
// writes all its rows or none, and a second start writes nothing.
#include <span>
#include <string>
#include <string_view>

#include "db/sqlite.hpp"
#include "lib/error.hpp"

namespace tb::db {

Result<void> seed_defaults(Connection& c);

// Core steps.
Result<void> ensure_default_profiles(Connection& c);
Result<void> assign_unowned_matters(Connection& c);
// The default settings document as compact JSON, members in declared order.
std::string default_app_settings_json();
// Creates 'firm-default' or renames it to a non-blank `firm_name`.
Result<void> ensure_firm(Connection& c, std::string_view firm_name);
// Every live profile without a live membership becomes a member.
Result<void> sync_firm_members(Connection& c, std::string_view firm_id);

// One entry per tool, in the order seeding runs them.
struct ToolSeeder {
    std::string_view name;
    Result<void> (*run)(Connection&);
};
std::span<const ToolSeeder> tool_seeders();

Result<void> seed_contract_defaults(Connection& c);
Result<void> seed_pra_settings(Connection& c);
Result<void> seed_sd_settings(Connection& c);
Result<void> seed_rot_defaults(Connection& c);
Result<void> seed_cs_defaults(Connection& c);
Result<void> seed_sdd_defaults(Connection& c);
Result<void> seed_intake_defaults(Connection& c);
Result<void> seed_court_bundle(Connection& c);
Result<void> seed_it_settings(Connection& c);
Result<void> seed_ur_settings(Connection& c);
Result<void> seed_deadline_diary(Connection& c);
Result<void> seed_client_account(Connection& c);
Result<void> seed_lng_settings(Connection& c);
Result<void> seed_sda_settings(Connection& c);
Result<void> seed_lmud_settings(Connection& c);
Result<void> seed_will_drafter(Connection& c);
Result<void> seed_time_billing(Connection& c);
Result<void> seed_tdr_settings(Connection& c);
Result<void> seed_aft_settings(Connection& c);
Result<void> seed_family_law(Connection& c);

}  // namespace tb::db
