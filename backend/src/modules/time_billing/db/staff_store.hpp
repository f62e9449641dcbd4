#pragma once
// Staff members (trb_staff_members) and rate rules (trb_rate_rules). Every
// read skips soft-deleted rows; a save never brings one back.
#include <optional>
#include <string>
#include <vector>

#include "base/error.hpp"
#include "db/sqlite.hpp"
#include "modules/time_billing/records/staff.hpp"

namespace tb::billing {

// Live members, inactive ones included, by sort order then name.
Result<std::vector<StaffMember>> list_trb_staff(db::Connection& c);
// The live member; none is "Not found: Staff member".
Result<StaffMember> read_trb_staff(db::Connection& c, const std::string& id);
// "Not found: Staff member" unless `id` names a live member.
Result<void> require_live_staff(db::Connection& c, const std::string& id);
// Inserts a new id or updates the member (created_at and the sync columns
// stay), times set now; answers the stored member. A deleted member's id is
// refused ("Not found: Staff member") and nothing is written; so is a blank name.
Result<StaffMember> upsert_trb_staff(db::Connection& c, const StaffMember& staff);
// Soft delete; an id that matches no row is no error.
Result<void> delete_trb_staff(db::Connection& c, const std::string& id);
// The member an automatic entry is recorded under: with a profile, the live
// member linked to it (active or not); without one, the first live active
// member by sort order, then name. None when there is no such member; a read
// that fails is its error, so no entry is put down to nobody for it.
Result<std::optional<std::string>> staff_for_profile(db::Connection& c, const std::optional<std::string>& profile_id);

// Live rules, inactive ones included, by sort order then label.
Result<std::vector<RateRule>> list_trb_rate_rules(db::Connection& c);
// The live active rules in the order rate resolution tries them (sort order,
// then creation).
Result<std::vector<RateRule>> active_rate_rules(db::Connection& c);
// Inserts or updates the rule; the milestones are stored as its
// `staged_milestones_json` when that is not empty, else as its list written
// out. A deleted rule's id ("Not found: Rate rule") and a blank label are
// refused before anything is written; the staff member and matter type are
// stored as sent.
Result<RateRule> upsert_trb_rate_rule(db::Connection& c, const RateRule& rule);
Result<void> delete_trb_rate_rule(db::Connection& c, const std::string& id);

}  // namespace tb::billing
