/*
 * Builds the starting content of a leasehold file: a closing checklist, compliance steps, queries
 * and an execution checklist. Each list comes from a fixed table of keys and texts, and its
 * entries start in their first, unanswered state. The payload builder at the end joins the four
 * lists, and only the closing checklist can be replaced by one from the settings. The tables are
 * static and shared, while every call returns fresh copies that the caller may change.
 */
#include "modules/leasehold_mud/engine/defaults.hpp"

namespace tb::leasehold {

ChecklistItem new_lmud_checklist_item(std::string key, std::string section, std::string label,
                                      std::int32_t sort_order) {
    // The values are matched to the record's fields by position, so a change to the order of those
    // fields must be repeated here. The same holds for the other records built in this way below.
    return ChecklistItem{std::move(key), std::move(section), std::move(label), ChecklistItemStatus::pending,
                         std::nullopt, std::nullopt, {}, sort_order};
}

// Takes no sort order, unlike a checklist item, so the place of a step in its list is the only
// order set here.
ComplianceStep new_lmud_compliance_step(std::string key, std::string label) {
    return ComplianceStep{std::move(key), std::move(label), ComplianceStepStatus::not_started, std::nullopt, {}};
}

// The caller chooses the id, and nothing here checks that it is unique within a list.
QueryEntry new_lmud_query(std::string id, std::string category, std::string text) {
    return QueryEntry{std::move(id), std::move(category), std::move(text), QueryStatus::open,
                      std::nullopt, std::nullopt, std::nullopt, std::nullopt};
}

// Gives the items in table order, which is also their sort order. Keys are distinct within this
// list but not across lists: "management_consent" is also the id of a default query.
std::vector<ChecklistItem> lmud_default_checklist() {
    struct Row {
        const char *key, *section, *label;
    };
    static const Row rows[] = {
        {"lease_review", "Lease & title", "Review head lease and supplemental deeds"},
        {"management_consent", "Management company", "Confirm assignment consent requirements"},
        {"service_charge_cert", "Certificates", "Obtain service charge certificate"},
        {"sinking_fund_cert", "Certificates", "Obtain sinking fund certificate"},
        {"insurance_cert", "Insurance", "Confirm building insurance cover"},
        {"share_transfer", "OMC", "Prepare share / membership transfer"},
        {"deed_of_covenant", "Closing documents", "Draft deed of covenant"},
        {"deed_of_assignment", "Closing documents", "Draft deed of assignment"},
        {"apportionment", "Financial", "Prepare apportionment schedule"},
        {"mud_act_checks", "Compliance", "Verify MUD Act 2011 compliance"},
    };
    std::vector<ChecklistItem> out;
    // Sort orders run 10, 20 and so on up to 100 for the ten rows, so an item can be placed
    // between two neighbours without renumbering them.
    std::int32_t order = 10;
    for (const auto& r : rows) {
        out.push_back(new_lmud_checklist_item(r.key, r.section, r.label, order));
        order += 10;
    }
    return out;
}

std::vector<ComplianceStep> lmud_default_compliance_steps() {
    static const std::pair<const char*, const char*> rows[] = {
        {"mud_registration", "MUD registration on Building Management Register"},
        {"building_mgmt_plan", "Building management plan filed and current"},
        {"annual_return", "Annual return filed with MUD register"},
        {"sinking_fund", "Sinking fund established and adequately funded"},
        {"service_charge_budget", "Service charge budget issued for current year"},
        {"insurance_policy", "Valid building insurance policy in place"},
        {"omc_separation", "OMC independent from developer / builder"},
    };
    std::vector<ComplianceStep> out;
    for (const auto& [key, label] : rows)
        out.push_back(new_lmud_compliance_step(key, label));
    return out;
}

// The ids are fixed texts, the same in every payload built, so an id identifies a query only
// within its own file.
std::vector<QueryEntry> lmud_default_queries() {
    struct Row {
        const char *id, *category, *text;
    };
    static const Row rows[] = {
        {"lease_term", "Title", "Please confirm unexpired term of lease and ground rent provisions."},
        {"service_charge_arrears", "Financial",
         "Please confirm whether any service charge or sinking fund arrears affect the unit."},
        {"management_consent", "Management company",
         "Please confirm status of management company consent to assignment."},
        {"insurance_cover", "Insurance",
         "Please provide building insurance policy schedule and certificate of currency."},
        {"mud_act_status", "Compliance", "Please confirm MUD Act 2011 registration and annual return status."},
    };
    std::vector<QueryEntry> out;
    for (const auto& r : rows)
        out.push_back(new_lmud_query(r.id, r.category, r.text));
    return out;
}

std::vector<ExecutionChecklistItem> lmud_default_execution_checklist() {
    static const std::pair<const char*, const char*> rows[] = {
        {"deed_assignment_executed", "Deed of assignment executed"},
        {"deed_covenant_executed", "Deed of covenant executed"},
        {"share_transfer_completed", "Share transfer completed with OMC"},
        {"management_company_notified", "Management company notified of change of ownership"},
        {"keys_fobs_delivered", "Keys, fobs and parking permits delivered"},
        {"apportionment_settled", "Service charge apportionment settled on closing"},
        {"registration_instructions", "Registration instructions issued to PRA / Land Registry"},
    };
    std::vector<ExecutionChecklistItem> out;
    // These items have no helper of their own: each starts pending, with its three optional fields
    // empty.
    for (const auto& [key, label] : rows)
        out.push_back(ExecutionChecklistItem{key, label, ExecutionStepStatus::pending, std::nullopt, std::nullopt,
                                             std::nullopt});
    return out;
}

// Text that can't be read as a checklist falls back to the built-in list without reporting an
// error. A list that is read replaces the built-in one as a whole, with no merging of the two, and
// an empty list stays empty.
std::vector<ChecklistItem> checklist_from_settings(std::string_view text) {
    auto list = json::from_text<std::vector<ChecklistItem>>(text);
    // Items keep the status and sort order they were read with; nothing is reset to pending or
    // renumbered.
    if (list.ok()) return std::move(list).value();
    return lmud_default_checklist();
}

// Fields of the payload that are not set here keep the defaults of their type. It can't fail on a
// bad setting, since the checklist reader always returns a list.
LmudStoredPayload build_lmud_default_payload(std::string_view default_closing_checklist_json) {
    LmudStoredPayload p;
    p.checklist = checklist_from_settings(default_closing_checklist_json);
    p.compliance.steps = lmud_default_compliance_steps();
    p.queries = lmud_default_queries();
    p.execution_checklist = lmud_default_execution_checklist();
    return p;
}

}  // namespace tb::leasehold
