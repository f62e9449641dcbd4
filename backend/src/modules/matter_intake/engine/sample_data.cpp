/*
 * Builds a filled-in intake from a matter and stores it as that matter's intake. Facts the matter
 * holds are used where they are not blank, and fixed sample text fills much of the rest. Loading
 * reads the matter, builds and saves the sample, then records the change, stopping at the first
 * step that fails.
 */
#include "modules/matter_intake/engine/sample_data.hpp"

#include "base/stated_text.hpp"
#include "db/app_meta.hpp"
#include "json/json.hpp"
#include "modules/matter_intake/db/store.hpp"
#include "modules/matter_intake/engine/evaluate.hpp"
#include "modules/matter_intake/engine/templates.hpp"
#include "modules/matter_intake/tool_id.hpp"
#include "repositories/sqlite/matters.hpp"
#include "services/data_safety/record_change.hpp"

namespace tb::intake {

namespace {

// A matter's text of blanks alone is no fact: a lender of "  " is no
// mortgage, a client name of "  " no client's name.
using text::unless_blank;

// Several matter types share a template: both probate types give "probate_estate_sale", and a type
// not named here gives "other", so its sample has a property only when the matter has an address.
std::string sample_template(MatterType t) {
    switch (t) {
        case MatterType::residential_purchase: return "residential_purchase";
        case MatterType::residential_sale: return "residential_sale";
        case MatterType::probate_estate_sale:
        case MatterType::probate_administration: return "probate_estate_sale";
        case MatterType::will_estate_planning: return "will_estate_planning";
        default: return "other";
    }
}

}  // namespace

IntakeDetail sample_intake_for_matter(const matter::Matter& m) {
    const auto& cp = m.case_profile;
    const std::string template_id = sample_template(m.matter_type);
    const std::string client_name = unless_blank(m.client_name).value_or("Sample Client");
    // "sample" is only a passing draft id. The next line clears it, because this intake belongs to
    // a matter and not to a draft.
    IntakeDetail d = new_intake_document("sample", m.profile_id.value_or("profile-velmor"), template_id);
    d.draft_id.reset();
    d.matter_id = m.id;
    d.meta.mode = IntakeMode::full;
    d.meta.status = IntakeStatus::ready_for_review;
    d.meta.current_step = "review";
    // "conflicts" must be in this list before the status is derived at the end, since the status
    // cannot be clear without it.
    d.meta.completed_steps = {"clients", "matter_scope", "property", "funding", "conflicts",
                              "aml",     "fees",         "dates",    "notes"};
    // The client gets a new id on each call, so two samples of one matter are not identical.
    d.clients.push_back(ClientBlock{db::new_uuid_v4(), ClientType::individual, client_name, "client@example.com",
                                    "+353 1 555 0100", unless_blank(cp.client_address), std::nullopt, std::nullopt,
                                    std::nullopt, false});
    d.matter_scope.description = unless_blank(cp.case_subject).value_or(client_name + " — matter intake sample");
    d.matter_scope.urgency = "standard";
    // Replaces the type the template set: a probate administration matter uses the estate sale
    // template but keeps its own type.
    d.matter_scope.matter_type = m.matter_type;
    const auto property_address = unless_blank(cp.property_address);
    // A conveyancing template gets a property block even without an address, which is then an
    // empty string. Another template gets one only when the matter has an address.
    if (is_conveyancing_template(template_id) || property_address) {
        d.property = PropertyBlock{property_address.value_or(""), std::nullopt, std::nullopt, cp.folios,
                                   "freehold", "residential", cp.purchase_price, false, false};
    }
    if (const auto vendor = unless_blank(cp.vendor_name))
        d.opposing_parties.push_back(PartyBlock{*vendor, "vendor", unless_blank(cp.vendor_solicitor),
                                                unless_blank(cp.vendor_solicitor_email), std::nullopt});
    d.funding.lender = unless_blank(cp.lender);
    d.funding.has_mortgage = d.funding.lender.has_value();
    d.funding.source_of_funds = "Savings and mortgage advance";
    d.funding.cash_component_eur = cp.purchase_price;
    d.conflicts.notes = "No conflicts identified on screening.";
    d.fees.fee_estimate_eur = 3500;
    d.fees.fee_basis = "Fixed fee estimate";
    d.fees.payment_terms = "On account at instruction; balance on completion.";
    d.fees.terms_of_business_issued = true;
    d.dates.instruction_date = m.key_dates.instruction_date;
    d.dates.completion = m.key_dates.completion;
    for (auto& item : d.aml.items) item.status = AmlItemStatus::complete;
    d.aml.cdd_pathway = "Standard CDD";
    d.aml.pep_screening = true;
    d.aml.sanctions_screening = true;
    d.notes = "Sample intake data loaded for demonstration.";
    // Derived last, because it reads the conflict answers and the completed steps set above.
    d.conflicts.status = derive_conflict_status(d.conflicts, d.meta.completed_steps);
    return d;
}

Result<IntakeDetail> load_intake_sample_data(db::Connection& c, const std::string& matter_id, SyncEventSink& sink) {
    TB_TRY(matter::Matter m, repo::read_matter(c, matter_id));
    // The save returns two things: the mirror, which is recorded as the tool's document, and the
    // detail, which is answered to the caller.
    TB_TRY(auto saved, save_intake_matter_data(c, sample_intake_for_matter(m)));
    TB_TRY_VOID(record_tool_document_change(c, matter_id, kToolId, json::to_text(saved.mirror), sink));
    // The move is spelled out because a member of a local is not moved on return by itself.
    return std::move(saved.detail);
}

}  // namespace tb::intake
