#pragma once
// The contract tool's per-matter document: a workflow status beside the
// contract payload. Its text is the `data_json` of the matter's
// `matter_tool_data` row for "contract-for-sale"; other tools read its keys
// (`data.sellers`, `data.searches`, ...), so the shape is fixed. It carries
// no schema version and is never migrated: a text that does not read fails
// the load and is left as stored.
#include <string>
#include <string_view>
#include <vector>

#include "json/json.hpp"
#include "base/error.hpp"
#include "modules/contract_for_sale/records/conditions_and_searches.hpp"
#include "modules/contract_for_sale/records/optional_sections.hpp"
#include "modules/contract_for_sale/records/parties.hpp"
#include "modules/contract_for_sale/records/property.hpp"
#include "modules/contract_for_sale/records/transaction.hpp"

namespace tb::cfs {

inline constexpr std::string_view kToolId = "contract-for-sale";
// A new document, and a save that names no status, are "draft"; the screens
// also offer "active", "completed" and "archived".
inline constexpr std::string_view kDraft = "draft";

struct MatterPayload {
    std::vector<Party> sellers;
    std::vector<Party> buyers;
    PropertyDetails property;
    TransactionDetails transaction;
    SolicitorDetails solicitors;
    SpecialConditionsData special_conditions;
    std::vector<SearchItem> searches;
    OptionalSections optional;
    bool operator==(const MatterPayload&) const = default;
};
TB_JSON_RECORD(MatterPayload)

struct CfsStoredData {
    std::string workflow_status;
    MatterPayload data;
    bool operator==(const CfsStoredData&) const = default;
};
TB_JSON_RECORD(CfsStoredData)
// The same document as the other tools know it: the tool record's `data_json`.
using ContractForSaleToolRecord = CfsStoredData;

// The payload of a matter that has no document yet: one seller ("beneficial
// owner") and one buyer with empty texts, one empty folio and one empty
// registered owner, a freehold registered second-hand house, "EUR", no
// amounts, empty solicitors, no conditions, no searches. Fresh ids each call.
MatterPayload default_matter_payload();

// Stored text in; "A saved record could not be read: <fault> at line L column
// C" when it is not a `CfsStoredData`.
Result<CfsStoredData> parse_cfs_stored_data(std::string_view text);
// The compact stored text: `workflowStatus`, then `data`.
std::string write_contract_workflow_json(const CfsStoredData& stored);

}  // namespace tb::cfs
