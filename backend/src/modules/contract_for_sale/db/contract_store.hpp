#pragma once
// The matter's contract document and its checklist rows. Callers hold the
// database lock. Every change is announced (`record_change`) as it is made,
// so a caller that wraps the call in one transaction commits the document,
// the matter row, the checklist rows and their change records together.
#include <optional>
#include <utility>
#include <string>
#include <vector>

#include "db/sqlite.hpp"
#include "services/app_state.hpp"
#include "base/error.hpp"
#include "modules/contract_for_sale/records/command_results.hpp"
#include "records/matter/matter.hpp"

namespace tb::cfs {

// What a save also writes on the matter row besides its title: the
// reference and the status the save command sets.
struct MatterRowChange {
    std::optional<std::string> reference;  // none: keep the matter's own
    std::optional<std::string> status;     // none: keep the matter's own
};

// The stored contract with its summary. The first load of a matter builds
// the default document (the firm as the vendor's solicitors, one pending
// item per search template), stores it as "draft" and retitles the matter,
// all in one transaction: a failed first load leaves nothing behind, so the
// next one does not add a second checklist. A soft-deleted document row is
// brought back by that first load. Errors: the matter's not-found, the
// settings', a stored text that does not read (Serialization; untouched).
Result<CfsMatterResponse> load_contract_data(db::Connection& c, const std::string& matter_id, SyncEventSink& sink);

// The same answer read without writing, for a reader: none when loading
// would store something (the built-in libraries or the first document).
Result<std::optional<CfsMatterResponse>> read_contract_data(db::Connection& c, const std::string& matter_id);

// What an export reads before its document is built with the writer free:
// the stored contract, or for a matter whose contract was never opened the
// one its first opening would store (its checklist items not yet given row
// ids), which stores nothing of the matter, so that the export's record step
// sets it up and the command marks its matter once. Seeds the firm's
// libraries like a first load. Errors: those of `load_contract_data`.
struct ContractLook {
    CfsMatterResponse contract;
    bool stored = false;  // false: built in memory, to be set up when the export is recorded
};
Result<ContractLook> look_at_contract_data(db::Connection& c, const std::string& matter_id);

// Stores the payload under the status, retitles the matter (the property
// address; else the title it has, or its reference when it has none, else
// "Untitled Matter"), leaves it marked changed (its version raised once for
// the transaction, however many of its rows the command writes), and
// copies each search item's status and notes to the matter's own checklist
// row. Answers the stored contract.
Result<CfsMatterResponse> save_contract_data(db::Connection& c, const std::string& matter_id, const MatterPayload& data,
                                             const std::string& workflow_status, SyncEventSink& sink,
                                             const MatterRowChange& row = {});

// What opening the contract does: the matter's hub facts filled into the
// loaded contract, which is saved with its stored workflow status (and
// becomes what the store answers) when a field changed. Answers how many.
Result<int> autofill_contract_for_sale_detail(db::Connection& c, const std::string& matter_id,
                                              CfsMatterResponse& loaded, SyncEventSink& sink);

// Replaces the matter's contract with the sample contract (the firm's
// library gains the sample's conditions when missing); a checklist the
// matter already has is kept. Answers the stored contract.
Result<CfsMatterResponse> load_contract_sample_data(db::Connection& c, const std::string& matter_id,
                                                    SyncEventSink& sink);

// Fills a stored contract from the matter hub's facts and stores it when a
// field changed, without the change record (the hub pass writes that).
// A matter without a contract yet gets the one its first opening would
// make (its search checklist included), filled.
Result<std::pair<int, std::string>> fill_stored_contract_from_hub(db::Connection& c, const matter::Matter& m);

// One new pending checklist row per search template, in template order.
Result<std::vector<SearchItem>> ensure_cfs_search_items(db::Connection& c, const std::string& matter_id);

}  // namespace tb::cfs
