#pragma once
// What the template tools (letters, declarations, leasehold) share to put
// their documents on disk and take them out again: the letterhead of the
// document settings, the matter's export folder, file names that never overwrite
// another document's files, the single-file export and the ZIP package.
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/error.hpp"
#include "records/templates/template_records.hpp"
#include "services/output_files.hpp"
#include "services/docgen/docx_build.hpp"
#include "services/exports_folder.hpp"

namespace tb::docgen {

// The letterhead of a tool's document settings with the tool's disclaimer.
DocLetterhead letterhead_of(const templates::DocSettingsBase& d, std::string disclaimer);

// "<prefix>_" + the first 40 characters of the title with every character
// that is not a letter or digit as "_" + "_" + the matter id.
std::string tool_folder_name(std::string_view prefix, std::string_view matter_title, std::string_view matter_id);

// `part` (a title or a reference made safe for a name) cut between
// characters to what fits in a file or folder name of 255 bytes beside
// `beside_bytes` bytes of the rest of the name; whole when it fits.
std::string name_part_that_fits(std::string_view part, std::size_t beside_bytes);

// The matter's export folder "<prefix>_<title>_<matter id>" under the export
// root (or "exports" under the data folder when the root is empty), created
// with its parents (Io worded as `refusal` when it cannot be). The letters
// prefix is shared by every document filed into a matter's letters folder.
Result<std::filesystem::path> tool_exports_dir(
    const std::filesystem::path& data_dir, std::string_view export_root, std::string_view matter_id,
    std::string_view matter_title, std::string_view prefix,
    exports::FolderRefusal refusal = exports::FolderRefusal::reason_and_os_error);

// The stem "<prefix>_<title>_<YYYYMMDD>" made unique in the folder: when a file
// with that stem and any of `extensions` exists, " (2)", " (3)", ... is added,
// so a regeneration on the same day or an equal title never overwrites the
// files of another document. Each extension includes its dot.
std::string unique_document_stem(const std::filesystem::path& folder, std::string_view prefix,
                                 std::string_view title, std::string_view yyyymmdd,
                                 const std::vector<std::string>& extensions = {".docx", ".pdf"});

// The same stem, claimed: its first extension's file is created empty and
// exclusively, so a generation that writes its files with the writer free
// never picks the name another one running at the same time took. Io when
// the folder cannot be written.
Result<std::string> claim_document_stem(const std::filesystem::path& folder, std::string_view prefix,
                                        std::string_view title, std::string_view yyyymmdd,
                                        const std::vector<std::string>& extensions = {".docx", ".pdf"});

// The same for a stem already made ("Letter_<name>_<yyyymmdd>"): the first of
// it, "<stem> (2)", "<stem> (3)", ... with no file of any of `extensions` in
// the folder, claimed as above.
Result<std::string> claim_free_stem(const std::filesystem::path& folder, std::string_view stem,
                                    const std::vector<std::string>& extensions = {".docx", ".pdf"});

// A file name of such a stem without the " (2)", " (3)", ... the folder
// added ("Letter_Deed_20260305 (2).pdf" is "Letter_Deed_20260305.pdf"): the
// document's own name. Any other name is answered unchanged.
std::string unnumbered_file_name(std::string_view name);

// Today's date as generated files carry it in their names ("YYYYMMDD", UTC,
// by the program's clock: see db/clock.hpp).
std::string utc_day_stamp();

using ExportResult = templates::ExportResult;

// One stored document out of a tool: `format` is "docx" or "pdf" (exactly);
// with an output path the file is copied there (folders created, and taken
// away again when the copy fails; an existing
// file is never replaced: a clash takes the next free "name (2)", and the
// answer names the copy written; the path is a caller's, held to
// files::check_output_path against `places`), without one (or a blank one)
// the stored path is answered. Validation errors:
// "Unknown export format: <f>. Use docx or pdf.", "No <f> file saved for this
// <noun>. Generate it first.", "Export file is missing on disk. Regenerate
// the <noun>." when no regular file is at the stored path (nothing, or a
// folder, a device or a pipe; a link counts as the file it leads to), and
// nothing is written then; the "Not allowed" refusals of files::CallerFile
// for one of the program's own files; Io when the copy fails.
Result<ExportResult> export_single_file(const files::ProgramFolders& places,
                                        const std::optional<std::string>& docx_path,
                                        const std::optional<std::string>& pdf_path, std::string_view format,
                                        const std::optional<std::string>& output_path,
                                        std::string_view noun = "letter");

// One document's two stored files, newest document first.
struct StoredDocumentFiles {
    std::optional<std::string> docx_path;
    std::optional<std::string> pdf_path;
};

// The package `zip_name` in `folder`: each readable file (Word before PDF) by
// its file name, a name already taken prefixed by the document's number in
// the list and "_", then "manifest.json" ({catalog_version (the tool's
// catalogue's), files, matter_id, tool}). Unreadable files, and paths
// holding no regular file (a folder, a device, a pipe) or one of the
// program's own files (`places`), are left out.
// Replaces an earlier package; answers its path and the entry names with
// "manifest.json". A package with no file to put in it holds the manifest
// alone, its `files` empty.
Result<ExportResult> export_bundle(const files::ProgramFolders& places, const std::vector<StoredDocumentFiles>& documents,
                                   std::string_view matter_id, std::string_view tool_id, std::string_view catalog_version,
                                   const std::filesystem::path& folder, std::string_view zip_name);

// The last component of a path; `fallback` when it has none (a path ending
// in a separator) or it is no UTF-8.
std::string stored_file_name(std::string_view path, std::string_view fallback = "letter");

}  // namespace tb::docgen
