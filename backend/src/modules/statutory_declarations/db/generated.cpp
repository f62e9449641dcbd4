// The generated declarations: one by id, a matter's newest, and the archive
// search across matters.
#include "db/app_meta.hpp"
#include "db/row_readers.hpp"
#include "modules/statutory_declarations/db/store.hpp"

namespace tb::declarations {

namespace {

// Reads generated declarations back from the database, singly, per matter, or through a filtered
// search over all matters. The queries share this column list and one row reader, which takes
// columns 0 to 17 by position, so the two must change together. The archive search appends four
// matter columns after them, at 18 to 21. It builds its SQL piece by piece and keeps the values
// apart in a list, where a value's place gives its parameter number. Deleted declarations are left
// out everywhere.
constexpr const char* kColumns =
    "g.id, g.matter_id, g.template_id, g.template_version, g.category, g.title, g.status, g.draft_html, "
    "g.merged_text, g.output_docx_path, g.output_pdf_path, g.field_snapshot_hash, g.signature_placeholder, "
    "g.actor_profile_id, g.review_status, g.reviewed_by_profile_id, g.created_at, g.updated_at";

Result<GeneratedDeclaration> read_generated_row(const db::Row& r) {
    GeneratedDeclaration g;
    TB_TRY(g.id, db::col_text(r, 0));
    TB_TRY(g.matter_id, db::col_text(r, 1));
    // The template's delete action would blank the id; such a row still reads.
    TB_TRY(auto template_id, db::col_opt_text(r, 2));
    // A null template id becomes empty text, so callers test for an empty string to learn that the
    // template is gone.
    g.template_id = template_id.value_or("");
    TB_TRY(g.template_version, db::col_int32(r, 3));
    TB_TRY(std::string category, db::col_text(r, 4));
    g.category = stored_category(category);
    TB_TRY(g.title, db::col_text(r, 5));
    TB_TRY(g.status, db::col_text(r, 6));
    TB_TRY(g.draft_html, db::col_opt_text(r, 7));
    TB_TRY(g.merged_text, db::col_text(r, 8));
    TB_TRY(g.output_docx_path, db::col_opt_text(r, 9));
    TB_TRY(g.output_pdf_path, db::col_opt_text(r, 10));
    TB_TRY(g.field_snapshot_hash, db::col_opt_text(r, 11));
    TB_TRY(g.signature_placeholder, db::col_flag(r, 12));
    TB_TRY(g.actor_profile_id, db::col_opt_text(r, 13));
    TB_TRY(g.review_status, db::col_text(r, 14));
    TB_TRY(g.reviewed_by_profile_id, db::col_opt_text(r, 15));
    TB_TRY(std::string created, db::col_text(r, 16));
    TB_TRY(std::string updated, db::col_text(r, 17));
    // The stored text is parsed and formatted again, so this record carries its times as text in
    // the JSON format, unlike an execution record.
    g.created_at = json::format_date_time(db::stored_utc(created));
    g.updated_at = json::format_date_time(db::stored_utc(updated));
    return g;
}

}  // namespace

Result<GeneratedDeclaration> get_sda_generated(db::Connection& c, const std::string& id) {
    return db::read_one<GeneratedDeclaration>(
        c, std::string("SELECT ") + kColumns + " FROM sda_generated_declarations g WHERE g.id = ?1 AND g.deleted_at IS NULL",
        read_generated_row, id);
}

// Older declarations beyond the newest 50 are dropped without any sign to the caller.
Result<std::vector<GeneratedDeclaration>> list_sda_generated(db::Connection& c, const std::string& matter_id) {
    return db::read_rows<GeneratedDeclaration>(
        c,
        std::string("SELECT ") + kColumns +
            " FROM sda_generated_declarations g WHERE g.matter_id = ?1 AND g.deleted_at IS NULL ORDER BY g.created_at "
            "DESC LIMIT 50",
        read_generated_row, matter_id);
}

Result<std::vector<ArchiveEntry>> search_sda_archive(db::Connection& c, const ArchiveFilter& filter,
                                                     const std::optional<std::string>& viewer_profile_id,
                                                     bool viewer_is_master) {
    // The settings are read first because they decide who may see what; if they cannot be read,
    // the search fails rather than running unrestricted.
    TB_TRY(SdaSettings settings, get_sda_settings(c));
    // Declarations of a matter in the bin stay out of the archive with their matter.
    std::string sql = std::string("SELECT ") + kColumns +
                      ", m.title, m.reference, m.client_name, m.profile_id FROM sda_generated_declarations g "
                      "INNER JOIN matters m ON m.id = g.matter_id WHERE g.deleted_at IS NULL AND m.deleted_at IS NULL";
    std::vector<std::string> binds;
    // Stores the value, then returns its placeholder. Counting after the push makes the first
    // value " ?1", which fits SQLite's numbering from 1, and the leading space separates it from
    // the operator before it.
    auto bind = [&](std::string v) {
        binds.push_back(std::move(v));
        return " ?" + std::to_string(binds.size());
    };
    if (settings.restrict_archive_by_profile && !viewer_is_master) {
        // Nobody signed in sees no one's declarations rather than everyone's.
        if (!viewer_profile_id) return std::vector<ArchiveEntry>{};
        // A matter whose profile is null never equals the viewer's, so under the restriction only
        // a master viewer finds it.
        sql += " AND m.profile_id =" + bind(*viewer_profile_id);
    }
    // The matter and category filters apply whenever they are set, while an empty search text or
    // date counts as no filter.
    if (filter.matter_id) sql += " AND g.matter_id =" + bind(*filter.matter_id);
    if (filter.category) sql += " AND g.category =" + bind(*filter.category);
    if (filter.search && !filter.search->empty()) {
        // One bound value serves all three comparisons: searching "oath" as the second filter
        // binds "%oath%" once, as ?2, and repeats that mark.
        const std::string mark = bind("%" + *filter.search + "%");
        // The brackets are essential: without them the OR terms would escape the AND conditions,
        // and a matching matter title would bring in deleted rows and other profiles'
        // declarations.
        sql += " AND (g.title LIKE" + mark + " OR g.merged_text LIKE" + mark + " OR m.title LIKE" + mark + ")";
    }
    // Only the first ten characters, the day, are compared, so both ends are inclusive. A
    // declaration made at 16:20 on the last day still counts; its full text would sort after the
    // bare day and be lost.
    if (filter.date_from && !filter.date_from->empty()) sql += " AND substr(g.created_at, 1, 10) >=" + bind(*filter.date_from);
    if (filter.date_to && !filter.date_to->empty()) sql += " AND substr(g.created_at, 1, 10) <=" + bind(*filter.date_to);
    sql += " ORDER BY g.created_at DESC LIMIT 200";
    TB_TRY(db::Statement s, c.prepare(sql));
    for (std::size_t i = 0; i < binds.size(); ++i) TB_TRY_VOID(s.bind_at(static_cast<int>(i + 1), binds[i]));
    std::vector<ArchiveEntry> out;
    for (;;) {
        TB_TRY(bool has, s.step());
        if (!has) break;
        db::Row r = s.row();
        ArchiveEntry e;
        // The shared reader fits because its 18 columns come first in this query too.
        TB_TRY(e.letter, read_generated_row(r));
        TB_TRY(auto title, db::col_opt_text(r, 18));
        e.matter_title = title.value_or("");
        TB_TRY(e.matter_reference, db::col_opt_text(r, 19));
        TB_TRY(e.client_name, db::col_opt_text(r, 20));
        TB_TRY(e.profile_id, db::col_opt_text(r, 21));
        out.push_back(std::move(e));
    }
    return out;
}

}  // namespace tb::declarations
