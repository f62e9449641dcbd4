// A filled template opens in LibreOffice: the fill's output, with
// split runs, escaped characters, multi-line values and a header, converts to
// PDF and its text reads back; and a template that LibreOffice itself saved,
// with its placeholders split over runs, fills just as well. Skipped where
// LibreOffice is not installed.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include <unistd.h>

#include <pugixml.hpp>

#include "docgen/docgen_test_util.hpp"
#include "services/docgen/docx_fill.hpp"
#include "services/docgen/office_convert.hpp"
#include "services/docgen/zip_io.hpp"
#include "services/office_suite.hpp"
#include "support/scoped_env.hpp"

using namespace tb::docgen;
namespace fs = std::filesystem;

namespace {

constexpr const char* kW = "xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\" "
                           "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\"";

// A complete package, as Word would need it: content types, relationships,
// a header and the document properties.
std::string full_docx() {
    // The header's name has to agree in three places: "/word/header1.xml" here, "header1.xml" in
    // doc_rels, which is relative to word/, and the zip entry "word/header1.xml". The main
    // document, the header and the core properties need an Override each, since the default for
    // the xml extension says only application/xml.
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
    // The id rIdH ties the header to the page: the headerReference in doc names the same id
    // through the r prefix that kW declares. Change one without the other and the "Ref" text has
    // no way into the PDF.
    std::string doc_rels =
        "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?><Relationships "
        "xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\"><Relationship Id=\"rIdH\" "
        "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/header\" "
        "Target=\"header1.xml\"/></Relationships>";
    // The first token is cut into "{{client_" and "name}}", in runs with different rsidR values,
    // so the fill has to join the runs before it can see {{client_name}}. {{firm}} stands whole,
    // but shares its run with a tab and a second text element.
    std::string doc = std::string("<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?><w:document ") + kW +
                      "><w:body>"
                      "<w:p><w:r w:rsidR=\"1\"><w:t>Dear {{client_</w:t></w:r><w:r w:rsidR=\"2\"><w:t>name}},</w:t></w:r></w:p>"
                      "<w:p><w:r><w:t>Firm: {{firm}}</w:t><w:tab/><w:t>end</w:t></w:r></w:p>"
                      "<w:p><w:r><w:t>Address: {{address}}</w:t></w:r></w:p>"
                      "<w:sectPr><w:headerReference w:type=\"default\" r:id=\"rIdH\"/></w:sectPr></w:body></w:document>";
    std::string header = std::string("<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?><w:hdr ") + kW +
                         "><w:p><w:r><w:t>Ref {{ref}}</w:t></w:r></w:p></w:hdr>";
    // The title takes {{address}}, whose value has a line break, in a part where a Word break
    // element has no place. Nothing below reads the title back; the conversion only has to accept
    // the package that holds it.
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

// The text goes to out.txt beside the PDF, so it disappears with the test's directory. A failed
// run returns a marker string and not an error: the caller's searches then miss, and the marker
// shows up in their failure messages. The single quotes keep a path with spaces as one shell
// argument.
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
    // The keys carry their braces, as the fill looks for the whole token. The values cover letters
    // of more than one octet, the XML characters that need escaping, and a line break.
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
        // The stream is a temporary, so it is flushed and closed at the end of this statement,
        // before LibreOffice opens the file. A named stream still in scope could leave the last
        // bytes unwritten.
        std::ofstream(docx, std::ios::binary) << filled.value();
        auto pdf = convert_docx_to_pdf(docx);
        ASSERT_TRUE(pdf.ok()) << pdf.error().message();
        // The PDF is expected beside the docx under the same stem, letter.docx giving letter.pdf.
        auto text = pdf_text(dir / "letter.pdf");
        EXPECT_NE(text.find("Dear Seán Ó Briain,"), std::string::npos) << text;
        EXPECT_NE(text.find("Kesterby & Partners <Solicitors> \"K&P\" O'Hara"), std::string::npos) << text;
        // The newline in the value must survive as a visible line break: it becomes a break
        // element in the document, and pdftotext prints the two halves on separate lines.
        EXPECT_NE(text.find("1 Main Street\nEnnis, Co. Clare"), std::string::npos) << text;
        // This text exists only in the header part, so finding it shows both that the fill reaches
        // beyond the document body and that the header is still linked.
        EXPECT_NE(text.find("Ref 2026/0042"), std::string::npos) << text;
    }
    fs::remove_all(dir);
}

