#pragma once
// What the bundle learns from a document's file, and what it accepts as a
// redaction area on it.
#include <optional>
#include <string>
#include <string_view>

#include "base/error.hpp"
#include "modules/court_bundle/records/bundle.hpp"
#include "services/caller_file.hpp"

namespace tb::court_bundle {

// Reads the file whole and counts its pages through the PDF module; with
// `folders`, the file is read as a caller's file (files::CallerFile), so one
// of the program's own is never opened: Other "PDF load failed: <refusal>".
// Errors: Validation "File not found: <path>", Other "PDF load failed: ...".
Result<PdfScanResult> scan_pdf_file(const std::string& path, const files::ProgramFolders* folders = nullptr);

// The path's last component as the user named it: trailing separators and a
// "." after a name leave that name ("Reply.pdf/." is Reply.pdf); empty for a
// path ending in "..", for a lone "." and for a path of no name at all.
std::string last_component(std::string_view path);
// The last component of a path, or "document.pdf" when it has none.
std::string file_name_of(std::string_view path);
// The title a scanned PDF suggests: its file name's stem, underscores as
// spaces ("Statement_of_Claim.pdf": "Statement of Claim"); none for a name
// that is all extension or is no UTF-8 text.
std::optional<std::string> title_hint_of(std::string_view path);

// Every redaction area of every bundle must lie inside its page (fractions
// 0 to 1, a size above nothing) and on a page the document has, when its
// page count is known. Validation error naming the item otherwise.
Result<void> check_redactions(const BundleWorkspaceDetail& d);

// What a save of the workspace accepts, whoever sends it (the page, or a
// matter arriving from another installation): the redaction areas above,
// each bundle's, section's and item's label and title one line, an item's
// notes a note, a file path free of control characters.
Result<void> check_bundle_contents(const BundleWorkspaceDetail& d);

}  // namespace tb::court_bundle
