#pragma once
// One official form filled with one matter's data: the merge fields, the
// preview, the Word file and PDF written into the matter's folder of the document output tool,
// and the same production by short code for other parts of the system.
// Everything here only reads the database, so it runs on a reader; nothing
// files documents or writes rows. The form's file must be in the cache
// first (fetch/form_cache.hpp, ensure_form_file).
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "db/sqlite.hpp"
#include "base/error.hpp"
#include "modules/official_forms/records/official_form.hpp"
#include "records/settings/settings.hpp"
#include "services/firm_templates.hpp"

namespace tb::long_work {
class PreparedFiles;
}

namespace tb::official_forms {

// Every value the system has for the matter (the letters tool's merge
// context). Errors: the settings' or the branding's read.
Result<MergeFields> build_merge_field_map(db::Connection& c, const std::string& matter_id);

// The settings a generation needs: the firm's, for the export folder and the letterhead.
struct DocSettings {
    settings::AppSettings settings;
};
Result<DocSettings> load_doc_settings(db::Connection& c);

struct GeneratedOfficialForm {
    std::filesystem::path docx_path;
    std::filesystem::path pdf_path;
    std::string docx_file_name;
    std::string pdf_file_name;
    FormFillReport fill_report;
    std::optional<std::string> pdf_engine;  // none for PDF forms
};

// The filled Word file and PDF, made in memory, with the paths they take
// when those are free ("Letter_<name>_<yyyymmdd>.docx" and ".pdf" in the matter's
// folder of the document output tool); with `format`, the path it selects
// (checked before anything is made: see path_for_format). The office
// suite's conversion writes only working files of its own.
struct MadeOfficialForm {
    GeneratedOfficialForm g;
    std::string word;
    std::string pdf;
    std::string path;  // the one `format` selects
};
Result<MadeOfficialForm> make_official_form(db::Connection& c, const std::filesystem::path& data_dir,
                                            const DocSettings& ds, const OfficialForm& form,
                                            const std::string& matter_id, const std::optional<std::string>& format);

// The Word file make_official_form makes of a Word form, without the office
// suite's conversion and writing nothing. Validation for a PDF form.
Result<std::string> official_form_word(db::Connection& c, const OfficialForm& form, const std::string& matter_id);

// Writes the made Word file and PDF under the first stem free for both in
// their folder ("Letter_<name>_<yyyymmdd>", then " (2)", ...): an export made
// again the same day keeps the first one's files, and a file put there by
// hand is never replaced. `g`'s paths then name the files written; its file
// names stay the form's own, under which the documents are filed (a
// same-day export as their next version). Io when a file cannot be written,
// and then nothing of it is left in the folder. Answers the two files, which
// go with their last holder unless kept (long_work::PreparedFiles), so that
// an export that is not stored leaves the folder as it was.
Result<std::shared_ptr<long_work::PreparedFiles>> write_under_free_names(GeneratedOfficialForm& g,
                                                                         const std::string& word,
                                                                         const std::string& pdf);

// make_official_form, then both files written (write_under_free_names) and
// kept: the caller's from then on.
Result<GeneratedOfficialForm> generate_official_form(db::Connection& c, const std::filesystem::path& data_dir,
                                                     const DocSettings& ds, const OfficialForm& form,
                                                     const std::string& matter_id);

// The form's text with the matter's values, what stays open, and how the
// form would be filled. Writes no file.
Result<OfPreviewResult> build_form_preview(db::Connection& c, const std::string& form_id,
                                           const std::string& matter_id);

// Whether a preview of the form reads its cached file: a Word form's text
// comes from it (needed); the land registry's live Word forms report what
// the file would take when it is there (wanted); other forms list the
// matter's fields (unused).
enum class PreviewFile { needed, wanted, unused };
PreviewFile preview_file(const OfficialForm& form);

// Generation by form id with the answer of an export, `path` chosen by
// `format` ("pdf", or "word"/"docx", any letter case). Files nothing.
// Errors: those of generation; Validation "Unknown export format '<f>'. Use
// word or pdf." after both files were written.
Result<OfExportResult> produce_official_form(db::Connection& c, const std::filesystem::path& data_dir,
                                             const std::string& form_id, const std::string& matter_id,
                                             const std::string& format);

// Which written file a format selects: the PDF, the Word file, or the
// Validation error above.
Result<std::string> path_for_format(const GeneratedOfficialForm& g, const std::string& format);
OfExportResult export_result(const GeneratedOfficialForm& g, std::string path);

}  // namespace tb::official_forms
