/*
 * Defines the stored contract document, its starting content and its conversion to and from text.
 */
#include "modules/contract_for_sale/records/contract_document.hpp"

#include "db/app_meta.hpp"
#include "json/describe.hpp"

namespace tb::cfs {

TB_JSON_RECORD_IMPL(MatterPayload, ::tb::json::RecordOptions().camel_case(), TB_F(sellers), TB_F(buyers),
                    TB_F(property), TB_F(transaction), TB_F(solicitors), TB_F(special_conditions), TB_F(searches),
                    TB_F(optional))
TB_JSON_RECORD_IMPL(CfsStoredData, ::tb::json::RecordOptions().camel_case(), TB_F(workflow_status), TB_F(data))

MatterPayload default_matter_payload() {
    // The rows start blank but present; `validate_contract` still reports both sides as unnamed.
    MatterPayload p;
    Party seller;
    seller.id = db::new_uuid_v4();
    seller.capacity = "beneficial owner";
    p.sellers.push_back(std::move(seller));
    Party buyer;
    // The buyer's capacity stays unset, unlike the seller's.
    buyer.id = db::new_uuid_v4();
    p.buyers.push_back(std::move(buyer));
    p.property.folios.push_back(Folio{db::new_uuid_v4(), ""});
    p.property.registered_owners.emplace_back();
    p.property.property_type = "House";
    p.property.tenure = "freehold";
    p.property.build_type = "second_hand";
    p.property.title_type = "registered";
    p.transaction.currency = "EUR";
    return p;
}

// The same field lists drive reading and writing, so a changed key affects documents already
// stored.
Result<CfsStoredData> parse_cfs_stored_data(std::string_view text) { return json::from_text<CfsStoredData>(text); }

std::string write_contract_workflow_json(const CfsStoredData& stored) { return json::to_text(stored); }

}  // namespace tb::cfs
