/*
 * Composes Word packages in memory: callers' texts become a flat list of DocxParagraph values,
 * build_docx turns that list into WordprocessingML and the parts around it, and write_zip packs
 * the result. The letter and document builders differ in the paragraphs they put before and after
 * the body, and leave tokens such as {date} in the text for a later fill. letterhead_docx_outdated
 * works backwards: it builds the candidates again and compares their text with that of a given
 * file, so the builders' wording is also what it recognises. append_docx_paragraphs instead edits
 * an existing package, reusing the same paragraph markup.
 */
#include "services/docgen/docx_build.hpp"

#include "services/docgen/html_text.hpp"

#include <pugixml.hpp>

#include <algorithm>

#include "base/utf8.hpp"
#include "services/docgen/docx_fill.hpp"
#include "services/docgen/escape.hpp"
#include "services/docgen/letter_frame.hpp"
#include "services/docgen/merge_values.hpp"
#include "services/docgen/zip_io.hpp"

namespace tb::docgen {

namespace {

// These texts are also used for recognition: letterhead_docx_outdated builds the demonstration
// document from them and looks for equal text. After a change here, a file holding the former
// texts has four head lines that match nothing, and is reported as not outdated.
constexpr std::string_view kDemoAddress = "14 Merrion Quay, Dublin 2, D02 KX47";
constexpr std::string_view kDemoPhone = "+353 1 555 0142";
constexpr std::string_view kDemoEmail = "office@kesterby.ie";
constexpr std::string_view kDemoDx = "109 Dublin";  // printed after its label, "DX: "

// build_docx works on a copy and inserts picture types just before the Default for "xml", so that
// element's opening must keep its exact spelling.
constexpr std::string_view kContentTypes =
    R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>)"
    "\n"
    R"(<Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types">)"
    R"(<Default Extension="rels" ContentType="application/vnd.openxmlformats-package.relationships+xml"/>)"
    R"(<Default Extension="xml" ContentType="application/xml"/>)"
    R"(<Override PartName="/word/document.xml" ContentType="application/vnd.openxmlformats-officedocument.wordprocessingml.document.main+xml"/>)"
    R"(<Override PartName="/word/styles.xml" ContentType="application/vnd.openxmlformats-officedocument.wordprocessingml.styles+xml"/>)"
    R"(</Types>)";

constexpr std::string_view kRootRels =
    R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>)"
    "\n"
    R"(<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">)"
    R"(<Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument" Target="word/document.xml"/>)"
    R"(</Relationships>)";

// The targets are relative to the word/ folder. build_docx adds picture relationships before the
// closing tag, under ids starting "rIdPicture", which cannot collide with rId1.
constexpr std::string_view kDocumentRels =
    R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>)"
    "\n"
    R"(<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">)"
    R"(<Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/styles" Target="styles.xml"/>)"
    R"(</Relationships>)";

// Sizes are in half-points and spacing in twips: 22 is 11 points, and 120 after a paragraph is 6
// points. A paragraph with size 0 takes the 22 from here.
constexpr std::string_view kStyles =
    R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>)"
    "\n"
    R"(<w:styles xmlns:w="http://schemas.openxmlformats.org/wordprocessingml/2006/main">)"
    R"(<w:docDefaults><w:rPrDefault><w:rPr><w:rFonts w:ascii="Calibri" w:hAnsi="Calibri" w:cs="Calibri"/>)"
    R"(<w:sz w:val="22"/><w:szCs w:val="22"/><w:lang w:val="en-IE"/></w:rPr></w:rPrDefault>)"
    R"(<w:pPrDefault><w:pPr><w:spacing w:after="120"/></w:pPr></w:pPrDefault></w:docDefaults>)"
    R"(<w:style w:type="paragraph" w:default="1" w:styleId="Normal"><w:name w:val="Normal"/></w:style>)"
    R"(<w:style w:type="paragraph" w:styleId="Heading1"><w:name w:val="heading 1"/><w:basedOn w:val="Normal"/>)"
    R"(<w:rPr><w:b/><w:sz w:val="32"/></w:rPr></w:style>)"
    R"(</w:styles>)";

// The page is fixed at A4, 11906 by 16838 twips (210 by 297 mm); only the margins and the header
// and footer distances come from the caller.
std::string section_xml(const DocxPageSetup& page) {
    auto n = [](int v) { return std::to_string(v); };
    return R"(<w:sectPr><w:pgSz w:w="11906" w:h="16838"/><w:pgMar w:top=")" + n(page.top) + R"(" w:right=")" +
           n(page.right) + R"(" w:bottom=")" + n(page.bottom) + R"(" w:left=")" + n(page.left) + R"(" w:header=")" +
           n(page.header) + R"(" w:footer=")" + n(page.footer) + R"(" w:gutter="0"/></w:sectPr>)";
}