// A template as LibreOffice saves it. Text typed in two editing sessions keeps
// a span per session (the rsid), and the DOCX export writes each span as its
// own run with an empty properties element, so "{{client_name}}" and
// "{{firm}}" reach the fill in pieces.
const char* kFlatOdt =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
    "<office:document xmlns:office=\"urn:oasis:names:tc:opendocument:xmlns:office:1.0\" "
    "xmlns:style=\"urn:oasis:names:tc:opendocument:xmlns:style:1.0\" "
    "xmlns:text=\"urn:oasis:names:tc:opendocument:xmlns:text:1.0\" "
    "xmlns:officeooo=\"http://openoffice.org/2009/office\" office:version=\"1.3\" "
    "office:mimetype=\"application/vnd.oasis.opendocument.text\">"
    "<office:automatic-styles><style:style style:name=\"T1\" style:family=\"text\">"
    "<style:text-properties officeooo:rsid=\"0001a2b3\"/></style:style></office:automatic-styles>"
    "<office:body><office:text>"
    "<text:p>Dear {{cli<text:span text:style-name=\"T1\">ent_name</text:span>}},</text:p>"
    "<text:p>Firm: {{fi<text:span text:style-name=\"T1\">rm}}</text:span></text:p>"
    "<text:p>Address:<text:line-break/>{{address}}</text:p>"
    "</office:text></office:body></office:document>";

// Binary mode keeps the zip bytes as they are. A file that cannot be opened gives an empty string,
// not an error.
std::string read_file(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), {});
}

