#include "modules/deadline_diary/db/detail_store.hpp"

#include "db/app_meta.hpp"
#include "db/row_readers.hpp"
#include "modules/deadline_diary/db/deadline_store.hpp"
#include "repositories/sqlite/matter_documents.hpp"
#include "repositories/sqlite/matters.hpp"
#include "repositories/sqlite/tool_data.hpp"
#include "services/data_safety/record_change.hpp"
#include "json/read_as.hpp"

namespace tb::diary {

namespace {

struct MetaRow {
    std::string data_json;
    std::string created_at;
    std::string updated_at;
    std::optional<std::string> last_synced_at;
};

Result<DiaryVersion> map_version(const db::Row& r) {
    DiaryVersion v;
    TB_TRY(v.id, db::col_text(r, 0));
    TB_TRY(v.matter_id, db::col_text(r, 1));
    TB_TRY(v.label, db::col_text(r, 2));
    TB_TRY(v.snapshot_json, db::col_text(r, 3));
    TB_TRY(std::string created, db::col_text(r, 4));
    v.created_at = db::stored_utc(created);
    return v;
}

constexpr const char* kVersionColumns = "SELECT id, matter_id, label, snapshot_json, created_at FROM dd_versions ";

DdToolSummary summary_of(const DdMatterDetail& d) {
    return DdToolSummary{d.deadlines.size(), d.meta, d.property, d.schema_version};
}

// The document of a matter already found.
Result<DdMatterDetail> assemble_diary_detail(db::Connection& c, const std::string& matter_id);

}  // namespace

Result<DdMatterDetail> load_diary_detail(db::Connection& c, const std::string& matter_id) {
    TB_TRY_VOID(repo::read_matter(c, matter_id));
    return assemble_diary_detail(c, matter_id);
}

namespace {

Result<DdMatterDetail> assemble_diary_detail(db::Connection& c, const std::string& matter_id) {
    TB_TRY(auto row, db::read_optional<MetaRow>(
                         c, "SELECT data_json, created_at, updated_at, last_synced_at FROM dd_matter_meta "
                            "WHERE matter_id = ?1 AND deleted_at IS NULL",
                         [](const db::Row& r) {
                             return db::read_record<MetaRow, std::string, std::string, std::string,
                                                    std::optional<std::string>>(r);
                         },
                         matter_id));
    DdMatterDetail d = default_dd_meta(matter_id);
    if (row) {
        TB_TRY(StoredMatterData stored, read_stored_matter_data(row->data_json));
        d.schema_version = stored.schema_version;
        d.meta = std::move(stored.meta);
        d.property = std::move(stored.property);
        // The sync stamps its time on the row, never in the stored text, so
        // the row's column is the one account of the last sync; the text's
        // copy (whatever the page last sent back) stands only for a matter
        // never synced here.
        if (row->last_synced_at) d.meta.last_synced_at = row->last_synced_at;
        d.created_at = db::stored_utc(row->created_at);
        d.updated_at = db::stored_utc(row->updated_at);
    }
    TB_TRY(d.deadlines, list_dd_deadlines_for_matter(c, matter_id));
    return d;
}

}  // namespace

std::string diary_mirror_text(const DdMatterDetail& d) { return json::to_text_sorted(summary_of(d)); }

Result<DdMatterDetail> save_diary_detail(db::Connection& c, const DdMatterDetail& d, SyncEventSink* sink) {
    TB_TRY_VOID(repo::read_matter(c, d.matter_id));
    // Once a sync has run, its time lives on the row alone: the page sends
    // back the time it was shown, and copying that into the text (and the
    // summary peers receive) would rewrite both with every opening's time.
    // The text keeps the time it held before.
    using SyncTimes = std::pair<std::optional<std::string>, std::optional<std::string>>;
    const auto read_times = [](const db::Row& r) -> Result<SyncTimes> {
        TB_TRY(auto row_time, db::col_opt_text(r, 0));
        auto text_time = db::col_opt_text(r, 1);
        // A text holding no time there, or no text there, keeps none.
        return SyncTimes{std::move(row_time), text_time.ok() ? std::move(text_time.value()) : std::nullopt};
    };
    TB_TRY(auto stored_times, db::read_optional<SyncTimes>(c,
                                                           "SELECT last_synced_at, CASE WHEN json_valid(data_json) "
                                                           "THEN json_extract(data_json, '$.meta.last_synced_at') END "
                                                           "FROM dd_matter_meta WHERE matter_id = ?1",
                                                           read_times, d.matter_id));
    DdMatterDetail kept = d;
    if (stored_times && stored_times->first) kept.meta.last_synced_at = stored_times->second;
    TB_TRY_VOID(repo::save_matter_document(c, "dd_matter_meta", kept.matter_id,
                                           json::to_text(StoredMatterData{kept.schema_version, kept.meta, kept.property}),
                                           repo::SyncStatusOnSave::local));
    TB_TRY(std::string mirror, repo::save_tool_summary(c, kept.matter_id, kToolId, summary_of(kept)));
    if (sink) TB_TRY_VOID(record_tool_document_change(c, d.matter_id, kToolId, mirror, *sink));
    return assemble_diary_detail(c, d.matter_id);
}

Result<DiaryVersion> save_diary_version(db::Connection& c, const std::string& matter_id, const std::string& label,
                                        const std::optional<std::string>& snapshot_json) {
    std::string snapshot;
    if (snapshot_json) {
        // A snapshot sent is the diary document of this matter, or it is no
        // version: stored as it came, it could never be restored.
        auto sent = json::from_text<DdMatterDetail>(*snapshot_json);
        if (!sent.ok())
            return AppError::validation("The snapshot is not a deadline diary document: " + sent.error().detail());
        if (sent->matter_id != matter_id) return AppError::validation("The snapshot belongs to another matter");
        for (const auto& d : sent->deadlines)
            if (d.matter_id != matter_id) return AppError::validation("The snapshot holds a deadline of another matter");
        snapshot = *snapshot_json;
    } else {
        TB_TRY(DdMatterDetail d, load_diary_detail(c, matter_id));
        snapshot = json::to_text(d);
    }
    const std::string id = db::new_uuid_v4();
    TB_TRY_VOID(c.execute("INSERT INTO dd_versions (id, matter_id, label, snapshot_json, created_at) "
                          "VALUES (?1, ?2, ?3, ?4, ?5)",
                          id, matter_id, label, snapshot, db::now_rfc3339()));
    TB_TRY(auto versions, list_diary_versions(c, matter_id));
    for (auto& v : versions)
        if (v.id == id) return std::move(v);
    return AppError::not_found("Version not found after save");
}

Result<std::vector<DiaryVersion>> list_diary_versions(db::Connection& c, const std::string& matter_id) {
    return db::read_rows<DiaryVersion>(
        c, std::string(kVersionColumns) + "WHERE matter_id = ?1 AND deleted_at IS NULL ORDER BY created_at DESC",
        map_version, matter_id);
}

Result<DdMatterDetail> restore_diary_version(db::Connection& c, const std::string& version_id, SyncEventSink* sink) {
    TB_TRY(DiaryVersion v, db::read_found<DiaryVersion>(
                               c, "Version", std::string(kVersionColumns) + "WHERE id = ?1 AND deleted_at IS NULL",
                               map_version, version_id));
    TB_TRY(DdMatterDetail snapshot, json::from_text_as<DdMatterDetail>(v.snapshot_json, "The saved version"));
    // A snapshot is restored into its own version's matter only: a text that
    // names another matter (supplied by a caller) would otherwise rewrite
    // that matter's diary.
    if (snapshot.matter_id != v.matter_id)
        return AppError::validation("The version's snapshot belongs to another matter");
    for (const auto& d : snapshot.deadlines)
        if (d.matter_id != v.matter_id)
            return AppError::validation("The version's snapshot holds a deadline of another matter");
    TB_TRY_VOID(save_diary_detail(c, snapshot, sink));
    for (const auto& d : snapshot.deadlines) {
        TB_TRY(std::int64_t live,
               db::read_count(c, "SELECT COUNT(*) FROM dd_deadlines WHERE id = ?1 AND deleted_at IS NULL", d.id));
        if (live > 0)
            TB_TRY_VOID(update_dd_deadline(c, d, std::nullopt, true));
        else
            TB_TRY_VOID(insert_dd_deadline(c, d, std::nullopt));
    }
    return load_diary_detail(c, v.matter_id);
}

}  // namespace tb::diary
