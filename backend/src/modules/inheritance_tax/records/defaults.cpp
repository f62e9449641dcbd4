// The documents and settings the tool starts from.
#include <chrono>

#include "db/app_meta.hpp"
#include "modules/inheritance_tax/records/detail.hpp"
#include "modules/inheritance_tax/records/records.hpp"

namespace tb::inheritance {

namespace {

json::UtcDateTime utc_now() {
    // The tick of `system_clock` differs between platforms, so the time is cast to nanoseconds
    // explicitly before conversion.
    return json::UtcDateTime::from_sys(
        std::chrono::time_point_cast<std::chrono::nanoseconds>(std::chrono::system_clock::now()));
}

// Plain pointers to literals let the table be `constexpr`; `new_it_detail` copies them into the
// document's own strings.
struct Step {
    const char* key;
    const char* label;
    const char* section;
    // Copied to the checklist item; false for four of the fourteen steps, such as the folio update
    // and the beneficiary releases.
    bool required;
};

// The steps of administering an estate, stage by stage; ten are required.
constexpr Step kChecklist[] = {
    {"death_cert", "Obtain death certificate", "initial", true},
    {"locate_will", "Locate will / codicils", "initial", true},
    {"identify_executors", "Identify executors / administrators", "initial", true},
    {"revenue_notify", "Consider Revenue notification", "initial", false},
    // The Statement of Affairs replaced the Inland Revenue Affidavit in
    // September 2020; the step keeps its key so saved checklists keep their ticks.
    {"ca1_prepare", "Prepare Statement of Affairs (Probate) Form SA.2 and file it through Revenue's online service", "grant", true},
    {"inventory", "Prepare inventory of assets and liabilities", "grant", true},
    {"grant_apply", "Apply for Grant of Probate / Administration", "grant", true},
    {"bank_notify", "Notify banks and financial institutions", "assets", true},
    {"folio_update", "Property folio / Land Registry steps", "assets", false},
    {"debts_pay", "Pay debts and funeral expenses", "assets", true},
    {"cat_return", "Prepare CAT return (IT38/IT15 style)", "tax", true},
    {"distribute", "Distribute estate to beneficiaries", "distribution", true},
    {"executor_accounts", "Prepare executor's accounts", "distribution", false},
    {"releases", "Obtain beneficiary releases", "distribution", false},
};

}  // namespace

// Each document gets its own copy of the checklist, so a later change to the table reaches new
// documents but not those already saved. Steps keep the table's order and start not completed,
// with no notes and no due date.
InheritanceTaxDetail new_it_detail(const std::string& matter_id) {
    InheritanceTaxDetail d;
    d.matter_id = matter_id;
    d.meta.catalog_version = kCatalogVersion;
    d.deceased.domicile = "Ireland";
    for (const auto& s : kChecklist)
        d.checklist.push_back(ProbateChecklistItem{s.key, s.label, s.section, s.required, false, std::nullopt,
                                                   std::nullopt});
    // Starting with one primary scenario lets `primary_scenario` find a result on a new document.
    // The fresh id also means that two new documents for the same matter do not compare equal.
    d.scenarios.push_back(Scenario{db::new_uuid_v4(), "Primary", true, std::nullopt, std::nullopt});
    d.created_at = utc_now();
    // Copied rather than read from the clock again, so both stamps of a new document are exactly
    // equal.
    d.updated_at = d.created_at;
    return d;
}

// The pointer is into `d.scenarios`, so it lets the caller change the scenario in place but does
// not survive adding or removing one. Callers must handle null, as a document may have no scenario
// marked primary.
Scenario* primary_scenario(InheritanceTaxDetail& d) {
    for (auto& s : d.scenarios)
        if (s.is_primary) return &s;
    return nullptr;
}

const char* group_label(RelationshipGroup g) {
    // With no default case, a compiler can warn when a new group is left out.
    switch (g) {
        case RelationshipGroup::group_a: return "Group A";
        case RelationshipGroup::group_b: return "Group B";
        case RelationshipGroup::group_c: return "Group C";
    }
    // Reached only by a value outside the enum, which is labelled as Group C.
    return "Group C";
}

// Members not assigned here, such as the default mode and the export folder, keep their own
// initial values.
InheritanceTaxSettings default_it_settings() {
    InheritanceTaxSettings s;
    s.disclaimer_text = std::string(kDefaultDisclaimer);
    s.executor_disclaimer_text = std::string(kDefaultExecutorDisclaimer);
    s.payment_reference_template = std::string(kDefaultPaymentReference);
    s.updated_at = utc_now();
    return s;
}

}  // namespace tb::inheritance
