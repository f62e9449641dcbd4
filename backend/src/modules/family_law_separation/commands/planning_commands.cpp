// What the separation tool computes from what it is sent, touching no storage
// and taking no lock: the warnings, the shares on intestacy, the small gift
// exemption and the planning summary, all by the drafting tools' shared
// checks; the hand-over, which sends nothing; and the execution records,
// kept in the audit log.
#include "json/dispatch_bridge.hpp"
#include "lib/dispatch.hpp"
#include "modules/family_law_separation/db/library.hpp"
#include "modules/family_law_separation/records/templates.hpp"
#include "services/drafting/checks.hpp"
#include "services/drafting/handover.hpp"
#include "services/tool_templates/execution_records.hpp"

namespace tb::family_law {
namespace {

using namespace drafting;

std::vector<FlsWarning> fls_recompute_warnings(FlsMatterDetail detail) {
    std::vector<FlsWarning> out;
    for (auto& w : draft_warnings(detail)) out.push_back(FlsWarning{std::move(w)});
    return out;
}

std::vector<IntestacyShare> fls_compare_intestacy(FlsMatterDetail detail) { return intestacy_shares(detail); }

GiftCalculation fls_calculate_gifts(std::vector<LifetimeGift> gifts) { return small_gift_exemption(gifts); }

PlanningSummary fls_get_planning_summary(FlsMatterDetail detail) { return planning_summary(detail); }

// The matter is not read: the answer is the same for any id.
PushResult fls_push_to_inheritance_tax(std::string matter_id, bool confirm) {
    (void)matter_id;
    return inheritance_tax_push(confirm);
}

}  // namespace

TB_COMMANDS(family_law_separation_planning) {
    reg.command_without_state("fls_recompute_warnings", fls_recompute_warnings, "detail");
    reg.command_without_state("fls_compare_intestacy", fls_compare_intestacy, "detail");
    reg.command_without_state("fls_calculate_gifts", fls_calculate_gifts, "giftsList");
    reg.command_without_state("fls_get_planning_summary", fls_get_planning_summary, "detail");
    reg.command_without_state("fls_push_to_inheritance_tax", fls_push_to_inheritance_tax, "matterId", "confirm");
    // Kept with the document: a save that kept nothing would answer success
    // for a write it never made.
    using Execution = tool_templates::ExecutionCommands<&fls_documents, ExecutionRecord>;
    reg.command("fls_get_execution", Execution::get_execution, "documentId");
    reg.command("fls_save_execution", Execution::save_execution, "record");
}

}  // namespace tb::family_law
