/*
 * Holds the fixed table of standard requisitions and turns it into the checklist of a matter.
 * Whether an entry is visible is decided in one place, standard_requisition_applies, from the
 * mode, the property and the parties; building a checklist and refreshing one both go through it.
 * Entries that do not apply stay in the checklist as hidden items, so answers already recorded on
 * them survive a change of mode or tenure. Items are tied to the table by key, so renaming a key
 * cuts stored answers off from their entry and makes them look like custom items.
 */
#include "modules/requisitions_on_title/engine/catalogue.hpp"

#include <unordered_set>

namespace tb::rot {

namespace {

using G = Gate;
using R = RiskLevel;
// Fills the modes column of the table. Q does not make an entry visible by itself, as its gate and
// conditions are still tested: leasehold_title is marked Q but stays hidden in quick mode unless
// the tenure is leasehold.
constexpr bool Q = true;   // offered in quick and full mode
// F rules an entry out in quick mode before its gate is looked at, so broadband stays hidden there
// although its gate is always. In full mode the flag has no effect.
constexpr bool F = false;  // offered in full mode only

// key, section, modes, gate, tenure, vendor type, property type, risk, text
constexpr StandardRequisition kCatalogue[] = {
    {"pre_contract_enquiries", "pre_contract", Q, G::always, "", "", "", R::medium,
     "Please confirm that all pre-contract enquiries have been answered to your client's satisfaction."},
    {"contract_copy", "pre_contract", Q, G::always, "", "", "", R::low,
     "Please furnish a copy of the signed contract for sale together with all special conditions."},
    {"deposit_receipt", "pre_contract", Q, G::always, "", "", "", R::low,
     "Please confirm that the deposit is held by you as stakeholder and furnish a receipt for it."},
    {"vacant_possession", "pre_contract", Q, G::always, "", "", "", R::high,
     "Please confirm that vacant possession will be given on completion free from all occupiers and belongings."},
    {"identity_of_premises", "premises", Q, G::always, "", "", "", R::high,
     "Please confirm that the property sold is identical with the property described in the title documents and "
     "shown on the folio map."},
    {"boundaries", "premises", Q, G::always, "", "", "", R::high,
     "Please confirm that the boundaries are clearly defined on the ground and correspond with the folio map."},
    {"adverse_possession", "premises", F, G::full, "", "", "", R::critical,
     "Please confirm whether any part of the property is subject to a claim for adverse possession."},
    {"apartment_management", "premises", Q, G::conditional, "", "", "apartment", R::high,
     "Please furnish details of the management company, service charges, and sinking fund contributions."},
    {"apartment_rules", "premises", F, G::conditional, "", "", "apartment", R::medium,
     "Please furnish a copy of the house rules of the development and confirm there has been no breach of them."},
    {"water_mains", "services", Q, G::always, "", "", "", R::medium,
     "Please confirm that the property is connected to the public water mains and that all charges have been paid."},
    {"sewage", "services", Q, G::always, "", "", "", R::medium,
     "Please confirm that the property is connected to the public sewer or furnish details of any septic tank or "
     "treatment system."},
    {"electricity_gas", "services", Q, G::always, "", "", "", R::low,
     "Please confirm that electricity and gas supplies are connected and that all accounts will be closed on "
     "completion."},
    {"broadband", "services", F, G::always, "", "", "", R::low,
     "Please disclose the broadband and telecommunications services available at the property."},
    {"easements_benefit", "easements", Q, G::always, "", "", "", R::high,
     "Please disclose all easements and rights of way that the property enjoys and how each of them is evidenced."},
    {"easements_burden", "easements", Q, G::always, "", "", "", R::high,
     "Please disclose all easements, rights of way and other rights to which the property is subject."},
    {"wayleaves", "easements", F, G::always, "", "", "", R::medium,
     "Please disclose any wayleaves or service agreements affecting the property."},
    {"planning_permission", "planning", Q, G::always, "", "", "", R::critical,
     "Please furnish copies of all planning permissions and confirm the property complies with planning "
     "conditions."},
    {"planning_enforcement", "planning", Q, G::always, "", "", "", R::critical,
     "Please confirm that no warning letter, enforcement notice or other planning enforcement proceedings have "
     "been served or are threatened."},
    {"building_regs", "planning", Q, G::always, "", "", "", R::high,
     "Please furnish certificates of compliance with the Building Regulations for all works carried out at the "
     "property."},
    {"fire_safety_cert", "planning", F, G::conditional, "", "", "apartment", R::high,
     "Please furnish the fire safety certificate and any disability access certificate for the development."},
    {"change_of_use", "planning", F, G::always, "", "", "", R::high,
     "Please confirm that there has been no material change of use of the property requiring planning "
     "permission."},
    {"ber_certificate", "ber", Q, G::always, "", "", "", R::medium,
     "Please furnish a valid BER certificate and advisory report for the property."},
    {"ber_improvements", "ber", F, G::always, "", "", "", R::low,
     "Please disclose any energy upgrade works carried out at the property and any grants received for them."},
    {"root_of_title", "title", Q, G::always, "", "", "", R::critical,
     "Please furnish the root of title and a complete abstract or epitome of title for the last 15 years."},
    {"folio_copy", "title", Q, G::always, "", "", "", R::critical,
     "Please furnish an up-to-date certified copy folio and filed plan."},
    {"charges_encumbrances", "title", Q, G::always, "", "", "", R::critical,
     "Please confirm that all charges and encumbrances will be discharged and vacated on or before completion."},
    {"lis_pendens", "title", Q, G::always, "", "", "", R::critical,
     "Please confirm that there are no lis pendens, judgments, cautions or inhibitions affecting the property."},
    {"leasehold_title", "title", Q, G::conditional, "leasehold", "", "", R::critical,
     "Please furnish the head lease, any sub-leases, and confirm the unexpired term of the lease."},
    {"lease_compliance", "title", F, G::conditional, "leasehold", "", "", R::high,
     "Please confirm that all covenants and conditions of the lease have been complied with."},
    {"ground_rent", "title", Q, G::conditional, "leasehold", "", "", R::high,
     "Please furnish the ground rent receipt for the last gale day and confirm there are no arrears."},
    {"family_home_consent", "family_home", Q, G::always, "", "", "", R::critical,
     "Please confirm whether the property is a family home and furnish spousal consent if required under the "
     "Family Home Protection Act 1976."},
    {"cohabitant_rights", "family_home", F, G::always, "", "", "", R::high,
     "Please confirm that no person has rights as a qualified cohabitant in respect of the property."},
    {"local_property_tax", "outgoings", Q, G::always, "", "", "", R::medium,
     "Please furnish evidence that Local Property Tax has been paid to date and the property valuation declared."},
    {"nppr_charge", "outgoings", Q, G::always, "", "", "", R::medium,
     "Please furnish a certificate of discharge or exemption from the NPPR charge."},
    {"service_charges", "outgoings", Q, G::always, "", "", "", R::high,
     "Please confirm that all service charges have been paid to date and furnish the latest service charge "
     "accounts."},
    {"arrears_outgoings", "outgoings", F, G::always, "", "", "", R::high,
     "Please confirm that there are no arrears of rates, charges or other outgoings affecting the property."},
    {"tenancies_disclosed", "tenancies", Q, G::always, "", "", "", R::critical,
     "Please confirm whether the property is subject to any tenancy, licence or right of occupation."},
    {"rtb_registration", "tenancies", F, G::always, "", "", "", R::high,
     "Please confirm that any tenancy has been registered with the Residential Tenancies Board."},
    {"sitting_tenant", "tenancies", F, G::always, "", "", "", R::critical,
     "Please confirm that no sitting tenant or other occupier will remain in the property after completion."},
    {"keys_access", "completion", Q, G::always, "", "", "", R::low,
     "Please confirm that all keys, alarm codes and access devices will be handed over on completion."},
    {"completion_time", "completion", Q, G::always, "", "", "", R::low,
     "Please confirm the proposed time and place for completion."},
    {"vacating_arrangements", "completion", Q, G::always, "", "", "", R::medium,
     "Please confirm the arrangements for the vendor vacating the property before completion."},
    {"capital_gains_tax", "taxation", Q, G::always, "", "", "", R::high,
     "Please confirm CGT clearance certificate (Form CGTC1) will be furnished on completion."},
    {"vat_status", "taxation", Q, G::always, "", "", "", R::high,
     "Please confirm whether VAT arises on the sale and, if so, its amount."},
    {"section_72", "taxation", F, G::always, "", "", "", R::medium,
     "Please confirm compliance with Section 72 TCA 1997 clearance requirements."},
    {"mud_act", "mud", Q, G::conditional, "", "", "apartment", R::high,
     "Please confirm whether the Multi-Unit Development Act 2011 applies and furnish management company details."},
    {"mud_disputes", "mud", F, G::conditional, "", "", "apartment", R::high,
     "Please disclose any disputes between the owners' management company and its members."},
    {"environmental_search", "environmental", Q, G::always, "", "", "", R::high,
     "Please confirm whether an environmental search has been made against the property and furnish its results."},
    {"flood_risk", "environmental", F, G::always, "", "", "", R::medium,
     "Please confirm whether the property has been affected by flooding or lies in a flood risk area."},
    {"pyrite_mica", "environmental", F, G::always, "", "", "", R::critical,
     "Please confirm whether the property is affected by pyrite, mica, or defective concrete blocks."},
    {"ldi_search", "ldi", Q, G::always, "", "", "", R::high,
     "Please furnish the results of the Land Direct search against the folio."},
    {"ldi_entries", "ldi", F, G::always, "", "", "", R::high,
     "Please explain any entries revealed on the Land Direct search."},
    {"rzlt_search", "rzlt", Q, G::always, "", "", "", R::high,
     "Please confirm whether any part of the property is included on the residential zoned land tax map."},
    {"compulsory_purchase", "rzlt", F, G::always, "", "", "", R::critical,
     "Please confirm that the property is not affected by any compulsory purchase order or proposal."},
    {"vacant_sites_levy", "vacant_sites", Q, G::always, "", "", "", R::medium,
     "Please confirm that no vacant site levy is payable in respect of the property."},
    {"vacant_sites_register", "vacant_sites", F, G::always, "", "", "", R::medium,
     "Please confirm that the property is not entered on the vacant sites register."},
    {"company_cert_incorp", "company_certs", Q, G::conditional, "", "company", "", R::high,
     "Please furnish a certified copy of the vendor company's certificate of incorporation."},
    {"company_board_resolution", "company_certs", Q, G::conditional, "", "company", "", R::high,
     "Please furnish a certified board resolution authorising the sale and appointing a signatory."},
    {"company_charge_consent", "company_certs", F, G::conditional, "", "company", "", R::critical,
     "Please furnish the consent of every chargeholder of the vendor company to the sale."},
    {"planning_search", "search_integration", Q, G::always, "", "", "", R::high,
     "Please furnish a planning search against the property."},
    {"judgment_search", "search_integration", Q, G::always, "", "", "", R::high,
     "Please furnish a judgment search against the vendor."},
    {"revenue_search", "search_integration", F, G::always, "", "", "", R::high,
     "Please furnish a Revenue sheriff search against the vendor."},
    {"mapping_search", "search_integration", F, G::always, "", "", "", R::medium,
     "Please furnish a mapping search confirming that the property lies within the folio boundaries."},
    {"integrated_search_summary", "search_integration", Q, G::always, "", "", "", R::medium,
     "Please confirm that the results of all searches have been reviewed and disclosed."},
    {"document_schedule", "search_integration", Q, G::always, "", "", "", R::medium,
     "Please furnish all documents referred to in your replies in the document schedule."},
    {"warranty_replies", "search_integration", F, G::always, "", "", "", R::low,
     "Please confirm all replies are given with full knowledge and without qualification unless stated."},
};

// An empty wanted value means the entry sets no condition and matches anything. A missing actual
// value is compared as an empty string, so it fails a condition that is set: wanted "leasehold"
// against no tenure gives false.
bool condition_holds(std::string_view wanted, const std::optional<std::string>& actual) {
    return wanted.empty() || equals_ascii_ci(wanted, actual.value_or(""));
}

// Makes an unanswered item from a table entry. The strings are copied, so the item does not depend
// on the table afterwards, and stored answers are laid over it by build_rot_checklist.
RotChecklistItem standard_item(const StandardRequisition& e, RotMode mode, const RotPropertyInfo& property,
                               const RotParties& parties) {
    RotChecklistItem item;
    item.key = std::string(e.key);
    item.section = std::string(e.section);
    item.text = std::string(e.text);
    item.status = ItemStatus::pending;
    item.risk_level = e.risk;
    // Visibility is worked out and stored on the item, so it goes stale when the mode, property or
    // parties change, until refresh_standard_items runs or the checklist is built again.
    item.visible = standard_requisition_applies(e, mode, property, parties);
    item.raised = false;
    return item;
}

}  // namespace

// The span looks straight into the static table, so it stays valid for the life of the program and
// keeps the table's order.
std::span<const StandardRequisition> standard_requisitions() { return kCatalogue; }

// Scans the table for an exact, case-sensitive key and returns a pointer into it, which callers
// must not free. A null result is the normal answer for a custom item, so it has to be tested
// before use.
const StandardRequisition* find_standard_requisition(std::string_view key) {
    for (const auto& e : kCatalogue)
        if (e.key == key) return &e;
    return nullptr;
}

// Compares byte by byte and folds only A to Z, whatever the locale. "Leasehold" equals
// "LEASEHOLD", but accented letters in UTF-8 must match exactly, and spaces are not trimmed, so
// "leasehold " does not equal "leasehold".
bool equals_ascii_ci(std::string_view a, std::string_view b) {
    // Besides saving work, this keeps b[i] in range in the loop, which runs over the length of a.
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
        if (lower(a[i]) != lower(b[i])) return false;
    }
    return true;
}