TEST(DocgenLibreOffice, TemplateSavedByLibreOfficeFillsAndOpens) {
    if (!tb::find_soffice()) GTEST_SKIP() << "LibreOffice is not installed";
    if (std::system("command -v pdftotext >/dev/null 2>&1") != 0) GTEST_SKIP() << "pdftotext is not installed";
    auto dir = fs::temp_directory_path() / ("tb-lo-saved-" + std::to_string(::getpid()));
    // Process ids are reused, and an ASSERT that fails leaves the test before its own clean-up, so
    // files of an earlier run are cleared first.
    fs::remove_all(dir);
    fs::create_directories(dir);
    std::ofstream(dir / "template.fodt", std::ios::binary) << kFlatOdt;
    auto saved = convert_doc_to_docx(dir / "template.fodt");
    ASSERT_TRUE(saved.ok()) << saved.error().message();
    std::string tpl = read_file(saved.value());
    std::string tpl_doc = tb::docgen::testing::entry(tpl, "word/document.xml");
    // The fixture only proves something if LibreOffice really split the tokens.
    ASSERT_EQ(tpl_doc.find("{{client_name}}"), std::string::npos) << tpl_doc;
    // The pattern ends right after the next run's opening tag, so it proves the cut after "{{cli"
    // without fixing what LibreOffice writes inside that next run.
    ASSERT_NE(tpl_doc.find("{{cli</w:t></w:r><w:r>"), std::string::npos) << tpl_doc;
    ASSERT_EQ(tpl_doc.find("{{firm}}"), std::string::npos) << tpl_doc;

    auto filled = fill_docx_template(tpl, {{"{{client_name}}", "Seán Ó Briain"},
                                           {"{{firm}}", "Kesterby & Partners <Solicitors> \"K&P\" O'Hara"},
                                           {"{{address}}", "1 Main Street\nEnnis, Co. Clare"}});
    ASSERT_TRUE(filled.ok()) << filled.error().message();
    auto in = read_zip(tpl), out = read_zip(filled.value());
    // Both results are checked before value() is used, and the equal sizes asserted next make it
    // valid to index the two archives with one counter.
    ASSERT_TRUE(in.ok() && out.ok());
    ASSERT_EQ(in.value().size(), out.value().size());
    std::string doc;
    // Entries are compared by position, so the fill must keep their order as well as their names.
    // Only word/document.xml may differ; the fixture has no tokens elsewhere, and the other parts
    // have to come back byte for byte.
    for (size_t i = 0; i < in.value().size(); ++i) {
        const auto &a = in.value()[i], &b = out.value()[i];
        EXPECT_EQ(a.name, b.name);
        if (b.name == "word/document.xml") doc = b.data;
        else EXPECT_EQ(a.data, b.data) << b.name << " changed";
    }
    EXPECT_NE(doc.find(">Dear Seán Ó Briain,</w:t>"), std::string::npos) << doc;
    // In run text the ampersand, angle brackets and double quotes are escaped, while the
    // apostrophe in O'Hara stays as it is.
    EXPECT_NE(doc.find(">Firm: Kesterby &amp; Partners &lt;Solicitors&gt; &quot;K&amp;P&quot; O'Hara</w:t>"),
              std::string::npos) << doc;
    // The first break is the template's own, from the text:line-break in the fixture; the second
    // comes from the newline in the value. Losing either one would run two lines of the address
    // block together.
    EXPECT_NE(doc.find("Address:</w:t><w:br/><w:t xml:space=\"preserve\">1 Main Street</w:t><w:br/><w:t xml:space=\"preserve\">Ennis, Co. Clare"),
              std::string::npos) << doc;
    EXPECT_EQ(doc.find("{{"), std::string::npos) << doc;
    // Searching for pieces cannot show that tags still balance after runs were joined, so the
    // whole part is parsed too.
    pugi::xml_document parsed;
    EXPECT_EQ(parsed.load_buffer(doc.data(), doc.size()).status, pugi::status_ok);

    auto docx = dir / "filled.docx";
    std::ofstream(docx, std::ios::binary) << filled.value();
    auto pdf = convert_docx_to_pdf(docx);
    ASSERT_TRUE(pdf.ok()) << pdf.error().message();
    auto text = pdf_text(dir / "filled.pdf");
    EXPECT_NE(text.find("Dear Seán Ó Briain,"), std::string::npos) << text;
    EXPECT_NE(text.find("Firm: Kesterby & Partners <Solicitors> \"K&P\" O'Hara"), std::string::npos) << text;
    EXPECT_NE(text.find("Address:\n1 Main Street\nEnnis, Co. Clare"), std::string::npos) << text;
    fs::remove_all(dir);
}

}  // namespace

// The suite installed in /usr/bin is found before any program of that name
// earlier on the PATH.
TEST(DocgenLibreOffice, TheInstalledSuiteComesBeforeThePath) {
    // With an error code, exists() reports a failed lookup as false and does not throw, so the
    // test skips in that case.
    std::error_code ec;
    if (!fs::exists("/usr/bin/soffice", ec) && !fs::exists("/usr/bin/libreoffice", ec))
        GTEST_SKIP() << "LibreOffice is not installed in /usr/bin";
    const fs::path bin = fs::temp_directory_path() / ("tb-path-soffice-" + std::to_string(::getpid()));
    fs::create_directories(bin);
    for (const char* name : {"soffice", "libreoffice"}) {
        std::ofstream(bin / name) << "#!/bin/sh\nexit 0\n";
        fs::permissions(bin / name, fs::perms::owner_all);
    }
    {
        tbtest::ScopedEnv no_forced("TOLLBRAE_SOFFICE", std::nullopt);
        tbtest::ScopedEnv path("PATH", bin.string() + ":/usr/bin:/bin");
        const auto found = tb::find_soffice();
        ASSERT_TRUE(found.has_value());
        EXPECT_EQ(found->parent_path(), fs::path("/usr/bin"));
    }
    fs::remove_all(bin, ec);
}
