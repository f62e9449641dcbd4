/*
 * Gives the leasehold tool's enums the texts they are read and written by, in JSON and in stored
 * columns alike.
 */
#include "modules/leasehold_mud/records/enums.hpp"

#include "json/describe.hpp"

namespace tb::leasehold {

// Texts pair with enumerators by position alone, so each list must keep the order in enums.hpp.
// Here "full_mud" comes second, as LmudMode::full_mud does. Changing a text leaves values already
// stored under the old one unrecognised.
TB_JSON_ENUM_IMPL(LmudMode, "leasehold", "full_mud")
TB_JSON_ENUM_IMPL(ChecklistItemStatus, "pending", "in_progress", "complete", "na", "blocked")
TB_JSON_ENUM_IMPL(ComplianceStepStatus, "not_started", "verified", "outstanding", "waived")
TB_JSON_ENUM_IMPL(RiskSeverity, "low", "medium", "high", "critical")
TB_JSON_ENUM_IMPL(QueryStatus, "open", "raised", "replied", "closed")
TB_JSON_ENUM_IMPL(MudClauseCategory, "service_charge", "repair", "insurance", "assignment", "other")
TB_JSON_ENUM_IMPL(ConstitutionSourceType, "docx", "pdf", "plain_text")
TB_JSON_ENUM_IMPL(LmudTemplateCategory, "contract_special_conditions", "requisitions_leasehold",
                  "closing_mud_apportionment", "deed_of_assignment", "share_transfer", "sinking_fund_cert",
                  "service_charge_cert", "deed_of_covenant", "house_rules", "mud_act_compliance",
                  "insurance_compliance", "general_leasehold", "custom_blank")
TB_JSON_ENUM_IMPL(LmudDocKind, "letter", "deed", "schedule", "form", "statutory_style")

}  // namespace tb::leasehold
