#pragma once
// The declarations tool's own records: its settings, matter-type defaults,
// suggestions, execution records, archive search, audit lines and the
// matter detail. Each is read and written by its descriptor in
// sda_records.cpp; times are UTC instants written as RFC 3339 with "Z".
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "json/date_time.hpp"
#include "json/json.hpp"
#include "modules/statutory_declarations/records/enums.hpp"
#include "modules/statutory_declarations/records/templates.hpp"
#include "records/firm_templates/firm_templates.hpp"

namespace tb::declarations {

using json::UtcDateTime;
// One merge field offered for mapping and preview: key, label, value, source, group.
using FieldEntry = firm_templates::FieldCatalogEntry;

struct SdaSettings {
    SdaMode default_mode = SdaMode::quick;
    bool restrict_archive_by_profile = true;
    bool auto_attach_to_new_matters = true;
    std::optional<std::string> default_exports_path;
    std::string disclaimer_text;
    std::string default_jurat_text;
    std::string default_letterhead_mode;
    std::string permissions_json;
    UtcDateTime updated_at;
    bool operator==(const SdaSettings&) const = default;
};
TB_JSON_RECORD(SdaSettings)

// The template a matter type uses for one category.
using SdaMatterTypeDefault = templates::ToolMatterTypeDefault<SdaTool>;
using DeclarationSuggestion = templates::ToolDocumentSuggestion<SdaTool>;

// Who declared, witnessed and commissioned one generated declaration.
// `signed_at` and `affidavit_sworn_at` are free text the user types.
struct ExecutionRecord {
    std::string id;
    std::string generated_declaration_id;
    std::string declarant_name;
    std::string declarant_address;
    std::string declarant_occupation;
    std::optional<std::string> signed_at;
    std::string signed_place;
    std::string witness_name;
    std::string witness_address;
    std::string witness_occupation;
    std::string commissioner_name;
    CommissionerType commissioner_type = CommissionerType::commissioner_for_oaths;
    std::optional<std::string> affidavit_sworn_at;
    std::string notes;
    ExecutionStatus status = ExecutionStatus::pending;
    UtcDateTime created_at;
    UtcDateTime updated_at;
    bool operator==(const ExecutionRecord&) const = default;
};
TB_JSON_RECORD(ExecutionRecord)

struct ArchiveFilter {
    std::optional<std::string> matter_id;
    std::optional<std::string> category;  // the stored name, compared exactly
    std::optional<std::string> search;
    std::optional<std::string> date_from;  // "%Y-%m-%d", inclusive, on the creation day
    std::optional<std::string> date_to;
    bool operator==(const ArchiveFilter&) const = default;
};
TB_JSON_RECORD(ArchiveFilter)

using ArchiveEntry = templates::ToolArchiveHit<SdaTool>;

struct AuditEntry {
    std::string id;
    std::optional<std::string> matter_id;
    std::optional<std::string> generated_declaration_id;
    std::optional<std::string> template_id;
    std::string action;
    std::optional<std::string> actor_profile_id;
    std::optional<std::string> details_json;
    UtcDateTime created_at;
    bool operator==(const AuditEntry&) const = default;
};
TB_JSON_RECORD(AuditEntry)

struct SdaMeta {
    SdaMode mode = SdaMode::quick;
    std::optional<std::string> notes;
    std::optional<std::string> last_generated_at;
    std::string catalog_version;
    bool operator==(const SdaMeta&) const = default;
};
TB_JSON_RECORD(SdaMeta)

struct SdaMatterDetail {
    std::int32_t schema_version = 1;
    std::string matter_id;
    SdaMeta meta;
    std::vector<GeneratedDeclaration> recent_declarations;
    std::vector<DeclarationSuggestion> suggestions;
    UtcDateTime created_at;
    UtcDateTime updated_at;
    bool operator==(const SdaMatterDetail&) const = default;
};
TB_JSON_RECORD(SdaMatterDetail)

// The matter's line in the shared per-matter tool store.
struct SdaToolSummary {
    SdaMeta meta;
    std::uint64_t recent_count = 0;
    std::int32_t schema_version = 1;
};
TB_JSON_RECORD(SdaToolSummary)

struct TemplateUploadResult {
    SdaTemplate template_;
    std::vector<DetectedPlaceholder> detected;
    bool operator==(const TemplateUploadResult&) const = default;
};
TB_JSON_RECORD(TemplateUploadResult)

// The answer of the preview page command: one key, `html`.
struct SdaPreviewPage {
    std::string html;
    bool operator==(const SdaPreviewPage&) const = default;
};
TB_JSON_RECORD(SdaPreviewPage)

}  // namespace tb::declarations
