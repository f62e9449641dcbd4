// The time-billing records as the page sends them: what each refuses and
// with which words (through the dispatcher, so the argument wrapper's own
// words too), what reads, and how the answers are written. Only the cases
// that differ from the record layer's general rules.
#include <algorithm>

#include <gtest/gtest.h>

#include "json/json.hpp"
#include "modules/time_billing/engine/auto_log.hpp"
#include "modules/time_billing/records/invoice.hpp"
#include "modules/time_billing/records/staff.hpp"
#include "modules/time_billing/records/template.hpp"
#include "time_billing/trb_fixture.hpp"
#include "support/null_member.hpp"

namespace tbtest {
namespace {

class TrbRecords : public TrbFixture {};

json with(json base, const std::string& key, json value) {
    base[key] = std::move(value);
    return base;
}
json without(json base, const std::string& key) {
    base.erase(key);
    return base;
}
// The record's values in declared order, as its array form takes them.
json as_array(const json& object, const std::vector<std::string>& keys) {
    json a = json::array();
    for (const auto& k : keys) a.push_back(object.value(k, json()));
    return a;
}

const std::vector<std::string> kEntryKeys = {
    "id", "matter_id", "staff_id", "entry_date", "started_at", "ended_at", "duration_minutes", "description",
    "category", "subcategory", "billable", "billed", "invoice_id", "hourly_rate_cents", "amount_cents", "source",
    "source_tool_id", "source_action", "actor_profile_id", "created_at", "updated_at"};
const std::vector<std::string> kSettingsKeys = {
    "tool_enabled", "auto_log_enabled", "auto_log_rules_json", "auto_attach_to_new_matters",
    "restrict_reports_by_profile", "default_hourly_rate_cents", "default_vat_rate", "vat_registration_number",
    "invoice_prefix", "invoice_next_sequence", "payment_terms_days", "wip_alert_threshold_cents",
    "custom_categories_json", "default_exports_path", "disclaimer_text", "permissions_json", "updated_at"};

// The settings are written with their keys in declared order, which is also
// the order of their array form: seventeen values, a whole VAT rate read as
// a real and written back as one.
TEST_F(TrbRecords, TheSettingsAreWrittenInTheirOrderAndReadFromTheirArray) {
    const auto keys_in = [](const std::string& text) {
        std::vector<std::string> out;
        const auto parsed = nlohmann::ordered_json::parse(text);
        for (const auto& [k, v] : parsed.items()) out.push_back(k);
        return out;
    };
    const json stored = ok("trb_get_settings");
    EXPECT_EQ(keys_in(call("trb_get_settings").json), kSettingsKeys);

    json sent = as_array(stored, kSettingsKeys);
    sent[2] = "[]";          // auto_log_rules_json
    sent[6] = 23;            // default_vat_rate, a whole number
    sent[7] = "IE1234567T";  // vat_registration_number
    const auto answer = call("trb_save_settings", {{"settings", sent}});
    EXPECT_EQ(keys_in(answer.json), kSettingsKeys);
    EXPECT_NE(answer.json.find(R"("default_vat_rate":23.0,"vat_registration_number":"IE1234567T",)"), std::string::npos)
        << answer.json;
    json want = stored;
    want["auto_log_rules_json"] = "[]";
    want["vat_registration_number"] = "IE1234567T";
    EXPECT_EQ(json::parse(answer.json), want);
}

TEST_F(TrbRecords, RefusedArgumentsNameTheirFault) {
    const json e = entry("e1", purchase_, master_staff_);
    json twenty = as_array(e, kEntryKeys);
    twenty.erase(twenty.size() - 1);
    json twenty_two = as_array(e, kEntryKeys);
    twenty_two.push_back(nullptr);
    const json settings = ok("trb_get_settings");
    json settings_eighteen = as_array(settings, kSettingsKeys);
    settings_eighteen.push_back(nullptr);
    const json rule = this->rule("r1", nullptr, "residential_purchase", 26000);
    json rule_array = json::array({"r1", "L", nullptr, nullptr, "hourly", nullptr, nullptr, nullptr, nullptr});
    json staff = this->staff("s9", "Niamh");
    json staff_array = as_array(staff, {"id", "display_name", "role", "profile_id", "default_hourly_rate_cents",
                                        "cost_rate_cents", "is_active", "sort_order", "notes", "created_at"});
    json staff_twelve = as_array(staff, {"id", "display_name", "role", "profile_id", "default_hourly_rate_cents",
                                         "cost_rate_cents", "is_active", "sort_order", "notes", "created_at",
                                         "updated_at"});
    staff_twelve.push_back(nullptr);
    json rule_ten = rule_array;
    rule_ten.push_back(json::array());  // the milestones given, their text left to its default
    json rule_eleven = rule_ten;
    rule_eleven.push_back("");  // both milestone fields given: the next element is required
    const json draft_input = {{"matter_id", purchase_}, {"invoice_type", "interim"}, {"narrative_mode", "detailed"},
                              {"time_entry_ids", json::array()}, {"disbursement_ids", json::array()}};
    json d = disbursement("d1", purchase_);
    json d_array = as_array(d, {"id", "matter_id", "description", "amount_cents", "vat_applicable",
                                "ca_transaction_id", "supplier", "receipt_ref", "disbursement_date", "billed",
                                "invoice_id", "notes", "created_at"});
    const json b = billing(purchase_);
    json b_array = as_array(b, {"matter_id", "billing_model", "arrangement_json", "fixed_fee_cents", "cap_cents",
                                "blended_rate_cents", "vat_rate_override", "narrative_mode", "notes", "data_json",
                                "created_at"});
    const json start = {{"profile_id", "profile-master"}, {"matter_id", purchase_}, {"staff_id", master_staff_}};
    const json list_args = {{"filter", json::object()}, {"viewerProfileId", nullptr}, {"viewerIsMaster", true}};

    struct Case {
        std::string command;
        json args;
        std::string error;
    };
    const std::string entry_err = "invalid args `entry` for command `trb_save_time_entry`: ";
    const std::string billing_err = "invalid args `billing` for command `trb_save_matter_billing`: ";
    const std::vector<Case> cases{
        {"trb_save_time_entry", {{"entry", with(e, "source", "auto_tool")}},
         entry_err + "unknown variant `auto_tool`, expected one of `manual`, `timer`, `auto_log`, `import`"},
        {"trb_save_time_entry", {{"entry", with(e, "source", "Manual")}},
         entry_err + "unknown variant `Manual`, expected one of `manual`, `timer`, `auto_log`, `import`"},
        // The source's one-key object form: the key checked first, then the unit value.
        {"trb_save_time_entry", {{"entry", with(e, "source", json::object())}},
         entry_err + "invalid value: map, expected map with a single key"},
        {"trb_save_time_entry", {{"entry", with(e, "source", {{"manual", nullptr}, {"timer", nullptr}})}},
         entry_err + "invalid value: map, expected map with a single key"},
        {"trb_save_time_entry", {{"entry", with(e, "source", {{"auto_tool", 1}})}},
         entry_err + "unknown variant `auto_tool`, expected one of `manual`, `timer`, `auto_log`, `import`"},
        {"trb_save_time_entry", {{"entry", with(e, "source", {{"timer", 1}})}},
         entry_err + "invalid type: integer `1`, expected unit"},
        {"trb_save_time_entry", {{"entry", with(e, "source", 5)}},
         entry_err + "invalid type: integer `5`, expected string or map"},
        // A key in another letter case names no field: the real one is missing.
        {"trb_save_time_entry", {{"entry", with(without(e, "id"), "Id", "e1")}}, entry_err + "missing field `id`"},
        {"trb_save_time_entry", {{"entry", twenty}}, entry_err + "invalid length 20, expected struct TimeEntry with 21 elements"},
        {"trb_save_time_entry", {{"entry", twenty_two}}, entry_err + "invalid length 22, expected fewer elements in array"},
        {"trb_save_time_entry", {{"entry", without(e, "source")}}, entry_err + "missing field `source`"},
        {"trb_save_time_entry", {{"entry", without(without(e, "category"), "staff_id")}},
         entry_err + "missing field `staff_id`"},
        {"trb_save_time_entry", {{"entry", with(e, "duration_minutes", 90.0)}},
         entry_err + "invalid type: floating point `90.0`, expected i32"},
        {"trb_save_time_entry", {{"entry", with(e, "duration_minutes", 3000000000LL)}},
         entry_err + "invalid value: integer `3000000000`, expected i32"},
        {"trb_save_time_entry", {{"entry", with(with(e, "amount_cents", "1"), "billable", 1)}},
         entry_err + "invalid type: string \"1\", expected i64"},
        {"trb_save_time_entry", {{"entry", with(e, "created_at", "2025-03-01")}}, entry_err + "premature end of input"},
        {"trb_save_time_entry", {{"entry", with(e, "description", std::string(1 << 20, 'd'))}},
         "Validation error: Description must be at most 1,000 characters"},
        {"trb_save_time_entry", {{"entry", with(e, "description", "Call\x07with client")}},
         "Validation error: Description must not contain control characters"},
        {"trb_save_time_entry", {{"entry", with(e, "category", std::string("gen") + '\0' + "eral")}},
         "Validation error: Category must not contain control characters"},
        {"trb_save_time_entry", {{"entry", json::array({1})}}, entry_err + "invalid type: integer `1`, expected a string"},
        {"trb_save_time_entry", {{"entry", "e1"}}, entry_err + "invalid type: string \"e1\", expected struct TimeEntry"},
        {"trb_save_time_entry", {{"actorProfileId", nullptr}}, entry_err + "command trb_save_time_entry missing required key entry"},
        {"trb_save_matter_billing", {{"billing", with(b, "narrative_mode", "Summary")}},
         billing_err + "unknown variant `Summary`, expected one of `detailed`, `summarised`, `summary`, `block`"},
        {"trb_save_matter_billing", {{"billing", with(b, "billing_model", "retainer")}},
         billing_err + "unknown variant `retainer`, expected one of `hourly`, `fixed`, `blended`, `capped`, `staged`, "
                       "`block`"},
        {"trb_save_matter_billing", {{"billing", with(b, "arrangement_json", json::object())}},
         billing_err + "invalid type: map, expected a string"},
        {"trb_save_matter_billing", {{"billing", with(b, "fixed_fee_cents", 1.5)}},
         billing_err + "invalid type: floating point `1.5`, expected i64"},
        {"trb_save_matter_billing", {{"billing", without(without(b, "data_json"), "billing_model")}},
         billing_err + "missing field `billing_model`"},
        {"trb_save_matter_billing", {{"billing", b_array}},
         billing_err + "invalid length 11, expected struct MatterBillingConfig with 12 elements"},
        {"trb_save_matter_billing", {{"billing", with(b, "fixed_fee_cents", 9223372036854775808ULL)}},
         billing_err + "invalid value: integer `9223372036854775808`, expected i64"},
        {"trb_save_matter_billing", {{"billing", 5}},
         billing_err + "invalid type: integer `5`, expected struct MatterBillingConfig"},
        {"trb_save_staff", {{"staff", with(staff, "role", "paralegal")}},
         "invalid args `staff` for command `trb_save_staff`: unknown variant `paralegal`, expected one of `solicitor`, "
         "`partner`, `trainee`, `legal_executive`, `secretary`, `other`"},
        {"trb_save_staff", {{"staff", with(staff, "sort_order", 3000000000LL)}},
         "invalid args `staff` for command `trb_save_staff`: invalid value: integer `3000000000`, expected i32"},
        {"trb_save_staff", {{"staff", with(staff, "cost_rate_cents", 1200.0)}},
         "invalid args `staff` for command `trb_save_staff`: invalid type: floating point `1200.0`, expected i64"},
        {"trb_save_staff", {{"staff", with(staff, "role", "Partner")}},
         "invalid args `staff` for command `trb_save_staff`: unknown variant `Partner`, expected one of `solicitor`, "
         "`partner`, `trainee`, `legal_executive`, `secretary`, `other`"},
        {"trb_save_staff", {{"staff", without(staff, "role")}},
         "invalid args `staff` for command `trb_save_staff`: missing field `role`"},
        {"trb_save_staff", {{"staff", with(staff, "cost_rate_cents", 12.5)}},
         "invalid args `staff` for command `trb_save_staff`: invalid type: floating point `12.5`, expected i64"},
        {"trb_save_staff", {{"staff", with(staff, "cost_rate_cents", 9223372036854775808ULL)}},
         "invalid args `staff` for command `trb_save_staff`: invalid value: integer `9223372036854775808`, expected "
         "i64"},
        {"trb_save_staff", {{"staff", with(staff, "cost_rate_cents", "1200")}},
         "invalid args `staff` for command `trb_save_staff`: invalid type: string \"1200\", expected i64"},
        {"trb_save_staff", {{"staff", staff_twelve}},
         "invalid args `staff` for command `trb_save_staff`: invalid length 12, expected fewer elements in array"},
        {"trb_save_rate_rule", {{"rule", rule_ten}},
         "invalid args `rule` for command `trb_save_rate_rule`: invalid length 11, expected struct RateRule with 17 "
         "elements"},
        {"trb_save_rate_rule", {{"rule", rule_eleven}},
         "invalid args `rule` for command `trb_save_rate_rule`: invalid length 11, expected struct RateRule with 17 "
         "elements"},
        {"trb_save_rate_rule", {{"rule", with(rule, "rate_type", "retainer")}},
         "invalid args `rule` for command `trb_save_rate_rule`: unknown variant `retainer`, expected one of `hourly`, "
         "`fixed`, `blended`, `capped`, `staged`"},
        {"trb_save_rate_rule", {{"rule", with(rule, "blended_rate_cents", 100.0)}},
         "invalid args `rule` for command `trb_save_rate_rule`: invalid type: floating point `100.0`, expected i64"},
        {"trb_save_staff", {{"staff", staff_array}},
         "invalid args `staff` for command `trb_save_staff`: invalid length 10, expected struct StaffMember with 11 "
         "elements"},
        {"trb_save_rate_rule", {{"rule", rule_array}},
         "invalid args `rule` for command `trb_save_rate_rule`: invalid length 11, expected struct RateRule with 17 "
         "elements"},
        {"trb_save_rate_rule", {{"rule", with(rule, "staged_milestones", nullptr)}},
         "invalid args `rule` for command `trb_save_rate_rule`: invalid type: null, expected a sequence"},
        {"trb_save_rate_rule", {{"rule", with(rule, "staged_milestones_json", nullptr)}},
         "invalid args `rule` for command `trb_save_rate_rule`: invalid type: null, expected a string"},
        {"trb_save_rate_rule",
         {{"rule", with(rule, "staged_milestones", json::array({{{"label", "Completion"}, {"amount_cents", 1}}}))}},
         "invalid args `rule` for command `trb_save_rate_rule`: missing field `completed`"},
        {"trb_start_timer", {{"input", json::array({"profile-master", purchase_})}},
         "invalid args `input` for command `trb_start_timer`: invalid length 2, expected struct StartTimerInput with 5 "
         "elements"},
        {"trb_start_timer", {{"input", with(start, "description_draft", nullptr)}},
         "invalid args `input` for command `trb_start_timer`: invalid type: null, expected a string"},
        {"trb_start_timer", {{"input", json::object()}},
         "invalid args `input` for command `trb_start_timer`: missing field `profile_id`"},
        // The first required key missing is named, in declared order.
        {"trb_start_timer", {{"input", {{"profile_id", "profile-master"}}}},
         "invalid args `input` for command `trb_start_timer`: missing field `matter_id`"},
        {"trb_start_timer", {{"input", without(start, "staff_id")}},
         "invalid args `input` for command `trb_start_timer`: missing field `staff_id`"},
        // A default is for an absent key only: null is a wrong type.
        {"trb_start_timer", {{"input", with(start, "category_draft", nullptr)}},
         "invalid args `input` for command `trb_start_timer`: invalid type: null, expected a string"},
        {"trb_start_timer", {{"input", json::array({"profile-master", purchase_, master_staff_, "", "general", ""})}},
         "invalid args `input` for command `trb_start_timer`: invalid length 6, expected fewer elements in array"},
        {"trb_stop_timer", {{"input", json::array({"profile-master", nullptr, nullptr})}},
         "invalid args `input` for command `trb_stop_timer`: invalid length 3, expected struct StopTimerInput with 4 "
         "elements"},
        {"trb_stop_timer", {{"input", json::array({"profile-master", nullptr, nullptr, nullptr, nullptr})}},
         "invalid args `input` for command `trb_stop_timer`: invalid length 5, expected fewer elements in array"},
        // The filter's array form is its eight fields, null for an unset one;
        // the fields that set no condition are still read by their types.
        {"trb_list_time_entries", with(list_args, "filter", json::array({nullptr, nullptr, nullptr, nullptr, nullptr,
                                                                         nullptr, nullptr})),
         "invalid args `filter` for command `trb_list_time_entries`: invalid length 7, expected struct "
         "TimeEntryFilter with 8 elements"},
        {"trb_list_time_entries", with(list_args, "filter", json::array({nullptr, nullptr, nullptr, nullptr, nullptr,
                                                                         nullptr, nullptr, nullptr, nullptr})),
         "invalid args `filter` for command `trb_list_time_entries`: invalid length 9, expected fewer elements in "
         "array"},
        {"trb_list_time_entries", with(list_args, "filter", {{"unbilled_only", 1}}),
         "invalid args `filter` for command `trb_list_time_entries`: invalid type: integer `1`, expected a boolean"},
        {"trb_list_time_entries", with(list_args, "filter", {{"category", 5}}),
         "invalid args `filter` for command `trb_list_time_entries`: invalid type: integer `5`, expected a string"},
        {"trb_list_time_entries", with(list_args, "filter", {{"date_to", true}}),
         "invalid args `filter` for command `trb_list_time_entries`: invalid type: boolean `true`, expected a string"},
        {"trb_save_settings", {{"settings", with(settings, "payment_terms_days", -2147483649LL)}},
         "invalid args `settings` for command `trb_save_settings`: invalid value: integer `-2147483649`, expected i32"},
        {"trb_save_settings", {{"settings", with(settings, "default_hourly_rate_cents", 250.5)}},
         "invalid args `settings` for command `trb_save_settings`: invalid type: floating point `250.5`, expected i64"},
        {"trb_save_settings", {{"settings", with(settings, "wip_alert_threshold_cents", 9223372036854775808ULL)}},
         "invalid args `settings` for command `trb_save_settings`: invalid value: integer `9223372036854775808`, "
         "expected i64"},
        // The array form is the seventeen values in order, no fewer and no more.
        {"trb_save_settings", {{"settings", json::array({true, true, "{}"})}},
         "invalid args `settings` for command `trb_save_settings`: invalid length 3, expected struct TrbSettings with "
         "17 elements"},
        {"trb_save_settings", {{"settings", settings_eighteen}},
         "invalid args `settings` for command `trb_save_settings`: invalid length 18, expected fewer elements in array"},
        {"trb_save_settings", {{"settings", "default"}},
         "invalid args `settings` for command `trb_save_settings`: invalid type: string \"default\", expected struct "
         "TrbSettings"},
        {"trb_save_settings", {{"settings", json::object()}},
         "invalid args `settings` for command `trb_save_settings`: missing field `tool_enabled`"},
        {"trb_save_settings", {{"settings", without(settings, "updated_at")}},
         "invalid args `settings` for command `trb_save_settings`: missing field `updated_at`"},
        {"trb_save_settings", {{"settings", with(settings, "invoice_next_sequence", 2147483648LL)}},
         "invalid args `settings` for command `trb_save_settings`: invalid value: integer `2147483648`, expected i32"},
        // Neither flag has a default: each must be sent as true or false.
        {"trb_save_disbursement", {{"disbursement", without(d, "billed")}},
         "invalid args `disbursement` for command `trb_save_disbursement`: missing field `billed`"},
        {"trb_save_disbursement", {{"disbursement", without(without(d, "billed"), "description")}},
         "invalid args `disbursement` for command `trb_save_disbursement`: missing field `description`"},
        {"trb_save_disbursement", {{"disbursement", with(d, "vat_applicable", 1)}},
         "invalid args `disbursement` for command `trb_save_disbursement`: invalid type: integer `1`, expected a boolean"},
        {"trb_save_disbursement", {{"disbursement", with(d, "vat_applicable", "true")}},
         "invalid args `disbursement` for command `trb_save_disbursement`: invalid type: string \"true\", expected a "
         "boolean"},
        {"trb_save_disbursement", {{"disbursement", "d1"}},
         "invalid args `disbursement` for command `trb_save_disbursement`: invalid type: string \"d1\", expected struct "
         "Disbursement"},
        {"trb_save_disbursement", {{"disbursement", d_array}},
         "invalid args `disbursement` for command `trb_save_disbursement`: invalid length 13, expected struct "
         "Disbursement with 14 elements"},
        {"trb_list_time_entries", with(list_args, "filter", {{"billable_only", "yes"}}),
         "invalid args `filter` for command `trb_list_time_entries`: invalid type: string \"yes\", expected a boolean"},
        // The invoice draft needs both id lists, empty or not; its array form is nine long.
        {"trb_generate_invoice",
         {{"input", {{"matter_id", purchase_}, {"invoice_type", "interim"}, {"narrative_mode", "detailed"},
                     {"time_entry_ids", json::array()}}}},
         "invalid args `input` for command `trb_generate_invoice`: missing field `disbursement_ids`"},
        {"trb_generate_invoice",
         {{"input", json::array({purchase_, "interim", "detailed", nullptr, nullptr, json::array(), json::array(),
                                 nullptr})}},
         "invalid args `input` for command `trb_generate_invoice`: invalid length 8, expected struct "
         "InvoiceDraftInput with 9 elements"},
        {"trb_generate_invoice",
         {{"input", json::array({purchase_, "interim", "detailed", nullptr, nullptr, json::array(), json::array(),
                                 nullptr, nullptr, nullptr})}},
         "invalid args `input` for command `trb_generate_invoice`: invalid length 10, expected fewer elements in "
         "array"},
        {"trb_generate_invoice", {{"input", with(draft_input, "narrative_mode", "Summary")}},
         "invalid args `input` for command `trb_generate_invoice`: unknown variant `Summary`, expected one of "
         "`detailed`, `summarised`, `summary`, `block`"},
        {"trb_generate_invoice", {{"input", with(draft_input, "invoice_type", "retainer")}},
         "invalid args `input` for command `trb_generate_invoice`: unknown variant `retainer`, expected one of "
         "`standard`, `fee_note`, `interim`, `final`, `credit`"},
        {"trb_generate_invoice", {{"input", without(without(draft_input, "narrative_mode"), "time_entry_ids")}},
         "invalid args `input` for command `trb_generate_invoice`: missing field `narrative_mode`"},
        {"trb_search_archive", with(list_args, "filter", 5),
         "invalid args `filter` for command `trb_search_archive`: invalid type: integer `5`, expected struct "
         "ArchiveFilter"},
        {"trb_search_archive", with(list_args, "filter", {{"search", 5}}),
         "invalid args `filter` for command `trb_search_archive`: invalid type: integer `5`, expected a string"},
        {"trb_search_archive", with(list_args, "filter", json::array({nullptr, nullptr, nullptr, nullptr})),
         "invalid args `filter` for command `trb_search_archive`: invalid length 4, expected struct ArchiveFilter "
         "with 5 elements"},
        {"trb_search_archive", with(list_args, "filter", json::array({nullptr, nullptr, nullptr, nullptr, nullptr, 1})),
         "invalid args `filter` for command `trb_search_archive`: invalid length 6, expected fewer elements in array"},
        {"trb_list_time_entries", without(list_args, "viewerIsMaster"),
         "invalid args `viewerIsMaster` for command `trb_list_time_entries`: command trb_list_time_entries missing "
         "required key viewerIsMaster"},
    };
    const auto before = count("SELECT (SELECT COUNT(*) FROM trb_time_entries) + (SELECT COUNT(*) FROM trb_matter_billing)"
                              " + (SELECT COUNT(*) FROM trb_staff_members) + (SELECT COUNT(*) FROM trb_rate_rules)"
                              " + (SELECT COUNT(*) FROM trb_active_timers) + (SELECT COUNT(*) FROM trb_disbursements)");
    for (const auto& c : cases) EXPECT_EQ(fail(c.command, c.args), c.error) << c.command << " " << c.args.dump();
    EXPECT_EQ(count("SELECT (SELECT COUNT(*) FROM trb_time_entries) + (SELECT COUNT(*) FROM trb_matter_billing)"
                    " + (SELECT COUNT(*) FROM trb_staff_members) + (SELECT COUNT(*) FROM trb_rate_rules)"
                    " + (SELECT COUNT(*) FROM trb_active_timers) + (SELECT COUNT(*) FROM trb_disbursements)"),
              before);
}

TEST_F(TrbRecords, WhatReadsAndHowAnswersAreWritten) {
    // The page's new entry (fourteen keys) answers all 21, the optional ones
    // null but the profile signed in, with the store's own times.
    auto saved = call("trb_save_time_entry", {{"entry", entry("e1", purchase_, master_staff_)}});
    ASSERT_TRUE(saved.ok) << saved.error_text();
    EXPECT_EQ(saved.json,
              "{\"id\":\"e1\",\"matter_id\":\"" + purchase_ + "\",\"staff_id\":\"" + master_staff_ +
                  "\",\"entry_date\":\"2026-03-05\",\"started_at\":null,\"ended_at\":null,\"duration_minutes\":6,"
                  "\"description\":\"\",\"category\":\"general\",\"subcategory\":null,\"billable\":true,"
                  "\"billed\":false,\"invoice_id\":null,\"hourly_rate_cents\":25000,\"amount_cents\":2500,"
                  "\"source\":\"manual\",\"source_tool_id\":null,\"source_action\":null,"
                  "\"actor_profile_id\":\"profile-master\","
                  "\"created_at\":\"2026-03-05T10:00:00Z\",\"updated_at\":\"2026-03-05T10:00:00Z\"}");
    // The array form in declared order reads like the object; a source given
    // as a one-member object reads as that variant; unknown keys are skipped.
    json e2 = entry("e2", purchase_, master_staff_);
    e2["source"] = {{"timer", nullptr}};
    e2["sync_version"] = 9;
    e2["started_at"] = "not a time";
    EXPECT_EQ(save_entry(as_array(e2, kEntryKeys))["source"], "timer");
    // The table's sync columns are no part of the record: sent with an
    // entry, they neither bin it nor touch the row's own.
    e2["deleted_at"] = "2025-01-01T00:00:00Z";
    e2["sync_status"] = "synced";
    e2["remote_id"] = "remote-7";
    const json resaved = save_entry(e2);
    EXPECT_EQ(resaved["started_at"], "not a time");
    EXPECT_EQ(resaved.size(), 21u);
    EXPECT_EQ(text("SELECT ifnull(deleted_at, '-') || '|' || sync_version || '|' || sync_status || '|' || "
                   "ifnull(remote_id, '-') FROM trb_time_entries WHERE id = 'e2'"),
              "-|1|local|-");

    // "summary" reads as summarised and is written "summarised"; 23 is written 23.0.
    json b = billing(purchase_);
    b["narrative_mode"] = "summary";
    b["vat_rate_override"] = 23;
    auto arrangement = call("trb_save_matter_billing", {{"billing", b}});
    ASSERT_TRUE(arrangement.ok) << arrangement.error_text();
    EXPECT_NE(arrangement.json.find("\"vat_rate_override\":23.0,\"narrative_mode\":\"summarised\""), std::string::npos)
        << arrangement.json;
    b["narrative_mode"] = {{"block", nullptr}};
    EXPECT_EQ(ok("trb_save_matter_billing", {{"billing", b}})["narrative_mode"], "block");
    // The twelve values in declared order read like the object, the two
    // documents kept as sent; a key the arrangement lacks is not kept.
    json full = billing(purchase_);
    full["billing_model"] = "capped";
    full["arrangement_json"] = R"([{"label":"Contract"}])";
    full["fixed_fee_cents"] = 180000;
    full["cap_cents"] = 300000;
    full["blended_rate_cents"] = 21000;
    full["vat_rate_override"] = 13.5;
    full["notes"] = "Agreed cap";
    full["data_json"] = R"({"x":1})";
    const std::vector<std::string> billing_keys{"matter_id", "billing_model", "arrangement_json", "fixed_fee_cents",
                                                "cap_cents", "blended_rate_cents", "vat_rate_override",
                                                "narrative_mode", "notes", "data_json", "created_at", "updated_at"};
    const json from_twelve = ok("trb_save_matter_billing", {{"billing", as_array(full, billing_keys)}});
    full["sync_version"] = 2;
    const json from_keys = ok("trb_save_matter_billing", {{"billing", full}});
    EXPECT_EQ(from_keys, from_twelve);
    EXPECT_EQ(as_array(from_twelve, billing_keys).dump(),
              "[\"" + purchase_ + "\",\"capped\",\"[{\\\"label\\\":\\\"Contract\\\"}]\",180000,300000,21000,13.5,"
              "\"detailed\",\"Agreed cap\",\"{\\\"x\\\":1}\",\"2026-03-05T10:00:00Z\",\"2026-03-05T10:00:00Z\"]");
    EXPECT_FALSE(from_keys.contains("sync_version"));

    // A role given as a one-member object reads as that variant; a cost below
    // 0 is a cost; a key that names no field is neither kept nor written back.
    json member = staff("s-aoife", "Aoife Byrne");
    member["role"] = {{"partner", nullptr}};
    member["cost_rate_cents"] = -500;
    member["sync_version"] = 4;
    const json stored = ok("trb_save_staff", {{"staff", member}});
    EXPECT_EQ(stored["role"], "partner");
    EXPECT_EQ(stored["cost_rate_cents"], -500);
    EXPECT_FALSE(stored.contains("sync_version"));
    EXPECT_EQ(stored.size(), 11u);

    // A disbursement in its array form of fourteen, the client-account link
    // kept as given and never looked up, reads like its object; an empty note
    // stays empty; a key the record lacks is skipped.
    json paid = disbursement("d-array", purchase_);
    paid["ca_transaction_id"] = "ca-no-such-row";
    paid["supplier"] = "Property Registration Authority";
    paid["receipt_ref"] = "R-9";
    paid["invoice_id"] = nullptr;
    paid["notes"] = "";
    const json from_array =
        ok("trb_save_disbursement",
           {{"disbursement", as_array(paid, {"id", "matter_id", "description", "amount_cents", "vat_applicable",
                                             "ca_transaction_id", "supplier", "receipt_ref", "disbursement_date",
                                             "billed", "invoice_id", "notes", "created_at", "updated_at"})}});
    EXPECT_EQ(from_array["ca_transaction_id"], "ca-no-such-row");
    EXPECT_EQ(from_array["supplier"], "Property Registration Authority");
    EXPECT_EQ(from_array["receipt_ref"], "R-9");
    EXPECT_EQ(from_array["notes"], "");
    paid["sync_version"] = 3;
    const json from_object = ok("trb_save_disbursement", {{"disbursement", paid}});
    EXPECT_FALSE(from_object.contains("sync_version"));
    EXPECT_EQ(from_object.size(), 14u);
    EXPECT_EQ(from_object["notes"], "");

    // An invoice draft of both lists empty reads; a period given as the
    // empty text is kept so, the other optional keys left out read as none.
    const json drafted = ok("trb_generate_invoice", {{"input",
                                                      {{"matter_id", sale_},
                                                       {"invoice_type", "interim"},
                                                       {"narrative_mode", "summary"},
                                                       {"billing_period_from", ""},
                                                       {"time_entry_ids", json::array()},
                                                       {"disbursement_ids", json::array()}}}});
    EXPECT_EQ(drafted["billing_period_from"], "");
    EXPECT_NULL_MEMBER(drafted, "billing_period_to");
    EXPECT_NULL_MEMBER(drafted, "template_id");
    EXPECT_EQ(drafted["narrative_mode"], "summarised");
    EXPECT_EQ(drafted["narrative_text"], "Professional services rendered.");

    // Three keys are a whole start: the drafts take "" and "general".
    auto timer = ok("trb_start_timer",
                    {{"input", json::array({"profile-master", purchase_, master_staff_})}});
    EXPECT_EQ(timer["description_draft"], "");
    EXPECT_EQ(timer["category_draft"], "general");
    EXPECT_EQ(timer["started_at"], "2026-03-05T10:00:00Z");
    EXPECT_EQ(timer.size(), 9u);

    // An empty category is the user's choice, not a missing one: it stays
    // empty, and the timer is written with its keys in their order.
    auto uncategorised = call("trb_start_timer", {{"input",
                                                   {{"profile_id", "profile-master"},
                                                    {"matter_id", purchase_},
                                                    {"staff_id", master_staff_},
                                                    {"category_draft", ""}}}});
    ASSERT_TRUE(uncategorised.ok) << uncategorised.error_text();
    const std::string id = json::parse(uncategorised.json)["id"];
    EXPECT_EQ(uncategorised.json, "{\"id\":\"" + id + "\",\"profile_id\":\"profile-master\",\"matter_id\":\"" +
                                      purchase_ + "\",\"staff_id\":\"" + master_staff_ +
                                      "\",\"started_at\":\"2026-03-05T10:00:00Z\",\"description_draft\":\"\","
                                      "\"category_draft\":\"\",\"created_at\":\"2026-03-05T10:00:00Z\","
                                      "\"updated_at\":\"2026-03-05T10:00:00Z\"}");
    EXPECT_EQ(text("SELECT category_draft FROM trb_active_timers WHERE id = '" + id + "'"), "");
}

// A billing template as the save command reads it: the save stores nothing
// and says so once the argument reads, so every case that reads answers
// that refusal and every other its reading's words.
TEST_F(TrbRecords, ABillingTemplateReadsByItsOwnRules) {
    const json t = {{"id", "t1"},
                    {"template_key", "invoice_standard"},
                    {"category", "invoice"},
                    {"title", "Standard invoice"},
                    {"source_type", "builtin_text"},
                    {"body_template", "{{invoice_number}}"},
                    {"file_path", nullptr},
                    {"file_hash", nullptr},
                    {"placeholder_map", json::object()},
                    {"detected_placeholders", json::array()},
                    {"matter_types", json::array()},
                    {"letterhead_override_json", "{}"},
                    {"is_system", true},
                    {"is_active", true},
                    {"version_number", 1},
                    {"parent_template_id", nullptr},
                    {"sort_order", 0},
                    {"usage_count", 0},
                    {"is_favourite", false},
                    {"is_customised", false},
                    {"customisation_status", "default"},
                    {"created_at", "2026-01-01T10:00:00Z"},
                    {"updated_at", "2026-01-01T10:00:00Z"}};
    const std::vector<std::string> keys = {
        "id", "template_key", "category", "title", "source_type", "body_template", "file_path", "file_hash",
        "placeholder_map", "detected_placeholders", "matter_types", "letterhead_override_json", "is_system",
        "is_active", "version_number", "parent_template_id", "sort_order", "usage_count", "is_favourite",
        "is_customised", "customisation_status", "created_at", "updated_at"};
    const json whole = as_array(t, keys);
    auto cut = [&](std::size_t n) {
        json a = whole;
        a.erase(a.begin() + static_cast<std::ptrdiff_t>(n), a.end());
        return a;
    };
    json longer = whole;
    longer.push_back(nullptr);
    json map_as_array = whole;
    map_as_array[8] = json::array();
    const std::string read = "Template save not implemented in v1";
    const std::string err = "invalid args `template` for command `trb_save_template`: ";
    const struct {
        const char* what;
        json value;
        std::string expect;
    } cases[] = {
        {"the whole object", t, read},
        {"without the two defaulted keys", without(without(t, "is_customised"), "customisation_status"), read},
        {"without the optional texts", without(without(without(t, "file_path"), "file_hash"), "parent_template_id"),
         read},
        {"an empty object", json::object(), err + "missing field `id`"},
        {"the first missing key named", without(without(t, "created_at"), "placeholder_map"),
         err + "missing field `placeholder_map`"},
        {"an unknown category", with(t, "category", "narrative"),
         err + "unknown variant `narrative`, expected one of `invoice`, `fee_note`, `credit_note`, `report`"},
        {"a category as a one-key object", with(t, "category", {{"credit_note", nullptr}}), read},
        {"a category holding a value", with(t, "category", {{"fee_note", 5}}),
         err + "invalid type: integer `5`, expected unit"},
        {"a category of two members", with(t, "category", {{"fee_note", nullptr}, {"report", nullptr}}),
         err + "invalid value: map, expected map with a single key"},
        {"an unknown category holding a value", with(t, "category", {{"narrative", 5}}),
         err + "unknown variant `narrative`, expected one of `invoice`, `fee_note`, `credit_note`, `report`"},
        // A wrong value before any missing key, and of two wrong values the
        // one whose key sorts first.
        {"a wrong value and a missing key", without(with(t, "usage_count", -1.5), "id"),
         err + "invalid type: floating point `-1.5`, expected i32"},
        {"two wrong values", with(with(t, "title", 5), "category", "narrative"),
         err + "unknown variant `narrative`, expected one of `invoice`, `fee_note`, `credit_note`, `report`"},
        {"an unknown source", with(t, "source_type", "docx"),
         err + "unknown variant `docx`, expected one of `builtin_text`, `uploaded_docx`, `builtin_docx`"},
        {"a source in another case", with(t, "source_type", "Builtin_Text"),
         err + "unknown variant `Builtin_Text`, expected one of `builtin_text`, `uploaded_docx`, `builtin_docx`"},
        {"a version as a real", with(t, "version_number", 1.0), err + "invalid type: floating point `1.0`, expected i32"},
        {"a count past 32 bits", with(t, "usage_count", 2147483648LL),
         err + "invalid value: integer `2147483648`, expected i32"},
        {"a negative sort order", with(t, "sort_order", -5), read},
        {"a map as an array", with(t, "placeholder_map", json::array()), err + "invalid type: sequence, expected a map"},
        {"a mapping as three texts", with(t, "placeholder_map", {{"{{client_name}}", {"client_name", "", "plain"}}}),
         read},
        {"a null mapping", with(t, "placeholder_map", {{"{{client_name}}", nullptr}}),
         err + "invalid type: null, expected struct PlaceholderMapping"},
        {"a mapping without its fallback",
         with(t, "placeholder_map", {{"{{client_name}}", {{"field_key", "client_name"}, {"format", "plain"}}}}),
         err + "missing field `fallback`"},
        {"a mapping of two texts", with(t, "placeholder_map", {{"{{client_name}}", {"client_name", ""}}}),
         err + "invalid length 2, expected struct PlaceholderMapping with 3 elements"},
        {"a mapping of four texts", with(t, "placeholder_map", {{"{{client_name}}", {"client_name", "", "plain", "x"}}}),
         err + "invalid length 4, expected fewer elements in array"},
        {"a mapping with no keys", with(t, "placeholder_map", {{"{{client_name}}", json::object()}}),
         err + "missing field `field_key`"},
        {"a mapping without its format",
         with(t, "placeholder_map", {{"{{client_name}}", {{"field_key", "client_name"}, {"fallback", ""}}}}),
         err + "missing field `format`"},
        {"a mapping as text", with(t, "placeholder_map", {{"{{client_name}}", "client_name"}}),
         err + "invalid type: string \"client_name\", expected struct PlaceholderMapping"},
        // Members are taken by the bytes of their names: "{{Z}}" before
        // "{{a}}", and "{{z}}" before "{{é}}".
        {"the first failing mapping by its name's bytes",
         with(t, "placeholder_map", {{"{{a}}", nullptr}, {"{{Z}}", {{"field_key", "z"}, {"format", "plain"}}}}),
         err + "missing field `fallback`"},
        {"a lower-case name before an accented one",
         with(t, "placeholder_map", {{"{{é}}", nullptr}, {"{{z}}", json::array()}}),
         err + "invalid length 0, expected struct PlaceholderMapping with 3 elements"},
        {"a map as text", with(t, "placeholder_map", "{}"), err + "invalid type: string \"{}\", expected a map"},
        {"detected placeholders as an object", with(t, "detected_placeholders", json::object()),
         err + "invalid type: map, expected a sequence"},
        {"a detected placeholder as five values",
         with(t, "detected_placeholders", json::array({json::array({"{{date}}", "date", nullptr, 90, 1})})),
         err + "invalid length 5, expected fewer elements in array"},
        {"a detected placeholder with its match only",
         with(t, "detected_placeholders", json::array({{{"mapped_field_key", "date"}, {"confidence", 90}}})),
         err + "missing field `raw_token`"},
        {"a detected placeholder without its name",
         with(t, "detected_placeholders", json::array({{{"raw_token", "{{date}}"}, {"confidence", 90}}})),
         err + "missing field `normalised_key`"},
        {"a detected placeholder without its confidence",
         with(t, "detected_placeholders",
              json::array({{{"raw_token", "{{date}}"}, {"normalised_key", "date"}, {"mapped_field_key", "date"}}})),
         err + "missing field `confidence`"},
        {"a detected placeholder without its match",
         with(t, "detected_placeholders",
              json::array({{{"raw_token", "{{date}}"}, {"normalised_key", "date"}, {"confidence", 0}}})),
         read},
        {"a detected placeholder with a fractional confidence",
         with(t, "detected_placeholders", json::array({json::array({"{{date}}", "date", "date", 90.5})})),
         err + "invalid type: floating point `90.5`, expected i32"},
        {"the first failing detected placeholder",
         with(t, "detected_placeholders",
              json::array({json::array({"{{date}}", "date", nullptr, 90}), json::array({"{{x}}"}), 5})),
         err + "invalid length 1, expected struct DetectedPlaceholder with 4 elements"},
        {"a detected placeholder as four values",
         with(t, "detected_placeholders", json::array({json::array({"{{date}}", "date", nullptr, 90})})), read},
        {"a detected placeholder as three values",
         with(t, "detected_placeholders", json::array({json::array({"{{date}}", "date", nullptr})})),
         err + "invalid length 3, expected struct DetectedPlaceholder with 4 elements"},
        {"a detected placeholder as a number", with(t, "detected_placeholders", json::array({5})),
         err + "invalid type: integer `5`, expected struct DetectedPlaceholder"},
        {"the letterhead as an object", with(t, "letterhead_override_json", json::object()),
         err + "invalid type: map, expected a string"},
        {"the letterhead as text that is no JSON", with(t, "letterhead_override_json", "not json {"), read},
        {"the table's own columns", with(with(t, "sync_version", 3), "deleted_at", "2026-01-02T00:00:00Z"), read},
        {"the array form", whole, read},
        {"the array form with its map as an array", map_as_array,
         err + "invalid type: sequence, expected a map"},
        {"an array of 22", cut(22), err + "invalid length 22, expected struct TrbTemplate with 23 elements"},
        {"an array of 20", cut(20), err + "invalid length 21, expected struct TrbTemplate with 23 elements"},
        {"an array of 19", cut(19), err + "invalid length 21, expected struct TrbTemplate with 23 elements"},
        {"an array of 18", cut(18), err + "invalid length 18, expected struct TrbTemplate with 23 elements"},
        {"an array of 24", longer, err + "invalid length 24, expected fewer elements in array"},
        {"a string", json("t1"), err + "invalid type: string \"t1\", expected struct TrbTemplate"},
        {"a category as a number", with(t, "category", 5), err + "invalid type: integer `5`, expected string or map"},
        {"a time as a number", with(t, "created_at", 5),
         err + "invalid type: integer `5`, expected an RFC 3339 formatted date and time string"},
        {"matter types as text", with(t, "matter_types", "residential_purchase"),
         err + "invalid type: string \"residential_purchase\", expected a sequence"},
        {"a flag as a number", with(t, "is_active", 1), err + "invalid type: integer `1`, expected a boolean"},
    };
    for (const auto& c : cases) EXPECT_EQ(fail("trb_save_template", {{"template", c.value}}), c.expect) << c.what;

    // Written back: every key in its order, the defaults and the absent
    // optional texts as they read, the letterhead text unchanged, the
    // table's own columns gone.
    json sparse = without(without(without(t, "is_customised"), "customisation_status"), "file_path");
    sparse["letterhead_override_json"] = "not json {";
    sparse["sync_version"] = 3;
    sparse["placeholder_map"] = {{"{{b}}", {"b", "", "plain"}}, {"{{a}}", {{"field_key", "a"}, {"fallback", "—"}, {"format", "plain"}}}};
    sparse["detected_placeholders"] = json::array(
        {json::array({"{{date}}", "date", nullptr, 90}), {{"confidence", 40}, {"normalised_key", "x"}, {"raw_token", "[x]"}}});
    auto back = tb::json::from_value<tb::billing::TrbTemplate>(sparse);
    ASSERT_TRUE(back.ok()) << back.error().detail();
    const std::string text = tb::json::to_text(back.value());
    std::vector<std::string> written_keys;
    const auto ordered = nlohmann::ordered_json::parse(text);
    for (const auto& [k, v] : ordered.items()) written_keys.push_back(k);
    EXPECT_EQ(written_keys, keys);
    const json written = json::parse(text);
    EXPECT_NULL_MEMBER(written, "file_path");
    EXPECT_EQ(written["is_customised"], false);
    EXPECT_EQ(written["customisation_status"], "default");
    EXPECT_EQ(written["letterhead_override_json"], "not json {");
    EXPECT_EQ(written["placeholder_map"],
              (json{{"{{a}}", {{"field_key", "a"}, {"fallback", "—"}, {"format", "plain"}}},
                    {"{{b}}", {{"field_key", "b"}, {"fallback", ""}, {"format", "plain"}}}}));
    // The nested records keep their own key order, an absent match as null.
    const auto keys_of = [](const nlohmann::ordered_json& o) {
        std::vector<std::string> out;
        for (const auto& [k, v] : o.items()) out.push_back(k);
        return out;
    };
    EXPECT_EQ(keys_of(ordered["placeholder_map"]["{{b}}"]), (std::vector<std::string>{"field_key", "fallback", "format"}));
    const std::vector<std::string> detected_keys{"raw_token", "normalised_key", "mapped_field_key", "confidence"};
    ASSERT_EQ(ordered["detected_placeholders"].size(), 2u);
    for (const auto& d : ordered["detected_placeholders"]) EXPECT_EQ(keys_of(d), detected_keys);
    EXPECT_EQ(written["detected_placeholders"],
              json::parse(R"([{"raw_token":"{{date}}","normalised_key":"date","mapped_field_key":null,"confidence":90},)"
                          R"({"raw_token":"[x]","normalised_key":"x","mapped_field_key":null,"confidence":40}])"));
    auto again = tb::json::from_value<tb::billing::TrbTemplate>(written);
    ASSERT_TRUE(again.ok()) << again.error().detail();
    EXPECT_EQ(again.value(), back.value());
}

TEST(TrbRecordForms, RateRuleMilestonesAndTheRuleList) {
    using namespace tb::billing;
    // A rule without either milestone key reads with neither and is written
    // with all 17 keys: the list as [] and the text as "".
    auto r = tb::json::from_value<RateRule>(nlohmann::json::parse(
        R"({"id":"r","label":"L","rate_type":{"staged":null},"is_active":true,"sort_order":-1,
            "created_at":"2025-01-31T10:00:00+01:00","updated_at":"2025-01-31 10:00:00Z","extra":1})"));
    ASSERT_TRUE(r.ok()) << r.error().detail();
    EXPECT_EQ(tb::json::to_text(r.value()),
              R"({"id":"r","label":"L","staff_id":null,"matter_type":null,"rate_type":"staged",)"
              R"("hourly_rate_cents":null,"fixed_fee_cents":null,"cap_cents":null,"blended_rate_cents":null,)"
              R"("staged_milestones":[],"staged_milestones_json":"","effective_from":null,"effective_to":null,)"
              R"("is_active":true,"sort_order":-1,)"
              R"("created_at":"2025-01-31T09:00:00Z","updated_at":"2025-01-31T10:00:00Z"})");
    // Written as JSON and read back, the built-in rules come back whole, in
    // the writer's key order.
    const std::string text = tb::json::to_text(default_auto_log_rules());
    EXPECT_EQ(text.rfind(R"([{"tool_id":"letters-notices","action":"generate","duration_minutes":15,)"
                         R"("category":"doc_generation","description_template":"Letter generated","enabled":true},)",
                         0),
              0u);
    EXPECT_EQ(read_auto_log_rules(text).value(), default_auto_log_rules());
    // The detail document's meta ends with its catalogue's version, in the
    // object written and in the array form read.
    TrbMeta meta;
    meta.catalog_version = "2026.1";
    EXPECT_EQ(tb::json::to_text(meta), R"({"notes":null,"last_invoice_at":null,"catalog_version":"2026.1"})");
    const auto from_array = tb::json::from_text<TrbMeta>(R"([null,null,"2026.1"])");
    ASSERT_TRUE(from_array.ok()) << from_array.error().detail();
    EXPECT_EQ(from_array.value(), meta);
    const auto short_array = tb::json::from_text<TrbMeta>(R"([null,"2026.1"])");
    ASSERT_FALSE(short_array.ok());
    EXPECT_NE(short_array.error().detail().find("struct TrbMeta with 3 elements"), std::string::npos)
        << short_array.error().detail();
}


// A milestone reads from either form with all three keys; a list, from a
// value or from the stored text, stops at its first faulty element.
TEST(TrbRecordForms, AMilestoneReadsWholeAndItsListStopsAtTheFirstFault) {
    using tb::billing::StagedMilestone;
    using List = std::vector<StagedMilestone>;
    const auto m = tb::json::from_text<StagedMilestone>(R"({"label":"Completion","amount_cents":1,"completed":false})");
    ASSERT_TRUE(m.ok()) << m.error().detail();
    EXPECT_EQ(m.value(), (StagedMilestone{"Completion", 1, false}));
    const auto list = tb::json::from_text<List>(" \n[[\"Contract\",75000,true],{\"label\":\"Completion\",\"amount_cents\":5,"
                                                "\"completed\":false}]\t ");
    ASSERT_TRUE(list.ok()) << list.error().detail();
    EXPECT_EQ(list.value(), (List{{"Contract", 75000, true}, {"Completion", 5, false}}));
    EXPECT_EQ(tb::json::to_text(list.value()),
              R"([{"label":"Contract","amount_cents":75000,"completed":true},)"
              R"({"label":"Completion","amount_cents":5,"completed":false}])");
    struct Refused {
        const char *text, *error;
    };
    for (const Refused& r : std::initializer_list<Refused>{
             {R"([{"label":"Completion","amount_cents":1}])", "missing field `completed`"},
             {R"([["Contract",75000]])", "invalid length 2, expected struct StagedMilestone with 3 elements"},
             {R"(["Contract"])", "expected struct StagedMilestone"},
             {R"([["A",1,true],{"label":"B"},["C"]])", "missing field `amount_cents`"},
             {R"([["A",1,true]] [])", ""},
             // Past 64 bits a number is a real, however it is written.
             {R"([["A",123456789012345678901,true]])",
              "invalid type: floating point `1.2345678901234568e20`, expected i64 at line 1 column 27"},
             {R"([["A",-9223372036854775809,true]])",
              "invalid type: floating point `-9.223372036854776e18`, expected i64 at line 1 column 26"},
         }) {
        const auto read = tb::json::from_text<List>(r.text);
        ASSERT_FALSE(read.ok()) << r.text;
        EXPECT_NE(read.error().detail().find(r.error), std::string::npos) << r.text << " -> " << read.error().detail();
    }
}

// A time entry read and written again keeps a time's fraction and turns an
// offset into UTC; a list of entries reads whole or not at all.
TEST(TrbRecordForms, ATimeEntrysTimesAreWrittenInUtcAndAListReadsWholeOrNotAtAll) {
    using namespace tb::billing;
    const nlohmann::json e = {{"id", "e1"},           {"matter_id", "m1"},     {"staff_id", "s1"},
                              {"entry_date", "2025-03-01"}, {"duration_minutes", 6}, {"description", ""},
                              {"category", "general"}, {"billable", true},      {"billed", false},
                              {"hourly_rate_cents", 25000}, {"amount_cents", 2500}, {"source", "manual"},
                              {"created_at", "2025-03-01T09:30:00.123Z"},
                              {"updated_at", "2025-03-01T10:30:00+01:00"}};
    auto read = tb::json::from_value<TimeEntry>(e);
    ASSERT_TRUE(read.ok()) << read.error().detail();
    const auto written = nlohmann::json::parse(tb::json::to_text(read.value()));
    EXPECT_EQ(written["created_at"], "2025-03-01T09:30:00.123Z");
    EXPECT_EQ(written["updated_at"], "2025-03-01T09:30:00Z");

    auto no_id = e;
    no_id.erase("id");
    auto list = tb::json::from_value<std::vector<TimeEntry>>(nlohmann::json::array({e, e, no_id, e}));
    ASSERT_FALSE(list.ok());
    EXPECT_EQ(list.error().detail(), "missing field `id`");
}

// The minutes each generated document bills, one rule a line; the separation
// tool has one rule per action.
TEST(TrbRecordForms, TheBuiltInRulesAndTheMinutesTheyBill) {
    std::vector<std::string> lines;
    for (const auto& r : tb::billing::default_auto_log_rules())
        lines.push_back(r.tool_id + " " + r.action + " " + std::to_string(r.duration_minutes) + " " + r.category +
                        " " + r.description_template + (r.enabled ? "" : " (off)"));
    EXPECT_EQ(lines, (std::vector<std::string>{
                         "letters-notices generate 15 doc_generation Letter generated",
                         "requisitions-on-title generate 20 conveyancing Requisitions document generated",
                         "closing-statement generate 25 conveyancing Closing statement generated",
                         "contract-for-sale generate 30 conveyancing Contract for sale generated",
                         "statutory-declarations generate 15 doc_generation Statutory declaration generated",
                         "will-drafter generate 45 wills Will document generated",
                         "leasehold-mud generate 30 conveyancing Leasehold MUD generated",
                         "court-bundle generate 40 court Court bundle generated",
                         "inheritance-tax generate 25 probate Inheritance tax document generated",
                         "pra-builder generate 20 conveyancing PRA application generated",
                         "title-defects-resolver generate 25 conveyancing Title defects document generated",
                         "agricultural-farm generate 30 conveyancing Farm transaction document generated",
                         "family-law-separation generate 45 family Family law document generated",
                         "family-law-separation wizard_complete 30 family Separation wizard completed",
                     }));
    // The seeded settings keep the list as text: it reads back rule for rule.
    const auto rules = tb::billing::default_auto_log_rules();
    auto back = tb::billing::read_auto_log_rules(tb::json::to_text(rules));
    ASSERT_TRUE(back.ok()) << back.error().detail();
    EXPECT_TRUE(back.value() == rules) << tb::json::to_text(back.value());
}

TEST(TrbRecordForms, AnInvoiceReadsByItsOwnRules) {
    using namespace tb::billing;
    const std::vector<std::string> keys = {
        "id", "matter_id", "invoice_number", "invoice_type", "status", "billing_period_from", "billing_period_to",
        "net_fees_cents", "disbursements_cents", "vat_cents", "gross_cents", "narrative_mode", "narrative_text",
        "template_id", "output_docx_path", "output_pdf_path", "output_xlsx_path", "issued_at", "paid_at",
        "time_entry_ids", "disbursement_ids", "actor_profile_id", "created_at", "updated_at"};
    const json full = {{"id", "i1"}, {"matter_id", "m1"}, {"invoice_number", "INV-2026-0007"},
                       {"invoice_type", "fee_note"}, {"status", "issued"}, {"billing_period_from", "2026-01-01"},
                       {"billing_period_to", "2026-01-31"}, {"net_fees_cents", -500}, {"disbursements_cents", 0},
                       {"vat_cents", 35}, {"gross_cents", 185}, {"narrative_mode", "detailed"},
                       {"narrative_text", ""}, {"template_id", "t"}, {"output_docx_path", "a.docx"},
                       {"output_pdf_path", "a.pdf"}, {"output_xlsx_path", "a.xlsx"},
                       {"issued_at", "2026-02-01T09:00:00Z"}, {"paid_at", "not parsed"},
                       {"time_entry_ids", {"e2", "e1"}}, {"disbursement_ids", json::array()},
                       {"actor_profile_id", "p"}, {"created_at", "2026-02-01T10:00:00+01:00"},
                       {"updated_at", "2026-02-01T09:00:00Z"}};
    // Written back: every key in its place, the times in UTC, the rest as read.
    auto read = tb::json::from_value<Invoice>(with(with(full, "sync_version", 3), "deleted_at", "x"));
    ASSERT_TRUE(read.ok()) << read.error().detail();
    const std::string text = tb::json::to_text(read.value());
    const json written = json::parse(text);
    std::size_t at = 0;
    for (const auto& k : keys) {
        const std::size_t next = text.find("\"" + k + "\":", at);
        EXPECT_NE(next, std::string::npos) << k << " after position " << at << " in " << text;
        if (next != std::string::npos) at = next;
    }
    EXPECT_EQ(written.size(), 24u);
    EXPECT_EQ(written["created_at"], "2026-02-01T09:00:00Z");
    EXPECT_EQ(written["invoice_type"], "fee_note");
    EXPECT_EQ(written["paid_at"], "not parsed");
    for (const char* optional : {"billing_period_from", "template_id", "issued_at", "actor_profile_id"}) {
        auto bare = tb::json::from_value<Invoice>(without(full, optional));
        ASSERT_TRUE(bare.ok()) << optional;
        EXPECT_NULL_MEMBER(json::parse(tb::json::to_text(bare.value())), optional) << optional;
    }
    json nulls = as_array(full, keys);
    for (const char* k : {"billing_period_from", "billing_period_to", "template_id", "output_docx_path",
                          "output_pdf_path", "output_xlsx_path", "issued_at", "paid_at", "actor_profile_id"})
        nulls[std::find(keys.begin(), keys.end(), k) - keys.begin()] = nullptr;
    EXPECT_TRUE(tb::json::from_value<Invoice>(nulls).ok());
    json short_array = nulls, long_array = nulls;
    short_array.erase(short_array.size() - 1);
    long_array.push_back(nullptr);

    struct Case {
        const char* what;
        json value;
        std::string error;  // a fragment
    };
    const Case cases[] = {
        {"no id lists", without(full, "time_entry_ids"), "missing field `time_entry_ids`"},
        {"a null id list", with(full, "time_entry_ids", nullptr), "invalid type: null"},
        {"neither id nor status", without(without(full, "status"), "id"), "missing field `id`"},
        {"a status in capitals", with(full, "status", "Issued"),
         "unknown variant `Issued`, expected one of `draft`, `issued`, `paid`, `void`"},
        {"an unknown type", with(full, "invoice_type", "proforma"),
         "expected one of `standard`, `fee_note`, `interim`, `final`, `credit`"},
        {"a type as a number", with(full, "invoice_type", 1), "expected string or map"},
        {"a number as text", with(full, "invoice_number", 7), "invalid type"},
        {"an amount with a fraction", with(full, "net_fees_cents", 100.5), "invalid type"},
        {"23 elements", short_array, "invalid length 23, expected struct Invoice with 24 elements"},
        {"25 elements", long_array, "invalid length 25, expected fewer elements in array"},
        {"a string", "i1", "expected struct Invoice"},
    };
    for (const auto& c : cases) {
        auto r = tb::json::from_value<Invoice>(c.value);
        ASSERT_FALSE(r.ok()) << c.what;
        EXPECT_NE(r.error().detail().find(c.error), std::string::npos) << c.what << ": " << r.error().detail();
    }
    auto list = tb::json::from_value<std::vector<Invoice>>(json::array({full, "i2"}));
    ASSERT_FALSE(list.ok());
    EXPECT_NE(list.error().detail().find("expected struct Invoice"), std::string::npos) << list.error().detail();
}
}  // namespace
}  // namespace tbtest
