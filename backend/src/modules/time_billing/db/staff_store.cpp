/*
 * Stores staff members and rate rules, two tables handled the same way: a column list paired with
 * a row mapper, a save that inserts or updates, and a delete that sets deleted_at. A save first
 * settles the id and checks the name, then asks row_is_live whether the id is new, live or
 * deleted, and reads the row back after writing. Two further queries serve billing:
 * staff_for_profile picks the member for an automatic entry, and active_rate_rules gives the rules
 * in the order they are tried.
 */
#include "modules/time_billing/db/staff_store.hpp"

#include "db/record_ids.hpp"
#include "base/text_checks.hpp"
#include "base/text_trim.hpp"
#include "modules/time_billing/db/rows.hpp"
#include "modules/time_billing/engine/clock.hpp"

namespace tb::billing {

namespace {

// The order of these columns is the index order in map_trb_staff_row. The text ends in a space so
// that a WHERE clause can be appended directly.
constexpr const char* kStaffColumns =
    "SELECT id, display_name, role, profile_id, default_hourly_rate_cents, cost_rate_cents, is_active, sort_order, "
    "notes, created_at, updated_at FROM trb_staff_members ";

// Paired in the same way with map_trb_rate_rule_row, indexes 0 to 15.
constexpr const char* kRuleColumns =
    "SELECT id, label, staff_id, matter_type, rate_type, hourly_rate_cents, fixed_fee_cents, cap_cents, "
    "blended_rate_cents, staged_milestones_json, effective_from, effective_to, is_active, sort_order, created_at, "
    "updated_at FROM trb_rate_rules ";

Result<StaffMember> map_trb_staff_row(const db::Row& r) {
    StaffMember m;
    TB_TRY(m.id, db::col_text(r, 0));
    TB_TRY(m.display_name, db::col_text(r, 1));
    TB_TRY(m.role, col_enum<StaffRole>(r, 2));
    TB_TRY(m.profile_id, db::col_opt_text(r, 3));
    TB_TRY(m.default_hourly_rate_cents, db::col_int64(r, 4));
    TB_TRY(m.cost_rate_cents, db::col_opt_int64(r, 5));
    TB_TRY(m.is_active, db::col_flag(r, 6));
    TB_TRY(m.sort_order, db::col_nearest_int32(r, 7));
    TB_TRY(m.notes, db::col_opt_text(r, 8));
    TB_TRY(m.created_at, col_time(r, 9));
    TB_TRY(m.updated_at, col_time(r, 10));
    return m;
}

Result<RateRule> map_trb_rate_rule_row(const db::Row& r) {
    RateRule x;
    TB_TRY(x.id, db::col_text(r, 0));
    TB_TRY(x.label, db::col_text(r, 1));
    TB_TRY(x.staff_id, db::col_opt_text(r, 2));
    TB_TRY(x.matter_type, db::col_opt_text(r, 3));
    TB_TRY(x.rate_type, col_enum<RateType>(r, 4));
    TB_TRY(x.hourly_rate_cents, db::col_opt_int64(r, 5));
    TB_TRY(x.fixed_fee_cents, db::col_opt_int64(r, 6));
    TB_TRY(x.cap_cents, db::col_opt_int64(r, 7));
    TB_TRY(x.blended_rate_cents, db::col_opt_int64(r, 8));
    TB_TRY(x.staged_milestones_json, db::col_text(r, 9));
    // The list is read from the stored text; a text that does not read gives none.
    auto list = json::from_text<std::vector<StagedMilestone>>(x.staged_milestones_json);
    // The raw text stays in the record whether or not it parses, so a bad list does not keep the
    // rest of the rule from loading.
    if (list.ok()) x.staged_milestones = std::move(list).value();
    TB_TRY(x.effective_from, db::col_opt_text(r, 10));
    TB_TRY(x.effective_to, db::col_opt_text(r, 11));
    TB_TRY(x.is_active, db::col_flag(r, 12));
    TB_TRY(x.sort_order, db::col_nearest_int32(r, 13));
    TB_TRY(x.created_at, col_time(r, 14));
    TB_TRY(x.updated_at, col_time(r, 15));
    return x;
}

// Whether a row with the id exists and whether it is live: none when there is no row.
Result<std::optional<bool>> row_is_live(db::Connection& c, const char* table, const std::string& id) {
    // The table name is joined into the SQL because a parameter cannot stand for a table; callers
    // pass fixed names. The id is bound as a parameter.
    return db::read_optional<bool>(
        c, std::string("SELECT deleted_at IS NULL FROM ") + table + " WHERE id = ?1",
        [](const db::Row& r) { return db::col_flag(r, 0); }, id);
}

// A blank value gets its own "is required" message before the general name check runs.
Result<void> check_name(std::string_view label, const std::string& value) {
    if (text::is_blank_text(value)) return AppError::validation(std::string(label) + " is required");
    return text::check_name_text(label, value);
}

}  // namespace

// The plain name comes last in the order to separate names that fold to the same text.
// tb_name_fold is not part of SQLite, so the connection must have it registered.
Result<std::vector<StaffMember>> list_trb_staff(db::Connection& c) {
    return db::read_rows<StaffMember>(
        c, std::string(kStaffColumns) + "WHERE deleted_at IS NULL ORDER BY sort_order, tb_name_fold(display_name), display_name",
        map_trb_staff_row);
}

Result<StaffMember> read_trb_staff(db::Connection& c, const std::string& id) {
    TB_TRY(auto member,
           db::read_optional<StaffMember>(c, std::string(kStaffColumns) + "WHERE id = ?1 AND deleted_at IS NULL",
                                          map_trb_staff_row, id));
    // In the tool's words for a row it does not have, as require_live_staff.
    if (!member) return AppError::not_found("Staff member");
    return std::move(*member);
}

// A missing row and a deleted one give the same error. An inactive member passes, since is_active
// is not looked at.
Result<void> require_live_staff(db::Connection& c, const std::string& id) {
    TB_TRY(auto live, row_is_live(c, "trb_staff_members", id));
    if (!live || !*live) return AppError::not_found("Staff member");
    return {};
}

Result<StaffMember> upsert_trb_staff(db::Connection& c, const StaffMember& sent) {
    StaffMember m = sent;
    // Settled first, because the lookup, the write and the read-back all go by this id.
    TB_TRY(m.id, db::id_for_save(sent.id));
    TB_TRY_VOID(check_name("Display name", m.display_name));
    TB_TRY(auto live, row_is_live(c, "trb_staff_members", m.id));
    // A deleted row has a value of false here, not none. Without this line it would take the
    // UPDATE branch and be changed before the read-back reported it as not found.
    if (live && !*live) return AppError::not_found("Staff member");
    const std::string now = trb_now_text();
    const std::string role(json::enum_name(m.role));
    if (live) {
        TB_TRY_VOID(c.execute(
            "UPDATE trb_staff_members SET display_name = ?1, role = ?2, profile_id = ?3, "
            "default_hourly_rate_cents = ?4, cost_rate_cents = ?5, is_active = ?6, sort_order = ?7, notes = ?8, "
            "updated_at = ?9 WHERE id = ?10",
            m.display_name, role, m.profile_id, m.default_hourly_rate_cents, m.cost_rate_cents, m.is_active,
            m.sort_order, m.notes, now, m.id));
    } else {
        // ?10 is bound once and fills both times, so a new member starts with created_at equal to
        // updated_at.
        TB_TRY_VOID(c.execute(
            "INSERT INTO trb_staff_members (id, display_name, role, profile_id, default_hourly_rate_cents, "
            "cost_rate_cents, is_active, sort_order, notes, created_at, updated_at) "
            "VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?10)",
            m.id, m.display_name, role, m.profile_id, m.default_hourly_rate_cents, m.cost_rate_cents, m.is_active,
            m.sort_order, m.notes, now));
    }
    return read_trb_staff(c, m.id);
}

// The row itself stays, so records that carry this staff id still have a row behind it. Deleting
// again moves deleted_at to the later time.
Result<void> delete_trb_staff(db::Connection& c, const std::string& id) {
    TB_TRY_VOID(c.execute("UPDATE trb_staff_members SET deleted_at = ?1 WHERE id = ?2", trb_now_text(), id));
    return {};
}

// A profile with no linked member gives none; it does not fall back to the first active member.
// The id closes the ordering so that LIMIT 1 picks the same row each time when sort order and name
// are equal.
Result<std::optional<std::string>> staff_for_profile(db::Connection& c, const std::optional<std::string>& profile_id) {
    return profile_id ? c.scalar_text("SELECT id FROM trb_staff_members WHERE profile_id = ?1 AND deleted_at IS NULL "
                                      "ORDER BY sort_order, tb_name_fold(display_name), display_name, id LIMIT 1",
                                      *profile_id)
                      : c.scalar_text("SELECT id FROM trb_staff_members WHERE is_active <> 0 AND deleted_at IS NULL "
                                      "ORDER BY sort_order, tb_name_fold(display_name), display_name, id LIMIT 1");
}

Result<std::vector<RateRule>> list_trb_rate_rules(db::Connection& c) {
    return db::read_rows<RateRule>(c, std::string(kRuleColumns) + "WHERE deleted_at IS NULL ORDER BY sort_order, tb_name_fold(label), label",
                                   map_trb_rate_rule_row);
}

// Ties in sort order go to the older rule, not to the label, so renaming a rule does not change
// which one is tried first. The effective dates are not filtered here; they come back in the
// records for the caller to weigh.
Result<std::vector<RateRule>> active_rate_rules(db::Connection& c) {
    return db::read_rows<RateRule>(
        c,
        std::string(kRuleColumns) +
            "WHERE deleted_at IS NULL AND is_active <> 0 ORDER BY sort_order ASC, created_at ASC",
        map_trb_rate_rule_row);
}

Result<RateRule> upsert_trb_rate_rule(db::Connection& c, const RateRule& sent) {
    RateRule x = sent;
    TB_TRY(x.id, db::id_for_save(sent.id));
    TB_TRY_VOID(check_name("Label", x.label));
    TB_TRY(auto live, row_is_live(c, "trb_rate_rules", x.id));
    if (live && !*live) return AppError::not_found("Rate rule");
    // The member a rule names is kept as sent, live or not: a rule naming no
    // live member simply never prices anyone's time.
    // A list sent as text is kept as sent, so it must be one: a text that is
    // none would read back as no milestones while the save answered it kept.
    if (!x.staged_milestones_json.empty()) {
        // Parsed as a check alone: the result is dropped and the text itself is what gets stored.
        // This local `sent` hides the parameter of the same name inside the block.
        auto sent = json::from_text<std::vector<StagedMilestone>>(x.staged_milestones_json);
        if (!sent.ok())
            return AppError::validation("Staged milestones must be a list of milestones: " + sent.error().detail());
    }
    const std::string now = trb_now_text();
    // The text wins over the list when both are present. A rule that was loaded and is sent back
    // usually carries its text, so a caller who changes the list must also clear the text for the
    // new list to be stored.
    const std::string milestones =
        !x.staged_milestones_json.empty() ? x.staged_milestones_json : json::to_text(x.staged_milestones);
    const std::string type(json::enum_name(x.rate_type));
    if (live) {
        TB_TRY_VOID(c.execute(
            "UPDATE trb_rate_rules SET label = ?1, staff_id = ?2, matter_type = ?3, rate_type = ?4, "
            "hourly_rate_cents = ?5, fixed_fee_cents = ?6, cap_cents = ?7, blended_rate_cents = ?8, "
            "staged_milestones_json = ?9, effective_from = ?10, effective_to = ?11, is_active = ?12, "
            "sort_order = ?13, updated_at = ?14 WHERE id = ?15",
            x.label, x.staff_id, x.matter_type, type, x.hourly_rate_cents, x.fixed_fee_cents, x.cap_cents,
            x.blended_rate_cents, milestones, x.effective_from, x.effective_to, x.is_active, x.sort_order, now, x.id));
    } else {
        // ?15 serves both created_at and updated_at.
        TB_TRY_VOID(c.execute(
            "INSERT INTO trb_rate_rules (id, label, staff_id, matter_type, rate_type, hourly_rate_cents, "
            "fixed_fee_cents, cap_cents, blended_rate_cents, staged_milestones_json, effective_from, effective_to, "
            "is_active, sort_order, created_at, updated_at) "
            "VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11, ?12, ?13, ?14, ?15, ?15)",
            x.id, x.label, x.staff_id, x.matter_type, type, x.hourly_rate_cents, x.fixed_fee_cents, x.cap_cents,
            x.blended_rate_cents, milestones, x.effective_from, x.effective_to, x.is_active, x.sort_order, now));
    }
    return db::read_one<RateRule>(c, std::string(kRuleColumns) + "WHERE id = ?1 AND deleted_at IS NULL",
                                  map_trb_rate_rule_row, x.id);
}

// As with staff, the row is kept and marked. Both rule listings filter on deleted_at, so the rule
// drops out of rate resolution at once.
Result<void> delete_trb_rate_rule(db::Connection& c, const std::string& id) {
    TB_TRY_VOID(c.execute("UPDATE trb_rate_rules SET deleted_at = ?1 WHERE id = ?2", trb_now_text(), id));
    return {};
}

}  // namespace tb::billing
