/*
 * Finds the court filing deadline in a matter's stored bundle document and hands it out as a dated
 * fact. read_bundle_dated_facts supplies the live row's JSON text and bundle_dated_facts_of turns
 * it into facts, while bundles_changed_since names the matters to read again.
 */
#include "modules/court_bundle/db/publication.hpp"

#include "services/published/stored_json.hpp"

namespace tb::court_bundle {

Result<published::DatedFacts> bundle_dated_facts_of(std::string_view stored_text) {
    TB_TRY(auto doc, published::stored::parse_document(stored_text, "court bundle document"));
    published::DatedFacts out;
    // The fact's id is fixed, so a moved deadline comes out under the same id. Without a deadline
    // no fact is added.
    if (auto date = published::stored::text_at(doc, "/meta/filing_deadline")) {
        out.listed = true;
        out.facts.push_back({"court:filing", "filing_deadline", date, "Court filing deadline",
                             "Synced from Court Bundle filing deadline.", "litigation",
                             published::FactPriority::critical, published::FactRisk::critical, true});
    }
    return out;
}

Result<published::DatedFacts> read_bundle_dated_facts(db::Connection& c, const std::string& matter_id) {
    return published::stored::dated_facts_from(
        c, "SELECT data_json FROM cb_matter_data WHERE matter_id = ?1 AND deleted_at IS NULL", matter_id,
        bundle_dated_facts_of);
}

Result<std::vector<std::string>> bundles_changed_since(db::Connection& c, std::string_view since) {
    return published::matters_changed_in(c, "cb_matter_data", since);
}

}  // namespace tb::court_bundle
