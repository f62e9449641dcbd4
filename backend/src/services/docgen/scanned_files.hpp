#pragma once
// Firm Word files checked and searched for placeholders before the database
// writer is taken. Putting a firm's file in place of a tool's template
// (`TemplateLibrary::replace_by_key`, which tools publish for others) checks
// that the bytes are a Word package and finds their placeholders: the
// package is unzipped and its text parts parsed, far longer than storing
// the row. Work that knows the files before it takes the writer (the
// demonstration firm's templates) scans them first; while `UseScannedFiles`
// is in scope, a replacement by the same bytes on this thread finds them
// checked and scanned and only maps what was found to the tool's fields.
// Bytes that are no Word package are not kept: the replacement then checks
// them itself and answers its usual error.
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "records/templates/template_records.hpp"

namespace tb::docgen {

class ScannedFiles {
public:
    ScannedFiles() = default;
    ScannedFiles(const ScannedFiles&) = delete;
    ScannedFiles& operator=(const ScannedFiles&) = delete;

    void scan(std::string bytes);

    struct Scanned {
        std::string bytes;
        // As found with no field mapper: no field, the lower confidence.
        std::vector<templates::DetectedPlaceholder> found;
    };

private:
    friend class UseScannedFiles;
    friend const Scanned* scanned_ahead(std::string_view docx);
    std::vector<Scanned> scanned_;
};

// While in scope, replacements on this thread use `files`; scopes nest.
class UseScannedFiles {
public:
    explicit UseScannedFiles(const ScannedFiles& files);
    ~UseScannedFiles();
    UseScannedFiles(const UseScannedFiles&) = delete;
    UseScannedFiles& operator=(const UseScannedFiles&) = delete;

private:
    const ScannedFiles* previous_;
};

// The scan of exactly these bytes in use on this thread; null when none.
const ScannedFiles::Scanned* scanned_ahead(std::string_view docx);

// What was found ahead, with each placeholder's field from `map_field` and
// its confidence as a scan with that mapper would give it.
std::vector<templates::DetectedPlaceholder> map_scanned(
    const std::vector<templates::DetectedPlaceholder>& found,
    const std::function<std::optional<std::string>(const std::string&)>& map_field);

}  // namespace tb::docgen