// An inline picture of relationship `rel`, the `n`-th of the document.
std::string picture_xml(const RasterImage& pic, const std::string& rel, int n) {
    // A picture 100 pixels wide is 952,500 EMU. The product is taken in 64 bits because from
    // 225,459 pixels on it would no longer fit a 32-bit int.
    const std::string cx = std::to_string(static_cast<long long>(pic.width) * 9525);
    const std::string cy = std::to_string(static_cast<long long>(pic.height) * 9525);
    const std::string id = std::to_string(n);
    return R"(<w:drawing><wp:inline distT="0" distB="0" distL="0" distR="0"><wp:extent cx=")" + cx + R"(" cy=")" + cy +
           R"("/><wp:docPr id=")" + id + R"(" name="Picture )" + id +
           R"("/><a:graphic><a:graphicData uri="http://schemas.openxmlformats.org/drawingml/2006/picture">)"
           R"(<pic:pic><pic:nvPicPr><pic:cNvPr id=")" + id + R"(" name="image)" + id + "." +
           std::string(pic.extension()) + R"("/><pic:cNvPicPr/></pic:nvPicPr><pic:blipFill><a:blip r:embed=")" +
           rel + R"("/><a:stretch><a:fillRect/></a:stretch></pic:blipFill><pic:spPr><a:xfrm><a:off x="0" y="0"/>)"
           R"(<a:ext cx=")" + cx + R"(" cy=")" + cy +
           R"("/></a:xfrm><a:prstGeom prst="rect"><a:avLst/></a:prstGeom></pic:spPr></pic:pic></a:graphicData>)"
           R"(</a:graphic></wp:inline></w:drawing>)";
}

std::string paragraph_xml(const DocxParagraph& p, const std::string& picture_rel = {}, int picture_no = 0) {
    // append_docx_paragraphs cuts exactly these five characters off the front, so the opening tag
    // must stay bare, with no attributes.
    std::string x = "<w:p>";
    if (p.centred) x += R"(<w:pPr><w:jc w:val="center"/></w:pPr>)";
    // A picture paragraph ends here: its centring is kept, but its text, bold, italic and size are
    // not used.
    if (p.picture) return x + "<w:r>" + picture_xml(*p.picture, picture_rel, picture_no) + "</w:r></w:p>";
    x += "<w:r>";
    // The schema fixes the order of run properties: bold, then italic, then size. Each has a twin
    // for complex scripts (bCs, iCs, szCs), so that text in such a script looks the same.
    if (p.bold || p.italic || p.size_half_points > 0) {
        x += "<w:rPr>";
        if (p.bold) x += "<w:b/><w:bCs/>";
        if (p.italic) x += "<w:i/><w:iCs/>";
        if (p.size_half_points > 0) {
            auto s = std::to_string(p.size_half_points);
            x += R"(<w:sz w:val=")" + s + R"("/><w:szCs w:val=")" + s + R"("/>)";
        }
        x += "</w:rPr>";
    }
    // Sanitising comes first, so that the escaping and the XML get valid UTF-8. Without xml:space,
    // Word would drop spaces at either end of the text.
    x += R"(<w:t xml:space="preserve">)" + xml_escape(utf8::sanitize(p.text)) + "</w:t></w:r></w:p>";
    return x;
}

DocxParagraph plain(std::string text) { return DocxParagraph{std::move(text)}; }
// Prints as an empty line, but gives no line when the file's text is extracted, so blank
// paragraphs never count in letterhead_docx_outdated.
DocxParagraph blank() { return DocxParagraph{}; }

// Word shows a line break inside a run as a space, so a text that runs over
// lines (a disclaimer typed in settings, say) becomes one paragraph per line,
// each with the look it was given.
void push_lines(std::vector<DocxParagraph>& ps, DocxParagraph p) {
    // A text without a break goes in unsplit, and so an empty text still makes one empty
    // paragraph.
    if (p.text.find_first_of("\r\n") == std::string::npos) {
        ps.push_back(std::move(p));
        return;
    }
    for (auto& line : split_body_lines(p.text)) {
        DocxParagraph one = p;
        one.text = std::move(line);
        ps.push_back(std::move(one));
    }
}

}  // namespace

