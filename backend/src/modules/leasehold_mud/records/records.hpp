#pragma once
// The leasehold tool's records: the sections of the per-matter leasehold
// file, the file itself as stored and as answered, the settings, and the
// answers of the library, archive and field commands. Each is read and
// written by its descriptor in lmud_records.cpp; times are UTC instants
// written as RFC 3339.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "json/date_time.hpp"
#include "json/json.hpp"
#include "modules/leasehold_mud/records/enums.hpp"
#include "modules/leasehold_mud/records/templates.hpp"
#include "records/drafting/draft_records.hpp"

namespace tb::leasehold {

using json::UtcDateTime;

// The unit and its development. Every value is free text as typed.
struct PropertyLink {
    std::string property_address;
    std::string folio_number;
    std::string unit_number;
    std::string development_name;
    std::string management_company;
    std::string owners_management_company;
    std::string tenure;
    std::optional<std::string> lease_term;
    std::optional<std::string> ground_rent;
    std::optional<std::string> parking_space;
    std::optional<std::string> storage_unit;
    bool operator==(const PropertyLink&) const = default;
};
TB_JSON_RECORD(PropertyLink)

struct ChecklistItem {
    std::string key;
    std::string section;
    std::string label;
    ChecklistItemStatus status = ChecklistItemStatus::pending;
    std::optional<std::string> notes;
    std::optional<std::string> due_date;
    std::vector<std::string> document_refs;
    std::int32_t sort_order = 0;
    bool operator==(const ChecklistItem&) const = default;
};
TB_JSON_RECORD(ChecklistItem)

// The solicitor's review of the head lease; the term and the residue are text.
struct LeaseReview {
    std::optional<std::string> lease_date;
    std::optional<std::string> lessor_name;
    std::optional<std::string> term_years;
    std::optional<std::string> unexpired_term;
    std::optional<std::string> ground_rent_amount;
    std::optional<std::string> ground_rent_frequency;
    std::optional<std::string> rent_revision_clause;
    std::optional<std::string> assignment_restrictions;
    bool consent_required = false;
    bool consent_obtained = false;
    bool deed_of_covenant_required = false;
    bool certificate_of_title_required = false;
    std::optional<std::string> review_notes;
    bool operator==(const LeaseReview&) const = default;
};
TB_JSON_RECORD(LeaseReview)

struct TrackersState {
    std::string assignment_consent_tracker;
    std::string certificate_tracker;
    std::string share_transfer_tracker;
    std::string lender_requirements_tracker;
    std::string management_company_tracker;
    bool operator==(const TrackersState&) const = default;
};
TB_JSON_RECORD(TrackersState)

struct ComplianceStep {
    std::string key;
    std::string label;
    ComplianceStepStatus status = ComplianceStepStatus::not_started;
    std::optional<std::string> notes;
    std::vector<std::string> evidence_refs;
    bool operator==(const ComplianceStep&) const = default;
};
TB_JSON_RECORD(ComplianceStep)

struct ComplianceState {
    bool mud_act_registered = false;
    bool build_mgmt_plan_filed = false;
    bool annual_return_filed = false;
    bool sinking_fund_established = false;
    bool insurance_certificate_received = false;
    bool service_charge_budget_received = false;
    std::vector<ComplianceStep> steps;
    std::optional<std::string> last_reviewed_at;
    bool operator==(const ComplianceState&) const = default;
};
TB_JSON_RECORD(ComplianceState)

// One outgoing divided between vendor and purchaser; euros as reals.
struct ApportionmentLine {
    std::string key;
    std::string label;
    double annual_amount = 0.0;
    std::int32_t vendor_days = 0;
    std::int32_t purchaser_days = 0;
    double vendor_share = 0.0;
    double purchaser_share = 0.0;
    std::string direction;
    bool operator==(const ApportionmentLine&) const = default;
};
TB_JSON_RECORD(ApportionmentLine)

struct ApportionmentState {
    std::optional<std::string> completion_date;
    std::optional<std::string> service_charge_year_end;
    std::optional<double> service_charge_annual;
    std::optional<double> insurance_annual;
    std::optional<double> management_fee_annual;
    std::vector<ApportionmentLine> lines;
    std::optional<double> net_adjustment;
    std::optional<std::string> notes;
    bool operator==(const ApportionmentState&) const = default;
};
TB_JSON_RECORD(ApportionmentState)

struct RiskFlag {
    std::string key;
    std::string label;
    RiskSeverity severity = RiskSeverity::low;
    std::string description;
    bool mitigated = false;
    std::optional<std::string> notes;
    bool operator==(const RiskFlag&) const = default;
};
TB_JSON_RECORD(RiskFlag)

struct QueryEntry {
    std::string id;
    std::string category;
    std::string text;
    QueryStatus status = QueryStatus::open;
    std::optional<std::string> raised_at;
    std::optional<std::string> reply_text;
    std::optional<std::string> replied_at;
    std::optional<std::string> assignee;
    bool operator==(const QueryEntry&) const = default;
};
TB_JSON_RECORD(QueryEntry)

struct MudExtractedClause {
    MudClauseCategory category = MudClauseCategory::other;
    std::string title;
    std::string excerpt;
    std::int32_t confidence = 0;
    bool operator==(const MudExtractedClause&) const = default;
};
TB_JSON_RECORD(MudExtractedClause)

struct MudConstitutionUpload {
    std::string id;
    std::string file_name;
    std::string file_path;
    ConstitutionSourceType source_type = ConstitutionSourceType::plain_text;
    std::string uploaded_at;  // kept as text: whatever was stored reads back unchanged
    std::vector<MudExtractedClause> clauses;
    std::string raw_text_preview;
    bool operator==(const MudConstitutionUpload&) const = default;
};
TB_JSON_RECORD(MudConstitutionUpload)

// A closing execution step: the drafting tools' step, the same six keys.
using drafting::ExecutionChecklistItem;

// The execution details of one generated document: the drafting tools'
// record, the same sixteen keys.
using drafting::ExecutionRecord;

struct LmudMeta {
    LmudMode mode = LmudMode::leasehold;
    std::optional<std::string> notes;
    std::optional<std::string> last_generated_at;
    std::string catalog_version;
    bool operator==(const LmudMeta&) const = default;
};
TB_JSON_RECORD(LmudMeta)

// The sections the user edits, stored together as `data_json`.
struct LmudStoredPayload {
    PropertyLink property;
    std::vector<ChecklistItem> checklist;
    ComplianceState compliance;
    LeaseReview lease_review;
    ApportionmentState apportionment;
    TrackersState trackers;
    std::vector<RiskFlag> risks;
    std::vector<QueryEntry> queries;
    std::vector<ExecutionChecklistItem> execution_checklist;
    std::optional<MudConstitutionUpload> mud_constitution;
    bool operator==(const LmudStoredPayload&) const = default;
};
TB_JSON_RECORD(LmudStoredPayload)

// The per-matter leasehold file as the workspace reads and saves it.
struct LmudMatterDetail {
    std::int32_t schema_version = 1;
    std::string matter_id;
    LmudMeta meta;
    PropertyLink property;
    std::vector<ChecklistItem> checklist;
    ComplianceState compliance;
    LeaseReview lease_review;
    ApportionmentState apportionment;
    TrackersState trackers;
    std::vector<RiskFlag> risks;
    std::vector<QueryEntry> queries;
    std::vector<ExecutionChecklistItem> execution_checklist;
    std::optional<MudConstitutionUpload> mud_constitution;
    std::vector<GeneratedDocument> recent_documents;
    std::vector<LmudDocumentSuggestion> suggestions;
    UtcDateTime created_at;
    UtcDateTime updated_at;
    bool operator==(const LmudMatterDetail&) const = default;
};
TB_JSON_RECORD(LmudMatterDetail)

// The matter's line in the shared per-matter tool store: what the other
// services read of the leasehold file without opening it.
struct LmudToolRecord {
    std::uint64_t checklist_count = 0;
    ComplianceState compliance;
    LmudMeta meta;
    PropertyLink property;
    std::uint64_t recent_count = 0;
    std::int32_t schema_version = 1;
};
TB_JSON_RECORD(LmudToolRecord)

struct LmudSettings {
    LmudMode default_mode = LmudMode::leasehold;
    bool restrict_archive_by_profile = true;
    bool auto_attach_to_new_matters = false;
    std::optional<std::string> default_exports_path;
    std::string disclaimer_text;
    std::string default_closing_checklist_json;
    std::string default_letterhead_mode;
    std::string permissions_json;
    UtcDateTime updated_at;
    bool operator==(const LmudSettings&) const = default;
};
TB_JSON_RECORD(LmudSettings)

struct LmudAuditLogEntry {
    std::string id;
    std::optional<std::string> matter_id;
    std::optional<std::string> generated_document_id;
    std::optional<std::string> template_id;
    std::string action;
    std::optional<std::string> actor_profile_id;
    std::optional<std::string> details_json;
    UtcDateTime created_at;
    bool operator==(const LmudAuditLogEntry&) const = default;
};
TB_JSON_RECORD(LmudAuditLogEntry)

// The archive search's filter, the drafting tools' own; the workspace sends
// {} for none.
using ArchiveFilter = drafting::ArchiveFilter;

// One merge field of the catalogue, with the matter's value where asked.
struct LmudFieldEntry {
    std::string key;
    std::string label;
    std::string value;
    std::string source;
    std::string group;
    bool operator==(const LmudFieldEntry&) const = default;
};
TB_JSON_RECORD(LmudFieldEntry)

struct PushAcknowledgement {
    bool success = false;
    std::string message;
    bool operator==(const PushAcknowledgement&) const = default;
};
TB_JSON_RECORD(PushAcknowledgement)

struct LmudConstitutionUploadResult {
    MudConstitutionUpload constitution;
    LmudMatterDetail detail;
    bool operator==(const LmudConstitutionUploadResult&) const = default;
};
TB_JSON_RECORD(LmudConstitutionUploadResult)

struct LmudTemplateUploadResult {
    LmudTemplate template_;
    std::vector<templates::DetectedPlaceholder> detected;
    bool operator==(const LmudTemplateUploadResult&) const = default;
};
TB_JSON_RECORD(LmudTemplateUploadResult)

}  // namespace tb::leasehold
