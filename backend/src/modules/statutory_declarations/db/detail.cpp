// The matter meta row, the assembled matter detail and its save, and the
// suggestions the detail carries.
#include "db/app_meta.hpp"
#include "db/row_readers.hpp"
#include "modules/statutory_declarations/db/store.hpp"
#include "modules/statutory_declarations/engine/suggestions.hpp"
#include "modules/statutory_declarations/tool_id.hpp"
#include "repositories/sqlite/matters.hpp"
#include "repositories/sqlite/tool_data.hpp"

namespace tb::declarations {

namespace {

// The row's columns as stored text. Mode and the two timestamps are converted only when the detail
// is assembled.
struct MetaRow {
    std::string mode;
    std::optional<std::string> notes, last_generated_at;
    std::string created_at, updated_at;
};

// The matter's meta row, created in quick mode when it has none.
Result<void> ensure_sda_meta(db::Connection& c, const std::string& matter_id) {
    TB_TRY(bool has, db::read_single(c, "SELECT COUNT(*) > 0 FROM sda_matter_meta WHERE matter_id = ?1", db::col_flag,
                                     matter_id));
    // An existing row is left alone, so opening a matter again never resets its mode or notes.
    if (has) return {};
    // The time is bound once and used for both columns, so a new row starts with created_at equal
    // to updated_at.
    TB_TRY_VOID(c.execute(
        "INSERT INTO sda_matter_meta (matter_id, mode, data_json, created_at, updated_at) VALUES (?1, 'quick', '{}', "
        "?2, ?2)",
        matter_id, db::now_rfc3339()));
    return {};
}

// Suggestions are a help and not a condition for opening the matter, so failures are not passed
// on. Without templates the list is empty; without the matter-type defaults the templates are
// still matched, against an empty list of defaults.
std::vector<DeclarationSuggestion> suggestions_for(db::Connection& c, const matter::Matter& m) {
    auto templates = list_sda_templates(c, std::nullopt);
    if (!templates.ok()) return {};
    auto defaults = list_sda_matter_type_defaults(c);
    return suggest_declarations(m.matter_type, templates.value(),
                                defaults.ok() ? defaults.value() : std::vector<SdaMatterTypeDefault>{});
}

// The detail of a matter already read, from its meta row (which exists).
Result<SdaMatterDetail> assemble_sda_detail(db::Connection& c, const matter::Matter& m) {
    const std::string& matter_id = m.id;
    TB_TRY(MetaRow row, db::read_one<MetaRow>(
                            c,
                            "SELECT mode, notes, last_generated_at, created_at, updated_at FROM sda_matter_meta WHERE "
                            "matter_id = ?1",
                            [](const db::Row& r) -> Result<MetaRow> {
                                // This m is the meta row and has nothing to do with the matter m
                                // outside the lambda. The column numbers follow the order of the
                                // SELECT, so the two must be changed together.
                                MetaRow m;
                                TB_TRY(m.mode, db::col_text(r, 0));
                                TB_TRY(m.notes, db::col_opt_text(r, 1));
                                TB_TRY(m.last_generated_at, db::col_opt_text(r, 2));
                                TB_TRY(m.created_at, db::col_text(r, 3));
                                TB_TRY(m.updated_at, db::col_text(r, 4));
                                return m;
                            },
                            matter_id));
    SdaMatterDetail d;
    d.schema_version = 1;
    d.matter_id = matter_id;
    // Anything other than the exact text "full" reads as quick, so an unknown mode does not stop
    // the detail from opening.
    d.meta.mode = row.mode == "full" ? SdaMode::full : SdaMode::quick;
    d.meta.notes = row.notes;
    d.meta.last_generated_at = row.last_generated_at;
    d.meta.catalog_version = kCatalogVersion;
    // Unlike the suggestions, a failure to list the declarations fails the whole detail.
    TB_TRY(d.recent_declarations, list_sda_generated(c, matter_id));
    d.suggestions = suggestions_for(c, m);
    d.created_at = db::stored_utc(row.created_at);
    d.updated_at = db::stored_utc(row.updated_at);
    return d;
}

}  // namespace

std::vector<DeclarationSuggestion> suggest_declaration_templates(db::Connection& c, const std::string& matter_id) {
    auto m = repo::read_matter(c, matter_id);
    // A matter that cannot be read gives an empty list and not an error, which the return type
    // could not carry.
    if (!m.ok()) return {};
    return suggestions_for(c, m.value());
}

Result<SdaMatterDetail> load_sda_detail(db::Connection& c, const std::string& matter_id) {
    // The matter is read first so that no meta row is made for one that cannot be read. The next
    // step may insert, so this needs a writing connection even though the caller only wants to
    // look.
    TB_TRY(matter::Matter m, repo::read_matter(c, matter_id));
    TB_TRY_VOID(ensure_sda_meta(c, matter_id));
    return assemble_sda_detail(c, m);
}

Result<SdaMatterDetail> load_sda_sample_data(db::Connection& c, const std::string& matter_id) {
    return load_sda_detail(c, matter_id);
}

// Of the detail sent, the meta row takes only mode and notes. When the row exists, its created_at
// and last_generated_at are kept and updated_at moves to now. The tool_record argument is an
// output: the save command passes it on to announce the change.
Result<SdaMatterDetail> save_sda_detail(db::Connection& c, const SdaMatterDetail& d, std::string& tool_record) {
    TB_TRY(matter::Matter m, repo::read_matter(c, d.matter_id));
    // A save that arrives before the first read still keeps what was typed:
    // the meta row is made with it.
    TB_TRY_VOID(c.execute(
        "INSERT INTO sda_matter_meta (matter_id, mode, notes, data_json, created_at, updated_at) VALUES (?1, ?2, ?3, "
        "'{}', ?4, ?4) ON CONFLICT(matter_id) DO UPDATE SET mode = excluded.mode, notes = excluded.notes, "
        "updated_at = excluded.updated_at",
        d.matter_id, std::string(json::enum_name(d.meta.mode)), d.meta.notes, db::now_rfc3339()));
    // The summary is built from the detail as sent: a detail listing three recent declarations is
    // summarised with a count of 3.
    TB_TRY(tool_record, repo::save_tool_summary(c, d.matter_id, kToolId,
                                                SdaToolSummary{d.meta, d.recent_declarations.size(), d.schema_version}));
    // The answer is read back from the database and not copied from d, so it carries the stored
    // timestamps and the current declarations and suggestions.
    return assemble_sda_detail(c, m);
}

}  // namespace tb::declarations
