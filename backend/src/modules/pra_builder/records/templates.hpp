#pragma once
// The builder's firm-wide letter texts (cover letters and fee notes), the
// inputs that create and change them, the template pack file that carries one
// between installations, and the answer of the three exports.
#include <optional>
#include <string>
#include <vector>

#include "json/date_time.hpp"
#include "json/json.hpp"

namespace tb::pra {

enum class TemplateType { cover_letter, fee_note };
TB_JSON_ENUM(TemplateType)

// One stored template; the times are passed through as stored.
struct CustomTemplate {
    std::string id;
    std::string name;
    TemplateType template_type = TemplateType::cover_letter;
    std::string content;
    bool is_default = false;
    std::string created_at;
    std::string updated_at;
    bool operator==(const CustomTemplate&) const = default;
};
TB_JSON_RECORD(CustomTemplate)

struct CreateCustomTemplateInput {
    std::string name;
    TemplateType template_type = TemplateType::cover_letter;
    std::string content;
    std::optional<bool> is_default;
    bool operator==(const CreateCustomTemplateInput&) const = default;
};
TB_JSON_RECORD(CreateCustomTemplateInput)

// The type of a template cannot change, so the update carries none.
struct UpdateCustomTemplateInput {
    std::string id;
    std::string name;
    std::string content;
    std::optional<bool> is_default;
    bool operator==(const UpdateCustomTemplateInput&) const = default;
};
TB_JSON_RECORD(UpdateCustomTemplateInput)

// The file one template travels in ("pra-template-pack", version "1.0").
struct CustomTemplatePack {
    std::string format;
    std::string version;
    json::UtcDateTime exported_at;
    CustomTemplate template_;
    bool operator==(const CustomTemplatePack&) const = default;
};
TB_JSON_RECORD(CustomTemplatePack)

inline constexpr const char* kPackFormat = "pra-template-pack";
inline constexpr const char* kPackVersion = "1.0";

// What an export wrote: its full path and its name alone, and the full paths
// of the other files it wrote beside it (the PDF set's cover letter and
// checklist), so a plain browser can hand each of them over too.
struct ExportFileResult {
    std::string file_path;
    std::string file_name;
    std::vector<std::string> also_written;
    bool operator==(const ExportFileResult&) const = default;
};
TB_JSON_RECORD(ExportFileResult)

// The package's "manifest.json": when, from which version, which matter and
// the package's entry names in their order.
struct PraExportManifest {
    std::string exported_at;
    std::string app_version;
    std::string matter_id;
    std::string matter_title;
    std::vector<std::string> files;
};
TB_JSON_RECORD(PraExportManifest)

std::string_view template_type_text(TemplateType t);
// Stored texts: "fee_note" is a fee note, anything else a cover letter.
TemplateType template_type_from_stored(std::string_view text);

// The pack file's text: pretty, two spaces, no final line feed.
std::string write_template_pack(const CustomTemplatePack& pack);
// Two-space indented, keys in declared order.
std::string write_pra_export_manifest(const PraExportManifest& manifest);
// Reads a pack file's text; the error is the reader's message.
Result<CustomTemplatePack> read_template_pack(std::string_view text);

}  // namespace tb::pra
