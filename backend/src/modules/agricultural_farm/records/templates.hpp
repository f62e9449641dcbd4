#pragma once
// The farm tool's traits: its instance of the shared template machinery
// records (its template and its generated document, with the register's
// category) and of the defect register's records, under the tool's own
// names.
#include "modules/agricultural_farm/records/enums.hpp"
#include "modules/agricultural_farm/records/own_records.hpp"
#include "services/defect_register/document_records.hpp"

namespace tb::farm {

// The generated document and the generation input keep the plain names the
// other tools' copies carry, as the refusals of a short array name them.
inline constexpr defect_register::DocumentRecordNames kAftDocumentRecords{
    "AftTemplate", "GeneratedDocument", "GenerateDocumentInput", "AftCustomBlankInput",
    "AftTemplateUploadResult"};

struct AftTool : defect_register::NamedDocuments<kAftDocumentRecords> {
    static constexpr defect_register::RecordNames names{
        "AftSettings", "FarmTrans",     "AftMeta",          "AftMatterDetail", "AftVersion",
        "AftScenario", "AftAuditEntry", "ArchiveFilter",   "ArchiveHit"};
    // The detail lists the generated documents themselves, as
    // `aft_list_generated` answers them.
    using RecentDocument = templates::ToolGeneratedDocument<AftTool>;
    // The entitlements stand in the detail after the meta; all eleven keys
    // are required when the workspace sends it.
    using DetailExtra = AftDetailExtra;
    template <class Rows>
    static void describe_detail_extra(Rows& r) {
        r.add("entitlements", &AftDetailExtra::entitlements);
    }
};

using AftTemplate = templates::ToolTemplate<AftTool>;
using GeneratedDocument = templates::ToolGeneratedDocument<AftTool>;
using GenerateDocumentInput = templates::ToolGenerateInput<AftTool>;

}  // namespace tb::farm
