#include "modules/court_bundle/db/publication.hpp"

#include "services/published/stored_json.hpp"

namespace tb::court_bundle {

Result<published::DatedFacts> bundle_dated_facts_of(std::string_view stored_text) {
    auto doc = published::stored::parse(stored_text);
    if (!doc) return AppError::serialization("The court bundle document does not read as JSON");
    published::DatedFacts out;
    if (auto date = published::stored::text_at(*doc, "/meta/filing_deadline")) {
        out.listed = true;
        out.facts.push_back({"court:filing", "filing_deadline", date, "Court filing deadline",
                             "Synced from Court Bundle filing deadline.", "litigation",
                             published::FactPriority::critical, published::FactRisk::critical, true});
    }
    return out;
}

Result<published::DatedFacts> read_bundle_dated_facts(db::Connection& c, const std::string& matter_id) {
    TB_TRY(auto text, c.scalar_text("SELECT data_json FROM cb_matter_data WHERE matter_id = ?1 AND deleted_at IS NULL",
                                    matter_id));
    if (!text) return published::DatedFacts{};
    return bundle_dated_facts_of(*text);
}

Result<std::vector<std::string>> bundles_changed_since(db::Connection& c, std::string_view since) {
    return published::matter_ids(c, "SELECT matter_id FROM cb_matter_data WHERE updated_at >= ?1 OR deleted_at >= ?1",
                                 since);
}

}  // namespace tb::court_bundle
