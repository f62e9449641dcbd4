#pragma once
// The closed value sets of the leasehold tool. Each value has one lower-case
// text, used alike in JSON and in the `lmud_` columns. JSON arguments and the
// stored matter document are read strictly (an unknown text is refused);
// stored columns are read leniently (`stored_enum`).
#include <string_view>

#include "json/json.hpp"
#include "json/stored_enum.hpp"
#include "records/drafting/draft_records.hpp"

namespace tb::leasehold {

enum class LmudMode { leasehold, full_mud };
TB_JSON_ENUM(LmudMode)
enum class ChecklistItemStatus { pending, in_progress, complete, na, blocked };
TB_JSON_ENUM(ChecklistItemStatus)
enum class ComplianceStepStatus { not_started, verified, outstanding, waived };
TB_JSON_ENUM(ComplianceStepStatus)
enum class RiskSeverity { low, medium, high, critical };
TB_JSON_ENUM(RiskSeverity)
enum class QueryStatus { open, raised, replied, closed };
TB_JSON_ENUM(QueryStatus)
enum class MudClauseCategory { service_charge, repair, insurance, assignment, other };
TB_JSON_ENUM(MudClauseCategory)
enum class ConstitutionSourceType { docx, pdf, plain_text };
TB_JSON_ENUM(ConstitutionSourceType)
enum class LmudTemplateCategory {
    contract_special_conditions,
    requisitions_leasehold,
    closing_mud_apportionment,
    deed_of_assignment,
    share_transfer,
    sinking_fund_cert,
    service_charge_cert,
    deed_of_covenant,
    house_rules,
    mud_act_compliance,
    insurance_compliance,
    general_leasehold,
    custom_blank
};
TB_JSON_ENUM(LmudTemplateCategory)
enum class LmudDocKind { letter, deed, schedule, form, statutory_style };
TB_JSON_ENUM(LmudDocKind)
// How far a generated document's execution has gone: the drafting tools'
// five stages, stored under the same texts.
using drafting::ExecutionStatus;
// A closing step's state, the drafting tools' own three.
using drafting::ExecutionStepStatus;

// The lenient stored-text reader: the value whose text equals `text` byte for
// byte, else `fallback`.
using json::stored_enum;

// A category argument or column: any text outside the names is general leasehold.
inline LmudTemplateCategory lmud_template_category_from_text(std::string_view text) {
    return stored_enum(text, LmudTemplateCategory::general_leasehold);
}

}  // namespace tb::leasehold
