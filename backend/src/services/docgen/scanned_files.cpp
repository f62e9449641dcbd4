/*
 * Keeps the results of early placeholder scans and finds them again by comparing whole file bytes.
 * A thread-local pointer names the collection in use, so code further down the call chain reaches
 * it without a parameter.
 */
#include "services/docgen/scanned_files.hpp"

#include "services/docgen/word_files.hpp"

namespace tb::docgen {

namespace {
// Borrowed, not owned: the collection must outlive the scope that set it.
thread_local const ScannedFiles* t_scanned = nullptr;
}

void ScannedFiles::scan(std::string bytes) {
    if (!check_word_package(bytes).ok()) return;
    auto found = detect_file_placeholders(bytes, {});
    scanned_.push_back(Scanned{std::move(bytes), std::move(found)});
}

UseScannedFiles::UseScannedFiles(const ScannedFiles& files) : previous_(t_scanned) { t_scanned = &files; }
UseScannedFiles::~UseScannedFiles() { t_scanned = previous_; }

// The result points into the collection's vector, so a later scan() can leave it dangling.
const ScannedFiles::Scanned* scanned_ahead(std::string_view docx) {
    for (const ScannedFiles* s = t_scanned; s;) {
        for (const auto& f : s->scanned_)
            if (f.bytes == docx) return &f;
        break;  // scopes nest: the innermost one is the one in use
    }
    return nullptr;
}

std::vector<templates::DetectedPlaceholder> map_scanned(
    const std::vector<templates::DetectedPlaceholder>& found,
    const std::function<std::optional<std::string>(const std::string&)>& map_field) {
    std::vector<templates::DetectedPlaceholder> out = found;
    for (auto& d : out) {
        d.mapped_field_key = map_field ? map_field(d.normalised_key) : std::nullopt;
        d.confidence = d.mapped_field_key ? 90 : 40;
    }
    return out;
}

}  // namespace tb::docgen
