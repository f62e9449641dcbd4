/*
 * Defines the data the letters tool stores and exchanges as JSON. LngTool carries no data: it is a
 * set of compile-time choices that the shared templates take as their parameter, and the aliases
 * after it name the resulting types. The tool's own structs are declared for JSON here and
 * implemented in records.cpp, while the shared ones are instantiated for LngTool in templates.cpp.
 */
#pragma once
// The letters tool's records: its settings, the matter detail, the template
// and generated-letter records of the shared template machinery, the
// suggestion, archive and audit records.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "json/date_time.hpp"
#include "json/json.hpp"
#include "records/templates/library_records.hpp"
#include "records/templates/template_records.hpp"
#include "records/templates/template_version.hpp"

namespace tb::letters {

// Keep the order in step with the list of names in records.cpp.
enum class LetterCategory {
    client_updates,
    section_150_statutory,
    pre_action_wp,
    undertaking_confirmation,
    chase_reminder,
    requisitions_rejoinders,
    completion_closing,
    bank_lender_revenue,
    general_practice
};
TB_JSON_ENUM(LetterCategory)
// The category of a stored or typed text; any other text is general practice.
LetterCategory letter_category_from_str(std::string_view text);

enum class LngMode { quick, full };
TB_JSON_ENUM(LngMode)

struct LngTool {
    using Category = LetterCategory;
    // The same fallback is written separately in letter_category_from_str and in
    // BuiltinLetterTemplate; change all three together.
    static constexpr Category default_category = LetterCategory::general_practice;
    using Kind = templates::NoKind;
    static constexpr std::string_view kind_key = "";
    static constexpr bool customisable = true;
    // This and the other record names below are spelled like the aliases that follow the struct.
    // They are plain text, so renaming an alias does not change them.
    static constexpr std::string_view template_name = "LngTemplate";
    static constexpr std::string_view generated_name = "GeneratedLetter";
    static constexpr std::string_view generate_input_name = "GenerateLetterInput";
    static constexpr std::string_view custom_blank_name = "OnceOffInput";
    static constexpr std::string_view suggestion_name = "LetterSuggestion";
    static constexpr std::string_view matter_type_default_name = "MatterTypeDefault";
    static constexpr std::string_view archive_hit_name = "ArchiveHit";
    static constexpr std::string_view archive_document_key = "letter";
};

using LngTemplate = templates::ToolTemplate<LngTool>;
using GeneratedLetter = templates::ToolGeneratedDocument<LngTool>;
using GenerateLetterInput = templates::ToolGenerateInput<LngTool>;
using OnceOffInput = templates::ToolCustomBlankInput<LngTool>;
using BatchResult = templates::ToolBatchGenerateResult<LngTool>;
using templates::BatchGenerateInput;
using templates::ExportResult;
using templates::PreviewResult;
using templates::TemplateVersion;

struct LngSettings {
    LngMode default_mode = LngMode::quick;
    bool restrict_archive_by_profile = true;
    // This default holds for a settings object made in code. When the stored settings cannot be
    // read, attaches_to_new_matters answers false instead.
    bool auto_attach_to_new_matters = true;
    std::optional<std::string> default_exports_path;
    std::string disclaimer_text;
    std::string default_letterhead_mode = "firm";
    // JSON kept as text; the default is an empty object because an empty string would not parse as
    // JSON.
    std::string permissions_json = "{}";
    json::UtcDateTime updated_at;
    // Compares every member, the time of the last update included, so settings that differ only in
    // that time are not equal.
    bool operator==(const LngSettings&) const = default;
};
TB_JSON_RECORD(LngSettings)

using LetterSuggestion = templates::ToolDocumentSuggestion<LngTool>;

struct LngMeta {
    LngMode mode = LngMode::quick;
    std::optional<std::string> notes;
    // Held as optional text, not as the UtcDateTime used for the other times in these records;
    // none is distinct from an empty string.
    std::optional<std::string> last_generated_at;
    std::string catalog_version;
    bool operator==(const LngMeta&) const = default;
};
TB_JSON_RECORD(LngMeta)

struct LngMatterDetail {
    std::int32_t schema_version = 1;
    std::string matter_id;
    LngMeta meta;
    std::vector<GeneratedLetter> recent_letters;
    std::vector<LetterSuggestion> suggestions;
    json::UtcDateTime created_at;
    json::UtcDateTime updated_at;
    bool operator==(const LngMatterDetail&) const = default;
};
TB_JSON_RECORD(LngMatterDetail)

// The matter's line in the shared per-matter tool store.
struct LngToolSummary {
    LngMeta meta;
    // Only a number, where LngMatterDetail holds the recent letters themselves.
    std::uint64_t recent_count = 0;
    std::int32_t schema_version = 1;
};
TB_JSON_RECORD(LngToolSummary)

struct ArchiveFilter {
    std::optional<std::string> matter_id;
    // Kept as text, so a name that matches no category stays as given and does not turn into
    // general practice.
    std::optional<std::string> category;
    std::optional<std::string> search;
    std::optional<std::string> date_from;
    std::optional<std::string> date_to;
    bool operator==(const ArchiveFilter&) const = default;
};
TB_JSON_RECORD(ArchiveFilter)

using ArchiveHit = templates::ToolArchiveHit<LngTool>;

struct LngAuditEntry {
    std::string id;
    // The matter, letter and template are each optional, so an entry can be recorded for an action
    // that concerns only some of them.
    std::optional<std::string> matter_id;
    std::optional<std::string> generated_letter_id;
    std::optional<std::string> template_id;
    std::string action;
    std::optional<std::string> actor_profile_id;
    std::optional<std::string> details_json;
    json::UtcDateTime created_at;
    bool operator==(const LngAuditEntry&) const = default;
};
TB_JSON_RECORD(LngAuditEntry)

using MatterTypeDefault = templates::ToolMatterTypeDefault<LngTool>;

struct TemplateUploadResult {
    // The underscore is there because "template" is a C++ keyword; records.cpp gives the field the
    // JSON key "template".
    LngTemplate template_;
    std::vector<templates::DetectedPlaceholder> detected;
};
TB_JSON_RECORD(TemplateUploadResult)

using templates::HtmlResult;

}  // namespace tb::letters
