/*
 * Backs the case hub: a matter's activity history, its links to other matters, its attached tools
 * and the combined view load_matter_hub builds from them. A link is one row with a source and a
 * target, yet both matters see it, because the reader works out the other end and the direction
 * for whichever matter asks. Creating a link checks both matters, inserts, writes a history entry
 * and reads the link back through that same list. Deleting a link only stamps deleted_at, and the
 * link queries skip stamped rows.
 */
#include "repositories/sqlite/case_hub.hpp"

#include "base/shown_value.hpp"
#include "base/text_trim.hpp"
#include "db/app_meta.hpp"
#include "db/row_readers.hpp"
#include "json/describe.hpp"
#include "repositories/sqlite/matters.hpp"

namespace tb::repo {

TB_JSON_RECORD_IMPL(MatterActivity, ::tb::json::RecordOptions(), TB_F(id), TB_F(matter_id), TB_F(profile_id),
                    TB_F(activity_type), TB_F(summary), TB_F(detail_json), TB_F(created_at))
TB_JSON_RECORD_IMPL(MatterLink, ::tb::json::RecordOptions(), TB_F(id), TB_F(matter_id), TB_F(linked_matter_id),
                    TB_F(link_type), TB_F(direction), TB_F(notes), TB_F(linked_matter_title),
                    TB_F(linked_matter_reference), TB_F(linked_matter_type), TB_F(created_at))
TB_JSON_RECORD_IMPL(CreateMatterLinkInput, ::tb::json::RecordOptions(), TB_F(matter_id), TB_F(linked_matter_id),
                    TB_F(link_type), TB_F(notes), TB_F(profile_id))
TB_JSON_RECORD_IMPL(MatterAttachedTool, ::tb::json::RecordOptions(), TB_F(id), TB_F(matter_id), TB_F(tool_id),
                    TB_F(status_json), TB_F(attached_at), TB_F(detached_at))
TB_JSON_RECORD_IMPL(MatterHub, ::tb::json::RecordOptions(), TB_F(matter_id), TB_F(profile_id),
                    TB_F(profile_display_name), TB_F(matter_type), TB_F(stage), TB_F(case_profile), TB_F(key_dates),
                    TB_F(internal_notes), TB_F(attached_tools), TB_F(recent_activity), TB_F(document_count),
                    TB_F(linked_matters))

namespace {

// Columns are read by position and must follow the order in kActivitySelect; profile and detail
// may be null, and a failed read of a column ends the row with its error.
Result<MatterActivity> map_activity(const db::Row& r) {
    MatterActivity a;
    TB_TRY(a.id, db::col_text(r, 0));
    TB_TRY(a.matter_id, db::col_text(r, 1));
    TB_TRY(a.profile_id, db::col_opt_text(r, 2));
    TB_TRY(a.activity_type, db::col_text(r, 3));
    TB_TRY(a.summary, db::col_text(r, 4));
    TB_TRY(a.detail_json, db::col_opt_text(r, 5));
    TB_TRY(a.created_at, db::col_text(r, 6));
    return a;
}

// Entries written within one clock tick keep their writing order.
constexpr const char* kActivitySelect =
    "SELECT id, matter_id, profile_id, activity_type, summary, detail_json, created_at FROM matter_activity "
    "WHERE matter_id = ?1 ORDER BY created_at DESC, rowid DESC";

}  // namespace

// ---- activity ---------------------------------------------------------------------

Result<std::vector<MatterActivity>> list_matter_activity_entries(db::Connection& c, const std::string& matter_id) {
    // Answers the whole history without a limit; the hub adds its own to the same query.
    return db::read_rows<MatterActivity>(c, kActivitySelect, map_activity, matter_id);
}

std::string serialize_matter_activity(const std::vector<MatterActivity>& entries) { return json::to_text(entries); }

// ---- links ------------------------------------------------------------------------

Result<std::vector<MatterLink>> list_matter_link_rows(db::Connection& c, const std::string& matter_id) {
    // The CASE joins the matter at the far end of the link. For a row A to B, asking for B finds
    // that the source is not B and so joins A. A link whose far matter is deleted is left out,
    // though its own row stays untouched.
    return db::read_rows<MatterLink>(
        c,
        "SELECT ml.id, ml.source_matter_id, ml.target_matter_id, ml.link_type, ml.notes, ml.created_at, "
        "m.title, m.reference, m.matter_type FROM matter_links ml "
        "JOIN matters m ON m.id = CASE WHEN ml.source_matter_id = ?1 THEN ml.target_matter_id "
        "ELSE ml.source_matter_id END "
        "WHERE (ml.source_matter_id = ?1 OR ml.target_matter_id = ?1) AND ml.deleted_at IS NULL "
        "AND m.deleted_at IS NULL ORDER BY ml.created_at DESC, ml.rowid DESC",
        [&](const db::Row& r) -> Result<MatterLink> {
            MatterLink l;
            TB_TRY(l.id, db::col_text(r, 0));
            TB_TRY(std::string source, db::col_text(r, 1));
            TB_TRY(std::string target, db::col_text(r, 2));
            TB_TRY(l.link_type, db::col_text(r, 3));
            TB_TRY(l.notes, db::col_text(r, 4));
            TB_TRY(l.created_at, db::col_text(r, 5));
            TB_TRY(l.linked_matter_title, db::col_opt_text(r, 6));
            TB_TRY(l.linked_matter_reference, db::col_opt_text(r, 7));
            TB_TRY(std::optional<std::string> type, db::col_opt_text(r, 8));
            // The link is told from the asking matter's side: for a row A to B read for B,
            // matter_id is B, linked_matter_id is A and the direction is inbound.
            l.matter_id = matter_id;
            bool outbound = source == matter_id;
            l.direction = outbound ? "outbound" : "inbound";
            l.linked_matter_id = outbound ? target : source;
            if (type) l.linked_matter_type = matter_type_from_text(*type);
            return l;
        },
        matter_id);
}

Result<MatterLink> create_matter_link_record(db::Connection& c, const CreateMatterLinkInput& in) {
    if (in.matter_id == in.linked_matter_id) return AppError::validation("Cannot link a case to itself");
    // Called only to fail when the source matter can't be read; the target's record is needed
    // again below for the history line.
    TB_TRY_VOID(read_matter(c, in.matter_id));
    TB_TRY(Matter target, read_matter(c, in.linked_matter_id));
    // Both directions count as the same link, so B to A is refused while A to B is in force. A
    // deleted link doesn't count, so the pair can be linked again.
    TB_TRY(auto linked, c.scalar_int(
                            "SELECT COUNT(*) > 0 FROM matter_links WHERE deleted_at IS NULL "
                            "AND ((source_matter_id = ?1 AND target_matter_id = ?2) "
                            "OR (source_matter_id = ?2 AND target_matter_id = ?1))",
                            in.matter_id, in.linked_matter_id));
    if (linked) return AppError::validation("These cases are already linked");

    std::string id = db::new_uuid_v4();
    std::string now = db::now_rfc3339();
    // Absent notes are stored as empty text, since the list reads notes as a required column.
    TB_TRY_VOID(c.execute(
        "INSERT INTO matter_links (id, source_matter_id, target_matter_id, link_type, notes, created_at, updated_at, "
        "deleted_at, sync_version) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, NULL, 1)",
        id, in.matter_id, in.linked_matter_id, in.link_type, in.notes.value_or(std::string()), now, now));
    // A reference of blanks names nothing: the line then names the title.
    const bool has_reference = target.reference && !text::is_blank_text(*target.reference);
    // The history line holds the text of the target's reference or title, not its id, and is
    // written for in.matter_id.
    TB_TRY_VOID(record_matter_activity(c, in.matter_id, in.profile_id, "matter_linked",
                                       "Linked to case: " + (has_reference ? *target.reference : target.title),
                                       std::nullopt));

    // Reading back through the list supplies the joined title, reference and type and the
    // direction, which the insert alone doesn't have.
    TB_TRY(auto links, list_matter_link_rows(c, in.matter_id));
    for (auto& l : links)
        if (l.id == id) return std::move(l);
    return AppError::other("Failed to load created link");
}

Result<void> delete_matter_link_record(db::Connection& c, const std::string& id) {
    // The null test means a second delete changes no row, keeps the first time and is answered as
    // not found.
    TB_TRY(int changed, c.execute("UPDATE matter_links SET deleted_at = ?1, updated_at = ?1 WHERE id = ?2 AND "
                                  "deleted_at IS NULL",
                                  db::now_rfc3339(), id));
    if (changed == 0) return AppError::not_found("Matter link not found: " + text::shown_id(id));
    return {};
}

// ---- the hub ------------------------------------------------------------------------

Result<std::int64_t> count_current_matter_files(db::Connection& c, const std::string& matter_id) {
    // Superseded or deleted rows don't count: three rows of which one is current and undeleted
    // give 1.
    return c.scalar_int(
        "SELECT COUNT(*) FROM matter_files WHERE matter_id = ?1 AND deleted_at IS NULL AND is_current = 1",
        matter_id);
}

Result<MatterHub> load_matter_hub(db::Connection& c, const std::string& matter_id) {
    // Comes first, so that a matter that can't be read fails before the other queries run.
    TB_TRY(Matter m, read_matter(c, matter_id));
    MatterHub hub;
    // Detached tools are left out, so detached_at is none in each entry; the oldest attachment
    // comes first.
    TB_TRY(hub.attached_tools,
           db::read_rows<MatterAttachedTool>(
               c,
               "SELECT id, matter_id, tool_id, status_json, attached_at, detached_at FROM matter_attached_tools "
               "WHERE matter_id = ?1 AND detached_at IS NULL ORDER BY attached_at ASC, rowid ASC",
               [](const db::Row& r) -> Result<MatterAttachedTool> {
                   MatterAttachedTool t;
                   TB_TRY(t.id, db::col_text(r, 0));
                   TB_TRY(t.matter_id, db::col_text(r, 1));
                   TB_TRY(t.tool_id, db::col_text(r, 2));
                   TB_TRY(t.status_json, db::col_text(r, 3));
                   TB_TRY(t.attached_at, db::col_text(r, 4));
                   TB_TRY(t.detached_at, db::col_opt_text(r, 5));
                   return t;
               },
               matter_id));
    // The limit is appended as text, so kActivitySelect must end in its ORDER BY without a
    // semicolon; the 50 kept are the newest.
    TB_TRY(hub.recent_activity,
           db::read_rows<MatterActivity>(c, std::string(kActivitySelect) + " LIMIT 50", map_activity, matter_id));
    TB_TRY(hub.document_count, count_current_matter_files(c, matter_id));
    TB_TRY(hub.linked_matters, list_matter_link_rows(c, matter_id));
    hub.matter_id = m.id;
    hub.profile_id = m.profile_id;
    hub.profile_display_name = m.profile_display_name;
    hub.matter_type = m.matter_type;
    hub.stage = m.stage;
    hub.case_profile = m.case_profile;
    hub.key_dates = m.key_dates;
    hub.internal_notes = m.internal_notes;
    return hub;
}

}  // namespace tb::repo
