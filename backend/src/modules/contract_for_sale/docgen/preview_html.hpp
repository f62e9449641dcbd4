#pragma once
// The contract as one self-contained HTML page (the workspace's preview and
// both sides of the comparison), and the comparison built on it.
#include "modules/contract_for_sale/records/command_results.hpp"

namespace tb::cfs {

// The page and the validation findings of the same payload.
CfsPreview contract_preview_html(const MatterPayload& data);

// The vendor's version beside the firm's: labels, both pages and the differences.
CfsDocumentComparison compare_contract_documents(const MatterPayload& firm);

}  // namespace tb::cfs
