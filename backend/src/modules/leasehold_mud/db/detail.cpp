// Each matter's leasehold file: its row of `lmud_matter_meta`, the stored
// sections in `data_json`, the parts put in on every read, and the save.
#include "base/text_trim.hpp"
#include "db/app_meta.hpp"
#include "db/record_ids.hpp"
#include "db/row_readers.hpp"
#include "modules/leasehold_mud/db/store.hpp"
#include "modules/leasehold_mud/engine/calculations.hpp"
#include "modules/leasehold_mud/engine/defaults.hpp"
#include "modules/leasehold_mud/tool_id.hpp"
#include "repositories/sqlite/matters.hpp"
#include "repositories/sqlite/tool_data.hpp"

namespace tb::leasehold {

namespace {

struct MetaRow {
    std::string mode;
    std::optional<std::string> notes;
    std::optional<std::string> last_generated_at;
    std::string data_json, created_at, updated_at;
};

Result<std::optional<MetaRow>> read_meta_row(db::Connection& c, const std::string& matter_id) {
    return db::read_optional<MetaRow>(
        c,
        "SELECT mode, notes, last_generated_at, data_json, created_at, updated_at FROM lmud_matter_meta "
        "WHERE matter_id = ?1",
        [](const db::Row& r) -> Result<MetaRow> {
            MetaRow m;
            TB_TRY(m.mode, db::col_text(r, 0));
            TB_TRY(m.notes, db::col_opt_text(r, 1));
            TB_TRY(m.last_generated_at, db::col_opt_text(r, 2));
            TB_TRY(m.data_json, db::col_text(r, 3));
            TB_TRY(m.created_at, db::col_text(r, 4));
            TB_TRY(m.updated_at, db::col_text(r, 5));
            return m;
        },
        matter_id);
}

LmudStoredPayload payload_of(const LmudMatterDetail& d) {
    return LmudStoredPayload{d.property,        d.checklist, d.compliance, d.lease_review,
                             d.apportionment,   d.trackers,  d.risks,      d.queries,
                             d.execution_checklist, d.mud_constitution};
}

LmudToolRecord summary_of(const LmudMatterDetail& d) {
    return LmudToolRecord{d.checklist.size(), d.compliance,           d.meta,
                          d.property,         d.recent_documents.size(), d.schema_version};
}

// The flags to store: those sent, then each stored flag whose key none of
// them carries. A read shows only the flags the file's facts raise now, so a
// stored flag of any other key never reaches the workspace and cannot come
// back with its save; kept, its mark and notes are there again when its risk
// is raised again, instead of being lost by a save that never touched it.
std::vector<RiskFlag> flags_to_store(std::vector<RiskFlag> sent, const std::vector<RiskFlag>& stored) {
    const std::size_t sent_count = sent.size();
    for (const auto& old : stored) {
        bool carried = false;
        for (std::size_t i = 0; i < sent_count && !carried; ++i) carried = sent[i].key == old.key;
        if (!carried) sent.push_back(old);
    }
    return sent;
}

// The column's default "{}", or an object with nothing but white space
// inside it: a file that holds no work, so the default sections lose none.
bool holds_nothing(std::string_view trimmed) {
    if (trimmed.empty()) return true;
    if (trimmed.size() < 2 || trimmed.front() != '{' || trimmed.back() != '}') return false;
    return trimmed.substr(1, trimmed.size() - 2).find_first_not_of(" \t\n\r") == std::string_view::npos;
}

// The file of a matter already found; its row is made on the first read.
Result<LmudMatterDetail> assemble_lmud_detail(db::Connection& c, const std::string& matter_id);

}  // namespace

Result<LmudStoredPayload> read_lmud_stored_payload(std::string_view data_json,
                                                   std::string_view default_checklist_json) {
    if (holds_nothing(text::trim_unicode_space(data_json))) return build_lmud_default_payload(default_checklist_json);
    // A stored file that does not read is reported, not shown as a fresh one:
    // the workspace saves what it loads, and defaults saved over it would
    // lose the matter's leasehold work for good.
    auto stored = json::from_text<LmudStoredPayload>(data_json);
    if (!stored.ok())
        return AppError::other("The stored leasehold file of this matter cannot be read: " +
                                       stored.error().detail());
    LmudStoredPayload p = std::move(stored).value();
    db::renew_repeated_ids(p.queries);
    return p;
}

Result<LmudStoredPayload> load_lmud_payload(db::Connection& c, const std::string& matter_id,
                                            UnreadableFile unreadable) {
    TB_TRY(LmudSettings settings, get_lmud_settings(c));
    TB_TRY(auto row, read_meta_row(c, matter_id));
    if (!row) return AppError::database("Query returned no rows");
    auto p = read_lmud_stored_payload(row->data_json, settings.default_closing_checklist_json);
    if (!p.ok() && unreadable == UnreadableFile::as_defaults)
        return build_lmud_default_payload(settings.default_closing_checklist_json);
    return p;
}

Result<LmudMatterDetail> load_lmud_detail(db::Connection& c, const std::string& matter_id) {
    TB_TRY_VOID(repo::read_matter(c, matter_id));
    return assemble_lmud_detail(c, matter_id);
}

namespace {

Result<LmudMatterDetail> assemble_lmud_detail(db::Connection& c, const std::string& matter_id) {
    TB_TRY(LmudSettings settings, get_lmud_settings(c));
    TB_TRY(auto row, read_meta_row(c, matter_id));
    if (!row) {
        // A new file always starts in leasehold mode, whatever the settings'
        // default mode: the workspace sets the mode on the file itself.
        const std::string now = db::now_rfc3339();
        TB_TRY_VOID(c.execute(
            "INSERT INTO lmud_matter_meta (matter_id, mode, data_json, created_at, updated_at) "
            "VALUES (?1, 'leasehold', ?2, ?3, ?3)",
            matter_id, json::to_text(build_lmud_default_payload(settings.default_closing_checklist_json)), now));
        TB_TRY(row, read_meta_row(c, matter_id));
        if (!row) return AppError::database("Query returned no rows");
    }
    TB_TRY(LmudStoredPayload p,
           read_lmud_stored_payload(row->data_json, settings.default_closing_checklist_json));
    LmudMatterDetail d;
    d.schema_version = 1;
    d.matter_id = matter_id;
    d.meta.mode = row->mode == "full_mud" ? LmudMode::full_mud : LmudMode::leasehold;
    d.meta.notes = row->notes;
    d.meta.last_generated_at = row->last_generated_at;
    d.meta.catalog_version = kCatalogVersion;
    d.property = std::move(p.property);
    d.checklist = std::move(p.checklist);
    d.compliance = std::move(p.compliance);
    d.lease_review = std::move(p.lease_review);
    d.apportionment = std::move(p.apportionment);
    d.trackers = std::move(p.trackers);
    d.queries = std::move(p.queries);
    d.execution_checklist = std::move(p.execution_checklist);
    d.mud_constitution = std::move(p.mud_constitution);
    TB_TRY(d.recent_documents, list_lmud_generated(c, matter_id));
    TB_TRY(d.suggestions, build_lmud_suggestions(c, matter_id));
    d.created_at = db::stored_utc(row->created_at);
    d.updated_at = db::stored_utc(row->updated_at);
    // The flags are derived afresh, but what the user marked on a flag stays
    // with its key: a read must not undo a mitigation the user recorded.
    d.risks = keep_risk_marks(derive_risk_flags(d), p.risks);
    return d;
}

}  // namespace

Result<LmudMatterDetail> save_lmud_detail(db::Connection& c, const LmudMatterDetail& d) {
    TB_TRY_VOID(repo::read_matter(c, d.matter_id));
    const std::string now = db::now_rfc3339();
    LmudStoredPayload payload = payload_of(d);
    // A stored text that does not read gives no flags to keep.
    TB_TRY(auto row, read_meta_row(c, d.matter_id));
    if (row)
        if (auto stored = json::from_text<LmudStoredPayload>(row->data_json); stored.ok())
            payload.risks = flags_to_store(std::move(payload.risks), stored.value().risks);
    // A save before the first read keeps what was sent rather than dropping
    // it for the default sections.
    TB_TRY_VOID(c.execute(
        "INSERT INTO lmud_matter_meta (matter_id, mode, notes, data_json, created_at, updated_at) "
        "VALUES (?1, ?2, ?3, ?4, ?5, ?5) ON CONFLICT(matter_id) DO UPDATE SET mode = excluded.mode, "
        "notes = excluded.notes, data_json = excluded.data_json, updated_at = excluded.updated_at",
        d.matter_id, std::string(json::enum_name(d.meta.mode)), d.meta.notes, json::to_text(payload), now));
    TB_TRY_VOID(repo::save_tool_summary(c, d.matter_id, kToolId, summary_of(d)));
    return assemble_lmud_detail(c, d.matter_id);
}

}  // namespace tb::leasehold
