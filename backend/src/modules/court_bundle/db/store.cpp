/*
 * Keeps the court bundle's rows and turns them into the records the tool works on. A workspace is
 * one JSON document per matter: loading parses it, renews repeated ids and settles the active
 * bundle, while saving checks it, writes it with its tool-data copy and loads it again. Settings,
 * templates, versions and comments are read through functions that take columns by position. The
 * stamp functions join stored state into one text, so that work prepared earlier can be compared
 * with the state at the time of storing.
 */
#include "modules/court_bundle/db/store.hpp"

#include <nlohmann/json.hpp>

#include "db/app_meta.hpp"
#include "db/record_ids.hpp"
#include "db/row_readers.hpp"
#include "modules/court_bundle/engine/documents.hpp"
#include "modules/court_bundle/engine/output.hpp"
#include "modules/court_bundle/engine/sections.hpp"
#include "modules/court_bundle/tool_id.hpp"
#include "repositories/sqlite/branding.hpp"
#include "repositories/sqlite/matter_documents.hpp"
#include "repositories/sqlite/matters.hpp"
#include "repositories/sqlite/settings.hpp"
#include "repositories/sqlite/tool_data.hpp"
#include "services/export_places.hpp"
#include "services/tool_exports.hpp"
#include "services/published/row_checks.hpp"

