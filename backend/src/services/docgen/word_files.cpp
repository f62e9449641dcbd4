#include "services/docgen/word_files.hpp"

#include <algorithm>

#include <pugixml.hpp>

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

namespace {

// The parts whose text a template is filled in: the body, its headers and
// its footers, named as a reader of the refusal knows them.
std::optional<std::string> filled_part_words(std::string_view name) {
    auto numbered = [&](std::string_view lead) {
        return name.starts_with(lead) && name.ends_with(".xml") && name.size() > lead.size() + 4;
    };
    if (name == "word/document.xml") return "its document part (word/document.xml)";
    if (numbered("word/header")) return "a header (" + std::string(name) + ")";
    if (numbered("word/footer")) return "a footer (" + std::string(name) + ")";
    return std::nullopt;
}

std::string lower_first(std::string text) {
    if (!text.empty() && text[0] >= 'A' && text[0] <= 'Z') text[0] = static_cast<char>(text[0] - 'A' + 'a');
    return text;
}

}  // namespace

Result<void> check_word_package(std::string_view bytes) {
    auto read = read_zip(bytes);
    if (!read.ok()) {
        // A package too large to read says so; bytes that do not open as a
        // package at all are simply no Word document.
        if (ZipReader::open_view(bytes, kDocumentZipLimits).ok()) return read.error();
        return AppError::validation("Not a Word document: the file does not open as a Word (.docx) file");
    }
    const auto& entries = read.value();
    bool has_document = false;
    for (const auto& e : entries) {
        const auto words = filled_part_words(e.name);
        if (!words) continue;
        has_document = has_document || e.name == "word/document.xml";
        // A part that is not well-formed (a "<<Name>>" typed into its XML by
        // hand) would be filled into a file Word cannot open, and its text
        // read back with lines run together or lost: such a file is refused
        // before it is kept, whatever it replaces left as it was.
        pugi::xml_document doc;
        const auto parsed = doc.load_buffer(e.data.data(), e.data.size(), pugi::parse_minimal);
        if (parsed.status != pugi::status_ok)
            return AppError::validation("The Word file cannot be used: " + *words + " is not well-formed XML (" +
                                        lower_first(parsed.description()) + " at byte " +
                                        std::to_string(parsed.offset) +
                                        "). Open the file in Word, save it and upload the saved copy.");
    }
    if (has_document) return {};
    return AppError::validation("Not a Word document: the file has no word/document.xml");
}

bool is_word_package(std::string_view bytes) {
    auto zip = ZipReader::open_view(bytes, kDocumentZipLimits);
    if (!zip.ok()) return false;
    const auto& entries = zip.value().entries();
    return std::any_of(entries.begin(), entries.end(),
                       [](const ZipReader::Entry& e) { return e.name == "word/document.xml"; });
}

Result<std::string> decode_word_upload(std::string_view content_base64) {
    TB_TRY(std::string bytes, decode_upload(content_base64));
    TB_TRY_VOID(check_word_package(bytes));
    return bytes;
}

}  // namespace tb::docgen
