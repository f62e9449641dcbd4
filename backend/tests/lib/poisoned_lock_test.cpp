// A fault that escapes a command while it holds the database leaves the
// lock poisoned for the rest of the process: every later command that needs
// the database is refused in plain words, readers and writers alike, and
// nothing more is written; commands that need no database still answer.
#include <filesystem>
#include <fstream>
#include <stdexcept>

#include "client_account/ca_fixture.hpp"
#include "deadline_diary/dd_fixture.hpp"
#include "services/branding_files.hpp"
#include "support/docx_files.hpp"
#include "support/command_fixture.hpp"
#include "undertakings_register/ur_fixture.hpp"

namespace tbtest {
namespace {

class PoisonedLock : public CommandFixture {};

TEST_F(PoisonedLock, EveryDatabaseCommandIsRefusedInPlainWordsAndTheRestStillAnswer) {
    const json created = ok("create_matter", {{"input", {{"title", "Quay St"}, {"matter_type", "residential_purchase"},
                                                         {"profile_id", "profile-master"}}}});
    const std::string id = created.at("id").get<std::string>();
    const std::int64_t matters = count("SELECT COUNT(*) FROM matters");
    const json requisitions = ok("rot_get_detail", {{"matterId", id}});
    const json stock_reply = ok("rot_list_common_replies").at(0);
    const json requisitions_settings = ok("rot_get_settings");
    const json issue = ok("sdd_list_common_issues").at(0);
    const json searches = ok("sdd_get_detail", {{"matterId", id}});
    const json offer = ok("sdd_get_matter_context", {{"matterId", id}}).at(0);
    const json rule = ok("trb_save_rate_rule", {{"rule", {{"id", "r1"}, {"label", "Partner"}, {"rate_type", "hourly"},
                                                           {"hourly_rate_cents", 30000}, {"is_active", true},
                                                           {"sort_order", 0}, {"created_at", "2020-01-01T00:00:00Z"},
                                                           {"updated_at", "2020-01-01T00:00:00Z"}}}});
    const json billing = ok("trb_get_settings");
    const json declarations = ok("sda_get_settings");
    const json searches_settings = ok("sdd_get_settings");
    const json title_settings = ok("tdr_get_settings");
    const std::string title_template = ok("tdr_list_templates").at(0).at("id").get<std::string>();
    json disbursement = {{"id", "d1"}, {"matter_id", id}, {"description", "Land Registry search"},
                         {"amount_cents", 4000}, {"vat_applicable", false}, {"disbursement_date", "2026-03-01"},
                         {"billed", false}, {"created_at", "2020-01-01T00:00:00Z"},
                         {"updated_at", "2020-01-01T00:00:00Z"}};
    const json invoice = {{"id", "i1"}, {"matter_id", id}, {"invoice_number", "INV-2026-0001"},
                          {"invoice_type", "standard"}, {"status", "draft"}, {"net_fees_cents", 0},
                          {"disbursements_cents", 0}, {"vat_cents", 0}, {"gross_cents", 0},
                          {"narrative_mode", "detailed"}, {"narrative_text", ""}, {"time_entry_ids", json::array()},
                          {"disbursement_ids", json::array()}, {"created_at", "2020-01-01T00:00:00Z"},
                          {"updated_at", "2020-01-01T00:00:00Z"}};
    const json draft = {{"matter_id", id}, {"invoice_type", "standard"}, {"narrative_mode", "detailed"},
                        {"time_entry_ids", json::array()}, {"disbursement_ids", json::array()}};
    const json defect = {{"id", ""}, {"matter_id", id}, {"defect_key", "defect_flood_risk"}, {"title", "Flood risk"},
                         {"description", ""}, {"risk_level", "medium"}, {"status", "open"}, {"source", "manual"},
                         {"links", json::object()}, {"sort_order", 0}, {"created_at", "2020-01-01T00:00:00Z"},
                         {"updated_at", "2020-01-01T00:00:00Z"}};
    const std::string stored_defect = ok("tdr_save_defect", {{"defect", defect}}).at("id").get<std::string>();
    const json bank_accounts = ok("ca_list_bank_accounts");
    const std::string bank_account = bank_accounts.at(0).at("id").get<std::string>();
    const json ledger_row = ok("ca_create_transaction",
                               {{"transaction", new_ledger_row(id, bank_account, 1000, "credit", "receipt", "client_money",
                                                               "pending")},
                                {"actorProfileId", nullptr}});
    const std::string undertaking =
        ok("ur_create_undertaking", {{"undertaking", new_undertaking_record(id, "Keys", "active", "2026-03-01")}})
            .at("id")
            .get<std::string>();
    json changed_undertaking = ok("ur_get_undertaking", {{"undertakingId", undertaking}});
    changed_undertaking["status"] = "fulfilled";
    ok("completion_get_dashboard", {{"matterId", id}});
    const json duty = ok("sd_get_detail", {{"matterId", id}});
    const json bank = ok("sd_get_settings");
    const json fee_earner = ok("trb_list_staff").at(0);
    const json estate = ok("it_get_detail", {{"matterId", id}});
    const json estate_settings = ok("it_get_settings");
    const std::string statement = "Date,Details,Amount\n2024-03-01,Search fee,-45.10\n";
    const json scenario = ok("aft_save_scenario", {{"scenario", {{"id", ""}, {"matter_id", id}, {"label", "All waived"},
                                                              {"input_json", "{}"}, {"result_json", "{}"},
                                                              {"created_at", "2020-01-01T00:00:00Z"},
                                                              {"updated_at", "2020-01-01T00:00:00Z"}}}});
    // The farm holding's parcels and entitlements, and the farm's whole
    // record, as its page would send them back.
    const json entitlements = ok("aft_get_entitlements", {{"matterId", id}});
    const json farm = ok("aft_get_detail", {{"matterId", id}});
    // An expected entry from the hub's fee estimate, recorded as a suggestion
    // that could be accepted.
    ok("update_matter",
       {{"input", {{"id", id}, {"case_profile", {{"fee_estimate_eur", 1500.0}, {"folios", json::array()}}}}}});
    ASSERT_EQ(ok("ca_sync_matter", {{"matterId", id}})["suggested"], 1);
    const json deadline = ok("dd_create_deadline", {{"deadline", new_deadline(id, "Exchange", {{"due_date", "2026-03-20"}})},
                                                    {"actorProfileId", nullptr}});
    json changed_deadline = deadline;
    changed_deadline["status"] = "completed";
    const json diary = ok("dd_get_detail", {{"matterId", id}});
    const json diary_version =
        ok("dd_save_version", {{"matterId", id}, {"label", "Before exchange"}, {"snapshotJson", nullptr}});
    const json diary_settings = ok("dd_get_settings");
    const json will = ok("wd_get_detail", {{"matterId", id}});
    // A document of the matter, and a later version of it to file.
    const std::filesystem::path deed = outside_.path() / "Deed.pdf";
    std::ofstream(deed, std::ios::binary) << "%PDF";
    const json document = ok("upload_matter_file", {{"input", {{"matter_id", id}, {"source_path", deed.string()}}}});
    // The land registry record, the seeded cover letter and a pack of it to read back.
    const json land_registry = ok("pra_get_detail", {{"matterId", id}});
    const json cover_letter = ok("pra_list_custom_templates", {{"templateType", nullptr}}).at(0);
    const std::filesystem::path pack = outside_.path() / "Cover letter.pra-template.json";
    ok("pra_export_custom_template", {{"templateId", cover_letter.at("id")}, {"destinationPath", pack.string()}});
    const std::string kept = "SELECT (SELECT SUM(sync_version) FROM sdd_common_issues) || '/' || "
                             "(SELECT COUNT(*) FROM rot_versions) || '/' || (SELECT COUNT(*) FROM rot_exports) || '/' || "
                             "(SELECT COUNT(*) FROM rot_chase_log) || '/' || "
                             "(SELECT SUM(sync_version) || IFNULL(MAX(deleted_at), '') FROM rot_common_replies) || '/' || "
                             "(SELECT updated_at || sync_version FROM rot_settings) || '/' || "
                             "(SELECT COUNT(*) || MAX(updated_at) || IFNULL(MAX(deleted_at), '') FROM trb_rate_rules) || "
                             "'/' || (SELECT COUNT(*) FROM trb_disbursements) || '/' || "
                             "(SELECT updated_at || invoice_next_sequence FROM trb_settings) || '/' || "
                             "(SELECT COUNT(*) FROM trb_invoices) || '/' || (SELECT COUNT(*) FROM sdd_matter_data) || '/' || "
                             "(SELECT COUNT(*) || MAX(updated_at) || IFNULL(MAX(deleted_at), '') FROM tdr_defects) || "
                             "'/' || (SELECT COUNT(*) FROM tdr_defect_events) || '/' || (SELECT COUNT(*) FROM ca_bank_imports) || '/' || "
                             "(SELECT COUNT(*) FROM ca_bank_statement_lines) || '/' || "
                             "(SELECT updated_at FROM sda_settings) || '/' || "
                             "(SELECT updated_at || sync_version FROM sdd_settings) || '/' || "
                             "(SELECT updated_at FROM tdr_settings) || '/' || "
                             "(SELECT group_concat(status || IFNULL(manual_status, '') || updated_at) FROM "
                             "matter_completion_stages) || '/' || "
                             "(SELECT group_concat(met || updated_at) FROM completion_funds_checks) || '/' || "
                             "(SELECT group_concat(completed || updated_at) FROM cot_checklist_items) || '/' || "
                             "(SELECT group_concat(status || sync_version || IFNULL(deleted_at, '')) FROM ur_undertakings) || "
                             "'/' || (SELECT COUNT(*) FROM ur_audit_log) || '/' || "
                             "(SELECT COUNT(*) || group_concat(is_current || IFNULL(deleted_at, '')) FROM matter_files) || '/' || "
                             "(SELECT COUNT(*) || group_concat(status || sync_version || IFNULL(postponed_to, '') || "
                             "IFNULL(deleted_at, '')) FROM dd_deadlines) || '/' || "
                             "(SELECT COUNT(*) FROM dd_audit_log) || '/' || (SELECT COUNT(*) FROM dd_versions) || '/' || (SELECT IFNULL(group_concat(updated_at), '') FROM dd_matter_meta) || "
                             "'/' || (SELECT updated_at || sync_version || court_vacation_days_json FROM dd_settings) || "
                             "'/' || (SELECT COUNT(*) FROM sd_matter_data) || '/' || "
                             "(SELECT updated_at FROM sd_settings) || '/' || "
                             "(SELECT group_concat(updated_at) FROM trb_staff_members) || '/' || "
                             "(SELECT group_concat(updated_at || sync_version) FROM it_matter_data) || '/' || "
                             "(SELECT COUNT(*) FROM it_versions) || '/' || (SELECT updated_at FROM it_settings) || '/' || "
                             "(SELECT COUNT(*) || MAX(updated_at) || IFNULL(MAX(deleted_at), '') FROM ca_transactions) || "
                             "'/' || (SELECT COUNT(*) FROM ca_audit_log) || '/' || "
                             "(SELECT COUNT(*) || MAX(updated_at) || IFNULL(MAX(deleted_at), '') FROM ca_bank_accounts) || '/' || "
                             "(SELECT group_concat(label || result_json || updated_at || IFNULL(deleted_at, '')) "
                             "FROM aft_scenarios) || '/' || "
                             "(SELECT group_concat(status || source_type || updated_at) FROM ca_transactions) || '/' || "
                             "(SELECT group_concat(IFNULL(last_synced_at, '') || updated_at) FROM ca_matter_meta) || '/' || "
                             "(SELECT group_concat(pra_status || updated_at) FROM pra_matter_meta) || '/' || "
                             "(SELECT COUNT(*) || group_concat(updated_at || IFNULL(deleted_at, '')) FROM pra_applications) || "
                             "'/' || (SELECT COUNT(*) FROM pra_properties) || '/' || "
                             "(SELECT COUNT(*) FROM pra_generated_documents) || '/' || "
                             "(SELECT COUNT(*) || group_concat(name || is_default || updated_at || IFNULL(deleted_at, '')) "
                             "FROM pra_custom_templates) || '/' || "
                             "(SELECT IFNULL(group_concat(updated_at || sync_version), '') FROM aft_matter_meta)";
    const std::string before = text(kept);
    const auto templates_before = file_names_in(dir_.path() / "templates");

    poison_writer();

    struct Call {
        const char* name;
        json args;
    };
    const Call refused[] = {
        {"get_settings", json::object()},
        {"list_profiles", json::object()},
        {"get_matter", {{"id", id}}},
        {"create_matter",
         {{"input", {{"title", "Dock Rd"}, {"matter_type", "residential_sale"}, {"profile_id", "profile-master"}}}}},
        {"delete_matter", {{"id", id}}},
        {"sda_get_detail", {{"matterId", id}}},
        {"sda_list_audit_log", {{"matterId", id}}},
        {"sda_get_settings", json::object()},
        {"sda_save_settings", {{"settings", declarations}}},
        // The firm template library's readers, the field catalogue without a
        // matter included: each holds the database for its whole work.
        {"ft_list_templates", {{"toolScope", nullptr}}},
        {"ft_get_template", {{"id", "t1"}}},
        {"ft_detect_placeholders", {{"id", "t1"}}},
        {"ft_save_placeholder_map", {{"id", "t1"}, {"map", json::object()}}},
        {"ft_list_available_fields", {{"matterId", nullptr}}},
        {"ft_generate_preview", {{"input", {{"template_id", "t1"}, {"matter_id", id}}}}},
        {"ft_set_template_governance", {{"input", {{"template_id", "t1"}}}}},
        // An upload of a real Word file: its bytes pass every check made
        // before the database is taken.
        {"ft_upload_template",
         {{"fileName", "care.docx"},
          {"contentBase64", tb::branding::base64_encode(docx_of({"Dear {{client_name}}"}))},
          {"displayName", "Care letter"},
          {"toolScope", nullptr},
          {"ownerProfileId", nullptr},
          {"approvedByProfileId", nullptr},
          {"effectiveDate", nullptr}}},
        // The official form catalogue: its readers, a download or rendering,
        // an upload whose bytes read, a map and a check for a new edition.
        {"of_list_forms", {{"category", nullptr}}},
        {"of_get_form", {{"id", "of-sd1-001"}}},
        {"of_fetch_form", {{"id", "of-sd1-001"}}},
        {"of_upload_form", {{"input", {{"form_id", "of-sd1-001"}, {"file_name", "sd1.docx"}, {"content_base64", "QUJD"}}}}},
        {"of_save_placeholder_map", {{"id", "of-sd1-001"}, {"map", json::object()}}},
        {"of_refresh_form", {{"id", "of-lr17-001"}}},
        // The requisitions document, its versions and exports, and the
        // searches' common-issues library.
        {"rot_get_detail", {{"matterId", id}}},
        {"rot_save_detail", {{"detail", requisitions}}},
        {"rot_save_version", {{"matterId", id}, {"label", "Before"}}},
        {"rot_list_versions", {{"matterId", id}}},
        {"rot_restore_version", {{"versionId", "v1"}}},
        {"rot_get_preview_html", {{"matterId", id}}},
        {"rot_evaluate_checklist", {{"matterId", id}}},
        {"rot_export_document", {{"matterId", id}, {"exportType", "cover_pdf"}}},
        {"rot_export_zip", {{"matterId", id}}},
        // The chase log, the library of stock replies and the tool's settings.
        {"rot_log_chase", {{"matterId", id}, {"chaseType", "email"}}},
        {"rot_list_chase_log", {{"matterId", id}}},
        {"rot_list_common_replies", json::object()},
        {"rot_upsert_common_reply", {{"reply", stock_reply}}},
        {"rot_delete_common_reply", {{"id", stock_reply.at("id")}}},
        {"rot_get_settings", json::object()},
        {"rot_save_settings", {{"settings", requisitions_settings}}},
        {"sdd_list_common_issues", json::object()},
        {"sdd_upsert_common_issue", {{"issue", issue}}},
        {"sdd_delete_common_issue", {{"id", issue.at("id")}}},
        // The searches document: opening, saving, evaluating, previewing and
        // importing another tool's facts.
        {"sdd_get_detail", {{"matterId", id}}},
        {"sdd_save_detail", {{"detail", searches}}},
        {"sdd_evaluate", {{"matterId", id}}},
        {"sdd_get_preview_html", {{"matterId", id}}},
        {"sdd_get_matter_context", {{"matterId", id}}},
        {"sdd_apply_context", {{"matterId", id}, {"import", offer}}},
        // The searches settings and the export folder they offer.
        {"sdd_get_settings", json::object()},
        {"sdd_save_settings", {{"settings", searches_settings}}},
        {"sdd_get_default_exports_path", json::object()},
        // The billing commands for disbursements, invoices, rate rules, reports and settings.
        {"trb_save_disbursement", {{"disbursement", disbursement}, {"actorProfileId", nullptr}}},
        {"trb_list_disbursements", {{"matterId", id}}},
        {"trb_delete_disbursement", {{"id", "d1"}, {"actorProfileId", nullptr}}},
        {"trb_list_invoices", {{"matterId", id}}},
        {"trb_get_invoice", {{"invoiceId", "i1"}}},
        {"trb_save_invoice", {{"invoice", invoice}, {"actorProfileId", nullptr}}},
        {"trb_generate_invoice", {{"input", draft}}},
        {"trb_delete_invoice", {{"id", "i1"}, {"actorProfileId", nullptr}}},
        {"trb_preview_narrative",
         {{"matterId", id}, {"narrativeMode", "detailed"}, {"timeEntryIds", json::array()},
          {"disbursementIds", json::array()}}},
        {"trb_search_archive",
         {{"filter", {{"matter_id", id}}}, {"viewerProfileId", nullptr}, {"viewerIsMaster", true}}},
        {"trb_save_staff", {{"staff", fee_earner}}},
        {"trb_list_staff", json::object()},
        {"trb_save_rate_rule", {{"rule", rule}}},
        {"trb_list_rate_rules", json::object()},
        {"trb_delete_rate_rule", {{"id", "r1"}}},
        {"trb_get_time_report", {{"periodFrom", "2026-01-01"}, {"periodTo", "2026-12-31"}, {"viewerIsMaster", true}}},
        {"trb_get_billing_report", {{"periodFrom", "2026-01-01"}, {"periodTo", "2026-12-31"}, {"viewerIsMaster", true}}},
        {"trb_get_dashboard_stats", {{"viewerIsMaster", true}}},
        {"trb_get_profitability_report",
         {{"periodFrom", "2026-01-01"}, {"periodTo", "2026-12-31"}, {"viewerIsMaster", true}}},
        {"trb_get_settings", json::object()},
        {"trb_save_settings", {{"settings", billing}}},
        // The title defects register: its defects and their history.
        {"tdr_get_defect", {{"id", stored_defect}}},
        {"tdr_list_defects", {{"matterId", id}}},
        {"tdr_save_defect", {{"defect", defect}}},
        {"tdr_delete_defect", {{"id", stored_defect}}},
        {"tdr_list_defect_events", {{"defectId", stored_defect}}},
        // Its settings, the export folder they offer, and its audit log, of
        // every matter and of one.
        {"tdr_get_settings", json::object()},
        // A title template's placeholders, found and mapped.
        {"tdr_detect_placeholders", {{"templateId", title_template}}},
        {"tdr_save_placeholder_map", {{"templateId", title_template}, {"map", json::object()}}},
        {"tdr_save_settings", {{"settings", title_settings}}},
        {"tdr_get_default_exports_path", json::object()},
        {"tdr_list_audit_log", json::object()},
        {"tdr_list_audit_log", {{"matterId", id}}},
        // Both registers' detection from the matter's searches.
        {"aft_run_detection", {{"matterId", id}}},
        {"tdr_run_detection", {{"matterId", id}}},
        // The title register's sample, which reads the matter first.
        {"tdr_load_sample_data", {{"matterId", id}}},
        // The title register's pushes into the requisitions, the undertakings
        // and the contract, an action id that matches none included.
        {"tdr_list_push_actions", {{"matterId", id}, {"defectId", stored_defect}}},
        {"tdr_list_push_actions", {{"matterId", id}}},
        {"tdr_execute_push", {{"matterId", id}, {"actionId", "sync_all_rot_now"}}},
        {"tdr_push_to_rot", {{"matterId", id}, {"defectId", stored_defect}}},
        {"tdr_sync_to_rot", {{"matterId", id}}},
        {"tdr_push_undertaking", {{"matterId", id}, {"resolutionId", "r-1"}}},
        {"tdr_push_special_condition", {{"matterId", id}, {"resolutionId", "r-1"}}},
        // The will drafter's suggestions and archive, and a leasehold
        // template's placeholder map.
        {"wd_suggest_documents", {{"matterId", id}}},
        {"wd_search_archive", {{"filter", json::object()}, {"viewerProfileId", nullptr}, {"viewerIsMaster", true}}},
        // The will draft, its wizard, the library and the firm's defaults.
        {"wd_get_detail", {{"matterId", id}}},
        {"wd_save_detail", {{"detail", will}}},
        // The worked sample, which reads the matter before it writes, and
        // the generated documents, a matter's and one by id.
        {"wd_load_sample_data", {{"matterId", id}}},
        {"wd_list_generated", {{"matterId", id}}},
        {"wd_get_generated_document", {{"letterId", "doc-1"}}},
        {"wd_get_wizard_state", {{"matterId", id}}},
        {"wd_get_settings", json::object()},
        {"wd_list_templates", {{"profileId", nullptr}}},
        {"wd_list_matter_type_defaults", json::object()},
        {"lmud_save_placeholder_map", {{"templateId", "t1"}, {"map", json::object()}}},
        // The farm register's what-if scenarios: a save, the list, a run
        // (which stores its result) and a delete.
        {"aft_save_scenario", {{"scenario", scenario}}},
        {"aft_list_scenarios", {{"matterId", id}}},
        {"aft_run_scenario", {{"scenarioId", scenario["id"]}}},
        {"aft_delete_scenario", {{"id", scenario["id"]}}},
        // The farm record as the workspace reads and saves it.
        {"aft_get_detail", {{"matterId", id}}},
        {"aft_save_detail", {{"detail", farm}}},
        // The farm holding's entitlements: read, saved and checked.
        {"aft_get_entitlements", {{"matterId", id}}},
        {"aft_save_entitlements", {{"matterId", id}, {"entitlements", entitlements}}},
        {"aft_validate_entitlements", {{"matterId", id}}},
        // The farm register's pushes into the other tools and its versions.
        {"aft_push_to_rot", {{"matterId", id}, {"defectId", "d-1"}}},
        {"aft_push_undertaking", {{"matterId", id}, {"resolutionId", "r-1"}}},
        {"aft_push_special_condition", {{"matterId", id}, {"resolutionId", "r-1"}}},
        {"aft_save_version", {{"matterId", id}, {"label", ""}}},
        {"aft_list_versions", {{"matterId", id}}},
        // The farm register's audit log, of every matter and of one.
        {"aft_list_audit_log", json::object()},
        {"aft_list_audit_log", {{"matterId", id}}},
        // The completion dashboard and its three setters: the reading one
        // rewrites the engine's rows, so it too needs the writer.
        {"completion_get_dashboard", {{"matterId", id}}},
        {"completion_set_stage", {{"input", {{"matter_id", id}, {"stage_key", "searches"}, {"status", "green"}}}}},
        {"completion_set_funds_check",
         {{"input", {{"matter_id", id}, {"check_key", "search_fees"}, {"met", true}}}}},
        {"completion_set_cot_item",
         {{"input", {{"matter_id", id}, {"item_key", "planning_ber"}, {"completed", true}}}}},
        // The undertakings register's single undertakings, their evaluations,
        // the evaluation of a matter's register and its sample; the practice
        // register, its counters and its calendar.
        {"ur_create_undertaking", {{"undertaking", new_undertaking_record(id, "Deeds", "active", "2026-03-02")}}},
        {"ur_update_undertaking", {{"undertaking", changed_undertaking}}},
        {"ur_delete_undertaking", {{"undertakingId", undertaking}}},
        {"ur_get_undertaking", {{"undertakingId", undertaking}}},
        {"ur_list_for_matter", {{"matterId", id}}},
        {"ur_evaluate_undertaking", {{"undertakingId", undertaking}}},
        {"ur_evaluate", {{"matterId", id}}},
        {"ur_load_sample_data", {{"matterId", id}}},
        {"ur_list_register", {{"filter", json::object()}, {"viewerProfileId", nullptr}, {"viewerIsMaster", true}}},
        {"ur_get_register_stats", {{"viewerProfileId", nullptr}, {"viewerIsMaster", true}}},
        {"ur_list_calendar",
         {{"filter", {{"include_reminders", true}}}, {"viewerProfileId", nullptr}, {"viewerIsMaster", true}}},
        // The diary's suggestions for the matter, and their acceptance.
        {"dd_suggest_for_matter", {{"matterId", id}}},
        {"dd_accept_suggestions",
         {{"matterId", id},
          {"suggestions", json::array({{{"template_key", "requisitions_due"}, {"title", "Requisitions due"},
                                        {"description", ""}, {"category", "conveyancing"}, {"priority", "high"},
                                        {"default_offset_days", 21}, {"source_tool", "case-hub"},
                                        {"reason", "Triggered by contract_signed"},
                                        {"suggested_due_date", "2026-03-22"}}})},
          {"actorProfileId", nullptr}}},
        // The diary's firm-wide lists, its single deadlines, a matter's diary
        // document and the export folder.
        {"dd_list_diary", {{"filter", json::object()}, {"viewerProfileId", nullptr}, {"viewerIsMaster", true}}},
        {"dd_search_deadlines", {{"query", "Exchange"}, {"viewerProfileId", nullptr}, {"viewerIsMaster", true}}},
        {"dd_list_calendar",
         {{"filter", {{"include_reminders", true}}}, {"viewerProfileId", nullptr}, {"viewerIsMaster", true}}},
        {"dd_list_for_matter", {{"matterId", id}}},
        {"dd_get_deadline", {{"deadlineId", deadline.at("id")}}},
        {"dd_create_deadline", {{"deadline", new_deadline(id, "Completion")}, {"actorProfileId", nullptr}}},
        {"dd_update_deadline", {{"deadline", changed_deadline}, {"actorProfileId", nullptr}}},
        {"dd_delete_deadline", {{"deadlineId", deadline.at("id")}, {"actorProfileId", nullptr}}},
        {"dd_postpone_deadline",
         {{"deadlineId", deadline.at("id")}, {"postponedTo", "2026-04-01"}, {"postponeReason", nullptr},
          {"actorProfileId", nullptr}}},
        {"dd_get_detail", {{"matterId", id}}},
        {"dd_save_detail", {{"detail", diary}}},
        {"dd_get_default_exports_path", json::object()},
        // The diary's counts, dashboard and critical path; its versions, audit
        // log and sample data.
        {"dd_get_diary_stats", {{"viewerProfileId", nullptr}, {"viewerIsMaster", true}}},
        {"dd_get_dashboard_stats", {{"viewerProfileId", nullptr}, {"viewerIsMaster", true}}},
        {"dd_get_critical_path", {{"matterId", id}, {"viewerProfileId", nullptr}, {"viewerIsMaster", true}}},
        {"dd_save_version", {{"matterId", id}, {"label", "After exchange"}, {"snapshotJson", nullptr}}},
        {"dd_list_versions", {{"matterId", id}}},
        {"dd_restore_version", {{"versionId", diary_version.at("id")}}},
        {"dd_list_audit_log", {{"matterId", id}}},
        {"dd_load_sample_data", {{"matterId", id}}},
        // The diary's settings, its court vacation days and its preview.
        {"dd_get_settings", json::object()},
        {"dd_save_settings", {{"settings", diary_settings}}},
        {"dd_apply_vacation_preset", {{"presetKey", "easter"}, {"year", 2026}}},
        {"dd_remove_vacation_preset", {{"presetKey", "easter"}}},
        {"dd_get_preview_html", {{"matterId", id}}},
        // Filing an export into the matter's documents.
        {"archive_matter_export_file",
         {{"input", {{"matter_id", id}, {"source_path", "/nowhere/report.pdf"}, {"file_name", "report.pdf"},
                     {"category", "report"}, {"source_tool", "stamp-duty"}}}}},
        // The firm ledger and the practice figures.
        {"ca_list_ledger", {{"filter", {{"unallocated_only", false}}}, {"viewerIsMaster", true}}},
        {"ca_get_accounts_stats", {{"viewerIsMaster", true}}},
        {"ca_get_dashboard_stats", {{"viewerIsMaster", true}}},
        // The contract: its opening and the preview, comparison and export
        // that work from a copy of it, and its export history.
        {"cfs_get_matter", {{"matterId", id}}},
        {"cfs_get_contract_preview", {{"matterId", id}}},
        {"cfs_compare_documents", {{"matterId", id}}},
        {"cfs_export_document",
         {{"request",
           {{"matterId", id}, {"exportType", "contract_pdf"}, {"outputPath", "contract.pdf"}, {"fileName", nullptr},
            {"includeBranding", true}}}}},
        {"cfs_list_exports", {{"matterId", id}}},
        // The stamp duty document, its sample, the import offers, the bank
        // details, the export folder and the package.
        {"sd_get_detail", {{"matterId", id}}},
        {"sd_save_detail", {{"detail", duty}}},
        {"sd_load_sample_data", {{"matterId", id}}},
        {"sd_get_matter_context", {{"matterId", id}}},
        {"sd_get_settings", json::object()},
        {"sd_save_settings", {{"settings", bank}}},
        {"sd_get_default_exports_path", json::object()},
        {"sd_export_zip", {{"matterId", id}}},
        // The inheritance tax document, its settings, versions and the export
        // folder, which is looked up under the same lock.
        {"it_get_detail", {{"matterId", id}}},
        {"it_save_detail", {{"detail", estate}}},
        {"it_calculate", {{"matterId", id}}},
        {"it_load_sample_data", {{"matterId", id}}},
        {"it_save_version", {{"matterId", id}, {"label", "Before the will"}}},
        {"it_list_versions", {{"matterId", id}}},
        {"it_get_settings", json::object()},
        {"it_save_settings", {{"settings", estate_settings}}},
        {"it_get_default_exports_path", json::object()},
        // The client account's books kept by hand: ledger rows, bank accounts
        // and the audit trail.
        {"ca_create_transaction",
         {{"transaction", new_ledger_row(id, bank_account, 500, "credit", "receipt", "client_money", "pending")},
          {"actorProfileId", nullptr}}},
        {"ca_update_transaction", {{"transaction", ledger_row}, {"actorProfileId", nullptr}}},
        {"ca_delete_transaction", {{"id", ledger_row.at("id")}, {"actorProfileId", nullptr}}},
        {"ca_save_bank_account", {{"account", bank_accounts.at(0)}}},
        {"ca_list_bank_accounts", json::object()},
        {"ca_delete_bank_account", {{"id", bank_account}}},
        {"ca_list_audit_log", {{"matterId", id}}},
        // The client account's expected entries: recording them as
        // suggestions, and accepting one into the books.
        {"ca_sync_matter", {{"matterId", id}}},
        {"ca_accept_suggestions", {{"matterId", id}, {"sourceKeys", json::array({"hub:fee_estimate"})}}},
        // The matter's documents: the list, an upload (a new version too),
        // the versions and a removal.
        {"list_matter_files", {{"matterId", id}}},
        {"upload_matter_file", {{"input", {{"matter_id", id}, {"source_path", deed.string()}}}}},
        {"upload_matter_file",
         {{"input",
           {{"matter_id", id}, {"source_path", deed.string()}, {"version_group_id", document.at("version_group_id")}}}}},
        {"list_matter_file_versions", {{"fileId", document.at("id")}}},
        {"delete_matter_file", {{"id", document.at("id")}}},
        // The land registry builder: its record, exports and folders, and
        // the firm's cover letters and fee notes (an import once its pack is read).
        {"pra_get_detail", {{"matterId", id}}},
        {"pra_save_detail", {{"detail", land_registry}}},
        {"pra_load_sample_data", {{"matterId", id}}},
        {"pra_export_pdf", {{"matterId", id}, {"coverLetterTemplateId", nullptr}}},
        {"pra_export_docx", {{"matterId", id}}},
        {"pra_export_zip", {{"matterId", id}, {"coverLetterTemplateId", cover_letter.at("id")}}},
        {"pra_get_export_folder", {{"matterId", id}}},
        {"pra_get_default_exports_path", json::object()},
        {"pra_list_custom_templates", {{"templateType", "fee_note"}}},
        {"pra_create_custom_template",
         {{"input", {{"name", "Fee note"}, {"template_type", "fee_note"}, {"content", "Fees"}, {"is_default", true}}}}},
        {"pra_update_custom_template",
         {{"input", {{"id", cover_letter.at("id")}, {"name", "Renamed"}, {"content", "Dear Sir"}}}}},
        {"pra_delete_custom_template", {{"templateId", cover_letter.at("id")}}},
        {"pra_set_default_custom_template", {{"templateId", cover_letter.at("id")}}},
        {"pra_export_custom_template",
         {{"templateId", cover_letter.at("id")}, {"destinationPath", (outside_.path() / "Again.json").string()}}},
        {"pra_import_custom_template", {{"sourcePath", pack.string()}}},
        {"pra_export_all_custom_templates", {{"destinationPath", (outside_.path() / "All templates.zip").string()}}},
        // A statement import, refused once its lines are read.
        {"ca_import_csv",
         {{"bankAccountId", bank_account}, {"content", statement}, {"columnMap", json::object()}}},
    };
    for (const Call& c : refused) EXPECT_EQ(fail(c.name, c.args), "Database lock poisoned") << c.name;

    for (const char* fixed : {"dd_list_vacation_presets", "sda_list_placeholder_catalog", "tdr_list_available_fields",
                              "aft_list_available_fields"})
        EXPECT_FALSE(ok(fixed).empty()) << fixed;
    // A preset's days are laid out from the year alone.
    EXPECT_EQ(ok("dd_preview_vacation_preset", {{"presetKey", "easter"}, {"year", 2025}}).size(), 5u);
    // The stamp duty figures are worked out from what is sent alone.
    const json input = duty.at("scenarios").at(0).at("input");
    EXPECT_EQ(ok("sd_calculate", {{"input", input}, {"executionDate", "2026-03-31"}})["filing_deadline"], "2026-05-14");
    EXPECT_EQ(ok("sd_compare_scenarios", {{"inputs", {input, input}}, {"executionDate", nullptr}}).size(), 2u);
    EXPECT_FALSE(ok("sd_get_rate_table")["residential_bands"].empty());
    // A statement's preview is read from its text alone.
    EXPECT_EQ(ok("ca_preview_csv_import", {{"content", statement}})["rows"].size(), 1u);
    EXPECT_EQ(ok("ca_parse_pdf_statement", {{"content", "01/03/2024 Search fee -45.10"}})["rows"].size(), 1u);
    // The will's checks, shares, gifts and summary are worked out from the
    // draft sent, and the catalogue and the hand-over need nothing stored.
    EXPECT_FALSE(ok("wd_list_placeholder_catalog").empty());
    EXPECT_FALSE(ok("wd_recompute_warnings", {{"detail", will}}).empty());
    EXPECT_TRUE(ok("wd_compare_intestacy", {{"detail", will}}).is_array());
    EXPECT_TRUE(ok("wd_get_planning_summary", {{"detail", will}}).is_object());
    EXPECT_EQ(ok("wd_calculate_gifts", {{"giftsList", json::array()}})["annual_limit"], 3000.0);
    EXPECT_EQ(ok("wd_push_to_inheritance_tax", {{"matterId", id}, {"confirm", true}})["success"], true);

    // The next start finds the database as the last good command left it.
    state_.reset();
    ASSERT_NO_FATAL_FAILURE(open_installation(dir_.path()));
    EXPECT_EQ(count("SELECT COUNT(*) FROM matters"), matters) << "nothing was written once poisoned";
    EXPECT_EQ(count("SELECT COUNT(*) FROM matters WHERE deleted_at IS NULL"), matters);
    EXPECT_EQ(text(kept), before);
    // No copy of a refused upload is left in the matter's folder either,
    // nor a refused template's file among the templates.
    EXPECT_EQ(file_names_in(dir_.path() / "templates"), templates_before);
    EXPECT_TRUE(file_names_in(dir_.path() / "templates" / "general").empty());
    EXPECT_EQ(file_names_in(dir_.path() / "matters" / id / "files"),
              file_names_of_rows("SELECT file_path FROM matter_files WHERE matter_id = '" + id + "'"));
}

}  // namespace
}  // namespace tbtest
