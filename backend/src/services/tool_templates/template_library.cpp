#include "services/tool_templates/template_library.hpp"

#include <algorithm>

#include "db/app_meta.hpp"
#include "services/branding_files.hpp"
#include "services/docgen/docx_fill.hpp"
#include "services/docgen/zip_io.hpp"

namespace tb::tool_templates {

std::string template_file_name(std::string_view id) {
    const bool plain = !id.empty() && id.size() <= 64 && std::all_of(id.begin(), id.end(), [](char ch) {
        return (ch >= 'a' && ch <= 'z') || (ch >= 'A' && ch <= 'Z') || (ch >= '0' && ch <= '9') || ch == '-' ||
               ch == '_';
    });
    return (plain ? std::string(id) : db::new_uuid_v4()) + ".docx";
}

bool path_inside(const std::filesystem::path& folder, const std::filesystem::path& path) {
    std::error_code ec;
    const auto base = std::filesystem::weakly_canonical(folder, ec);
    if (ec) return false;
    const auto full = std::filesystem::weakly_canonical(path, ec);
    if (ec) return false;
    auto b = base.begin();
    auto p = full.begin();
    for (; b != base.end(); ++b, ++p) {
        if (p == full.end() || *b != *p) return false;
    }
    return p != full.end();  // something below the folder, not the folder itself
}

namespace {

DetectedPlaceholder as_record(const docgen::DetectedPlaceholder& d) {
    return DetectedPlaceholder{d.raw_token, d.normalised_key, d.mapped_field_key, d.confidence};
}

}  // namespace

std::vector<DetectedPlaceholder> detect_text_placeholders(
    std::string_view text, const std::function<std::optional<std::string>(const std::string&)>& map_field) {
    std::vector<DetectedPlaceholder> out;
    for (const auto& d : docgen::placeholder_patterns(text, map_field)) out.push_back(as_record(d));
    return out;
}

std::vector<DetectedPlaceholder> detect_file_placeholders(
    std::string_view docx, const std::function<std::optional<std::string>(const std::string&)>& map_field) {
    std::vector<DetectedPlaceholder> out;
    auto tokeniser = [&](std::string_view text) { return docgen::placeholder_patterns(text, map_field); };
    for (const auto& d : docgen::detect_docx_placeholders(docx, tokeniser)) out.push_back(as_record(d));
    return out;
}

PlaceholderMap build_placeholder_map(const std::vector<DetectedPlaceholder>& detected,
                                     const std::function<std::optional<std::string>(const std::string&)>& map_field) {
    PlaceholderMap map;
    for (const auto& d : detected) {
        std::optional<std::string> field = d.mapped_field_key;
        if (!field && map_field) field = map_field(d.normalised_key);
        if (!field) continue;
        map.insert_or_assign(d.raw_token, templates::PlaceholderMapping{*field, "", "plain"});
    }
    return map;
}

Result<std::string> decode_upload(std::string_view content_base64) {
    auto bytes = branding::base64_decode(content_base64);
    if (!bytes.ok()) return AppError::validation("Invalid base64: " + bytes.error().detail());
    return std::move(bytes).value();
}

Result<void> check_word_package(std::string_view bytes) {
    TB_TRY(auto entries, docgen::read_zip(bytes));
    for (const auto& e : entries)
        if (e.name == "word/document.xml") return {};
    return AppError::validation("Not a Word document: the file has no word/document.xml");
}

Result<std::string> decode_word_upload(std::string_view content_base64) {
    TB_TRY(std::string bytes, decode_upload(content_base64));
    TB_TRY_VOID(check_word_package(bytes));
    return bytes;
}

}  // namespace tb::tool_templates