// Tests the mode flag, then the gate, then the three conditions, and the first failure decides.
// For apartment_rules, marked F and conditional on an apartment, quick mode gives false at once;
// full mode goes on to the conditions and gives true for the property type "Apartment" and false
// when no type is recorded.
bool standard_requisition_applies(const StandardRequisition& entry, RotMode mode, const RotPropertyInfo& property,
                                  const RotParties& parties) {
    if (mode == RotMode::quick && !entry.quick) return false;
    switch (entry.gate) {
        // Returns before the conditions are read, so a tenure, vendor type or property type set on
        // an entry with this gate has no effect. An entry that needs one must use another gate.
        case Gate::always: return true;
        // Adds no mode test of its own and leaves the decision to the conditions below.
        case Gate::conditional: break;
        // Passing the mode test is not enough here: the entry still has to meet its conditions.
        // With none set, as for adverse_possession, full mode alone makes it visible.
        case Gate::full:
            if (mode != RotMode::full) return false;
            break;
        case Gate::quick:
            if (mode != RotMode::quick) return false;
            break;
    }
    // All three must hold, and an empty column counts as held, so an entry names just the facts it
    // depends on. The vendor type comes from the parties, the other two from the property.
    return condition_holds(entry.tenure, property.tenure) && condition_holds(entry.vendor_type, parties.vendor_type) &&
           condition_holds(entry.property_type, property.property_type);
}