namespace tb::court_bundle {

namespace {

struct WorkspaceRow {
    std::string data_json;
    std::string created_at;
    std::string updated_at;
};

// Columns are taken by position, so both version queries must select id, matter_id, label,
// snapshot_json and created_at in this order. The time goes through db::stored_utc, as it does in
// the record insert_bundle_version returns.
Result<BundleVersion> read_version_row(const db::Row& r) {
    BundleVersion v;
    TB_TRY(v.id, db::col_text(r, 0));
    TB_TRY(v.matter_id, db::col_text(r, 1));
    TB_TRY(v.label, db::col_text(r, 2));
    TB_TRY(v.snapshot_json, db::col_text(r, 3));
    TB_TRY(std::string created, db::col_text(r, 4));
    v.created_at = db::stored_utc(created);
    return v;
}

// Follows the column order of kCommentColumns. profile_id is the one column read as optional. The
// times are answered as stored, so a comment just inserted and the same comment listed later carry
// the same text.
Result<BundleComment> read_comment_row(const db::Row& r) {
    BundleComment m;
    TB_TRY(m.id, db::col_text(r, 0));
    TB_TRY(m.bundle_id, db::col_text(r, 1));
    TB_TRY(m.item_id, db::col_text(r, 2));
    TB_TRY(m.profile_id, db::col_opt_text(r, 3));
    TB_TRY(m.body, db::col_text(r, 4));
    TB_TRY(m.resolved, db::col_flag(r, 5));
    TB_TRY(m.created_at, db::col_text(r, 6));
    TB_TRY(m.updated_at, db::col_text(r, 7));
    return m;
}

// The space at the end is needed, since callers append their WHERE clause directly. A column added
// here must be read in read_comment_row at the same position.
constexpr const char* kCommentColumns =
    "SELECT id, bundle_id, item_id, profile_id, body, resolved, created_at, updated_at FROM cb_comments ";

// The exact text "full" gives full and anything else, such as "Full" or an empty text, gives
// quick, so an unknown mode does not fail the row.
BundleMode stored_mode(const std::string& text) { return text == "full" ? BundleMode::full : BundleMode::quick; }
const char* mode_text(BundleMode m) { return m == BundleMode::full ? "full" : "quick"; }

// A template row; a section list that does not read is an empty one, so one
// damaged row never hides the others.
Result<BundleTemplate> map_bundle_template_row(const db::Row& r) {
    BundleTemplate t;
    TB_TRY(t.id, db::col_text(r, 0));
    TB_TRY(t.label, db::col_text(r, 1));
    TB_TRY(t.court_level, db::col_text(r, 2));
    TB_TRY(std::string mode, db::col_text(r, 3));
    t.mode_default = stored_mode(mode);
    TB_TRY(std::string sections, db::col_text(r, 4));
    auto parsed = json::from_text<std::vector<TemplateSection>>(sections);
    if (parsed.ok()) t.sections = std::move(parsed).value();
    TB_TRY(t.sort_order, db::col_nearest_int32(r, 5));
    return t;
}

}  // namespace

// Each call makes a new bundle id, so two loads of a matter with nothing stored answer different
// ids until a save keeps one.
BundleWorkspaceDetail initial_workspace(const std::string& matter_id) {
    BundleWorkspaceDetail d;
    d.matter_id = matter_id;
    BundleInstance b;
    b.id = db::new_uuid_v4();
    b.label = "Main bundle";
    b.template_id = "book_of_pleadings";
    b.version_label = "v1";
    // Taken before the bundle is moved into the list, because b.id cannot be relied on after the
    // move.
    d.active_bundle_id = b.id;
    d.bundles.push_back(std::move(b));
    d.meta = initial_bundle_meta();
    d.created_at = bundle_now();
    d.updated_at = d.created_at;
    return d;
}

// The page finds a bundle and an item by its id alone, whichever section
// holds the item, and comments name both: a stored repeat reads under an id
// of its own, the first keeping the comments, so the page's save goes
// through and its edit changes the entry it shows.
void renew_repeated_bundle_ids(BundleWorkspaceDetail& d) {
    // Bundle ids are compared across the workspace, but item ids only within their own bundle, so
    // two bundles may hold items with the same id.
    db::renew_repeated_ids(d.bundles);
    struct ItemId {
        std::string id;
    };
    for (auto& b : d.bundles) {
        // A repeat counts across all sections of the bundle, so the ids are first copied into one
        // flat list. With one section holding a and b and the next holding a, the list is a, b, a
        // and the third entry is the one renewed.
        std::vector<ItemId> ids;
        for (const auto& s : b.sections)
            for (const auto& item : s.items) ids.push_back({item.id});
        db::renew_repeated_ids(ids);
        // This walk visits sections and items in the same order as the one above, with nothing
        // added or removed between them, so `next` gives each item its own entry. Changing the
        // order of one walk alone would hand ids to the wrong items.
        auto next = ids.begin();
        for (auto& s : b.sections)
            for (auto& item : s.items) item.id = std::move((next++)->id);
    }
}

namespace {

// The document of a matter already found.
Result<BundleWorkspaceDetail> assemble_bundle_detail(db::Connection& c, const std::string& matter_id) {
    // A row marked as deleted counts as no row, so its matter reads as a new workspace.
    TB_TRY(auto row, db::read_optional<WorkspaceRow>(
                         c,
                         "SELECT data_json, created_at, updated_at FROM cb_matter_data WHERE matter_id = ?1 AND "
                         "deleted_at IS NULL",
                         [](const db::Row& r) { return db::read_record<WorkspaceRow, std::string, std::string, std::string>(r); },
                         matter_id));
    BundleWorkspaceDetail d;
    if (!row) {
        d = initial_workspace(matter_id);
    } else {
        auto stored = json::from_text<StoredMatterData>(row->data_json);
        // A document that does not parse ends the load. Falling back to a new workspace here would
        // let the next save write over the stored text.
        if (!stored.ok()) return std::move(stored).error();
        // The matter id and both times come from outside the document: the id from the caller, the
        // times from the row's own columns.
        d = detail_form(std::move(stored).value(), matter_id, db::stored_utc(row->created_at),
                        db::stored_utc(row->updated_at));
        renew_repeated_bundle_ids(d);
    }
    // Runs for new and stored workspaces alike, and after the renewal, so that the active bundle
    // is settled against the ids the caller will see.
    normalise_active_bundle(d);
    return d;
}

}  // namespace

Result<BundleWorkspaceDetail> load_bundle_detail(db::Connection& c, const std::string& matter_id) {
    // Read for its error alone. A missing matter has no row either, so without this line it would
    // be answered with a new workspace.
    TB_TRY_VOID(repo::read_matter(c, matter_id));
    return assemble_bundle_detail(c, matter_id);
}

// Made from the workspace given, without a read of the database, so it matches the stored copy
// only while `d` is what was last saved.
std::string tool_data_copy(const BundleWorkspaceDetail& d) { return json::to_text_sorted(stored_form(d)); }

// Both checks come before the first write, so a refused workspace changes nothing. The document
// and the tool-data copy are made from one stored form, and the caller's transaction keeps them
// together should the second write fail. The answer is read back, so its ids and times are those
// the next load would give.
Result<BundleWorkspaceDetail> save_bundle_detail(db::Connection& c, const BundleWorkspaceDetail& d) {
    TB_TRY_VOID(repo::read_matter(c, d.matter_id));
    TB_TRY_VOID(check_bundle_contents(d));
    const auto stored = stored_form(d);
    TB_TRY_VOID(repo::save_matter_document(c, "cb_matter_data", d.matter_id, json::to_text(stored),
                                           repo::SyncStatusOnSave::local));
    TB_TRY_VOID(repo::save_tool_summary(c, d.matter_id, kToolId, stored));
    return assemble_bundle_detail(c, d.matter_id);
}

namespace {

// A bundle's id and its items' ids are what the per-item commands and the
// page find them by; one a save would refuse (a path, a control character)
// is refused as it arrives too. An empty id takes an id of its own at the
// next save, and a repeat reads under one of its own
// (renew_repeated_bundle_ids), as rows from older installations always have.
Result<void> check_arriving_ids(const BundleWorkspaceDetail& d) {
    auto check = [](const std::string& id) -> Result<void> {
        if (!id.empty()) TB_TRY_VOID(db::id_for_save(id));
        return {};
    };
    for (const auto& b : d.bundles) {
        TB_TRY_VOID(check(b.id));
        for (const auto& s : b.sections)
            for (const auto& item : s.items) TB_TRY_VOID(check(item.id));
    }
    return {};
}

}  // namespace

// A row that yields no document passes with nothing checked. The matter id and times are passed
// empty, as the row's document is what is judged here. Its contents are checked first and its ids
// after that.
Result<void> check_bundle_row(const nlohmann::json& row) {
    TB_TRY(auto stored, published::stored_json_as<StoredMatterData>(row, "data_json"));
    if (!stored) return {};
    const BundleWorkspaceDetail d = detail_form(std::move(*stored), {}, {}, {});
    TB_TRY_VOID(check_bundle_contents(d));
    return check_arriving_ids(d);
}

// Renewal works on the detail form, so the document is turned into that form, renewed and turned
// back in place. No error is answered from here; refusing a row is the work of check_bundle_row.
void read_bundle_row(nlohmann::json& row) {
    published::read_stored_json<StoredMatterData>(row, "data_json", [](StoredMatterData& stored) {
        BundleWorkspaceDetail d = detail_form(std::move(stored), {}, {}, {});
        renew_repeated_bundle_ids(d);
        stored = stored_form(d);
    });
}

// A missing row is no error: the defaults are answered and nothing is written, so reading does not
// fill the table. The lambda takes its columns by position, in the order of the SELECT.
Result<BundleSettings> load_bundle_settings(db::Connection& c) {
    TB_TRY(auto row, db::read_optional<BundleSettings>(
                         c,
                         "SELECT default_mode, export_folder_path, index_template, cover_template, disclaimer_text, "
                         "updated_at FROM cb_settings WHERE id = 'default'",
                         [](const db::Row& r) -> Result<BundleSettings> {
                             BundleSettings s;
                             TB_TRY(std::string mode, db::col_text(r, 0));
                             s.default_mode = stored_mode(mode);
                             TB_TRY(s.export_folder_path, db::col_opt_text(r, 1));
                             TB_TRY(s.index_template, db::col_text(r, 2));
                             TB_TRY(s.cover_template, db::col_text(r, 3));
                             TB_TRY(s.disclaimer_text, db::col_text(r, 4));
                             TB_TRY(std::string updated, db::col_text(r, 5));
                             s.updated_at = db::stored_utc(updated);
                             return s;
                         }));
    if (!row) return default_bundle_settings();
    return std::move(*row);
}

Result<BundleSettings> save_bundle_settings(db::Connection& c, const BundleSettings& s) {
    return save_bundle_settings(c, s, db::now_rfc3339());
}

// The row is counted first to choose between insert and update. The time stored is `now`, whatever
// s.updated_at holds. An update also raises sync_version by one, which the insert leaves to the
// table. A new updated_at changes export_inputs_stamp too, so an export begun before the save is
// seen as stale.
Result<BundleSettings> save_bundle_settings(db::Connection& c, const BundleSettings& s, const std::string& now) {
    TB_TRY(std::int64_t rows, db::read_count(c, "SELECT COUNT(*) FROM cb_settings WHERE id = 'default'"));
    if (rows == 0) {
        TB_TRY_VOID(c.execute(
            "INSERT INTO cb_settings (id, default_mode, export_folder_path, index_template, cover_template, "
            "disclaimer_text, updated_at) VALUES ('default', ?1, ?2, ?3, ?4, ?5, ?6)",
            std::string(mode_text(s.default_mode)), s.export_folder_path, s.index_template, s.cover_template,
            s.disclaimer_text, now));
    } else {
        TB_TRY_VOID(c.execute(
            "UPDATE cb_settings SET default_mode = ?1, export_folder_path = ?2, index_template = ?3, "
            "cover_template = ?4, disclaimer_text = ?5, updated_at = ?6, sync_version = sync_version + 1 "
            "WHERE id = 'default'",
            std::string(mode_text(s.default_mode)), s.export_folder_path, s.index_template, s.cover_template,
            s.disclaimer_text, now));
    }
    // Read back rather than echoed, so the answer carries the stored time and not the one that
    // came in with `s`.
    return load_bundle_settings(c);
}

// sort_order decides first. Templates that share a number are ordered by folded label, and labels
// that fold alike by their exact text, which keeps the list in a steady order.
Result<std::vector<BundleTemplate>> load_bundle_templates(db::Connection& c) {
    return db::read_rows<BundleTemplate>(
        c,
        "SELECT id, label, court_level, mode_default, sections_json, sort_order FROM cb_templates "
        "ORDER BY sort_order, tb_name_fold(label), label",
        map_bundle_template_row);
}

Result<BundleOutputSettings> load_bundle_output_settings(db::Connection& c, const std::filesystem::path& data_dir,
                                                         exports::FolderUse use) {
    TB_TRY(auto app, repo::read_settings(c));
    TB_TRY(auto branding, repo::read_branding(c));
    BundleOutputSettings out;
    // Must come before the folder is chosen, because the tool's own export_folder_path is one of
    // the things exports_folder_for decides from.
    TB_TRY(out.settings, load_bundle_settings(c));
    out.firm = templates::build_doc_settings_base(app, branding, std::nullopt);
    TB_TRY(out.exports_dir, exports::exports_folder_for(use, app, data_dir, out.settings.export_folder_path));
    return out;
}

// Changes `d` in memory and stores nothing, so the caller keeps the new index by saving the
// workspace afterwards. The title and reference are read afresh, so `d` needs no more than the
// right matter id to find them.
Result<void> index_workspace(db::Connection& c, BundleWorkspaceDetail& d) {
    TB_TRY(std::string title, repo::get_matter_title(c, d.matter_id));
    TB_TRY(auto reference, repo::get_matter_reference(c, d.matter_id));
    index_bundle(d, title, reference);
    return {};
}

Result<std::string> index_inputs_stamp(db::Connection& c, const std::string& matter_id) {
    TB_TRY(auto title, repo::get_matter_title(c, matter_id));
    TB_TRY(auto reference, repo::get_matter_reference(c, matter_id));
    // The last sign tells an absent reference from an empty one. For the title "Smith v Jones" an
    // empty reference gives "Smith v Jones|+" and an absent one "Smith v Jones|-".
    return title + "|" + reference.value_or("") + (reference ? "+" : "-");
}

// With nothing stored, no settings row, the title "Smith v Jones" and no reference, the whole
// stamp reads "-|-|Smith v Jones|-".
Result<std::string> workspace_stamp(db::Connection& c, const std::string& matter_id) {
    TB_TRY(std::string stamp, export_inputs_stamp(c, matter_id));
    TB_TRY(std::string index, index_inputs_stamp(c, matter_id));
    return stamp + "|" + index;
}

// Each half falls back to a dash, since joining NULL with || in SQLite would make the whole text
// NULL. With neither row the stamp is "-|-", and a workspace at version 3 begins with "3:". The
// document text is part of the stamp, so a changed document shows even if version and time stayed
// the same.
Result<std::string> export_inputs_stamp(db::Connection& c, const std::string& matter_id) {
    TB_TRY(auto stamp, c.scalar_text(
                           "SELECT COALESCE((SELECT sync_version || ':' || updated_at || ':' || data_json FROM "
                           "cb_matter_data WHERE matter_id = ?1 AND deleted_at IS NULL), '-') || '|' || "
                           "COALESCE((SELECT updated_at FROM cb_settings WHERE id = 'default'), '-')",
                           matter_id));
    return stamp.value_or("");
}

// These are separate reads, so the database must not change between them. Otherwise the stamp
// could describe a later state than the detail, and stale work would pass the later comparison.
Result<WorkspaceReading> read_workspace(db::Connection& c, const std::string& matter_id) {
    WorkspaceReading r;
    TB_TRY(r.detail, load_bundle_detail(c, matter_id));
    TB_TRY(r.title, repo::get_matter_title(c, matter_id));
    TB_TRY(r.reference, repo::get_matter_reference(c, matter_id));
    TB_TRY(r.stamp, workspace_stamp(c, matter_id));
    return r;
}

// Logs what it is told without looking at the file. The id and time are made here, so two exports
// to the same path leave two rows.
Result<void> record_bundle_export(db::Connection& c, const std::string& matter_id,
                                  const std::optional<std::string>& bundle_id, const std::string& export_type,
                                  const std::string& file_path, const std::optional<std::string>& manifest_json,
                                  const std::optional<std::string>& e_filing_metadata_json) {
    TB_TRY_VOID(c.execute(
        "INSERT INTO cb_exports (id, matter_id, bundle_id, export_type, file_path, manifest_json, "
        "e_filing_metadata_json, created_at) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8)",
        db::new_uuid_v4(), matter_id, bundle_id, export_type, file_path, manifest_json, e_filing_metadata_json,
        db::now_rfc3339()));
    return {};
}

Result<std::filesystem::path> bundle_exports_dir(const std::filesystem::path& data_dir,
                                                 const std::optional<std::string>& base, const std::string& title,
                                                 const std::string& matter_id) {
    return docgen::tool_exports_dir(data_dir, base.value_or(""), matter_id, title, kToolId,
                                    exports::FolderRefusal::cannot_create);
}

Result<BundleVersion> insert_bundle_version(db::Connection& c, const std::string& matter_id, const std::string& label,
                                            const std::string& snapshot_json) {
    // created_at is left empty here and filled after the insert from the same `now`, through
    // db::stored_utc. The caller thus gets the record a later read would give without another
    // query.
    BundleVersion v{db::new_uuid_v4(), matter_id, label, snapshot_json, {}};
    const std::string now = db::now_rfc3339();
    TB_TRY_VOID(c.execute(
        "INSERT INTO cb_versions (id, matter_id, label, snapshot_json, created_at) VALUES (?1, ?2, ?3, ?4, ?5)", v.id,
        matter_id, label, snapshot_json, now));
    v.created_at = db::stored_utc(now);
    return v;
}

// Newest first. Where two versions carry the same time, the higher rowid, normally the later
// insert, comes first.
Result<std::vector<BundleVersion>> list_bundle_versions(db::Connection& c, const std::string& matter_id) {
    return db::read_rows<BundleVersion>(
        c,
        "SELECT id, matter_id, label, snapshot_json, created_at FROM cb_versions WHERE matter_id = ?1 AND "
        "deleted_at IS NULL ORDER BY created_at DESC, rowid DESC",
        read_version_row, matter_id);
}

// Looks by version id alone, so a caller working on one matter has to compare the matter_id in the
// answer.
Result<BundleVersion> read_bundle_version(db::Connection& c, const std::string& version_id) {
    return db::read_found<BundleVersion>(
        c, "Version",
        "SELECT id, matter_id, label, snapshot_json, created_at FROM cb_versions WHERE id = ?1 AND deleted_at IS NULL",
        read_version_row, version_id);
}

// The bundle and item ids are stored as given: bundles and items live inside the matter's
// document, and it is not read here.
Result<BundleComment> insert_bundle_comment(db::Connection& c, const std::string& matter_id,
                                            const std::string& bundle_id, const std::string& item_id,
                                            const std::optional<std::string>& profile_id, const std::string& body) {
    // The false here and the literal 0 in the statement describe the same new comment, so they
    // must change together. updated_at is copied on the next line so that both times are equal.
    BundleComment m{db::new_uuid_v4(), bundle_id, item_id, profile_id, body, false, db::now_rfc3339(), {}};
    m.updated_at = m.created_at;
    TB_TRY_VOID(c.execute(
        "INSERT INTO cb_comments (id, matter_id, bundle_id, item_id, profile_id, body, resolved, created_at, "
        "updated_at) VALUES (?1, ?2, ?3, ?4, ?5, ?6, 0, ?7, ?8)",
        m.id, matter_id, bundle_id, item_id, profile_id, body, m.created_at, m.updated_at));
    return m;
}

// Comments are chosen by matter and bundle without a look at the workspace, so those on an item
// since removed from the bundle are still listed.
Result<std::vector<BundleComment>> list_bundle_comments(db::Connection& c, const std::string& matter_id,
                                                        const std::string& bundle_id) {
    return db::read_rows<BundleComment>(
        c,
        std::string(kCommentColumns) +
            "WHERE matter_id = ?1 AND bundle_id = ?2 AND deleted_at IS NULL ORDER BY created_at DESC, rowid DESC",
        read_comment_row, matter_id, bundle_id);
}

// An id that matches no row updates nothing and raises no error in the first statement; the read
// after it answers that the comment was not found. sync_version rises with each call that matches
// a row, even when the flag already had the value asked for.
Result<BundleComment> set_bundle_comment_resolved(db::Connection& c, const std::string& comment_id, bool resolved) {
    TB_TRY_VOID(c.execute(
        "UPDATE cb_comments SET resolved = ?1, updated_at = ?2, sync_version = sync_version + 1\nWHERE id = ?3",
        std::int64_t{resolved ? 1 : 0}, db::now_rfc3339(), comment_id));
    return db::read_found<BundleComment>(c, "Comment", std::string(kCommentColumns) + "WHERE id = ?1", read_comment_row,
                                         comment_id);
}

}  // namespace tb::court_bundle
