/*
 * Builds a Word file from three XML parts packed into a ZIP. A caller first turns each text into
 * paragraph markup with docx_xml_escape, then hands the pieces to write_simple_docx, which joins
 * them in order inside the body. Escaping happens in the first step alone; the second inserts its
 * strings unchanged, so they must already be well-formed markup.
 */
#include "services/docgen/minimal_docx.hpp"

#include "base/utf8.hpp"
#include "services/docgen/escape.hpp"
#include "services/docgen/zip_io.hpp"

namespace tb::docgen {

namespace {

// The part name here, the Target in kRels and the entry name given to write_zip must agree;
// renaming the document part means changing all three.
constexpr std::string_view kContentTypes =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
    "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">\n"
    "  <Default Extension=\"rels\" ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>\n"
    "  <Default Extension=\"xml\" ContentType=\"application/xml\"/>\n"
    "  <Override PartName=\"/word/document.xml\" "
    "ContentType=\"application/vnd.openxmlformats-officedocument.wordprocessingml.document.main+xml\"/>\n"
    "</Types>";

constexpr std::string_view kRels =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
    "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">\n"
    "  <Relationship Id=\"rId1\" "
    "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument\" "
    "Target=\"word/document.xml\"/>\n"
    "</Relationships>";

// XML 1.0 admits no C0 control character but tab, line feed and carriage
// return; the escape drops them, so one pasted into a name never leaves a
// file Word refuses to open.
std::string xml_text(std::string_view text) { return xml_escape(utf8::sanitize(text)); }

}  // namespace

std::string docx_xml_escape(std::string_view text, bool bold) {
    std::string out = "<w:p><w:r>";
    if (bold) out += "<w:rPr><w:b/></w:rPr>";
    // Without xml:space="preserve" Word drops spaces at the start and end of the text.
    out += "<w:t xml:space=\"preserve\">";
    out += xml_text(text);
    out += "</w:t></w:r></w:p>";
    return out;
}

Result<std::string> write_simple_docx(const std::vector<std::string>& paragraphs) {
    std::string body;
    for (const auto& p : paragraphs) body += p;
    std::string document =
        "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
        "<w:document xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\">\n"
        "  <w:body>\n    ";
    document += body;
    // Sizes are in twentieths of a point: 1440 / 20 = 72 points, one inch. The schema wants sectPr
    // as the last child of the body, hence after the paragraphs.
    document +=
        "\n    <w:sectPr><w:pgSz w:w=\"11906\" w:h=\"16838\"/>"
        "<w:pgMar w:top=\"1440\" w:right=\"1440\" w:bottom=\"1440\" w:left=\"1440\"/></w:sectPr>\n"
        "  </w:body>\n</w:document>";
    return write_zip({{"[Content_Types].xml", std::string(kContentTypes)},
                      {"_rels/.rels", std::string(kRels)},
                      {"word/document.xml", std::move(document)}});
}

}  // namespace tb::docgen
