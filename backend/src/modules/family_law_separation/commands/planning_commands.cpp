// What the separation tool computes from what it is sent, touching no storage
// and taking no lock: the warnings, the shares on intestacy, the small gift
// exemption and the planning summary, all by the drafting tools' shared
// checks; and the hand-over and execution records, which keep nothing.
#include "json/dispatch_bridge.hpp"
#include "lib/dispatch.hpp"
#include "modules/family_law_separation/records/templates.hpp"
#include "services/drafting/checks.hpp"
#include "services/drafting/handover.hpp"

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

std::nullptr_t fls_get_execution(std::string document_id) {
    (void)document_id;
    return nullptr;
}

ExecutionRecord fls_save_execution(ExecutionRecord record) { return record; }

}  // namespace

TB_COMMANDS(family_law_separation_planning) {
    reg.command_without_state("fls_recompute_warnings", fls_recompute_warnings, "detail");
    reg.command_without_state("fls_compare_intestacy", fls_compare_intestacy, "detail");
    reg.command_without_state("fls_calculate_gifts", fls_calculate_gifts, "giftsList");
    reg.command_without_state("fls_get_planning_summary", fls_get_planning_summary, "detail");
    reg.command_without_state("fls_push_to_inheritance_tax", fls_push_to_inheritance_tax, "matterId", "confirm");
    reg.command_without_state("fls_get_execution", fls_get_execution, "documentId");
    reg.command_without_state("fls_save_execution", fls_save_execution, "record");
}

}  // namespace tb::family_law
