// What the will drafter computes from what it is sent, touching no storage
// and taking no lock: the warnings, the shares on intestacy, the small gift
// exemption and the planning summary; and the stubs of the hand-over to the
// inheritance tax tool and of the execution records, which keep nothing.
#include "json/dispatch_bridge.hpp"
#include "lib/dispatch.hpp"
#include "modules/will_drafter/records/templates.hpp"
#include "services/drafting/checks.hpp"
#include "services/drafting/handover.hpp"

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

std::nullptr_t wd_get_execution(std::string document_id) {
    (void)document_id;
    return nullptr;
}

ExecutionRecord wd_save_execution(ExecutionRecord record) { return record; }

}  // namespace

TB_COMMANDS(will_drafter_planning) {
    reg.command_without_state("wd_recompute_warnings", wd_recompute_warnings, "detail");
    reg.command_without_state("wd_compare_intestacy", wd_compare_intestacy, "detail");
    reg.command_without_state("wd_calculate_gifts", wd_calculate_gifts, "giftsList");
    reg.command_without_state("wd_get_planning_summary", wd_get_planning_summary, "detail");
    reg.command_without_state("wd_push_to_inheritance_tax", wd_push_to_inheritance_tax, "matterId", "confirm");
    reg.command_without_state("wd_get_execution", wd_get_execution, "documentId");
    reg.command_without_state("wd_save_execution", wd_save_execution, "record");
}

}  // namespace tb::wills