Result<std::string> build_docx(const std::vector<DocxParagraph>& paragraphs, const DocxPageSetup& page) {
    std::string doc =
        R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>)"
        "\n"
        R"(<w:document xmlns:w="http://schemas.openxmlformats.org/wordprocessingml/2006/main")"
        R"( xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships")"
        R"( xmlns:wp="http://schemas.openxmlformats.org/drawingml/2006/wordprocessingDrawing")"
        R"( xmlns:a="http://schemas.openxmlformats.org/drawingml/2006/main")"
        R"( xmlns:pic="http://schemas.openxmlformats.org/drawingml/2006/picture"><w:body>)";
    // Copies of the constants, since each picture adds its relationship to one and possibly its
    // type to the other.
    std::string content_types(kContentTypes);
    std::string rels(kDocumentRels);
    std::vector<ZipEntry> media;
    std::vector<std::string> extensions;
    for (const auto& p : paragraphs) {
        if (!p.picture) {
            doc += paragraph_xml(p);
            continue;
        }
        // Pictures are numbered among themselves, from 1: in text, picture, text, picture they get
        // 1 and 2. The same number goes into the file name, the relationship id and the drawing
        // id, which keeps the three in step.
        const int n = static_cast<int>(media.size()) + 1;
        const std::string rel = "rIdPicture" + std::to_string(n);
        const std::string name = "image" + std::to_string(n) + "." + std::string(p.picture->extension());
        media.push_back({"word/media/" + name, p.picture->bytes});
        // The target leaves out "word/" because it is resolved from the folder of document.xml:
        // media/image1 with its extension is the entry stored under word/media/.
        rels.insert(rels.rfind("</Relationships>"),
                    R"(<Relationship Id=")" + rel +
                        R"(" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/image" Target="media/)" +
                        name + R"("/>)");
        const std::string ext(p.picture->extension());
        // A package may declare an extension only once, so two pictures of the same type share one
        // Default element.
        if (std::find(extensions.begin(), extensions.end(), ext) == extensions.end()) {
            extensions.push_back(ext);
            content_types.insert(content_types.find("<Default Extension=\"xml\""),
                                 R"(<Default Extension=")" + ext + R"(" ContentType=")" +
                                     std::string(p.picture->mime_type()) + R"("/>)");
        }
        doc += paragraph_xml(p, rel, n);
    }
    // The section properties must be the last child of the body, so they follow the final
    // paragraph.
    doc += section_xml(page);
    doc += "</w:body></w:document>";
    std::vector<ZipEntry> entries = {
        {"[Content_Types].xml", std::move(content_types)},
        {"_rels/.rels", std::string(kRootRels)},
        {"word/document.xml", std::move(doc)},
        {"word/_rels/document.xml.rels", std::move(rels)},
        {"word/styles.xml", std::string(kStyles)},
    };
    for (auto& m : media) entries.push_back(std::move(m));
    return write_zip(entries);
}

Result<std::string> build_text_docx(std::string_view title, std::string_view body, const DocLetterhead& lh,
                                    BodyMarks marks) {
    std::vector<DocxParagraph> ps;
    // The positional values are size, bold, italic and centred: here 14 points, bold and centred.
    push_lines(ps, {lh.firm_name, 28, true, false, true});
    // Only a firm with a first address line gets the address line: that
    // line, the second one when there is one, then the city and the Eircode
    // (the county is not printed).
    if (!lh.address_line1.empty()) {
        std::string address = lh.address_line1;
        if (lh.address_line2 && !lh.address_line2->empty()) address += ", " + *lh.address_line2;
        address += ", " + lh.city + " " + lh.eircode;
        push_lines(ps, {std::move(address), 0, false, false, true});
    }
    ps.push_back(blank());
    push_lines(ps, {std::string(title), 24, true});
    for (auto& line : split_body_lines(body)) {
        // The marks are looked at only for bold_lines; with as_typed the call is skipped and the
        // asterisks stay in the text. This must come before the line is moved into its paragraph.
        const bool bold = marks == BodyMarks::bold_lines && take_bold_marks(line);
        ps.push_back({std::move(line), 0, bold});
    }
    ps.push_back(blank());
    push_lines(ps, {lh.disclaimer_text, 0, false, true});
    return build_docx(ps);
}

