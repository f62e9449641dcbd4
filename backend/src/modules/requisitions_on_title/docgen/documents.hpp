#pragma once
// The requisitions tool's eleven documents, as bytes. Each writer takes the
// loaded document, the letter context and the matter's reference (the chase
// letters also the chase log, newest first); it reads no database, writes no
// file and fails only with the PDF or Word writer's error (as Other).
#include <optional>
#include <string>
#include <vector>

#include "base/error.hpp"
#include "modules/requisitions_on_title/records/detail.hpp"
#include "modules/requisitions_on_title/records/history.hpp"

namespace tb::rot {

// What the letters print besides the document: the firm and the tool's texts.
struct RotLetterContext {
    std::string firm_name;
    std::string address_line1;                 // may be empty
    std::optional<std::string> address_line2;  // absent when the line is empty
    std::string disclaimer_text;
    std::string rejoinder_prefix;
    std::string chase_template;
    std::string cover_letter_template;
    std::string today;  // "%d %B %Y", e.g. "05 March 2026"
};

using Reference = std::optional<std::string>;
using ChaseLog = std::vector<RotChaseLogEntry>;

Result<std::string> rot_requisitions_pdf(const RotMatterDetail& d, const RotLetterContext& ctx, const Reference& ref);
Result<std::string> rot_requisitions_docx(const RotMatterDetail& d, const RotLetterContext& ctx, const Reference& ref);
Result<std::string> rot_replies_pdf(const RotMatterDetail& d, const RotLetterContext& ctx, const Reference& ref);
Result<std::string> rot_replies_docx(const RotMatterDetail& d, const RotLetterContext& ctx, const Reference& ref);
Result<std::string> rot_cover_letter_pdf(const RotMatterDetail& d, const RotLetterContext& ctx, const Reference& ref);
Result<std::string> rot_cover_letter_docx(const RotMatterDetail& d, const RotLetterContext& ctx, const Reference& ref);
Result<std::string> rot_chase_letter_pdf(const RotMatterDetail& d, const RotLetterContext& ctx, const ChaseLog& log,
                                         const Reference& ref);
Result<std::string> rot_chase_letter_docx(const RotMatterDetail& d, const RotLetterContext& ctx, const ChaseLog& log,
                                          const Reference& ref);
Result<std::string> rot_checklist_pdf(const RotMatterDetail& d, const RotLetterContext& ctx, const Reference& ref);
Result<std::string> rot_search_summary_pdf(const RotMatterDetail& d, const RotLetterContext& ctx,
                                           const Reference& ref);
Result<std::string> rot_search_summary_docx(const RotMatterDetail& d, const RotLetterContext& ctx,
                                            const Reference& ref);

// One export type: its name, the file it is saved as, and its writer.
struct RotExportType {
    const char* export_type;
    const char* file_name;
    Result<std::string> (*write)(const RotMatterDetail&, const RotLetterContext&, const ChaseLog&, const Reference&);
};
// The eleven types, in package order.
const std::vector<RotExportType>& rot_export_types();
const RotExportType* find_rot_export_type(std::string_view export_type);

// A UTC date as the letters print it: "05 March 2026".
std::string letter_date(const json::UtcDateTime& t);
// A template's lines after its "{{requisitions_date}}" is filled: cut at
// line feeds (a carriage return before one dropped), no line after a final
// line feed, none at all for an empty text.
std::vector<std::string> template_lines(std::string_view text, std::string_view requisitions_date);
// The label of the i-th rejoinder (from 0): "4(a)", "4(b)", … "4(z)", "4(aa)", …
std::string rejoinder_label(std::size_t i);

}  // namespace tb::rot
