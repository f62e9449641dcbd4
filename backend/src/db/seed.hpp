#pragma once
// The rows without which the system cannot work, written at every start and
// only when missing: profiles, the settings document, the firm and its
// members, branding, two app_meta keys, then every registered tool's settings
// row and built-in libraries. Each step runs in its own transaction, so a step either
// writes all its rows or none, and a second start writes nothing.
#include <string>
#include <string_view>
#include <vector>

#include "base/error.hpp"
#include "db/sqlite.hpp"
#include "records/settings/firm.hpp"

namespace tb::db {

Result<void> seed_defaults(Connection& c);

// Core steps.
Result<void> ensure_default_profiles(Connection& c);
Result<void> assign_unowned_matters(Connection& c);
Result<void> assign_unowned_matters(Connection& c, std::string_view now);
// The default settings document as compact JSON, members in declared order.
std::string default_app_settings_json();
// Creates 'firm-default' or renames it to a non-blank `firm_name`.
Result<void> ensure_firm(Connection& c, std::string_view firm_name);
// The same at the time `now` (a seeding step writes all its rows at one time).
Result<void> ensure_firm(Connection& c, std::string_view firm_name, std::string_view now);
// Every live profile without a live membership becomes a member: a master
// profile as `master`, any other as `solicitor`.
Result<void> sync_firm_members(Connection& c, std::string_view firm_id);
Result<void> sync_firm_members(Connection& c, std::string_view firm_id, std::string_view now);
// Adds the profile to the firm with `role` unless it is a live member already.
Result<void> ensure_firm_member(Connection& c, std::string_view firm_id, std::string_view profile_id,
                                settings::FirmRole role);
Result<void> ensure_firm_member(Connection& c, std::string_view firm_id, std::string_view profile_id,
                                settings::FirmRole role, std::string_view now);

// A tool's start-up seeding step: its settings row and built-in libraries,
// each written only when missing. Tools register theirs (through their
// `ToolPlugin`); the steps run after the core's, by ascending `order`.
struct ToolSeeder {
    std::string_view name;  // shown in front of the step's error
    int order = 0;
    Result<void> (*run)(Connection&) = nullptr;
};
void register_tool_seeder(ToolSeeder seeder);
// The registered steps in the order seeding runs them.
std::vector<ToolSeeder> tool_seeders();

}  // namespace tb::db