// Has seven texts with blanks between some of them; the first four that print are the name,
// address, contact line and template note, and the title follows.
std::vector<DocxParagraph> build_letterhead_head(std::string_view title) {
    std::string contact = "Tel: " + std::string(kDemoPhone) + " | Email: " + std::string(kDemoEmail) +
                          " | DX: " + std::string(kDemoDx);
    return {
        {std::string(kDemoFirmName), 28, true, false, true},
        {std::string(kDemoAddress), 0, false, false, true},
        {contact, 0, false, false, true},
        blank(),
        {"Firm template \xE2\x80\x94 demonstration upload", 18, false, true, true},
        blank(),
        {std::string(title), 26, true, false, true},
        blank(),
    };
}

Result<std::string> build_letterhead_docx(std::string_view title, const std::vector<std::string>& lines) {
    auto ps = build_letterhead_head(title);
    for (const auto& l : lines) push_lines(ps, plain(l));
    ps.push_back(blank());
    // The token stays in the file as typed. letterhead_docx_outdated looks for this same wording
    // around the firm's name, so the two must change together.
    ps.push_back(plain("Prepared by " + std::string(kDemoFirmName) + " \xE2\x80\x94 {date}"));
    return build_docx(ps);
}

Result<std::string> build_demo_letter_docx(std::string_view title, const std::vector<std::string>& lines) {
    auto ps = build_letterhead_head(title);
    for (const auto& l : lines) push_lines(ps, plain(l));
    // Lines that sign off themselves ("Yours faithfully," and the firm) are
    // the letter's close and signature; the shell adds its own to the rest.
    if (std::none_of(lines.begin(), lines.end(), [](const std::string& l) { return is_close_line(l); })) {
        // One closing line anywhere among the lines leaves out all three paragraphs, so a letter
        // never gets a second close or signature.
        ps.push_back(plain("Yours faithfully,"));
        ps.push_back(blank());
        // The signature block names the solicitor and the firm.
        ps.push_back(plain("{{signature_block}}"));
    }
    return build_docx(ps);
}

Result<std::string> build_letterhead_docx(std::string_view title, const std::vector<std::string>& lines,
                                          const DocLetterhead& firm) {
    std::vector<DocxParagraph> ps;
    ps.push_back({firm.firm_name, 28, true, false, true});
    // Unlike the address in build_text_docx, this one includes the county and does not depend on
    // the first address line being present.
    const std::string addr = joined_present(
        {firm.address_line1, firm.address_line2.value_or(""), firm.city, firm.county, firm.eircode}, ", ");
    if (!addr.empty()) ps.push_back({addr, 0, false, false, true});
    const std::string contact = firm_contact_line(firm.phone, firm.email);
    if (!contact.empty()) ps.push_back({contact, 0, false, false, true});
    ps.push_back(blank());
    push_lines(ps, {std::string(title), 26, true, false, true});
    ps.push_back(blank());
    for (const auto& l : lines) push_lines(ps, plain(l));
    ps.push_back(blank());
    // Repeats the name printed at the head; letterhead_docx_outdated relies on the two being
    // equal.
    ps.push_back(plain("Prepared by " + firm.firm_name + " \xE2\x80\x94 {date}"));
    return build_docx(ps);
}

namespace {

// The lines of text a Word file reads as, one a paragraph; an empty or
// blank paragraph gives none (as `extract_docx_text` reads them).
std::optional<std::vector<std::string>> text_lines_of(const Result<std::string>& docx) {
    // No value means the file could not be built or read; a readable file without text gives an
    // empty list instead. Callers depend on the difference.
    if (!docx.ok()) return std::nullopt;
    auto text = extract_docx_text(docx.value());
    if (!text.ok()) return std::nullopt;
    std::vector<std::string> out;
    std::string_view rest = text.value();
    if (rest.empty()) return out;
    // Each pass takes the text up to a line feed, and what follows the last one is added after the
    // loop: "a\nb" gives "a" and "b".
    for (std::size_t at; (at = rest.find('\n')) != std::string_view::npos; rest.remove_prefix(at + 1))
        out.emplace_back(rest.substr(0, at));
    out.emplace_back(rest);
    return out;
}

}  // namespace

