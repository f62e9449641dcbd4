#include "modules/pra_builder/docgen/pdfs.hpp"

#include <functional>
#include <vector>

#include "base/text_replace.hpp"
#include "base/text_trim.hpp"
#include "modules/pra_builder/engine/text.hpp"
#include "services/docgen/docx_build.hpp"
#include "services/docgen/text_pdf.hpp"

namespace tb::pra {

namespace {

using docgen::PdfPageLayout;
using docgen::PdfPageOp;

constexpr double kBand[3] = {0.12, 0.23, 0.37};
// The foot of the frame: what would reach below it starts on the next page.
constexpr double kFoot = 282;

// The title band and the checklist's column band: filled, without outline.
void pdf_fill_rect(PdfPageLayout& page, double x, double y, double w, double h) {
    PdfPageOp op;
    op.kind = PdfPageOp::rect;
    op.x_mm = x, op.y_mm = y, op.width_mm = w, op.height_mm = h;
    op.filled = true;
    std::copy(std::begin(kBand), std::end(kBand), op.rgb);
    page.ops.push_back(std::move(op));
}

// A box's outline only, `line_pt` points thick.
void pdf_stroke_rect(PdfPageLayout& page, double x, double y, double w, double h, double line_pt) {
    PdfPageOp op;
    op.kind = PdfPageOp::rect;
    op.x_mm = x, op.y_mm = y, op.width_mm = w, op.height_mm = h;
    op.line_width_pt = line_pt;
    op.rgb[0] = op.rgb[1] = op.rgb[2] = 0.15;
    page.ops.push_back(std::move(op));
}

// The pages of one document under construction, with a running cursor.
class FormPages {
public:
    FormPages(std::string title, std::string subtitle) : title_(std::move(title)), subtitle_(std::move(subtitle)) {
        new_page(false);
    }

    PdfPageLayout& page() { return pages_.back(); }
    double cursor = 0;

    // Makes room for `height` mm from the cursor; a new page when it does not fit.
    // Answers true when a new page was started.
    bool room(double height) {
        if (cursor + height <= kFoot) return false;
        new_page(true);
        return true;
    }

    void text(double x, double y, double size, std::string s, bool bold = false) {
        pdf_push_styled_line(page(), x, y, size, std::move(s), bold);
    }
    // A labelled box; the value sits 5 mm above the box's foot.
    void field(const std::string& label, const std::optional<std::string>& value, double x, double y, double w,
               double h = 10) {
        text(x, y - 4, 8, label, true);
        pdf_stroke_rect(page(), x, y, w, h, 0.5);
        if (value && !value->empty()) text(x + 2, y + h - 5, 9, *value);
    }
    // One entry of a list at the cursor; the cursor moves on by 14 mm. An
    // entry that would start below `last` mm starts the next page.
    void entry(std::string value, double last = kFoot - 10) {
        if (cursor > last) new_page(true);
        pdf_stroke_rect(page(), 20, cursor, 175, 10, 0.5);
        if (!value.empty()) text(22, cursor + 5, 9, std::move(value));
        cursor += 14;
    }
    void heading(std::string s) {
        room(18);
        text(20, cursor, 9, std::move(s), true);
    }

    Result<std::string> render(const std::string& doc_title) const { return docgen::render_pdf_pages(doc_title, pages_); }
    std::vector<PdfPageLayout> take() { return std::move(pages_); }
    std::function<void(FormPages&)> on_new_page;

private:
    void new_page(bool continued) {
        pages_.emplace_back();
        pdf_fill_rect(page(), 15, 15, 180, 22);
        text(20, 22, 14, continued ? title_ + " (continued)" : title_, true);
        text(20, 32, 9, subtitle_);
        pdf_stroke_rect(page(), 15, 40, 180, 242, 1);
        cursor = 48;
        if (continued && on_new_page) on_new_page(*this);
    }

