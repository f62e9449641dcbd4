#pragma once
// What the requisitions tool offers the other tools (services/published/):
// the document's property, parties and checklist, the searches whose results
// it recorded, its completion date for the diary, and the entry point through
// which another tool raises a requisition in its checklist.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/error.hpp"
#include "db/sqlite.hpp"
#include "services/published/context.hpp"
#include "services/published/dated_facts.hpp"
#include "services/published/entry_points.hpp"

namespace tb::rot {

// From the stored document's text; a Serialization error when it is not JSON.
Result<published::RequisitionFacts> requisition_facts_of(std::string_view stored_text);
// The checklist as the workspace loads it (the new document's when none is
// stored); the matter's or the document's read error otherwise.
Result<std::optional<published::RequisitionChecklist>> publish_requisition_checklist(db::Connection& c,
                                                                                     const std::string& matter_id);
Result<std::optional<published::RequisitionFacts>> publish_requisitions(db::Connection& c,
                                                                        const std::string& matter_id);
// The live recorded searches by sort order; rows holding values of another
// kind are passed over, and a failing read ends the list where it stands.
Result<std::optional<std::vector<published::RecordedSearch>>> publish_recorded_searches(db::Connection& c,
                                                                                         const std::string& matter_id);

Result<published::DatedFacts> requisition_dated_facts_of(std::string_view stored_text);
Result<published::DatedFacts> read_requisition_dated_facts(db::Connection& c, const std::string& matter_id);
Result<std::vector<std::string>> requisitions_changed_since(db::Connection& c, std::string_view since);

// Raises the requisitions in the matter's document, in order, through the
// tool's own store (a matter that has none gets the tool's new document).
Result<void> raise_requisitions(db::Connection& c, const std::string& matter_id,
                                const std::vector<published::RaisedRequisition>& requisitions, SyncEventSink& sink);

}  // namespace tb::rot