bool letterhead_docx_outdated(std::string_view docx, std::string_view title, const std::vector<std::string>& lines,
                              const DocLetterhead& firm) {
    const auto held = text_lines_of(std::string(docx));
    if (!held) return false;
    // A rebuild that fails has no value and so never equals the held lines, which are known to
    // exist here.
    if (held == text_lines_of(build_letterhead_docx(title, lines, firm))) return false;
    // As the shell was first made: on the demonstration firm's letterhead.
    if (held == text_lines_of(build_letterhead_docx(title, lines))) return true;
    // On some firm's letterhead: at most three head lines (its name, address
    // and contact line, each only when it has text), the title and the lines
    // as they are now, then the byline naming the firm of the head.
    auto middle = text_lines_of(build_letterhead_docx(title, lines, DocLetterhead{}));
    // Built for a firm with no details, the document has no head lines, so its text starts at the
    // title. The check also guards the pop_back below.
    if (!middle || middle->empty()) return false;
    middle->pop_back();  // the byline to no firm
    // Allows the byline and zero to three head lines. With a title and five lines the middle is 6,
    // so the file must have 7 to 10 lines; at 9, the head is 2. The lower bound also keeps the
    // unsigned subtraction below from wrapping.
    if (held->size() < middle->size() + 1 || held->size() > middle->size() + 4) return false;
    const std::size_t head = held->size() - middle->size() - 1;
    if (!std::equal(middle->begin(), middle->end(), held->begin() + static_cast<std::ptrdiff_t>(head))) return false;
    constexpr std::string_view by = "Prepared by ";
    constexpr std::string_view dated = " \xE2\x80\x94 {date}";
    const std::string_view byline = held->back();
    // The two affixes take 12 and 11 bytes. "Prepared by — {date}" with a single space before the
    // dash is 22 bytes and matches both by sharing that space; the size test rejects it before the
    // name's length would wrap below zero.
    if (byline.size() < by.size() + dated.size() || !byline.starts_with(by) || !byline.ends_with(dated)) return false;
    const std::string_view name = byline.substr(by.size(), byline.size() - by.size() - dated.size());
    // A firm without a name prints no name line, so only an address and a contact line can stand
    // above the title.
    if (name.find_first_not_of(" \t\r\n") == std::string_view::npos) return head <= 2;
    // The current letterhead was ruled out earlier, so a matching name here still means outdated:
    // the same firm with a former address, for instance.
    return head >= 1 && (*held)[0] == name;
}

Result<std::string> build_house_style_shell_docx() {
    auto ps = build_letterhead_head("Letter");
    for (const char* l : {"{{date}}", "", "Re: {{matter_reference}} \xE2\x80\x94 {{property_address}}", "",
                          "{{letter_body}}", "", "Yours faithfully,", "", "{{solicitor_name}}"})
        ps.push_back(plain(l));
    ps.push_back(plain(std::string(kDemoFirmName)));
    return build_docx(ps);
}

// Adds no media part or relationship, so the paragraphs are to hold text, not pictures. Other
// entries keep their data, and a missing or unreadable main part is an error.
Result<std::string> append_docx_paragraphs(std::string_view docx, const std::vector<DocxParagraph>& paragraphs) {
    TB_TRY(auto entries, read_zip(docx));
    bool found = false;
    for (auto& e : entries) {
        if (e.name != "word/document.xml") continue;
        found = true;
        pugi::xml_document doc;
        auto res = doc.load_buffer(e.data.data(), e.data.size(), pugi::parse_full);
        if (res.status != pugi::status_ok)
            return AppError::other(std::string("word/document.xml is not readable XML: ") + res.description());
        auto body = doc.document_element().child("w:body");
        if (!body) return AppError::other("word/document.xml has no body");
        // Body paragraphs go before the final section properties, which must
        // stay the last child of the body.
        auto sect = body.last_child();
        // When the body does not end in section properties, the paragraphs go at its very end.
        // Otherwise each is inserted before the same node, which keeps them in the caller's order.
        bool before_sect = sect && std::string_view(sect.name()) == "w:sectPr";
        for (const auto& p : paragraphs) {
            std::string frag = "<w:p xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\">" +
                               paragraph_xml(p).substr(5);
            pugi::xml_document part;
            if (part.load_buffer(frag.data(), frag.size()).status != pugi::status_ok)
                return AppError::other("could not build a footer paragraph");
            auto src = part.document_element();
            // The declaration was only for the fragment, so it is taken off before the paragraph
            // is copied in. The copy is needed because the fragment's own nodes die with this pass
            // of the loop.
            src.remove_attribute("xmlns:w");
            auto copy = before_sect ? body.insert_copy_before(src, sect) : body.append_copy(src);
            if (!copy) return AppError::other("could not add a footer paragraph");
        }
        struct Writer : pugi::xml_writer {
            std::string out;
            void write(const void* data, size_t size) override { out.append(static_cast<const char*>(data), size); }
        } w;
        // Raw format adds no indentation or line breaks between elements.
        doc.save(w, "", pugi::format_raw);
        e.data = std::move(w.out);
    }
    if (!found) return AppError::other("The document has no word/document.xml");
    return write_zip(entries);
}

}  // namespace tb::docgen
