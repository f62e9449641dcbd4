/*
 * Brings facts held elsewhere in the matter into one candidate shape, and merges a chosen
 * candidate into a closing statement. Each builder names its source and sets just the members that
 * source knows; apply_context passes over the rest because they are empty. Work is done on objects
 * in memory, so loading and saving stay with the caller.
 */
#include "modules/closing_statement/engine/context.hpp"

namespace tb::closing {

namespace {

template <class T>
void fill_if_none(std::optional<T>& target, const std::optional<T>& value) {
    // Only presence is tested: a target holding an empty string counts as filled and is kept.
    if (!target && value) target = value;
}

}  // namespace

std::optional<MatterContextImport> case_hub_candidate(const matter::Matter& m) {
    const auto& cp = m.case_profile;
    // A lender, a vendor's solicitor or a completion date alone gives no candidate, though all
    // three are copied when one is made.
    if (!cp.purchase_price && !cp.property_address && !cp.purchaser_name && !cp.vendor_name) return std::nullopt;
    MatterContextImport c;
    c.source_tool = "case-hub";
    c.client_name = m.client_name;
    c.reference = m.reference;
    c.property_address = cp.property_address;
    c.purchase_price = cp.purchase_price;
    c.purchaser = cp.purchaser_name;
    c.vendor = cp.vendor_name;
    c.vendor_solicitor = cp.vendor_solicitor;
    c.lender = cp.lender;
    c.completion_date = m.key_dates.completion;
    return c;
}

MatterContextImport contract_candidate(const std::string& tool_id, const published::ContractFacts& k) {
    MatterContextImport c;
    c.source_tool = tool_id;
    // With buyers A and B the candidate names A alone, both as purchaser and as client.
    if (!k.buyers.empty()) c.purchaser = k.buyers.front();
    c.client_name = c.purchaser;
    if (!k.sellers.empty()) c.vendor = k.sellers.front();
    c.property_address = k.property_address;
    c.purchase_price = k.purchase_price;
    c.deposit_paid = k.deposit_paid;
    c.completion_date = k.completion_date;
    c.vendor_solicitor = k.vendor_solicitor;
    return c;
}

std::optional<MatterContextImport> stamp_duty_candidate(const std::string& tool_id, const published::DutyFacts& f) {
    // Only the main scenario counts: a later one's figure is not offered.
    if (!f.total_duty) return std::nullopt;
    MatterContextImport c;
    c.source_tool = tool_id;
    c.stamp_duty_amount = f.total_duty;
    c.purchase_price = f.consideration;
    c.stamp_duty_execution_date = f.execution_date;
    c.property_address = f.property_address;
    return c;
}

MatterContextImport core_candidate(const matter::Matter& m) {
    MatterContextImport c;
    c.source_tool = "core";
    c.client_name = m.client_name;
    c.reference = m.reference;
    return c;
}

void apply_context(CsDetail& d, const MatterContextImport& c) {
    fill_if_none(d.meta.property_address, c.property_address);
    fill_if_none(d.meta.completion_date, c.completion_date);
    fill_if_none(d.parties.purchaser, c.purchaser);
    fill_if_none(d.parties.vendor, c.vendor);
    fill_if_none(d.parties.vendor_solicitor, c.vendor_solicitor);
    fill_if_none(d.stamp_duty.execution_date, c.stamp_duty_execution_date);
    // Price and deposit have no empty state, so 0 or less stands for not entered.
    if (c.purchase_price && d.purchase.price <= 0) d.purchase.price = *c.purchase_price;
    if (c.deposit_paid && d.purchase.deposit_paid <= 0) d.purchase.deposit_paid = *c.deposit_paid;
    // Amount and source change together, so a duty already entered, even 0, keeps its own source,
    // which cs_warnings reads.
    if (c.stamp_duty_amount && !d.stamp_duty.amount) {
        d.stamp_duty.amount = c.stamp_duty_amount;
        d.stamp_duty.source = StampDutySource::stamp_duty;
    }
}

}  // namespace tb::closing
