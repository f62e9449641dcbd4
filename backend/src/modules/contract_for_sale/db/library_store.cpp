#include "modules/contract_for_sale/db/library_store.hpp"

#include "db/record_ids.hpp"
#include "db/row_readers.hpp"
#include "base/text_checks.hpp"
#include "base/text_trim.hpp"
#include "db/app_meta.hpp"

namespace tb::cfs {

namespace {

constexpr std::string_view kColumns =
    "SELECT id, title, body_text, category, is_system, is_archived, created_at, updated_at "
    "FROM cfs_special_conditions ";

// A built-in or archived condition is one whose flag holds exactly 1; the
// flags are 32-bit numbers, so a wider one (or a value of another type) is a
// damaged row that fails the read rather than being cut to some other flag.
Result<bool> exactly_one(const db::Row& r, int i) {
    TB_TRY(std::int32_t v, db::col_int32(r, i));
    return v == 1;
}

Result<CfsSpecialCondition> map_row(const db::Row& r) {
    CfsSpecialCondition c;
    TB_TRY(c.id, db::col_text(r, 0));
    TB_TRY(c.title, db::col_text(r, 1));
    TB_TRY(c.body_text, db::col_text(r, 2));
    TB_TRY(c.category, db::col_opt_text(r, 3));
    TB_TRY(c.is_system, exactly_one(r, 4));
    TB_TRY(c.is_archived, exactly_one(r, 5));
    TB_TRY(c.created_at, db::col_text(r, 6));
    TB_TRY(c.updated_at, db::col_text(r, 7));
    return c;
}

}  // namespace

Result<std::vector<CfsSpecialCondition>> list_special_conditions(db::Connection& c) {
    return db::read_rows<CfsSpecialCondition>(
        c, std::string(kColumns) + "WHERE is_archived = 0 ORDER BY is_system DESC, category, title", map_row);
}

Result<CfsSpecialCondition> upsert_special_condition(db::Connection& c, const std::optional<std::string>& id,
                                                     const std::string& title, const std::string& body_text,
                                                     const std::optional<std::string>& category) {
    TB_TRY(const std::string row_id, db::id_for_save(id.value_or("")));
    // A condition is its title and its wording: one without either would be
    // offered in the library as a blank row and print in the contract as a
    // numbered heading over nothing.
    TB_TRY_VOID(text::check_required_text("Title", title));
    TB_TRY_VOID(text::check_title_text("Title", title));
    TB_TRY_VOID(text::check_required_text("Condition text", body_text));
    TB_TRY_VOID(text::check_note_text("Condition text", body_text));
    TB_TRY_VOID(text::check_line_text("Category", category));
    // A blank category is none, as the screen sends an empty one.
    const std::optional<std::string> kept_category =
        category && !text::is_blank_text(*category) ? category : std::nullopt;
    const std::string now = db::now_rfc3339();
    TB_TRY_VOID(c.execute(
        "INSERT INTO cfs_special_conditions (id, title, body_text, category, is_system, is_archived, created_at, "
        "updated_at) VALUES (?1, ?2, ?3, ?4, 0, 0, ?5, ?5) "
        "ON CONFLICT(id) DO UPDATE SET title = excluded.title, body_text = excluded.body_text, "
        "category = excluded.category, updated_at = excluded.updated_at",
        row_id, title, body_text, kept_category, now));
    // Answered as stored: an existing row keeps its kind, archive flag and
    // creation time, and the caller sees them.
    return db::read_one<CfsSpecialCondition>(c, std::string(kColumns) + "WHERE id = ?1", map_row, row_id);
}

Result<void> archive_special_condition(db::Connection& c, const std::string& id) {
    TB_TRY_VOID(c.execute("UPDATE cfs_special_conditions SET is_archived = 1, updated_at = ?1 "
                          "WHERE id = ?2 AND is_system = 0",
                          db::now_rfc3339(), id));
    return {};
}

Result<void> ensure_system_condition(db::Connection& c, const std::string& title, const std::string& body_text,
                                     const std::string& category, const std::string& now) {
    TB_TRY(auto n, c.scalar_int("SELECT COUNT(*) FROM cfs_special_conditions WHERE title = ?1 AND is_archived = 0",
                                title));
    if (n > 0) return {};
    TB_TRY_VOID(c.execute("INSERT INTO cfs_special_conditions (id, title, body_text, category, is_system, is_archived, "
                          "created_at, updated_at) VALUES (?1, ?2, ?3, ?4, 1, 0, ?5, ?5)",
                          db::new_uuid_v4(), title, body_text, category, now));
    return {};
}

}  // namespace tb::cfs
