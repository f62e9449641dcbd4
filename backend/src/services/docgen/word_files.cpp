#include "services/docgen/word_files.hpp"

#include "services/branding_files.hpp"
#include "services/docgen/docx_fill.hpp"
#include "services/docgen/zip_io.hpp"

namespace tb::docgen {

namespace {

templates::DetectedPlaceholder as_record(const DetectedPlaceholder& d) {
    return templates::DetectedPlaceholder{d.raw_token, d.normalised_key, d.mapped_field_key, d.confidence};
}

}  // namespace

std::vector<templates::DetectedPlaceholder> detect_text_placeholders(
    std::string_view text, const std::function<std::optional<std::string>(const std::string&)>& map_field) {
    std::vector<templates::DetectedPlaceholder> out;
    for (const auto& d : placeholder_patterns(text, map_field)) out.push_back(as_record(d));
    return out;
}

std::vector<templates::DetectedPlaceholder> detect_file_placeholders(
    std::string_view docx, const std::function<std::optional<std::string>(const std::string&)>& map_field) {
    std::vector<templates::DetectedPlaceholder> out;
    auto tokeniser = [&](std::string_view text) { return placeholder_patterns(text, map_field); };
    for (const auto& d : detect_docx_placeholders(docx, tokeniser)) out.push_back(as_record(d));
    return out;
}

templates::PlaceholderMap build_placeholder_map(const std::vector<templates::DetectedPlaceholder>& detected,
                                     const std::function<std::optional<std::string>(const std::string&)>& map_field) {
    templates::PlaceholderMap map;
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
    TB_TRY(auto entries, read_zip(bytes));
    for (const auto& e : entries)
        if (e.name == "word/document.xml") return {};
    return AppError::validation("Not a Word document: the file has no word/document.xml");
}

Result<std::string> decode_word_upload(std::string_view content_base64) {
    TB_TRY(std::string bytes, decode_upload(content_base64));
    TB_TRY_VOID(check_word_package(bytes));
    return bytes;
}

}  // namespace tb::docgen
