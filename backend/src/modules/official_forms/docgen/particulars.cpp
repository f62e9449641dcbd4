#include "modules/official_forms/docgen/particulars.hpp"

#define POINTERHOLDER_TRANSITION 4
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFObjectHandle.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QPDFPageObjectHelper.hh>

#include "modules/official_forms/docgen/pdf_support.hpp"
#include "modules/official_forms/engine/form_rules.hpp"
#include "services/docgen/docx_build.hpp"
#include "services/docgen/pdf_merge.hpp"

namespace tb::official_forms {

namespace {

constexpr float kLeft = 50;
constexpr float kLineHeight = 16;
constexpr float kBottom = 50;

// One text object per line, placed absolutely; the cursor then drops a line.
void push_text_line(std::string& ops, const char* font, float size, std::string_view raw, float& y) {
    // A page line is one line: a value's own line breaks become spaces.
    std::string text(raw);
    for (char& c : text)
        if (c == '\n' || c == '\r') c = ' ';
    ops += "BT /" + std::string(font) + " " + pdf::number(size) + " Tf " + pdf::number(kLeft) + " " + pdf::number(y) +
           " Td " + pdf::literal(pdf::win_ansi(text)) + " Tj ET\n";
    y -= kLineHeight;
}

}  // namespace

Result<std::string> write_schedule_pdf(std::string_view display_name, const MergeFields& merge) {
    std::string ops;
    float y = 800;
    push_text_line(ops, "F2", 16, "Matter particulars (autofill)", y);
    y -= 8;
    push_text_line(ops, "F2", 12, display_name, y);
    y -= 8;
    push_text_line(ops, "F1", 10,
                   "The following details are from your case file. Transfer onto the official form on the next "
                   "page(s) where required.",
                   y);
    y -= 8;
    for (const auto& line : particulars_lines(merge)) {
        if (y < kBottom) break;
        push_text_line(ops, "F1", 10, line, y);
    }
    try {
        QPDF q;
        q.emptyPDF();
        auto fonts = QPDFObjectHandle::newDictionary();
        fonts.replaceKey("/F1", pdf::standard_font(q, false));
        fonts.replaceKey("/F2", pdf::standard_font(q, true));
        auto resources = QPDFObjectHandle::newDictionary();
        resources.replaceKey("/Font", fonts);
        auto page = QPDFObjectHandle::newDictionary();
        page.replaceKey("/Type", QPDFObjectHandle::newName("/Page"));
        page.replaceKey("/MediaBox", QPDFObjectHandle::newArray(QPDFObjectHandle::Rectangle(0, 0, 595, 842)));
        page.replaceKey("/Resources", q.makeIndirectObject(resources));
        page.replaceKey("/Contents", q.newStream(ops));
        QPDFPageDocumentHelper(q).addPage(QPDFPageObjectHelper(q.makeIndirectObject(page)), false);
        return pdf::save(q, "", "1.5");
    } catch (const std::exception& e) {
        return AppError::other(e.what());
    }
}

Result<std::string> merge_two_pdfs(std::string_view first, std::string_view second) {
    return docgen::merge_pdfs({std::string(first), std::string(second)});
}

Result<std::string> build_schedule_docx(std::string_view display_name, const MergeFields& merge) {
    std::vector<docgen::DocxParagraph> ps;
    ps.push_back({"Autofill schedule \xE2\x80\x94 " + std::string(display_name), 26, true});
    ps.push_back({"Use this schedule alongside the official form. Matter fields from your case file:"});
    for (const auto& line : schedule_lines(merge))
        for (auto& piece : docgen::split_body_lines(line)) ps.push_back({std::move(piece)});
    auto r = docgen::build_docx(ps);
    if (!r.ok()) return AppError::other(r.error().message());
    return r;
}

}  // namespace tb::official_forms
