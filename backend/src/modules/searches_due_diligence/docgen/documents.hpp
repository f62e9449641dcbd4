#pragma once
// The searches tool's documents: three letters filled from the settings'
// texts (cover note, chase letter, status certificate), the due diligence
// summary, the planning and BER checklists, the search checklist workbook
// and the preview page. Each builder is pure: it answers the file's bytes
// (or the writer's error) and writes nothing. The documents carry no export
// footer and no disclaimer.
#include <chrono>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "base/error.hpp"
#include "modules/searches_due_diligence/records/detail.hpp"
#include "modules/searches_due_diligence/records/results.hpp"

namespace tb::sdd {

// The firm and the letter texts, copied out of the settings for one build.
struct SddDocumentInputs {
    std::string firm_name;
    std::string address_line1;
    std::string status_certificate_template;
    std::string cover_note_template;
    std::string chase_letter_template;
    std::chrono::sys_days today{};  // the "{{date}}" and "Date: " of the documents
};

enum class SddLetter { cover_note, chase_letter, status_certificate };

// "05 March 2026".
std::string format_letter_date(std::chrono::sys_days day);
// The matter's reference as every searches document prints it, "—" (an em
// dash) for a matter that has none: "Matter: —" says the reference is not
// yet given rather than leaving the line out.
std::string reference_or_dash(const std::optional<std::string>& reference);
// "- <title>: <status>" per visible search.
std::string sdd_search_summary_text(const SddDetail& d);
// "- <title>[ (ref: <ref>)] — <provider>" per visible ordered search.
std::string sdd_outstanding_searches_text(const SddDetail& d);
// The letter's text with its placeholders filled in their fixed order.
std::string fill_sdd_letter(SddLetter letter, const SddDetail& d, const SddDocumentInputs& in,
                            const std::optional<std::string>& reference);

// The three letters, each as PDF (the letterhead, then every line of the
// filled text as a paragraph and a one-line gap) or as Word (the firm in
// bold, then every line as a plain paragraph).
Result<std::string> sdd_cover_note_pdf(const SddDetail& d, const SddDocumentInputs& in,
                                       const std::optional<std::string>& reference);
Result<std::string> sdd_cover_note_docx(const SddDetail& d, const SddDocumentInputs& in,
                                        const std::optional<std::string>& reference);
Result<std::string> sdd_chase_letter_pdf(const SddDetail& d, const SddDocumentInputs& in,
                                         const std::optional<std::string>& reference);
Result<std::string> sdd_chase_letter_docx(const SddDetail& d, const SddDocumentInputs& in,
                                          const std::optional<std::string>& reference);
Result<std::string> sdd_status_certificate_pdf(const SddDetail& d, const SddDocumentInputs& in,
                                               const std::optional<std::string>& reference);
Result<std::string> sdd_status_certificate_docx(const SddDetail& d, const SddDocumentInputs& in,
                                                const std::optional<std::string>& reference);

Result<std::string> sdd_summary_pdf(const SddDetail& d, const SddDocumentInputs& in,
                                    const std::optional<std::string>& reference);
Result<std::string> sdd_summary_docx(const SddDetail& d, const SddDocumentInputs& in,
                                     const std::optional<std::string>& reference);

// A check of the planning or BER checklist, answered by a search's status
// when it names one and by the solicitor otherwise.
struct SddChecklistItem {
    std::string_view label;
    std::string_view guidance;
    std::optional<std::string_view> search_key;
};
struct SddChecklist {
    std::string_view heading;
    std::span<const SddChecklistItem> items;
};
// The two fixed checklists, each under its heading.
extern const SddChecklist SDD_PLANNING_CHECKLIST;
extern const SddChecklist SDD_BER_CHECKLIST;

std::vector<std::string> sdd_checklist_lines(const SddChecklist& list, const SddDetail& d,
                                             const std::optional<std::string>& reference, std::chrono::sys_days today);
Result<std::string> sdd_checklist_pdf(const SddChecklist& list, const SddDetail& d, const SddDocumentInputs& in,
                                      const std::optional<std::string>& reference);
Result<std::string> sdd_checklist_docx(const SddChecklist& list, const SddDetail& d, const SddDocumentInputs& in,
                                       const std::optional<std::string>& reference);

Result<std::string> sdd_search_checklist_xlsx(const SddDetail& d);

// One row of the preview's findings table.
std::string sdd_findings_row_html(const Finding& f);
// The preview page of the summary.
std::string sdd_preview_html(const SddDetail& d, const SddDocumentInputs& in, const SddEvaluation& evaluation,
                             const std::optional<std::string>& reference);

}  // namespace tb::sdd
