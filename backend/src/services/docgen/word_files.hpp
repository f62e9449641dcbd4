#pragma once
// A firm's own Word files and template texts as they arrive: the upload's
// bytes decoded and checked to be a Word package, and the placeholders found
// in a text or in a file's text parts, mapped to fields.
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/error.hpp"
#include "records/templates/template_records.hpp"

namespace tb::docgen {

// The placeholders of a text as the shared tokeniser finds them, each mapped
// with `map_field` (confidence 90 when mapped, 40 otherwise).
std::vector<templates::DetectedPlaceholder> detect_text_placeholders(
    std::string_view text, const std::function<std::optional<std::string>(const std::string&)>& map_field);
// The same over the text parts of a Word file; an unreadable file gives none.
std::vector<templates::DetectedPlaceholder> detect_file_placeholders(
    std::string_view docx, const std::function<std::optional<std::string>(const std::string&)>& map_field);
// One mapping per placeholder that has a field (its own, else `map_field`'s),
// keyed by raw token, empty fallback, format "plain".
templates::PlaceholderMap build_placeholder_map(const std::vector<templates::DetectedPlaceholder>& detected,
                                     const std::function<std::optional<std::string>(const std::string&)>& map_field);

// "Invalid base64: <reason>" as a Validation error, or the bytes.
Result<std::string> decode_upload(std::string_view content_base64);
// The same for a file that must be a Word package: bytes that are no ZIP
// get Validation "Not a Word document: the file does not open as a Word
// (.docx) file", a ZIP beyond the reader's limits the reader's own error, a
// ZIP without "word/document.xml", or whose document part, a header or a
// footer is not well-formed XML, a Validation error that names the part.
Result<std::string> decode_word_upload(std::string_view content_base64);
Result<void> check_word_package(std::string_view bytes);
// Whether the bytes are a Word package by their entry names alone: a ZIP
// that opens within the document limits and holds "word/document.xml". No
// part is inflated, so this costs no more than reading the archive's index.
bool is_word_package(std::string_view bytes);

}  // namespace tb::docgen
