// The matter's letters meta and the letter suggestions.
#include <algorithm>

#include "db/app_meta.hpp"
#include "db/row_readers.hpp"
#include "modules/letters_notices/db/store.hpp"
#include "modules/letters_notices/engine/catalogue.hpp"
#include "repositories/sqlite/matters.hpp"
#include "repositories/sqlite/tool_data.hpp"
#include "services/docgen/docx_build.hpp"
#include "services/docgen/summary_lists.hpp"
#include "services/letters_context.hpp"
#include "services/tool_templates/matter_type_defaults.hpp"

namespace tb::letters {

namespace {

// For suggestions that know their template only by key. The matter-type defaults in
// suggest_lng_letters already hold the template row and use push_template_entry instead.
void push_suggestion(std::vector<LetterSuggestion>& out, const std::vector<LngTemplate>& templates,
                     std::string_view key, std::string reason, std::int32_t priority) {
    docgen::push_catalog_entry(out, templates, key, std::move(reason), priority);
}

}  // namespace

// ---- meta ---------------------------------------------------------------------

namespace {

// The detail of a matter already found, from its meta row (which exists).
Result<LngMatterDetail> assemble_lng_detail(db::Connection& c, const std::string& matter_id) {
    LngMatterDetail d;
    d.matter_id = matter_id;
    TB_TRY_VOID(db::read_one<bool>(
        c, "SELECT mode, notes, last_generated_at, created_at, updated_at FROM lng_matter_meta WHERE matter_id = ?1",
        [&](const db::Row& r) -> Result<bool> {
            TB_TRY(std::string mode, db::col_text(r, 0));
            // Any stored text other than "full" reads as quick, so an unexpected mode falls back
            // without an error.
            d.meta.mode = mode == "full" ? LngMode::full : LngMode::quick;
            TB_TRY(d.meta.notes, db::col_opt_text(r, 1));
            TB_TRY(d.meta.last_generated_at, db::col_opt_text(r, 2));
            TB_TRY(std::string created, db::col_text(r, 3));
            TB_TRY(std::string updated, db::col_text(r, 4));
            d.created_at = db::stored_utc(created);
            d.updated_at = db::stored_utc(updated);
            return true;
        },
        matter_id));
    // Taken from the running program, not from the row, so an older matter shows the current
    // catalogue version.
    d.meta.catalog_version = std::string(kCatalogVersion);
    // Letters and suggestions are gathered afresh on each call, and a failure in either fails the
    // whole detail.
    TB_TRY(d.recent_letters, lng_documents().list(c, matter_id));
    TB_TRY(d.suggestions, suggest_lng_letters(c, matter_id));
    return d;
}

}  // namespace

// Reads the detail, making its row on first use, so it needs a connection that may write. The
// matter is looked up first, so an unknown id ends in an error before a meta row is inserted for
// it.
Result<LngMatterDetail> load_lng_meta(db::Connection& c, const std::string& matter_id) {
    TB_TRY_VOID(repo::read_matter(c, matter_id));
    const std::string now = db::now_rfc3339();
    // OR IGNORE leaves an existing row untouched, its notes and created_at included. A new row
    // gets the same instant, ?2, for both timestamps.
    TB_TRY_VOID(c.execute("INSERT OR IGNORE INTO lng_matter_meta (matter_id, mode, data_json, created_at, updated_at) "
                          "VALUES (?1, 'quick', '{}', ?2, ?2)",
                          matter_id, now));
    return assemble_lng_detail(c, matter_id);
}

// Of the detail sent, only the mode and notes reach the meta row. On an existing row created_at
// and last_generated_at stay as stored, whatever the page sent.
Result<LngMatterDetail> save_lng_detail(db::Connection& c, const LngMatterDetail& detail) {
    TB_TRY_VOID(repo::read_matter(c, detail.matter_id));
    // A save before the matter's first read keeps the mode and notes it sent:
    // the row is made with them, not left for the read to make with defaults.
    TB_TRY_VOID(c.execute("INSERT INTO lng_matter_meta (matter_id, mode, notes, data_json, created_at, updated_at) "
                          "VALUES (?1, ?2, ?3, '{}', ?4, ?4) ON CONFLICT(matter_id) DO UPDATE SET mode = excluded.mode, "
                          "notes = excluded.notes, updated_at = excluded.updated_at",
                          detail.matter_id, std::string(json::enum_name(detail.meta.mode)), detail.meta.notes,
                          db::now_rfc3339()));
    // The summary is built from the detail as sent, its letter count being the length of the list
    // it carries, while the detail returned below is read from the database.
    TB_TRY_VOID(repo::save_tool_summary(
        c, detail.matter_id, kToolId,
        LngToolSummary{detail.meta, detail.recent_letters.size(), detail.schema_version}));
    return assemble_lng_detail(c, detail.matter_id);
}

// Sets both timestamps to `when`. It makes no row: for a matter without one the update matches
// nothing and still succeeds.
Result<void> stamp_last_generated(db::Connection& c, const std::string& matter_id, const std::string& when) {
    TB_TRY_VOID(c.execute("UPDATE lng_matter_meta SET last_generated_at = ?1, updated_at = ?1 WHERE matter_id = ?2", when,
                     matter_id));
    return {};
}

// ---- suggestions ----------------------------------------------------------------

Result<std::vector<LetterSuggestion>> suggest_lng_letters(db::Connection& c, const std::string& matter_id) {
    std::vector<LetterSuggestion> out;
    // A matter that is not there has nothing to suggest; a matter, template
    // or default row that cannot be read is an error, never an empty list
    // the screen would show as "nothing suggested".
    auto m = repo::read_matter(c, matter_id);
    if (!m.ok() && m.error().kind() == AppError::Kind::NotFound) return out;
    if (!m.ok()) return m.error();
    TB_TRY(const auto templates, list_lng_templates(c, std::nullopt));
    // One open undertaking is enough, and several still give a single suggestion. Any status but
    // fulfilled or discharged counts as open.
    if (auto u = letters_context::read_undertakings(c, matter_id))
        if (std::any_of(u->begin(), u->end(),
                        [](const auto& x) { return x.status != "fulfilled" && x.status != "discharged"; }))
            push_suggestion(out, templates, "undertaking_chase", "Outstanding undertakings", 90);
    if (auto d = letters_context::read_deadlines(c, matter_id))
        if (std::any_of(d->begin(), d->end(), [](const auto& x) { return docgen::deadline_is_overdue(x); }))
            push_suggestion(out, templates, "deadline_chase_client", "Overdue deadlines", 85);
    if (auto r = letters_context::read_stored_requisition_items(c, matter_id))
        if (std::any_of(r->begin(), r->end(), [](const auto& x) { return x.status != "answered" && x.status != "na"; }))
            push_suggestion(out, templates, "rejoinder_draft", "Outstanding requisition replies", 80);
    const std::string_view stage = json::enum_name(m.value().stage);
    // Matches part of the stage's name, so each stage containing "completion" brings both letters.
    if (stage.find("completion") != std::string::npos) {
        push_suggestion(out, templates, "completion_cover", "Approaching completion", 75);
        push_suggestion(out, templates, "funds_statement", "Completion funds statement", 70);
    }
    const std::string type = tool_templates::matter_type_key(m.value().matter_type);
    if (type.find("litigation") != std::string::npos)
        push_suggestion(out, templates, "pre_action_letter", "Litigation matter", 65);
    {
        TB_TRY(const auto defaults, list_lng_matter_type_defaults(c));
        // A default is skipped when its matter type does not match or its template is not in the
        // list read above. Several matching rows, say one per category, each add an entry.
        for (const auto& row : defaults) {
            if (!tool_templates::names_matter_type(row.matter_type, m.value().matter_type)) continue;
            auto t = std::find_if(templates.begin(), templates.end(), [&](const auto& x) { return x.id == row.template_id; });
            if (t == templates.end()) continue;
            docgen::push_template_entry(out, *t, "Default for " + type + " / " + std::string(json::enum_name(row.category)),
                                        60);
        }
    }
    // Sorting must come before the cut, or a high priority added late could be lost. The sort is
    // stable, so the defaults, all at 60, keep the order they were listed in. If all six
    // suggestions above them are present, at most two defaults fit within the eight.
    std::stable_sort(out.begin(), out.end(), [](const auto& a, const auto& b) { return a.priority > b.priority; });
    if (out.size() > 8) out.resize(8);
    return out;
}

}  // namespace tb::letters
