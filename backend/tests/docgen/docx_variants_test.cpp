// The fill's variants (standard, letters, contract) and the one-line rule
// for values that land outside a run's text.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "docgen/docgen_test_util.hpp"
#include "services/docgen/docx_fill.hpp"

using namespace tb::docgen;
using namespace tb::docgen::testing;

namespace {

// Checks the fill on the XML itself, with no office program: make_docx wraps a body in a small
// package, a fill function replaces the tokens, and entry pulls one part out to be searched. Each
// row of this struct pairs a body and a merge mode with a piece that must appear and, optionally,
// one that must not. The later tests cover the letters fill, values placed in properties and
// attributes, and the contract fill, which reads its template from disk.
struct VariantCase {
    const char* name;
    RunMerge merge;
    const char* body;
    const char* expected;  // a piece of the filled document.xml
    const char* absent;    // a piece that must not be there ("" for none)
};

TEST(DocgenFillVariants, RunMergeTable) {
    // The first and last rows are the contrast to keep: Standard joins "{{na" and "me}}" and fills
    // the name, whereas None leaves that split token as literal text and fills only the {{name}}
    // that stands whole in one run.
    const VariantCase cases[] = {
        {"standard joins plain runs", RunMerge::Standard,
         "<w:p><w:r><w:t>{{na</w:t></w:r><w:r w:rsidR=\"1\"><w:t>me}}</w:t></w:r></w:p>", ">Áine</w:t>", "{{na"},
        {"standard keeps a template break", RunMerge::Standard,
         "<w:p><w:r><w:t>Dear</w:t><w:br/><w:t>{{name}}</w:t></w:r></w:p>", "Dear</w:t><w:br/><w:t xml:space=\"preserve\">Áine", ""},
        {"the breaks of a value", RunMerge::Standard, "<w:p><w:r><w:t>{{lines}}</w:t></w:r></w:p>",
         "one</w:t><w:br/><w:t xml:space=\"preserve\">two", ""},
        {"contract does not join runs", RunMerge::None,
         "<w:p><w:r><w:t>{{na</w:t></w:r><w:r><w:t>me}}</w:t></w:r><w:r><w:t>{{name}}</w:t></w:r></w:p>",
         "<w:t>{{na</w:t></w:r><w:r><w:t>me}}</w:t></w:r><w:r><w:t xml:space=\"preserve\">Áine</w:t>", ""},
    };
    for (const auto& c : cases) {
        auto r = fill_docx_template(make_docx(c.body), {{"{{name}}", "Áine"}, {"{{lines}}", "one\ntwo"}}, c.merge);
        ASSERT_TRUE(r.ok()) << c.name;
        auto xml = entry(r.value(), "word/document.xml");
        EXPECT_NE(xml.find(c.expected), std::string::npos) << c.name << "\n" << xml;
        // Rows without such a piece must skip this check, because searching for an empty string
        // succeeds at position 0 and would fail the expectation.
        if (*c.absent) {
            EXPECT_EQ(xml.find(c.absent), std::string::npos) << c.name << "\n" << xml;
        }
        EXPECT_TRUE(well_formed(xml)) << c.name;
    }
}

// The fill of the letters, the firm's templates and the official forms keeps
// a shell's own layout: the line breaks of a letterhead's address and the
// page break before an enclosure stay where the firm put them.
TEST(DocgenFillVariants, TheLettersFillKeepsTheTemplatesLineAndPageBreaks) {
    const std::string body =
        "<w:p><w:r><w:t>1 Main Street</w:t><w:br/><w:t>Ennis</w:t></w:r></w:p>"
        "<w:p><w:r><w:br w:type=\"page\"/></w:r><w:r><w:t>Dear {{na</w:t></w:r><w:r><w:t>me}}</w:t></w:r></w:p>";
    auto r = fill_docx_template_letters(make_docx(body), {{"{{name}}", "Áine"}});
    ASSERT_TRUE(r.ok());
    const auto xml = entry(r.value(), "word/document.xml");
    // Text that holds no token keeps its bare w:t, with no xml:space attribute added.
    EXPECT_NE(xml.find("1 Main Street</w:t><w:br/><w:t>Ennis"), std::string::npos) << xml;
    // The token's two runs are joined into one, but the run with the page break before them stays
    // separate.
    EXPECT_NE(xml.find("<w:br w:type=\"page\"/></w:r><w:r><w:t xml:space=\"preserve\">Dear Áine</w:t>"), std::string::npos)
        << xml;
}

TEST(DocgenFillVariants, MultiLineValuesNeverBreakTheXml) {
    // Properties and attributes, quoted either way, with every kind of line end.
    std::string core =
        "<cp:coreProperties xmlns:cp=\"urn:cp\" xmlns:dc=\"urn:dc\"><dc:title>{{v}}</dc:title>"
        "<dc:subject>{{w}}</dc:subject></cp:coreProperties>";
    // One attribute is in single quotes and the other in double quotes, because a value may hold
    // the very character that would close its attribute.
    std::string body = "<w:p><w:r><w:t>{{v}}</w:t></w:r><w:r><w:drawing><wp:docPr xmlns:wp=\"urn:x\" "
                       "descr='{{v}}' title=\"{{w}}\"/></w:drawing></w:r></w:p>";
    auto tpl = make_docx(body, {{"docProps/core.xml", core}, {"docProps/app.xml", "<Properties>{{w}}</Properties>"}});
    // Outside run text each line end becomes one space, and "\r\n" counts as one: "a\r\nb\rc"
    // turns into "a b c", not "a  b c".
    TokenMap values = {{"{{v}}", "O'Brien & Sons\nLine 2"}, {"{{w}}", "a\r\nb\rc\"d"}};
    // Each token here lies whole in one place, so both modes must give the same output.
    for (auto merge : {RunMerge::Standard, RunMerge::None}) {
        auto r = fill_docx_template(tpl, values, merge);
        ASSERT_TRUE(r.ok());
        auto c = entry(r.value(), "docProps/core.xml");
        EXPECT_TRUE(well_formed(c)) << c;
        EXPECT_NE(c.find("<dc:title>O'Brien &amp; Sons Line 2</dc:title>"), std::string::npos) << c;
        EXPECT_NE(c.find("<dc:subject>a b c&quot;d</dc:subject>"), std::string::npos) << c;
        // Comparing the whole part shows that nothing around the value was touched.
        EXPECT_EQ(entry(r.value(), "docProps/app.xml"), "<Properties>a b c&quot;d</Properties>");
        auto d = entry(r.value(), "word/document.xml");
        EXPECT_TRUE(well_formed(d)) << d;
        // Here the apostrophe is written as an entity, as a bare one would end the single-quoted
        // attribute early; in the title element above it stays plain.
        EXPECT_NE(d.find("descr='O&apos;Brien &amp; Sons Line 2'"), std::string::npos) << d;
        EXPECT_NE(d.find("title=\"a b c&quot;d\""), std::string::npos) << d;
        // In the body text the break is a Word break and the apostrophe stays.
        EXPECT_NE(d.find("O'Brien &amp; Sons</w:t><w:br/><w:t xml:space=\"preserve\">Line 2"), std::string::npos) << d;
    }
}

TEST(DocgenFillVariants, ContractReadsItsTemplateFile) {
    auto dir = std::filesystem::temp_directory_path() / ("tb-contract-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    auto path = dir / "contract.docx";
    {
        // The inner block closes the stream, so the template is completely on disk before the fill
        // reads it.
        std::ofstream out(path, std::ios::binary);
        out << make_docx("<w:p><w:r><w:t>{{FIRM_NAME}}</w:t></w:r></w:p>");
    }
    auto r = fill_contract_template_file(path, {{"{{FIRM_NAME}}", "Kesterby & Partners"}});
    ASSERT_TRUE(r.ok()) << r.error().message();
    EXPECT_NE(entry(r.value(), "word/document.xml").find("Kesterby &amp; Partners"), std::string::npos);
    auto missing = fill_contract_template_file(dir / "missing.docx", {});
    ASSERT_FALSE(missing.ok());
    EXPECT_EQ(missing.error().message(), "Could not read template at " + (dir / "missing.docx").string());
    // A directory exists, so a test for existence alone would let it through; it has to give the
    // same read error as a missing file, with its own path.
    auto folder = fill_contract_template_file(dir, {});
    ASSERT_FALSE(folder.ok());
    EXPECT_EQ(folder.error().message(), "Could not read template at " + dir.string());
    std::filesystem::remove_all(dir);
}

}  // namespace