    std::string title_, subtitle_;
    std::vector<PdfPageLayout> pages_;
};

// A form's printed heading: the two registry forms in capitals, every
// other by its label; the document is titled by the label.
struct Layout {
    std::string_view title;
    std::string_view subtitle;
    std::string_view doc_title;
};

Layout layout_of(FormType t) {
    const std::string_view title = t == FormType::lr_form_17   ? "LR FORM 17"
                                   : t == FormType::rod_form_1 ? "ROD FORM 1"
                                                               : form_type_label(t);
    return {title, form_type_title(t), form_type_label(t)};
}

std::string party_address(const ApplicationParty& p) {
    std::vector<std::string> parts;
    for (const auto* v : {&p.address_line1, &p.city, &p.county})
        if (*v && !(*v)->empty()) parts.push_back(**v);
    return text::join(parts, ", ");
}

std::string sep() { return std::string(kSep); }

void lr17_form(FormPages& f, const MatterDetail& d, const ApplicationWithParties& aw, const PraFirmSettings& firm) {
    const auto& m = d.matter;
    const auto& a = aw.application;
    f.field("1. Application Type / Category", std::string(lr17_category_label(a.lr17_category)), 20, 48, 85);
    f.field("2. Matter Reference", m.reference, 110, 48, 85);
    f.field("3. Matter Title", m.title, 20, 66, 175);
    f.field("4. Client Name", m.client_name, 20, 84, 85);
    f.field("5. Consideration (\xE2\x82\xAC)", a.consideration, 110, 84, 85);
    f.cursor = 102;
    f.heading("6. Property / Folio Details");
    f.cursor += 8;
    // A page of the transfer form holds eleven properties, and its parties
    // down to 265 mm; the rest continue on the next page.
    int n = 0;
    for (const auto& p : d.properties)
        f.entry(std::to_string(++n) + ". " + p.property.address + sep() + std::string(tenure_text(p.property.tenure)) +
                    sep() + folio_list(p),
                250);
    f.cursor += 4;
    f.heading("7. Parties");
    f.cursor += 8;
    for (const auto& p : aw.parties) f.entry(p.party_type + sep() + p.name + sep() + party_address(p), 265);
    f.cursor += 4;
    f.room(18);
    f.field("8. Registration Fee", a.registration_fee, 20, f.cursor, 85);
    f.field("9. Applicant Firm", firm.firm_name, 110, f.cursor, 85);
    f.cursor += 18;
    f.room(46);
    f.field("10. Notes / Particulars", a.notes, 20, f.cursor, 175, 30);
    f.cursor += 38;
    f.text(20, f.cursor, 8, "Signed: _________________________    Date: _______________");
    f.cursor += 8;
    f.text(20, f.cursor, 7, "For and on behalf of the applicant");
}

// The Registry of Deeds form and the general layout of the other forms differ
// only in their labels and in how a property is listed.
struct PlainLayout {
    const char* first_label;
    const char* properties_heading;
    const char* parties_heading;
    const char* consideration_label;
    bool property_details;  // tenure and folios after the address
};

void plain_form(FormPages& f, const PlainLayout& l, const MatterDetail& d, const ApplicationWithParties& aw,
                const PraFirmSettings& firm) {
    const auto& m = d.matter;
    const auto& a = aw.application;
    f.field(l.first_label, a.title, 20, 48, 175);
    f.field("2. Matter Reference", m.reference, 20, 66, 85);
    f.field("3. Client", m.client_name, 110, 66, 85);
    f.cursor = 84;
    f.heading(l.properties_heading);
    f.cursor += 8;
    for (const auto& p : d.properties)
        f.entry(l.property_details ? p.property.address + sep() + std::string(tenure_text(p.property.tenure)) + sep() +
                                         folio_list(p)
                                   : p.property.address);
    f.cursor += 4;
    f.heading(l.parties_heading);
    f.cursor += 8;
    for (const auto& p : aw.parties) f.entry(p.party_type + sep() + p.name);
    f.cursor += 4;
    f.room(18);
    f.field(l.consideration_label, a.consideration, 20, f.cursor, 85);
    f.field("7. Lodging Firm", firm.firm_name, 110, f.cursor, 85);
    f.cursor += 18;
    f.room(30);
    f.field("8. Additional Particulars", a.description, 20, f.cursor, 175, 25);
}

constexpr PlainLayout kRodLayout = {"1. Deed Description", "4. Property Address(es)", "5. Parties to Deed",
                                    "6. Consideration", false};
constexpr PlainLayout kGeneralLayout = {"1. Application Title", "4. Property / Folio Details", "5. Parties",
                                        "6. Consideration (\xE2\x82\xAC)", true};

std::vector<PdfPageLayout> form_pages(const MatterDetail& d, const ApplicationWithParties& aw, const PraFirmSettings& firm) {
    const Layout l = layout_of(aw.application.form_type);
    FormPages f(std::string(l.title), std::string(l.subtitle));
    switch (aw.application.form_type) {
        case FormType::lr_form_17: lr17_form(f, d, aw, firm); break;
        case FormType::rod_form_1: plain_form(f, kRodLayout, d, aw, firm); break;
        default: plain_form(f, kGeneralLayout, d, aw, firm); break;
    }
    return f.take();
}

// Greedy filling of words into lines of at most 85 bytes; a longer word
// stands alone. Words part at the same white space a blank line is judged
// by (no-break and typographic spaces too), so such a space neither glues
// two words past the margin nor indents the line it opens.
std::vector<std::string> wrap_words(std::string_view line) {
    std::vector<std::string> out;
    std::string current;
    for (auto& word : text::split_words(line)) {
        if (current.empty()) current = std::move(word);
        else if (current.size() + 1 + word.size() <= 85) current += " " + word;
        else {
            out.push_back(std::move(current));
            current = std::move(word);
        }
    }
    if (!current.empty()) out.push_back(std::move(current));
    return out;
}

}  // namespace

Result<std::string> pra_forms_pdf(const MatterDetail& d, const ApplicationWithParties& a, const PraFirmSettings& firm) {
    return docgen::render_pdf_pages(std::string(layout_of(a.application.form_type).doc_title), form_pages(d, a, firm));
}

Result<std::string> pra_forms_bundle_pdf(const MatterDetail& d, const PraFirmSettings& firm) {
    std::vector<PdfPageLayout> pages;
    for (const auto& a : d.applications) {
        auto more = form_pages(d, a, firm);
        for (auto& p : more) pages.push_back(std::move(p));
    }
    if (pages.empty()) {
        pages.emplace_back();
        pdf_push_styled_line(pages.back(), 20, 40, 12, "No applications to export.", true);
    }
    return docgen::render_pdf_pages("Matter - " + d.matter.title, pages);
}

Result<std::string> pra_checklist_pdf(const MatterDetail& d, const PraFirmSettings& firm) {
    FormPages f("DOCUMENT CHECKLIST", "Property Registration Authority \xE2\x80\x94 Lodgement Checklist");
    auto column_band = [](FormPages& p) {
        pdf_fill_rect(p.page(), 20, p.cursor, 175, 8);
        p.text(22, p.cursor + 2, 8, "\xE2\x9C\x93", true);
        p.text(32, p.cursor + 2, 8, "Document", true);
        p.text(140, p.cursor + 2, 8, "Required", true);
        p.cursor += 12;
    };
    f.text(20, 48, 10, "Matter: " + d.matter.title, true);
    double cursor = 56;
    if (d.matter.reference) {
        f.text(20, 56, 9, "Reference: " + *d.matter.reference);
        cursor = 64;
    }
    f.text(20, cursor, 9, "Prepared by: " + firm.firm_name);
    f.cursor = cursor + 14;
    column_band(f);
    f.on_new_page = column_band;
    int completed = 0;
    for (const auto& item : d.checklist_items) {
        if (item.completed) ++completed;
        f.room(12);
        pdf_stroke_rect(f.page(), 20, f.cursor, 175, 12, 0.3);
        f.text(22, f.cursor + 4, 9, item.completed ? "[X]" : "[ ]");
        f.text(32, f.cursor + 4, 9, item.label);
        f.text(140, f.cursor + 4, 8, item.required ? "Yes" : "No");
        if (item.description && !item.description->empty()) f.text(32, f.cursor + 8, 7, *item.description);
        f.cursor += 14;
    }
    f.cursor += 8;
    f.room(6);
    f.text(20, f.cursor, 9,
           "Progress: " + std::to_string(completed) + " of " + std::to_string(d.checklist_items.size()) +
               " items completed",
           true);
    return f.render("Checklist");
}

Result<std::string> pra_cover_letter_pdf(const MatterDetail& d, const PraFirmSettings& firm, const CustomTemplate& tpl) {
    const std::string letter = render_pra_letter(tpl, d, firm);
    std::vector<PdfPageLayout> pages(1);
    double cursor = 25;
    for (const auto& source : docgen::split_body_lines(letter)) {
        if (text::is_blank_text(source)) {
            cursor += 6;
            continue;
        }
        const bool bold = source.starts_with("Re:");
        for (auto& line : wrap_words(source)) {
            // A long letter continues on the next page rather than losing its end.
            if (cursor > 275) {
                pages.emplace_back();
                cursor = 25;
            }
            pdf_push_styled_line(pages.back(), 20, cursor, 10, std::move(line), bold);
            cursor += 6;
        }
        cursor += 2;
    }
    return docgen::render_pdf_pages("Cover Letter", pages);
}

}  // namespace tb::pra
