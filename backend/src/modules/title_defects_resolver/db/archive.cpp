// The generated documents: a matter's newest, one by id, and the search
// across matters.
#include "db/app_meta.hpp"
#include "db/row_readers.hpp"
#include "modules/title_defects_resolver/db/store.hpp"

namespace tb::title {

namespace {

// Columns are read by position, 0 to 16, so the order here must match the SELECT in
// `read_tdr_generated_document`. A column added in the middle there shifts every index after it.
// The first column that fails to read ends the row with its error.
Result<GeneratedDocument> read_generated_row(const db::Row& r) {
    GeneratedDocument g;
    TB_TRY(g.id, db::col_text(r, 0));
    TB_TRY(g.matter_id, db::col_text(r, 1));
    TB_TRY(auto template_id, db::col_opt_text(r, 2));
    // The column may be null but the record's field is plain text, so a document without a
    // template carries "".
    g.template_id = template_id.value_or("");
    TB_TRY(g.template_version, db::col_int32(r, 3));
    TB_TRY(std::string category, db::col_text(r, 4));
    g.category = stored_enum(category, TemplateCategory::investigation);
    TB_TRY(g.title, db::col_text(r, 5));
    TB_TRY(g.status, db::col_text(r, 6));
    TB_TRY(g.draft_html, db::col_opt_text(r, 7));
    TB_TRY(g.merged_text, db::col_text(r, 8));
    TB_TRY(g.output_docx_path, db::col_opt_text(r, 9));
    TB_TRY(g.output_pdf_path, db::col_opt_text(r, 10));
    TB_TRY(g.field_snapshot_hash, db::col_opt_text(r, 11));
    TB_TRY(g.actor_profile_id, db::col_opt_text(r, 12));
    TB_TRY(g.review_status, db::col_text(r, 13));
    TB_TRY(g.reviewed_by_profile_id, db::col_opt_text(r, 14));
    TB_TRY(std::string created, db::col_text(r, 15));
    TB_TRY(std::string updated, db::col_text(r, 16));
    // Both times are parsed from their stored form and written again in the JSON date format, so
    // callers do not see the database's own text.
    g.created_at = json::format_date_time(db::stored_utc(created));
    g.updated_at = json::format_date_time(db::stored_utc(updated));
    return g;
}

}  // namespace

// A document marked deleted is treated like an id that does not exist. The list and the search
// below both read their documents through here, so the column list is kept in one place.
Result<GeneratedDocument> read_tdr_generated_document(db::Connection& c, const std::string& id) {
    return db::read_one<GeneratedDocument>(
        c,
        "SELECT id, matter_id, template_id, template_version, category, title, status, draft_html, merged_text, "
        "output_docx_path, output_pdf_path, field_snapshot_hash, actor_profile_id, review_status, "
        "reviewed_by_profile_id, created_at, updated_at FROM tdr_generated_documents WHERE id = ?1 AND deleted_at IS NULL",
        read_generated_row, id);
}

Result<std::vector<GeneratedDocument>> list_tdr_generated(db::Connection& c, const std::string& matter_id) {
    std::vector<std::string> ids;
    // Only ids are collected here, newest first and at most 20. Each document is then read in that
    // order, which keeps the list sorted, and one that fails to read fails the whole list.
    TB_TRY_VOID(c.query("SELECT id FROM tdr_generated_documents WHERE matter_id = ?1 AND deleted_at IS NULL ORDER BY "
                        "created_at DESC LIMIT 20",
                        [&](const db::Row& r) { ids.push_back(r.text(0)); }, matter_id));
    std::vector<GeneratedDocument> out;
    for (const auto& id : ids) {
        TB_TRY(GeneratedDocument g, read_tdr_generated_document(c, id));
        out.push_back(std::move(g));
    }
    return out;
}

// The SQL grows with each condition that applies, and its values are gathered alongside. The inner
// join also leaves out documents whose matter has been deleted, even when the document itself has
// not.
Result<std::vector<ArchiveEntry>> search_tdr_archive(db::Connection& c, const ArchiveFilter& filter,
                                                     const std::optional<std::string>& viewer_profile_id,
                                                     bool viewer_is_master) {
    std::string sql =
        "SELECT g.id, m.title, m.reference, m.client_name, m.profile_id FROM tdr_generated_documents g INNER JOIN "
        "matters m ON m.id = g.matter_id WHERE g.deleted_at IS NULL AND m.deleted_at IS NULL";
    // Each `?` appended to the SQL needs its value pushed at the same moment, since the two are
    // matched by order alone. A restricted viewer searching for "lease" gives three values: the
    // profile id, then "%lease%" twice.
    std::vector<std::string> binds;
    TB_TRY(TdrSettings settings, get_tdr_settings(c));
    if (settings.restrict_archive_by_profile && !viewer_is_master) {
        // Nobody signed in sees no one's matters rather than everyone's.
        sql += " AND m.profile_id = ?";
        // The hex escape ends at "01" because `n` is not a hex digit; a word starting with a
        // letter from a to f would be read into the escape.
        binds.push_back(viewer_profile_id.value_or(std::string("\x01no-profile")));
    }
    if (filter.matter_id) {
        sql += " AND g.matter_id = ?";
        binds.push_back(*filter.matter_id);
    }
    if (filter.category) {
        sql += " AND g.category = ?";
        binds.push_back(*filter.category);
    }
    if (filter.search) {
        // One search text fills two placeholders, so it is pushed twice. The brackets keep the OR
        // from loosening the conditions joined by AND before it.
        sql += " AND (g.title LIKE ? OR g.merged_text LIKE ?)";
        binds.push_back("%" + *filter.search + "%");
        binds.push_back("%" + *filter.search + "%");
    }
    // Added after all conditions, as SQL requires ORDER BY and LIMIT to follow WHERE. The limit
    // counts matching documents, newest first.
    sql += " ORDER BY g.created_at DESC LIMIT 200";
    TB_TRY(db::Statement s, c.prepare(sql));
    // SQLite numbers its parameters from 1 while the vector starts at 0.
    for (std::size_t i = 0; i < binds.size(); ++i) TB_TRY_VOID(s.bind_at(static_cast<int>(i + 1), binds[i]));
    struct Hit {
        std::string id, title;
        std::optional<std::string> reference, client, profile;
    };
    // The rows are copied out first, and the full documents are read only after the statement has
    // run to its end.
    std::vector<Hit> hits;
    for (;;) {
        TB_TRY(bool has, s.step());
        if (!has) break;
        db::Row r = s.row();
        auto id = db::col_text(r, 0);
        auto title = db::col_text(r, 1);
        auto reference = db::col_opt_text(r, 2);
        auto client = db::col_opt_text(r, 3);
        auto profile = db::col_opt_text(r, 4);
        // A row with an unreadable column is skipped and the search goes on, whereas a failing
        // `step` above ends it with an error.
        if (!id.ok() || !title.ok() || !reference.ok() || !client.ok() || !profile.ok()) continue;
        hits.push_back({id.value(), title.value(), reference.value(), client.value(), profile.value()});
    }
    std::vector<ArchiveEntry> out;
    for (auto& h : hits) {
        // The search row holds only the id and the matter's details, so the document is read in
        // full here, one query per hit. The matter's texts are moved out of `h`, which is not used
        // again.
        TB_TRY(GeneratedDocument g, read_tdr_generated_document(c, h.id));
        out.push_back({std::move(g), std::move(h.title), std::move(h.reference), std::move(h.client), std::move(h.profile)});
    }
    return out;
}

}  // namespace tb::title
