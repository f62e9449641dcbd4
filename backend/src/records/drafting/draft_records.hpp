#pragma once
// The records of a drafted estate document that more than one tool keeps per
// matter, each tool under its own table prefix: the people (testator,
// executors, guardians), what the document gives and directs (gifts, the
// residue, funeral wishes, trusts), the estate (assets, lifetime gifts, the
// capital acquisitions tax estimate, the shares on intestacy), the execution
// checklist, the meta and wizard state, the saved versions, and the part of
// the document that is stored as one JSON text.
//
// The records a tool's messages name after the tool itself (the document
// and its warnings) are class templates over the tool's traits
// in records/drafting/draft_detail.hpp; everything here is one record for
// every tool. The names in the readers' messages ("struct WdMeta", ...) are
// the ones every tool's stored texts have always carried.
//
// Money is euros held as a real number (not cents), as the stored documents
// have it; percentages are reals on a 0 to 100 scale.
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "json/date_time.hpp"
#include "json/json.hpp"
#include "records/drafting/library_enums.hpp"
#include "records/templates/library_records.hpp"

namespace tb::drafting {

using json::UtcDateTime;

// The drafting mode; a stored column reads any other text as `simple`.
enum class DraftMode { simple, mirror, full_planning };
TB_JSON_ENUM(DraftMode)
// The wizard's eight steps, in their order.
enum class WizardStep { testator, executors, guardians, specific_gifts, residuary, funeral, additional, review };
TB_JSON_ENUM(WizardStep)
enum class MaritalStatus { single, married, civil_partnership, widowed, divorced, separated };
TB_JSON_ENUM(MaritalStatus)
enum class WarningSeverity { info, warning, error, critical };
TB_JSON_ENUM(WarningSeverity)
// One step of the execution checklist.
enum class ExecutionStepStatus { pending, complete, na };
TB_JSON_ENUM(ExecutionStepStatus)
// How far the execution of one generated document has gone.
enum class ExecutionStatus { pending, signed_, witnessed, registered, complete };  // "signed" in JSON
TB_JSON_ENUM(ExecutionStatus)

struct TestatorInfo {
    std::string full_name;
    std::string address;
    std::optional<std::string> date_of_birth;  // as entered; its form is not checked
    std::optional<std::string> occupation;
    std::optional<std::string> pps_number_hint;  // a hint only: the number itself is never kept
    bool is_married = false;
    std::optional<std::string> spouse_name;
    bool operator==(const TestatorInfo&) const = default;
};
TB_JSON_RECORD(TestatorInfo)

struct ExecutorEntry {
    std::string id;
    std::string full_name;
    std::string address;
    std::optional<std::string> relationship;
    bool is_primary = false;
    bool is_substitute = false;
    bool is_professional = false;
    bool operator==(const ExecutorEntry&) const = default;
};
TB_JSON_RECORD(ExecutorEntry)

struct GuardianEntry {
    std::string id;
    std::string full_name;
    std::string address;
    std::optional<std::string> relationship;
    std::vector<std::string> for_minor_names;
    bool operator==(const GuardianEntry&) const = default;
};
TB_JSON_RECORD(GuardianEntry)

struct SpecificGift {
    std::string id;
    std::string description;
    std::string beneficiary_name;
    std::optional<std::string> beneficiary_address;
    bool fails_if_predeceases = false;
    std::optional<std::string> notes;
    bool operator==(const SpecificGift&) const = default;
};
TB_JSON_RECORD(SpecificGift)

// How a beneficiary stands to the testator for capital acquisitions tax: a
// spouse or civil partner (exempt), or the group whose threshold they are
// measured against (A: a child, and the like; B: a brother, sister, niece,
// nephew, grandchild, parent taking a gift; C: anyone else).
enum class TaxGroup { spouse_or_civil_partner, group_a, group_b, group_c };
TB_JSON_ENUM(TaxGroup)

// `shares[i]` is the share of `primary_beneficiaries[i]`, free text ("100%");
// `tax_groups[i]` how that beneficiary stands for the tax estimate (none: not
// stated). The lists may differ in length.
struct ResiduaryClause {
    std::vector<std::string> primary_beneficiaries;
    std::vector<std::string> shares;
    std::optional<std::string> substitute_clause;
    bool per_stirpes = false;
    std::optional<std::string> notes;
    std::vector<std::optional<TaxGroup>> tax_groups;  // absent in documents stored before it was asked
    bool operator==(const ResiduaryClause&) const = default;
};
TB_JSON_RECORD(ResiduaryClause)

struct FuneralWishes {
    std::optional<std::string> burial_or_cremation;  // free text; the screens offer burial, cremation, no_preference
    std::optional<std::string> location_preference;
    std::optional<std::string> service_wishes;
    std::optional<bool> organ_donation;  // none: not stated
    std::optional<std::string> prepaid_plan_reference;
    bool operator==(const FuneralWishes&) const = default;
};
TB_JSON_RECORD(FuneralWishes)

struct TrustConfig {
    bool discretionary_trust_enabled = false;
    std::vector<std::string> discretionary_trust_beneficiaries;
    std::vector<std::string> discretionary_trust_trustees;
    bool life_interest_enabled = false;
    std::optional<std::string> life_tenant_name;
    std::vector<std::string> remainder_beneficiaries;
    std::optional<std::int32_t> trust_duration_years;
    std::optional<std::string> notes;
    bool operator==(const TrustConfig&) const = default;
};
TB_JSON_RECORD(TrustConfig)

struct AssetEntry {
    std::string id;
    std::string description;
    std::string asset_type;  // free text; the screens offer property, bank_account, ...
    std::optional<double> estimated_value;
    std::optional<std::string> ownership;
    std::optional<std::string> notes;
    bool operator==(const AssetEntry&) const = default;
};
TB_JSON_RECORD(AssetEntry)

struct LifetimeGift {
    std::string id;
    std::string recipient_name;
    std::optional<std::string> gift_date;  // as the screen sends it
    std::optional<double> amount;          // a gift without an amount counts nowhere
    std::optional<std::string> description;
    bool uses_small_gift_exemption = false;
    std::optional<std::string> notes;
    bool operator==(const LifetimeGift&) const = default;
};
TB_JSON_RECORD(LifetimeGift)

// One residuary beneficiary's part of the estimate: the value of their share
// of the estate, the earlier gifts from the testator aggregated with it, the
// threshold they are measured against (0 for a spouse or civil partner, who
// is exempt) and their tax. `tax_group` none: not stated, measured as Group C.
struct CatEstimateShare {
    std::string beneficiary_name;
    std::optional<TaxGroup> tax_group;
    double share_value = 0;
    double prior_gifts = 0;
    double threshold = 0;
    double cat_due = 0;
    bool operator==(const CatEstimateShare&) const = default;
};
TB_JSON_RECORD(CatEstimateShare)

struct CatEstimate {
    double estimated_estate_value = 0;
    double estimated_taxable_gifts = 0;
    double estimated_cat_liability = 0;
    double small_gift_exemption_used = 0;
    std::string source;  // "inheritance_tax_tool" or "simplified_estimator"
    std::optional<std::string> notes;
    // The draft's own estimate, beneficiary by beneficiary; none for figures
    // taken from the inheritance tax calculation.
    std::vector<CatEstimateShare> beneficiary_estimates;
    bool operator==(const CatEstimate&) const = default;
};
TB_JSON_RECORD(CatEstimate)

// One row of the comparison with the shares on intestacy.
struct IntestacyShare {
    std::string beneficiary_label;
    std::string relationship;
    std::string share_fraction;  // "2/3"
    double share_percent = 0;    // 66.67
    std::optional<std::string> notes;
    bool operator==(const IntestacyShare&) const = default;
};
TB_JSON_RECORD(IntestacyShare)

struct ExecutionChecklistItem {
    std::string key;
    std::string label;
    ExecutionStepStatus status = ExecutionStepStatus::pending;
    std::optional<std::string> responsible_party;
    std::optional<std::string> completed_at;  // a date as the screen sends it
    std::optional<std::string> notes;
    bool operator==(const ExecutionChecklistItem&) const = default;
};
TB_JSON_RECORD(ExecutionChecklistItem)

// How one generated document was executed; a tool keeps the newest one with
// that document (tool_templates/execution_records.hpp) and reads it back here.
struct ExecutionRecord {
    std::string id;
    std::string generated_document_id;
    std::string executing_party_name;
    std::string executing_party_address;
    std::string counterpart_party_name;
    std::optional<std::string> signed_at;
    std::string signed_place;
    std::string witness_name;
    std::string witness_address;
    std::string witness_occupation;
    std::string authorised_signatory;
    std::optional<std::string> document_executed_at;
    std::string notes;
    ExecutionStatus status = ExecutionStatus::pending;
    UtcDateTime created_at;
    UtcDateTime updated_at;
    bool operator==(const ExecutionRecord&) const = default;
};
TB_JSON_RECORD(ExecutionRecord)

// "WdMeta": the document's mode and notes (stored in their own columns), the
// time of the last generated document, and the catalogue version.
struct DraftMeta {
    DraftMode mode = DraftMode::simple;
    std::optional<std::string> notes;
    std::optional<std::string> last_generated_at;  // the stored time text, not read as a time
    std::string catalog_version;
    bool operator==(const DraftMeta&) const = default;
};
TB_JSON_RECORD(DraftMeta)

// A draft's line in the shared per-matter tool store: counts, the meta and
// the testator's name.
struct DraftToolSummary {
    std::uint64_t executor_count = 0;
    std::uint64_t gift_count = 0;
    DraftMeta meta;
    std::uint64_t recent_count = 0;
    std::int32_t schema_version = 1;
    std::string testator;
};
TB_JSON_RECORD(DraftToolSummary)

// `step_valid` is keyed by the step's name without its underscore
// ("specificgifts"); see step_valid_key (services/drafting/wizard.hpp).
struct WizardState {
    WizardStep current_step = WizardStep::testator;
    std::vector<WizardStep> completed_steps;
    std::map<std::string, bool> step_valid;
    std::optional<std::string> last_saved_at;
    bool operator==(const WizardState&) const = default;
};
TB_JSON_RECORD(WizardState)

struct DraftVersionSummary {
    std::string id;
    std::int32_t version_number = 1;
    std::string label;
    std::optional<WizardStep> wizard_step;
    UtcDateTime created_at;
    std::optional<std::string> actor_profile_id;
    bool operator==(const DraftVersionSummary&) const = default;
};
TB_JSON_RECORD(DraftVersionSummary)

// "WdDraftVersion": one saved version in full; only ever written.
struct DraftVersion {
    std::string id;
    std::string matter_id;
    std::int32_t version_number = 1;
    std::string label;
    std::string snapshot_json;  // the document as it was sent, as JSON text
    std::optional<WizardStep> wizard_step;
    UtcDateTime created_at;
    std::optional<std::string> actor_profile_id;
    bool operator==(const DraftVersion&) const = default;
};
TB_JSON_RECORD(DraftVersion)

// "WdStoredPayload": what the user enters, stored as one JSON text in the
// `data_json` column of the tool's "<prefix>_matter_meta" row.
struct StoredPayload {
    TestatorInfo testator;
    std::optional<TestatorInfo> mirror_testator;
    MaritalStatus marital_status = MaritalStatus::single;
    std::vector<ExecutorEntry> executors;
    std::vector<GuardianEntry> guardians;
    std::vector<SpecificGift> specific_gifts;
    ResiduaryClause residuary;
    FuneralWishes funeral_wishes;
    std::vector<std::string> additional_clauses;
    std::vector<AssetEntry> assets;
    std::vector<LifetimeGift> lifetime_gifts;
    TrustConfig trusts;
    std::optional<std::string> planning_notes;
    std::vector<ExecutionChecklistItem> execution_checklist;
    bool operator==(const StoredPayload&) const = default;
};
TB_JSON_RECORD(StoredPayload)

// The small gift exemption over a list of lifetime gifts; only written.
struct GiftCalculation {
    std::vector<LifetimeGift> gifts;
    double total_exemption_used = 0;
    double annual_limit = 0;
    std::vector<std::string> notes;
    bool operator==(const GiftCalculation&) const = default;
};
TB_JSON_RECORD(GiftCalculation)

// The planning screen's totals and trust clauses; only written.
struct PlanningSummary {
    double total_assets = 0;
    double total_lifetime_gifts = 0;
    double small_gift_exemption_total = 0;
    double net_estate_estimate = 0;
    std::string trust_clauses_preview;
    std::vector<std::string> notes;
    bool operator==(const PlanningSummary&) const = default;
};
TB_JSON_RECORD(PlanningSummary)

// The answer of a hand-over to another tool that moves nothing yet.
struct PushResult {
    bool success = false;
    std::string message;
    bool operator==(const PushResult&) const = default;
};
TB_JSON_RECORD(PushResult)
using PushMessageResult = PushResult;

// A drafting tool's settings row: the mode a new document starts in, whether
// the archive shows each profile only its own documents, the disclaimer its
// documents carry, and the rest of the row as stored. Each tool reads and
// writes it as a record of its own name (draft_settings_fields.hpp).
struct DraftSettings {
    DraftMode default_mode = DraftMode::simple;
    bool restrict_archive_by_profile = true;
    bool auto_attach_to_new_matters = false;
    std::optional<std::string> default_exports_path;
    std::string disclaimer_text;
    std::string default_closing_checklist_json;
    std::string default_letterhead_mode;
    std::string permissions_json;
    json::UtcDateTime updated_at;
    bool operator==(const DraftSettings&) const = default;
};

// The library's answers that carry nothing of a tool's own: an audit-log row,
// the archive search's filter (a present `matter_id`, even empty, must match)
// and a matter type's default template.
struct LibraryAuditEntry {
    std::string id;
    std::optional<std::string> matter_id;
    std::optional<std::string> generated_document_id;
    std::optional<std::string> template_id;
    std::string action;
    std::optional<std::string> actor_profile_id;
    std::optional<std::string> details_json;
    UtcDateTime created_at;
    bool operator==(const LibraryAuditEntry&) const = default;
};
TB_JSON_RECORD(LibraryAuditEntry)

struct ArchiveFilter {
    std::optional<std::string> matter_id;
    std::optional<std::string> category;
    std::optional<std::string> search;
    std::optional<std::string> date_from;
    std::optional<std::string> date_to;
    bool operator==(const ArchiveFilter&) const = default;
};
TB_JSON_RECORD(ArchiveFilter)

// What the drafting tools' libraries share, whichever tool keeps them: the
// will texts' categories, and the names of the library records every
// drafting tool answers with alike.
struct DraftLibrary {
    using Category = WdTemplateCategory;
    static constexpr std::string_view suggestion_name = "WdDocumentSuggestion";
    static constexpr std::string_view matter_type_default_name = "MatterTypeDefault";
};

// A library template suggested for the drafted document's matter.
using DraftSuggestion = templates::ToolDocumentSuggestion<DraftLibrary>;
using MatterTypeDefault = templates::ToolMatterTypeDefault<DraftLibrary>;

}  // namespace tb::drafting