// Merges the table with stored items. Standard items come first in table order, whatever order
// they were stored in, and custom items follow in their stored order. For a standard item the
// wording, section, risk and visibility are taken from the table and the current facts, while the
// answers come from the stored copy. An empty stored list gives the whole table as pending items.
std::vector<RotChecklistItem> build_rot_checklist(RotMode mode, const RotPropertyInfo& property,
                                                  const RotParties& parties,
                                                  const std::vector<RotChecklistItem>& stored) {
    // The views point at the table's own text, which outlives the set, so no key needs copying.
    std::unordered_set<std::string_view> standard_keys;
    for (const auto& e : kCatalogue) standard_keys.insert(e.key);
    std::vector<RotChecklistItem> out;
    // Room for the table plus all stored items is an upper bound, since a stored item that matches
    // the table adds no row, so the vector does not grow during the loops.
    out.reserve(std::size(kCatalogue) + stored.size());
    for (const auto& e : kCatalogue) {
        RotChecklistItem item = standard_item(e, mode, property, parties);
        // The first stored item with the key supplies the answers, and the search stops there. A
        // later one with the same key is not used, and the loop over custom items passes it by as
        // well because its key is in the table.
        for (const auto& s : stored) {
            if (s.key != e.key) continue;
            // These five fields are what the user's work consists of here. A field added to the
            // item later is lost on a rebuild of standard items unless it is copied in this place
            // too.
            item.status = s.status;
            item.raised = s.raised;
            item.reply_text = s.reply_text;
            item.notes = s.notes;
            item.document_refs = s.document_refs;
            break;
        }
        // Added whether visible or not, so a reader of the checklist has to look at the visible
        // flag and cannot take presence as a sign that the requisition applies.
        out.push_back(std::move(item));
    }
    // Items with keys outside the table are copied whole, with their own text, risk and
    // visibility, and are not tested against the mode or the property. Two custom items that share
    // a key are both kept.
    for (const auto& s : stored)
        if (!standard_keys.count(s.key)) out.push_back(s);
    return out;
}

