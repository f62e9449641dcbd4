#pragma once
// The firm template library: uploading a firm's Word template, finding and
// mapping its placeholders, approving it, and filling it for a matter as a
// preview or as Word and PDF files filed into the matter's documents.
// Callers hold the database lock and pass the open connection.
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/error.hpp"
#include "db/sqlite.hpp"
#include "records/firm_templates/firm_templates.hpp"
#include "records/matter/matter.hpp"
#include "records/settings/settings.hpp"
#include "services/app_state.hpp"
#include "services/docgen/docx_build.hpp"
#include "services/firm_templates_fields.hpp"
#include "repositories/sqlite/prepared_copies.hpp"

namespace tb::long_work {
class PreparedFiles;
}

namespace tb::firm_templates {

// Tool id under which a general template's outputs are filed.
inline constexpr std::string_view kHubToolId = "firm-template-hub";

struct UploadInput {
    std::string file_name;
    std::string content_base64;
    std::string display_name;
    std::optional<std::string> tool_scope;
    std::optional<std::string> owner_profile_id;
    std::optional<std::string> approved_by_profile_id;
    std::optional<std::string> effective_date;
};

// The checks that need no database, made before the writer is taken: the
// decoded bytes of a Word package and the placeholders found in it, or
// Validation "Invalid base64: ..." / "display_name is required", or the
// archive error of bytes that are no Word file.
struct CheckedUpload {
    std::string bytes;
    std::string display_name;  // trimmed
    std::vector<DetectedPlaceholder> detected;
    std::optional<std::string> effective_date;  // a real day, or none when blank
};
Result<CheckedUpload> check_upload(const UploadInput& in);

// Stores "<data>/templates/<scope or general>/<id>.docx" and its row. A
// scope must be one of `template_scopes()` (a general template has none).
Result<FirmUploadResult> upload_firm_template(db::Connection& c, const std::filesystem::path& data_dir,
                                              const UploadInput& in, CheckedUpload checked);

// Finds the placeholders of the template's Word file again and stores them.
// The row and the file are read on a reader and scanned with the writer
// free; the one short write that stores the result stores nothing when the
// template changed meanwhile, and answers "Template <id> changed while its
// placeholders were being read; nothing was stored. Detect them again."
// NotFound "Template <id> not found" for no live template.
Result<std::vector<DetectedPlaceholder>> detect_firm_template_placeholders(AppState& state, const std::string& id);
// Where that work may be held open by a test: scanned, nothing yet stored.
inline constexpr const char* kPlaceholdersReadHold = "firm_templates.placeholders_read";
// The placeholders of a Word file as templates and official forms store
// them; bytes that are no readable DOCX give none.
std::vector<DetectedPlaceholder> detected_placeholders_of(std::string_view docx);
Result<FirmTemplate> save_firm_placeholder_map(db::Connection& c, const std::string& id,
                                               const FirmPlaceholderMap& map);
Result<FirmTemplate> set_firm_template_governance(db::Connection& c, const FtSetGovernanceInput& in);
Result<std::vector<FieldCatalogEntry>> list_available_fields(db::Connection& c,
                                                             const std::optional<std::string>& matter_id);

Result<FirmPreviewResult> preview_firm_template(db::Connection& c, const std::filesystem::path& data_dir,
                                                const FtGeneratePreviewInput& in);

// A template filled for the matter in two steps, so that no save waits while
// the files are made (the PDF conversion takes a second or more).
// `prepare_firm_export` runs on a reader: it fills the template, writes
// "Letter_<name>_<yyyymmdd>.docx" and ".pdf" into the matter's folder of the
// registered `template_output()` (under the first of that stem, "<stem> (2)",
// ... free for both, so an export made again the same day keeps the first
// one's files and a file put there by hand is never replaced) and copies them
// ahead for the matter's documents; it refuses, before anything is written,
// an unknown format and double-brace tokens left unless `allow_unresolved`
// is true. The files go with the last holder of the prepared export unless
// it is stored (see firm_export_still_current), so one made again after a
// change takes the same names. `docx_name` and `pdf_name` stay the
// unnumbered names, under which a same-day export is filed as the next
// version. `file_firm_export` then files both among the matter's documents
// (announced through `sink` when given) in a short write, unless what the
// export was made from (the matter, the template, the firm's settings and
// branding) changed meanwhile: `long_work::changed_while_made()`,
// filing nothing.
struct PreparedFirmExport {
    FirmExportResult result;
    std::string template_id, template_key, matter_id, tool_id, docx_name, pdf_name;
    std::optional<std::string> profile_id;
    std::string made_from;
    std::shared_ptr<long_work::PreparedFiles> files;
};
Result<PreparedFirmExport> prepare_firm_export(db::Connection& reader, const std::filesystem::path& data_dir,
                                               const FtExportDocumentInput& in);
Result<FirmExportResult> file_firm_export(db::Connection& c, const std::filesystem::path& data_dir,
                                          const PreparedFirmExport& made, SyncEventSink* sink = nullptr);
// Whether what the export was made from still reads the same (the check
// `file_firm_export` makes before it files): `long_work::changed_while_made()`
// when not; when it does, the export's files are kept once `c` commits. For
// a caller that uses the made file as its own document and files that
// instead.
Result<void> firm_export_still_current(db::Connection& c, const PreparedFirmExport& made);
// Where an export's files are made and it is about to be filed (tests hold it there).
inline constexpr const char* kExportMadeHold = "firm_templates.export_made";

// The matter's folder of the registered `template_output()`:
// "<folder_prefix>_<title, 40 characters>_<id>" under the export folder,
// created with its parents, and the output tool's settings. Errors: those of
// the settings' read, Validation for a matter id that is no plain name, Io
// when the folder cannot be made.
struct OutputPlace {
    std::filesystem::path folder;
    TemplateOutputSettings settings;
};
Result<OutputPlace> matter_output_folder(db::Connection& c, const settings::AppSettings& s,
                                         const std::filesystem::path& data_dir, const matter::Matter& matter);

// The firm's letterhead from the settings, with the output tool's disclaimer.
docgen::DocLetterhead output_letterhead(const settings::AppSettings& s, const TemplateOutputSettings& out);

// The firm's own letter with this key, in the scope of the registered
// `template_output()`, filled for the matter on a reader as
// `prepare_firm_export` does (refusing unresolved tokens), for
// `file_firm_export` to file. NotFound "Template <key>/<scope> not found".
Result<PreparedFirmExport> prepare_firm_letter_by_key(db::Connection& reader, const std::filesystem::path& data_dir,
                                                      const std::string& matter_id, const std::string& template_key,
                                                      const std::string& format,
                                                      const std::optional<std::string>& profile_id);

// The double-brace tokens still present in a filled DOCX, each once.
std::vector<std::string> collect_unresolved_tokens(std::string_view filled_docx);

// Every character that is not a letter or digit (any script) becomes "_".
std::string name_for_file(std::string_view text, std::size_t max_chars = std::string_view::npos);
// "Letter_<name>_<yyyymmdd>" for today's UTC date, the name cut to what fits
// a file name beside either extension and a number (" (2)", ...). The Word
// file and its PDF take this one stem, so a pair made across midnight never
// carries two days.
std::string export_file_stem(std::string_view display_name);

}  // namespace tb::firm_templates
