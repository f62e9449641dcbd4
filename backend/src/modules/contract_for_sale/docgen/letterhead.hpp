#pragma once
// The firm's letterhead at the head of the documents the contract tool lays
// out itself: the logo, the firm's name, address and contact line. A firm
// template gets the same values as placeholder values instead.
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "records/settings/branding.hpp"
#include "records/settings/settings.hpp"
#include "services/docgen/docx_build.hpp"
#include "services/docgen/text_pdf.hpp"

namespace tb::cfs {

struct CfsLetterhead {
    std::string firm_name;  // "Solicitor Firm" when the settings have none
    std::string address;    // the non-blank address parts joined with ", "
    std::string phone;
    std::string email;
    std::string reference;  // the matter's reference, else its id
    std::optional<std::string> logo_path;
    bool enabled = false;   // the export asked for the firm's branding
};

// The logo is the branding's stored logo file in `data_dir`'s branding
// folder; a stored path naming anything else gives none.
CfsLetterhead build_cfs_letterhead(const settings::FirmSettings& firm, const settings::BrandingSettings& branding,
                                   const std::filesystem::path& data_dir, const std::string& reference,
                                   bool include_branding);

// "Tel: <phone> | Email: <email>", each part only when not empty; empty when neither.
std::string letterhead_contact_line(const CfsLetterhead& lh);

// Appends the letterhead to a PDF flow (nothing when not enabled): a logo
// without transparency, scaled to at most 120 dots wide, then the name in
// bold, the address and the contact line, centred, and a gap of one line.
void render_pdf_letterhead(docgen::PdfReport& report, const CfsLetterhead& lh);

// The letterhead paragraphs a Word document begins with (none when not
// enabled): the logo at its natural size, the name (14 pt bold), the
// address and the contact line, centred, then an empty paragraph.
std::vector<docgen::DocxParagraph> render_docx_letterhead(const CfsLetterhead& lh);

// A gap of `lines` line heights of 12 pt text.
void add_gap(docgen::PdfReport& report, int lines);
// A section's heading in the contract and the searches summary: one
// paragraph of 12 pt bold text.
void push_section_heading(docgen::PdfReport& report, std::string text);

}  // namespace tb::cfs
