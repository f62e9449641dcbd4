#include "modules/closing_statement/engine/context.hpp"

#include <nlohmann/json.hpp>

namespace tb::closing {

namespace {

using nlohmann::json;

const json* member(const json* v, const char* key) {
    if (!v || !v->is_object()) return nullptr;
    auto it = v->find(key);
    return it == v->end() ? nullptr : &*it;
}

std::optional<std::string> text_at(const json* v) {
    if (v && v->is_string()) return v->get<std::string>();
    return std::nullopt;
}

std::optional<double> number_at(const json* v) {
    if (v && v->is_number()) return v->get<double>();
    return std::nullopt;
}

// The `fullName` of the first element of the list that has one as text.
std::optional<std::string> first_full_name(const json* list) {
    if (!list || !list->is_array()) return std::nullopt;
    for (const auto& e : *list)
        if (auto name = text_at(member(&e, "fullName"))) return name;
    return std::nullopt;
}

template <class T>
void fill_if_none(std::optional<T>& target, const std::optional<T>& value) {
    if (!target && value) target = value;
}

}  // namespace

std::optional<MatterContextImport> case_hub_candidate(const matter::Matter& m) {
    const auto& cp = m.case_profile;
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

MatterContextImport contract_candidate(const json& stored) {
    const json* doc = &stored;
    if (const json* data = member(&stored, "data")) doc = data;
    MatterContextImport c;
    c.source_tool = "contract-for-sale";
    const auto buyer = first_full_name(member(doc, "buyers"));
    c.client_name = buyer;
    c.purchaser = buyer;
    c.vendor = first_full_name(member(doc, "sellers"));
    c.property_address = text_at(member(member(doc, "property"), "address"));
    const json* tx = member(doc, "transaction");
    c.purchase_price = number_at(member(tx, "purchasePrice"));
    c.deposit_paid = number_at(member(tx, "depositPaid"));
    c.completion_date = text_at(member(tx, "proposedCompletionDate"));
    c.vendor_solicitor = text_at(member(member(member(doc, "solicitors"), "vendor"), "firmName"));
    return c;
}

std::optional<MatterContextImport> stamp_duty_candidate(const json& doc) {
    const json* scenarios = member(&doc, "scenarios");
    if (!scenarios || !scenarios->is_array()) return std::nullopt;
    const json* main = nullptr;
    for (const auto& s : *scenarios) {
        const json* primary = member(&s, "is_primary");
        if (primary && primary->is_boolean() && primary->get<bool>()) {
            main = &s;
            break;
        }
    }
    // Only the main scenario counts: a later one's figure is not offered.
    const auto duty = number_at(member(member(main, "result"), "total_duty"));
    if (!duty) return std::nullopt;
    MatterContextImport c;
    c.source_tool = "stamp-duty";
    c.stamp_duty_amount = duty;
    c.purchase_price = number_at(member(member(main, "input"), "consideration"));
    c.stamp_duty_execution_date = text_at(member(member(&doc, "meta"), "execution_date"));
    if (const json* props = member(&doc, "properties"); props && props->is_array() && !props->empty())
        c.property_address = text_at(member(&props->front(), "address"));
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
    if (c.purchase_price && d.purchase.price <= 0) d.purchase.price = *c.purchase_price;
    if (c.deposit_paid && d.purchase.deposit_paid <= 0) d.purchase.deposit_paid = *c.deposit_paid;
    if (c.stamp_duty_amount && !d.stamp_duty.amount) {
        d.stamp_duty.amount = c.stamp_duty_amount;
        d.stamp_duty.source = StampDutySource::stamp_duty;
    }
}

}  // namespace tb::closing
