#pragma once
// The records of the farm tool's documents: the archive's filter and hits,
// the audit log's entries, and a batch's answer.
#include "modules/agricultural_farm/records/templates.hpp"
#include "services/defect_register/records.hpp"

namespace tb::farm {

using AftAuditEntry = defect_register::AuditEntry<AftTool>;
using AftArchiveFilter = defect_register::ArchiveFilter<AftTool>;
using AftArchiveHit = defect_register::ArchiveHit<AftTool>;
using AftBatchResult = templates::ToolBatchGenerateResult<AftTool>;

}  // namespace tb::farm