// Updates the items in place after the mode, property or parties have changed, so those must be
// set on the record first. The order, status, replies, notes and document references are left
// alone. Unlike build_rot_checklist, it adds no item for a table entry that the record lacks.
void refresh_standard_items(RotMatterDetail& doc) {
    for (auto& item : doc.checklist_items) {
        const StandardRequisition* e = find_standard_requisition(item.key);
        // A custom item has no entry to refresh from and keeps its fields as stored.
        if (!e) continue;
        item.visible = standard_requisition_applies(*e, doc.meta.mode, doc.property, doc.parties);
        item.risk_level = e->risk;
        // Wording is replaced by the table's current text, but an item whose text is empty stays
        // empty, so a blank is not filled in here.
        if (!item.text.empty()) item.text = std::string(e->text);
        item.section = std::string(e->section);
    }
}

// Gives a new record in memory, with nothing saved here. Its mode, property and parties are the
// defaults of their types.
RotMatterDetail new_rot_detail(const std::string& matter_id) {
    RotMatterDetail d;
    d.schema_version = 1;
    d.matter_id = matter_id;
    // Built from those default facts, so visibility has to be worked out again once the real
    // tenure, vendor type and property type are entered. Passing no stored items leaves each
    // standard item pending and not raised.
    d.checklist_items = build_rot_checklist(d.meta.mode, d.property, d.parties, {});
    d.created_at = utc_now();
    // Copied rather than read from the clock a second time, so both times on a new record are
    // exactly equal.
    d.updated_at = d.created_at;
    return d;
}

}  // namespace tb::rot
