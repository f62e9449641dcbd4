#pragma once
// The intake's four client-care documents (engagement letter, terms of
// business, client information sheet, file-opening checklist) as PDF and
// DOCX, and the engagement letter preview. Pure: the caller gathers the
// context under the database lock first.
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "base/error.hpp"
#include "modules/matter_intake/records/results.hpp"

namespace tb::intake {

// What the documents draw on besides the intake itself.
struct IntakeExportContext {
    std::string firm_name;
    // The firm's contact lines and the branding are gathered with the rest so
    // that an export made from unreadable firm details is refused, not
    // written without them; the documents print only the firm's name today.
    std::string address_line1;
    std::string city;
    std::string county;
    std::string phone;
    std::string email;
    std::string primary_color;
    std::string letterhead_footer;
    IntakeSettings settings;
    // The folder the exports go under (the firm's, else the intake's own,
    // else the default documents folder); the documents themselves never use it.
    std::filesystem::path export_folder;
};

enum class IntakeDocumentKind { engagement_letter, terms_of_business, client_info_sheet, file_opening_checklist };
std::string_view document_kind_name(IntakeDocumentKind k);

// Fills the nine {{...}} placeholders in one pass over the template: a value
// that itself holds a placeholder's braces (a client named "{{firm_name}}")
// prints as typed, never filled again.
std::string engagement_letter_placeholders(std::string_view tmpl, const IntakeDetail& d, const IntakeExportContext& ctx,
                                           const std::optional<std::string>& reference);

Result<std::string> render_intake_pdf(IntakeDocumentKind kind, const IntakeDetail& d, const IntakeExportContext& ctx,
                                      const std::optional<std::string>& reference);
Result<std::string> render_intake_docx(IntakeDocumentKind kind, const IntakeDetail& d, const IntakeExportContext& ctx,
                                       const std::optional<std::string>& reference);

// The engagement letter in a <pre> block followed by the risk heading, with
// the evaluation the heading was made from. Never fails.
IntakePreviewResult build_intake_preview(const IntakeDetail& d, const IntakeExportContext& ctx,
                                         const std::optional<std::string>& reference);

}  // namespace tb::intake
