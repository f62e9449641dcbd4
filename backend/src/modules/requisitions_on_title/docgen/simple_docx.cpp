/*
 * Packs ready-made paragraph XML into a Word file and returns its bytes as a string. Callers make
 * each paragraph with docx_paragraph_xml, which escapes the text, and hand the list to
 * write_simple_docx, which wraps it in a document body and zips it with the two fixed parts.
 */
#include "modules/requisitions_on_title/docgen/simple_docx.hpp"

#include "services/docgen/escape.hpp"
#include "services/docgen/zip_io.hpp"

namespace tb::rot {

// The override marks the main document, which the xml default alone would leave as plain XML. Its
// part name must match the zip entry name written below.
const std::string_view kSimpleDocxContentTypes =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
    "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">\n"
    "  <Default Extension=\"rels\" ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>\n"
    "  <Default Extension=\"xml\" ContentType=\"application/xml\"/>\n"
    "  <Override PartName=\"/word/document.xml\" "
    "ContentType=\"application/vnd.openxmlformats-officedocument.wordprocessingml.document.main+xml\"/>\n"
    "</Types>";

// A reader finds the document through this relationship, so the target must also match the entry
// name; it has no leading slash because it is relative to the package root.
const std::string_view kSimpleDocxRels =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
    "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">\n"
    "  <Relationship Id=\"rId1\" "
    "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument\" "
    "Target=\"word/document.xml\"/>\n"
    "</Relationships>";

std::string docx_paragraph_xml(std::string_view text, bool bold) {
    std::string out = "<w:p><w:r>";
    if (bold) out += "<w:rPr><w:b/></w:rPr>";
    // Without the preserve attribute, spaces at the start or end of the text could be dropped.
    out += "<w:t xml:space=\"preserve\">";
    out += docgen::xml_escape(text);
    out += "</w:t></w:r></w:p>";
    return out;
}

// The strings go into the body unescaped and in the order given, so each must already be
// well-formed paragraph XML.
Result<std::string> write_simple_docx(const std::vector<std::string>& paragraph_xml) {
    std::string body;
    for (const auto& p : paragraph_xml) body += p;
    // Page measures are in twentieths of a point, which makes 1440 one inch. The section
    // properties must come last in the body.
    std::string document =
        "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
        "<w:document xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\">\n"
        "  <w:body>\n"
        "    " + body + "\n"
        "    <w:sectPr><w:pgSz w:w=\"11906\" w:h=\"16838\"/><w:pgMar w:top=\"1440\" w:right=\"1440\" "
        "w:bottom=\"1440\" w:left=\"1440\"/></w:sectPr>\n"
        "  </w:body>\n"
        "</w:document>";
    std::vector<docgen::ZipEntry> entries{{"[Content_Types].xml", std::string(kSimpleDocxContentTypes)},
                                          {"_rels/.rels", std::string(kSimpleDocxRels)},
                                          {"word/document.xml", std::move(document)}};
    docgen::ZipWriteOptions opts;
    opts.deflate_level = 0;  // the writer's default level
    auto zip = docgen::write_zip(entries, opts);
    // A zip failure is passed on as an application error that keeps the writer's message.
    if (!zip.ok()) return AppError::other(zip.error().message());
    return zip;
}

}  // namespace tb::rot
