// A filled template opens in LibreOffice: the fill's output, with
// split runs, escaped characters, multi-line values and a header, converts to
// PDF and its text reads back. Skipped where LibreOffice is not installed.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "services/docgen/docx_fill.hpp"
#include "services/docgen/office_convert.hpp"
#include "services/docgen/zip_io.hpp"
#include "services/office_suite.hpp"

using namespace tb::docgen;
namespace fs = std::filesystem;

namespace {

constexpr const char* kW = "xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\" "
                           "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\"";

// A complete package, as Word would need it: content types, relationships,
// a header and the document properties.
std::string full_docx() {
    std::string types =
        "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?><Types "
        "xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\"><Default Extension=\"rels\" "
        "ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/><Default Extension=\"xml\" "
        "ContentType=\"application/xml\"/><Override PartName=\"/word/document.xml\" "
        "ContentType=\"application/vnd.openxmlformats-officedocument.wordprocessingml.document.main+xml\"/>"
        "<Override PartName=\"/word/header1.xml\" "
        "ContentType=\"application/vnd.openxmlformats-officedocument.wordprocessingml.header+xml\"/>"
        "<Override PartName=\"/docProps/core.xml\" "
        "ContentType=\"application/vnd.openxmlformats-package.core-properties+xml\"/></Types>";
    std::string rels =
        "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?><Relationships "
        "xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\"><Relationship Id=\"rId1\" "
        "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument\" "
        "Target=\"word/document.xml\"/><Relationship Id=\"rId2\" "
        "Type=\"http://schemas.openxmlformats.org/package/2006/relationships/metadata/core-properties\" "
        "Target=\"docProps/core.xml\"/></Relationships>";
    std::string doc_rels =
        "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?><Relationships "
        "xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\"><Relationship Id=\"rIdH\" "
        "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/header\" "
        "Target=\"header1.xml\"/></Relationships>";
    std::string doc = std::string("<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?><w:document ") + kW +
                      "><w:body>"
                      "<w:p><w:r w:rsidR=\"1\"><w:t>Dear {{client_</w:t></w:r><w:r w:rsidR=\"2\"><w:t>name}},</w:t></w:r></w:p>"
                      "<w:p><w:r><w:t>Firm: {{firm}}</w:t><w:tab/><w:t>end</w:t></w:r></w:p>"
                      "<w:p><w:r><w:t>Address: {{address}}</w:t></w:r></w:p>"
                      "<w:sectPr><w:headerReference w:type=\"default\" r:id=\"rIdH\"/></w:sectPr></w:body></w:document>";
    std::string header = std::string("<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?><w:hdr ") + kW +
                         "><w:p><w:r><w:t>Ref {{ref}}</w:t></w:r></w:p></w:hdr>";
    std::string core =
        "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?><cp:coreProperties "
        "xmlns:cp=\"http://schemas.openxmlformats.org/package/2006/metadata/core-properties\" "
        "xmlns:dc=\"http://purl.org/dc/elements/1.1/\"><dc:title>Letter to {{address}}</dc:title></cp:coreProperties>";
    return write_zip({{"[Content_Types].xml", types},
                      {"_rels/.rels", rels},
                      {"word/_rels/document.xml.rels", doc_rels},
                      {"word/document.xml", doc},
                      {"word/header1.xml", header},
                      {"docProps/core.xml", core}})
        .value();
}

std::string pdf_text(const fs::path& pdf) {
    auto txt = pdf.parent_path() / "out.txt";
    std::string cmd = "pdftotext -enc UTF-8 '" + pdf.string() + "' '" + txt.string() + "'";
    if (std::system(cmd.c_str()) != 0) return "<pdftotext failed>";
    std::ifstream in(txt);
    return std::string((std::istreambuf_iterator<char>(in)), {});
}

TEST(DocgenLibreOffice, FilledTemplatesOpenAndReadBack) {
    if (!tb::find_soffice()) GTEST_SKIP() << "LibreOffice is not installed";
    if (std::system("command -v pdftotext >/dev/null 2>&1") != 0) GTEST_SKIP() << "pdftotext is not installed";
    auto dir = fs::temp_directory_path() / ("tb-lo-fill-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    TokenMap values = {{"{{client_name}}", "Seán Ó Briain"},
                       {"{{firm}}", "Kesterby & Partners <Solicitors> \"K&P\" O'Hara"},
                       {"{{address}}", "1 Main Street\nEnnis, Co. Clare"},
                       {"{{ref}}", "2026/0042"}};
    // One conversion: a LibreOffice start costs seconds. The letters variant
    // differs only in how template breaks are joined (checked on the XML).
    {
        auto filled = fill_docx_template(full_docx(), values);
        ASSERT_TRUE(filled.ok()) << filled.error().message();
        auto docx = dir / "letter.docx";
        std::ofstream(docx, std::ios::binary) << filled.value();
        auto pdf = convert_docx_to_pdf(docx);
        ASSERT_TRUE(pdf.ok()) << pdf.error().message();
        auto text = pdf_text(dir / "letter.pdf");
        EXPECT_NE(text.find("Dear Seán Ó Briain,"), std::string::npos) << text;
        EXPECT_NE(text.find("Kesterby & Partners <Solicitors> \"K&P\" O'Hara"), std::string::npos) << text;
        EXPECT_NE(text.find("1 Main Street\nEnnis, Co. Clare"), std::string::npos) << text;
        EXPECT_NE(text.find("Ref 2026/0042"), std::string::npos) << text;
    }
    fs::remove_all(dir);
}

}  // namespace
