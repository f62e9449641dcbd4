#include "services/drafting/suggestions.hpp"

#include <algorithm>

#include "db/row_readers.hpp"
#include "services/docgen/docx_build.hpp"
#include "services/drafting/settings.hpp"

namespace tb::drafting {

namespace {

struct LibraryEntry {
    std::string id;
    std::string template_key;
    std::string title;
    WdTemplateCategory category;
};

// The library as it is listed: live, active templates by sort order and
// title, without the once-off slot and the firm's stand-alone uploads.
Result<std::vector<LibraryEntry>> library(db::Connection& c, const DraftTables& t) {
    return db::read_rows<LibraryEntry>(
        c,
        "SELECT id, template_key, title, category FROM " + t.table("_templates") +
            " WHERE deleted_at IS NULL AND is_active = 1 "
        "AND template_key <> 'custom_blank' AND NOT (template_key LIKE 'uploaded\\_%' ESCAPE '\\' AND "
        "(parent_template_id IS NULL OR parent_template_id = '')) ORDER BY sort_order, title",
        [](const db::Row& r) -> Result<LibraryEntry> {
            LibraryEntry e;
            TB_TRY(e.id, db::col_text(r, 0));
            TB_TRY(e.template_key, db::col_text(r, 1));
            TB_TRY(e.title, db::col_text(r, 2));
            TB_TRY(std::string category, db::col_text(r, 3));
            e.category = category_from_text(category);
            return e;
        });
}

}  // namespace

StoredPlan stored_plan(db::Connection& c, const DraftTables& tables, const std::string& matter_id) {
    StoredPlan plan;
    // The mode is read on its own, so a row with some other text spoiled
    // still gets its mode's documents.
    if (auto mode = db::read_single_opt(c, "SELECT mode FROM " + tables.table("_matter_meta") + " WHERE matter_id = ?1",
                                        db::col_text, matter_id);
        mode.ok() && mode.value())
        plan.mode = will_mode_from_str(*mode.value());
    // The trusts only from a row and settings that both read: a trust
    // schedule is never offered on a will that could not be read whole.
    if (!read_settings_row(c, tables).ok()) return plan;
    if (auto row = read_meta_row(c, tables, matter_id); row.ok() && row.value())
        plan.trusts = read_stored_payload(row.value()->data_json).trusts;
    return plan;
}

Result<std::vector<DraftSuggestion>> suggest_draft_documents(db::Connection& c, const DraftTables& tables,
                                                             const matter::Matter& m, DraftMode mode,
                                                             const TrustConfig& trusts) {
    TB_TRY(const std::vector<LibraryEntry> templates, library(c, tables));
    std::vector<DraftSuggestion> out;
    auto add = [&](const char* key, const char* reason, int priority) {
        docgen::push_catalog_entry(out, templates, key, reason, priority);
    };
    switch (mode) {
        case DraftMode::mirror:
            add("mirror_will_a", "Mirror wills \xE2\x80\x94 testator A", 95);
            add("mirror_will_b", "Mirror wills \xE2\x80\x94 testator B", 94);
            add("letter_of_advice", "Letter of advice for mirror wills", 88);
            break;
        case DraftMode::full_planning:
            add("simple_will", "Full planning \xE2\x80\x94 primary will", 90);
            add("asset_summary", "Asset summary for estate planning", 89);
            add("discretionary_trust_schedule", "Discretionary trust schedule", 87);
            add("life_interest_trust_schedule", "Life interest trust schedule", 86);
            add("letter_of_advice", "Comprehensive letter of advice", 85);
            break;
        case DraftMode::simple:
            add("simple_will", "Simple will for single testator", 95);
            add("letter_of_advice", "Letter of advice", 85);
            break;
    }
    // Estate, probate, will and planning matters also get the executors'
    // pack and the asset schedule.
    const std::string type(json::enum_name(m.matter_type));
    if (type.find("estate") != std::string::npos || type.find("probate") != std::string::npos ||
        type.find("will") != std::string::npos || type.find("planning") != std::string::npos) {
        add("executor_pack", "Executor guidance pack", 82);
        add("asset_summary", "Asset summary schedule", 80);
    }
    if (trusts.discretionary_trust_enabled)
        add("discretionary_trust_schedule", "Discretionary trust provisions recorded", 84);
    if (trusts.life_interest_enabled) add("life_interest_trust_schedule", "Life interest trust recorded", 83);
    add("codicil", "Codicil for amendments to existing will", 60);
    std::stable_sort(out.begin(), out.end(),
                     [](const DraftSuggestion& a, const DraftSuggestion& b) { return a.priority > b.priority; });
    return out;
}

}  // namespace tb::drafting
