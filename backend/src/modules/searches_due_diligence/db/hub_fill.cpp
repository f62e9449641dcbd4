/*
 * Applies a matter's facts to its searches document and saves only when at least one field
 * changed. One entry point works on a document the caller has loaded, the other loads it itself
 * for the autofill pass; both go through `fill_and_store`.
 */
#include "modules/searches_due_diligence/db/hub_fill.hpp"

#include "json/json.hpp"
#include "modules/searches_due_diligence/db/store.hpp"
#include "modules/searches_due_diligence/engine/hub_autofill.hpp"
#include "repositories/sqlite/matters.hpp"

namespace tb::sdd {

namespace {

Result<int> fill_and_store(db::Connection& c, const matter::Matter& m, SddDetail& doc) {
    const int touched = apply_hub_to_searches_due_diligence(doc, m);
    // Leaving here without a save keeps `updated_at` as it was when nothing was filled.
    if (touched == 0) return 0;
    TB_TRY(SddDetail stored, save_sdd_detail(c, doc));
    doc = std::move(stored);
    return touched;
}

}  // namespace

Result<int> autofill_searches_due_diligence_detail(db::Connection& c, const std::string& matter_id, SddDetail& doc) {
    TB_TRY(matter::Matter m, repo::read_matter(c, matter_id));
    return fill_and_store(c, m, doc);
}

autofill::ToolFill sdd_hub_row() {
    return [](db::Connection& c, const matter::Matter& m) -> Result<autofill::ToolFillResult> {
        TB_TRY(SddDetail doc, load_sdd_detail(c, m.id));
        TB_TRY(int touched, fill_and_store(c, m, doc));
        // The document's text is handed back only after a change, and is then the stored version.
        if (touched == 0) return autofill::ToolFillResult{};
        return autofill::ToolFillResult{touched, json::to_text(doc)};
    };
}

}  // namespace tb::sdd
