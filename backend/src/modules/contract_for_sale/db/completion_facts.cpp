/*
 * Answers two questions about a matter's stored contract without changing it: whether a readable
 * one exists, and where it differs from the matter hub. Both load the same tool row under kToolId,
 * but a damaged document merely counts as absent for readiness, while it fails the comparison with
 * an error.
 */
#include "modules/contract_for_sale/db/completion_facts.hpp"

#include "modules/contract_for_sale/records/contract_document.hpp"
#include "repositories/sqlite/tool_data.hpp"
#include "services/matter_autofill/hub_facts.hpp"

namespace tb::cfs {

Result<completion::ReadinessFacts> read_readiness_facts(db::Connection& c, const std::string& matter_id) {
    completion::ReadinessFacts f;
    TB_TRY(auto row, repo::load_tool_data(c, matter_id, kToolId));
    // The row is tested first, since a matter without one has no data_json to read.
    f.document_present = row && completion::stored_document_reads(row->data_json);
    return f;
}

// A contract nobody has begun holds only the firm's defaults: nothing to compare.
Result<void> compare_with_hub(db::Connection& c, const matter::Matter& m, autofill::DriftSink& out) {
    TB_TRY(auto row, repo::load_tool_data(c, m.id, kToolId));
    if (!row) return {};
    TB_TRY(CfsStoredData stored, parse_cfs_stored_data(row->data_json));
    const MatterPayload& d = stored.data;
    out.compare_text_fact("property_address", "Property address", autofill::property_text(m), d.property.address);
    // A contract with no price yet is compared as 0.
    out.compare_price_fact(m.case_profile.purchase_price, d.transaction.purchase_price.value_or(0));
    out.compare_text_fact("completion_date", "Completion date", m.key_dates.completion,
                     d.transaction.proposed_completion_date);
    const bool vendor = autofill::acts_for_vendor(m);
    // Only the first party on the client's side is compared: acting for the vendor with sellers A
    // and B, A alone is checked. An empty list leaves the name unset.
    const auto& side = vendor ? d.sellers : d.buyers;
    std::optional<std::string> name;
    if (!side.empty()) name = side.front().full_name;
    if (vendor)
        out.compare_text_fact("client_name", "Vendor / client", m.client_name, name);
    else
        out.compare_purchaser(m, name);
    return {};
}

}  // namespace tb::cfs
