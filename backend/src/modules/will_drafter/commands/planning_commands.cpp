// What the will drafter computes from what it is sent, touching no storage
// and taking no lock: the warnings, the shares on intestacy, the small gift
// exemption and the planning summary; the hand-over to the inheritance tax
// tool, which sends nothing; and the execution records, kept in the audit log.
#include "json/dispatch_bridge.hpp"
#include "lib/dispatch.hpp"
#include "modules/will_drafter/db/library.hpp"
#include "modules/will_drafter/records/templates.hpp"
#include "services/drafting/checks.hpp"
#include "services/drafting/handover.hpp"
#include "services/tool_templates/execution_records.hpp"

namespace tb::wills {
namespace {

using namespace drafting;

std::vector<WillWarning> wd_recompute_warnings(WillDraftDetail detail) {
    std::vector<WillWarning> out;
    for (auto& w : draft_warnings(detail)) out.push_back(WillWarning{std::move(w)});
    return out;
}

std::vector<IntestacyShare> wd_compare_intestacy(WillDraftDetail detail) { return intestacy_shares(detail); }

GiftCalculation wd_calculate_gifts(std::vector<LifetimeGift> gifts) { return small_gift_exemption(gifts); }

PlanningSummary wd_get_planning_summary(WillDraftDetail detail) { return planning_summary(detail); }

// Nothing is sent yet: the inheritance tax tool reads the will's figures itself.
PushResult wd_push_to_inheritance_tax(std::string matter_id, bool confirm) {
    (void)matter_id;
    return inheritance_tax_push(confirm);
}

}  // namespace

TB_COMMANDS(will_drafter_planning) {
    reg.command_without_state("wd_recompute_warnings", wd_recompute_warnings, "detail");
    reg.command_without_state("wd_compare_intestacy", wd_compare_intestacy, "detail");
    reg.command_without_state("wd_calculate_gifts", wd_calculate_gifts, "giftsList");
    reg.command_without_state("wd_get_planning_summary", wd_get_planning_summary, "detail");
    reg.command_without_state("wd_push_to_inheritance_tax", wd_push_to_inheritance_tax, "matterId", "confirm");
    // Kept with the document: a save that kept nothing would answer success
    // for a write it never made.
    using Execution = tool_templates::ExecutionCommands<&wd_documents, ExecutionRecord>;
    reg.command("wd_get_execution", Execution::get_execution, "documentId");
    reg.command("wd_save_execution", Execution::save_execution, "record");
}

}  // namespace tb::wills
