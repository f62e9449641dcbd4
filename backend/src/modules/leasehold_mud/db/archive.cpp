// The generated documents: a matter's newest, one by id, the search across
// matters, and the audit log.
#include "base/text_fold.hpp"
#include "db/app_meta.hpp"
#include "db/row_readers.hpp"
#include "modules/leasehold_mud/db/store.hpp"

namespace tb::leasehold {

namespace {

// Order matters here: read_generated_row takes the values by position, g.id at 0 through
// g.updated_at at 16, and search_lmud_archive appends four of its own at 17 to 20. A column added
// in the middle shifts those after it, so both readers must change with it. The g. prefix requires
// each query to alias the table as g, and keeps id and title unambiguous in the join with matters.
constexpr const char* kGeneratedColumns =
    "g.id, g.matter_id, g.template_id, g.template_version, g.category, g.title, g.status, g.draft_html, "
    "g.merged_text, g.output_docx_path, g.output_pdf_path, g.field_snapshot_hash, g.actor_profile_id, "
    "g.review_status, g.reviewed_by_profile_id, g.created_at, g.updated_at";

// The first column that fails to read ends the call with its error, so no half-filled document
// comes back. A null template_id is read as empty text.
Result<GeneratedDocument> read_generated_row(const db::Row& r) {
    GeneratedDocument g;
    TB_TRY(g.id, db::col_text(r, 0));
    TB_TRY(g.matter_id, db::col_text(r, 1));
    TB_TRY(auto template_id, db::col_opt_text(r, 2));
    g.template_id = template_id.value_or("");
    TB_TRY(g.template_version, db::col_int32(r, 3));
    TB_TRY(std::string category, db::col_text(r, 4));
    g.category = category_from_text(category);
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
    g.created_at = json::format_date_time(db::stored_utc(created));
    g.updated_at = json::format_date_time(db::stored_utc(updated));
    // Worked out on each read and not written by insert_lmud_generated, so it follows the merged
    // text. Folding the case first lets "SIGNATURE" and "Signature" both match, and a longer word
    // such as "signatures" counts too.
    g.signature_placeholder = text::lower_unicode(g.merged_text).find("signature") != std::string::npos;
    return g;
}

}  // namespace

// The newest 50 at most. The matter's detail takes its recent documents from here, so the document
// count in its tool summary stops at 50 as well.
Result<std::vector<GeneratedDocument>> list_lmud_generated(db::Connection& c, const std::string& matter_id) {
    return db::read_rows<GeneratedDocument>(c,
                                            std::string("SELECT ") + kGeneratedColumns +
                                                " FROM lmud_generated_documents g WHERE g.matter_id = ?1 AND "
                                                "g.deleted_at IS NULL ORDER BY g.created_at DESC LIMIT 50",
                                            read_generated_row, matter_id);
}

// A document marked deleted gives no row, exactly as an unknown id does.
Result<GeneratedDocument> load_lmud_generated(db::Connection& c, const std::string& id) {
    return db::read_one<GeneratedDocument>(c,
                                           std::string("SELECT ") + kGeneratedColumns +
                                               " FROM lmud_generated_documents g WHERE g.id = ?1 AND g.deleted_at IS NULL",
                                           read_generated_row, id);
}

// The numbered places follow the column list, so a new column needs its name, its number and its
// argument at the same position. The id and both times come from the caller. The reviewer is not
// among the columns written, so a new row has whatever the table gives by default.
Result<void> insert_lmud_generated(db::Connection& c, const GeneratedDocument& g) {
    TB_TRY_VOID(c.execute(
        "INSERT INTO lmud_generated_documents (id, matter_id, template_id, template_version, category, title, status, "
        "draft_html, merged_text, output_docx_path, output_pdf_path, field_snapshot_hash, actor_profile_id, "
        "review_status, created_at, updated_at) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11, ?12, ?13, ?14, "
        "?15, ?16)",
        g.id, g.matter_id, g.template_id, g.template_version, std::string(json::enum_name(g.category)), g.title,
        g.status, g.draft_html, g.merged_text, g.output_docx_path, g.output_pdf_path, g.field_snapshot_hash,
        g.actor_profile_id, g.review_status, g.created_at, g.updated_at));
    return {};
}

Result<std::vector<LmudArchiveHit>> search_lmud_archive(db::Connection& c, const ArchiveFilter& filter,
                                                        const std::optional<std::string>& viewer_profile_id,
                                                        bool viewer_is_master) {
    // Read before the query is built: if the settings cannot be read, the search fails rather than
    // running without the profile restriction.
    TB_TRY(LmudSettings settings, get_lmud_settings(c));
    // The documents of deleted matters stay out of the search: a matter in
    // the bin is out of everyone's view until it is restored.
    std::string sql = std::string("SELECT ") + kGeneratedColumns +
                      ", m.title, m.reference, m.client_name, m.profile_id FROM lmud_generated_documents g "
                      "INNER JOIN matters m ON m.id = g.matter_id WHERE g.deleted_at IS NULL AND m.deleted_at IS NULL";
    // Each condition below adds its ? and its value together, because a plain ? is numbered by its
    // place in the text. With the profile restriction, a matter and a search text, the profile is
    // 1, the matter 2 and the search text 3 to 5.
    std::vector<std::string> binds;
    if (settings.restrict_archive_by_profile && !viewer_is_master) {
        // Nobody signed in sees no one's documents rather than everyone's.
        sql += " AND m.profile_id = ?";
        // A matter with no profile is left out as well, since comparing null with = is not true in
        // SQL.
        binds.push_back(viewer_profile_id.value_or(std::string("\x01no-profile")));
    }
    // A matter id or category that is present but empty still narrows the search, to rows holding
    // empty text. The search text and the two dates count as not given when empty.
    if (filter.matter_id) {
        sql += " AND g.matter_id = ?";
        binds.push_back(*filter.matter_id);
    }
    if (filter.category) {
        sql += " AND g.category = ?";
        binds.push_back(*filter.category);
    }
    if (filter.search && !filter.search->empty()) {
        sql += " AND (g.title LIKE ? OR g.merged_text LIKE ? OR m.title LIKE ?)";
        for (int i = 0; i < 3; ++i) binds.push_back("%" + *filter.search + "%");
    }
    // The first ten characters of the time are its day, compared as text, so both ends are
    // inclusive. Compared whole, a time on the last day would sort after the shorter date_to and
    // drop out.
    if (filter.date_from && !filter.date_from->empty()) {
        sql += " AND substr(g.created_at, 1, 10) >= ?";
        binds.push_back(*filter.date_from);
    }
    if (filter.date_to && !filter.date_to->empty()) {
        sql += " AND substr(g.created_at, 1, 10) <= ?";
        binds.push_back(*filter.date_to);
    }
    // The limit applies after the filters, so older matches beyond 200 are left out without notice
    // to the caller.
    sql += " ORDER BY g.created_at DESC LIMIT 200";
    TB_TRY(db::Statement s, c.prepare(sql));
    // SQL parameters count from 1 and the vector from 0, hence the added one.
    for (std::size_t i = 0; i < binds.size(); ++i) TB_TRY_VOID(s.bind_at(static_cast<int>(i + 1), binds[i]));
    std::vector<LmudArchiveHit> out;
    for (;;) {
        TB_TRY(bool has, s.step());
        if (!has) break;
        db::Row r = s.row();
        LmudArchiveHit hit;
        // The shared columns come first in the SELECT, so the same reader serves here, and the
        // matter's columns follow from 17.
        TB_TRY(hit.document, read_generated_row(r));
        TB_TRY(auto title, db::col_opt_text(r, 17));
        hit.matter_title = title.value_or("");
        TB_TRY(hit.matter_reference, db::col_opt_text(r, 18));
        TB_TRY(hit.client_name, db::col_opt_text(r, 19));
        TB_TRY(hit.profile_id, db::col_opt_text(r, 20));
        out.push_back(std::move(hit));
    }
    return out;
}

// The newest 200 entries, whether or not the documents they name have since been deleted. The
// reader's positions belong to this SELECT alone, not to kGeneratedColumns.
Result<std::vector<LmudAuditLogEntry>> list_lmud_audit_log(db::Connection& c, const std::string& matter_id) {
    return db::read_rows<LmudAuditLogEntry>(
        c,
        "SELECT id, matter_id, generated_document_id, template_id, action, actor_profile_id, details_json, created_at "
        "FROM lmud_audit_log WHERE matter_id = ?1 ORDER BY created_at DESC LIMIT 200",
        [](const db::Row& r) -> Result<LmudAuditLogEntry> {
            LmudAuditLogEntry e;
            TB_TRY(e.id, db::col_text(r, 0));
            TB_TRY(e.matter_id, db::col_opt_text(r, 1));
            TB_TRY(e.generated_document_id, db::col_opt_text(r, 2));
            TB_TRY(e.template_id, db::col_opt_text(r, 3));
            TB_TRY(e.action, db::col_text(r, 4));
            TB_TRY(e.actor_profile_id, db::col_opt_text(r, 5));
            TB_TRY(e.details_json, db::col_opt_text(r, 6));
            TB_TRY(std::string created, db::col_text(r, 7));
            e.created_at = db::stored_utc(created);
            return e;
        },
        matter_id);
}

// The entry's id and time are made here, so callers cannot set them. It runs on the caller's
// connection and therefore joins a transaction already open there: a rollback takes the entry away
// too. A failed insert is returned for the caller to handle.
Result<void> write_lmud_audit(db::Connection& c, const std::string& matter_id,
                              const std::optional<std::string>& generated_document_id,
                              const std::optional<std::string>& template_id, const std::string& action,
                              const std::optional<std::string>& actor_profile_id,
                              const std::optional<std::string>& details_json) {
    TB_TRY_VOID(c.execute(
        "INSERT INTO lmud_audit_log (id, matter_id, generated_document_id, template_id, action, actor_profile_id, "
        "details_json, created_at) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8)",
        db::new_uuid_v4(), matter_id, generated_document_id, template_id, action, actor_profile_id, details_json,
        db::now_rfc3339()));
    return {};
}

}  // namespace tb::leasehold
