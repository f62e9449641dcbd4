/*
 * Gathers the firm's details, the matter reference and the logo path into one struct, then lays
 * that struct out as a PDF flow or as Word paragraphs. The struct is built once per export and
 * read by the renderers, which open the logo file themselves when they run. Both renderers give
 * nothing when branding is off. The gap and heading helpers are shared with the PDF documents, so
 * a change to them moves more than the letterhead.
 */
#include "modules/contract_for_sale/docgen/letterhead.hpp"

#include <algorithm>

#include "modules/contract_for_sale/engine/contract_text.hpp"
#include "modules/contract_for_sale/engine/summary.hpp"
#include "services/branding_files.hpp"
#include "services/docgen/raster_image.hpp"

namespace tb::cfs {

CfsLetterhead build_cfs_letterhead(const settings::FirmSettings& firm, const settings::BrandingSettings& branding,
                                   const std::filesystem::path& data_dir, const std::string& reference,
                                   bool include_branding) {
    CfsLetterhead lh;
    lh.firm_name = is_blank(firm.firm_name) ? std::string("Solicitor Firm") : firm.firm_name;
    lh.address = join_firm_address(firm);
    lh.phone = firm.phone;
    lh.email = firm.email;
    lh.reference = reference;
    // Only the logo a save stored in the branding folder heads a document: a
    // path an older build kept as sent may name any file on the machine.
    if (auto logo = branding::stored_logo_file(data_dir, branding.logo_path)) lh.logo_path = logo->string();
    // The other fields are filled even when this is false: the firm's template still prints the
    // reference, so a reader of the firm's details must check this flag itself.
    lh.enabled = include_branding;
    return lh;
}

std::string letterhead_contact_line(const CfsLetterhead& lh) {
    std::vector<std::string> parts;
    if (!lh.phone.empty()) parts.push_back("Tel: " + lh.phone);
    if (!lh.email.empty()) parts.push_back("Email: " + lh.email);
    return join(parts, " | ");
}

void add_gap(docgen::PdfReport& report, int lines) {
    for (int i = 0; i < lines; ++i) report.flow.push_back({"", 12});
}

void push_section_heading(docgen::PdfReport& report, std::string text) {
    report.flow.push_back({std::move(text), 12, true});
}

namespace {
std::optional<docgen::RasterImage> logo_of(const CfsLetterhead& lh) {
    // Without a path the letterhead simply starts with the firm's name.
    if (!lh.logo_path || lh.logo_path->empty()) return std::nullopt;
    return docgen::read_raster_image(*lh.logo_path);
}
}  // namespace

void render_pdf_letterhead(docgen::PdfReport& report, const CfsLetterhead& lh) {
    if (!lh.enabled) return;
    // A transparent logo is left out: the PDF writer draws pictures without
    // their transparency.
    if (auto logo = logo_of(lh); logo && !logo->has_alpha && logo->format != docgen::RasterImage::Format::gif) {
        // Small logos shrink to 0.35 and wide ones to 120 dots: a width of 200 gives min(0.6,
        // 0.35), so 70 dots, and 480 gives 0.25, so 120. The width must be read before the logo is
        // moved into the element below.
        const double scale = std::min(120.0 / logo->width, 0.35);
        report.flow.push_back(docgen::pdf_image_element({std::move(*logo), scale, true}));
        add_gap(report, 1);
    }
    docgen::PdfParagraph name{lh.firm_name, 12, true};
    name.centred = true;
    report.flow.push_back(std::move(name));
    auto centred = [&](std::string text) {
        docgen::PdfParagraph p{std::move(text), 12};
        p.centred = true;
        report.flow.push_back(std::move(p));
    };
    if (!lh.address.empty()) centred(lh.address);
    if (auto contact = letterhead_contact_line(lh); !contact.empty()) centred(std::move(contact));
    add_gap(report, 1);
}

std::vector<docgen::DocxParagraph> render_docx_letterhead(const CfsLetterhead& lh) {
    std::vector<docgen::DocxParagraph> out;
    if (!lh.enabled) return out;
    // Word gets the logo without the PDF's test for transparency and GIF, so one firm may see its
    // logo in one format and not in the other.
    if (auto logo = logo_of(lh)) {
        docgen::DocxParagraph picture;
        picture.centred = true;
        picture.picture = std::make_shared<const docgen::RasterImage>(std::move(*logo));
        out.push_back(std::move(picture));
    }
    out.push_back({lh.firm_name, 28, true, false, true});
    if (!lh.address.empty()) out.push_back({lh.address, 0, false, false, true});
    if (auto contact = letterhead_contact_line(lh); !contact.empty())
        out.push_back({std::move(contact), 0, false, false, true});
    out.push_back({});
    return out;
}

}  // namespace tb::cfs
