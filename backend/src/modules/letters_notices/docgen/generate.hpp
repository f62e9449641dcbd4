#pragma once
// Letter production: a template (or a once-off draft) merged with the
// matter's fields, written as a Word document and a PDF into the matter's
// letters folder, recorded, counted and audited; previews and batches.
#include <filesystem>
#include <functional>
#include <optional>
#include <string>

#include "base/error.hpp"
#include "db/sqlite.hpp"
#include "modules/letters_notices/docgen/letter_facts.hpp"
#include "modules/letters_notices/records/records.hpp"
#include "services/docgen/docx_build.hpp"
#include "services/long_work/prepared_document.hpp"

namespace tb::letters {

using LngDocSettings = templates::DocSettings<LngSettings>;

// settings, branding, letters settings; the first failing read is answered.
Result<LngDocSettings> load_lng_doc_settings(db::Connection& c);

// The PDF written when the office suite cannot convert the Word document.
using TextPdfWriter =
    std::function<Result<std::string>(std::string_view title, std::string_view text, const docgen::DocLetterhead&)>;
TextPdfWriter default_text_pdf_writer();

// The text of a template without a draft: its body, or the text of its firm
// Word file (empty when that file is missing, cannot be read or lies outside
// the tool's template folder under `data_dir`).
std::string lng_template_text(const std::filesystem::path& data_dir, const LngTemplate& t);

// The plain letter layout: letterhead, title, one paragraph per line, disclaimer.
Result<std::string> build_plain_letter_docx(std::string_view title, std::string_view text, const LngDocSettings& d);

// The house-style shell filled with the letter text and the merge fields.
Result<std::string> fill_letter_shell(std::string_view shell, const std::string& letter_text,
                                      const std::map<std::string, std::string>& fields);

// The Word file `generate_lng_letter` would write and convert for `input`,
// made by reading alone (no row and no file written; at most its folder is
// made): what the office suite can convert ahead, away from the writer.
Result<std::string> lng_letter_docx(db::Connection& c, const std::filesystem::path& data_dir, const LngDocSettings& d,
                                    const GenerateLetterInput& input);

// A letter from a template in two steps (services/tool_templates/
// prepared_document.hpp): made by reading alone, its files written (the PDF
// only when one of the two routes made it), then its rows stored. With what
// it used of the matter, and what a batch says of its PDF when the office
// suite, installed, did not make it.
struct PreparedLetter : long_work::PreparedGeneration<GeneratedLetter> {
    LetterFacts facts;
    std::string pdf_note;
};
Result<PreparedLetter> prepare_lng_letter(db::Connection& c, const std::filesystem::path& data_dir,
                                          const LngDocSettings& d, const GenerateLetterInput& input,
                                          const TextPdfWriter& text_pdf = default_text_pdf_writer());
// The letter's row, its template's use and audit line, the matter's last
// generation time; answers the stored row.
Result<GeneratedLetter> store_lng_letter_rows(db::Connection& c, const GeneratedLetter& g);

// Both steps on one connection.
Result<GeneratedLetter> generate_lng_letter(db::Connection& c, const std::filesystem::path& data_dir,
                                            const LngDocSettings& d, const GenerateLetterInput& input,
                                            const TextPdfWriter& text_pdf = default_text_pdf_writer());
Result<GeneratedLetter> generate_lng_once_off(db::Connection& c, const std::filesystem::path& data_dir,
                                              const LngDocSettings& d, const OnceOffInput& input,
                                              const TextPdfWriter& text_pdf = default_text_pdf_writer());
// Every letter made with the writer free, their Word files converted in one
// run of the office suite, then stored in a short write, each checked against
// what it used (GeneratedStore::run_batch_checked): a letter whose own facts
// changed meanwhile is made again, or named in the answer's notes, and the
// rest stored. A letter that cannot be made before any is stored marks the
// job "failed", and its error is the answer.
Result<BatchResult> batch_generate_lng_letters(AppState& state, const BatchGenerateInput& input);

Result<PreviewResult> preview_lng_letter(db::Connection& c, const std::filesystem::path& data_dir,
                                         const std::string& matter_id, const std::string& template_id,
                                         const std::optional<std::string>& draft_html);
Result<PreviewResult> preview_lng_once_off(db::Connection& c, const std::string& matter_id,
                                           const std::string& draft_html);

}  // namespace tb::letters
