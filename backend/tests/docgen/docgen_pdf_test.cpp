#include <gtest/gtest.h>
#define POINTERHOLDER_TRANSITION 4
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QPDFPageObjectHelper.hh>
#include <qpdf/QPDFWriter.hh>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <regex>

#include "docgen/docgen_test_util.hpp"
#include "services/docgen/export_footer.hpp"
#include "services/docgen/pdf_merge.hpp"
#include "services/docgen/text_pdf.hpp"
#include "support/pdf_text.hpp"
#include "support/temp_dir.hpp"

using namespace tb::docgen;
using tb::docgen::testing::pdf_text;
using tbtest::PlacedWord;
using tbtest::placed_words;
namespace fs = std::filesystem;

namespace {

int pages(const std::string& pdf) {
    auto r = pdf_page_count(pdf);
    return r.ok() ? r.value() : -1;
}

struct EnvGuard {
    std::string name;
    std::optional<std::string> old;
    EnvGuard(std::string n, const std::string& value) : name(std::move(n)) {
        if (const char* v = std::getenv(name.c_str())) old = v;
        ::setenv(name.c_str(), value.c_str(), 1);
    }
    ~EnvGuard() {
        if (old) ::setenv(name.c_str(), old->c_str(), 1);
        else ::unsetenv(name.c_str());
    }
};

std::string text_pdf(const std::string& body, int* count = nullptr) {
    auto r = write_text_pdf("Draft will", body, "Ó Súilleabháin & Co Solicitors", "Not legal advice.");
    EXPECT_TRUE(r.ok()) << (r.ok() ? "" : r.error().message());
    if (count && r.ok()) *count = pages(r.value());
    return r.ok() ? r.value() : std::string();
}

}  // namespace

TEST(DocgenPdf, TextPdfEmbedsLiberationSansAndPrintsIrishNamesEuroAndTick) {
    auto pdf = text_pdf("Client: Seán Ó Súilleabháin\r\nDeposit: €35,000 ✓\r\n");
    ASSERT_EQ(pages(pdf), 1);
    auto fonts = tbtest::pdf_fonts(pdf);
    bool liberation = std::any_of(fonts.begin(), fonts.end(),
                                  [](const std::string& f) { return f.find("LiberationSans") != std::string::npos; });
    EXPECT_TRUE(liberation) << fonts.size();
    if (auto text = pdf_text(pdf)) {
        EXPECT_NE(text->find("Seán Ó Súilleabháin"), std::string::npos) << *text;
        EXPECT_NE(text->find("€35,000"), std::string::npos) << *text;
        EXPECT_NE(text->find("Draft will"), std::string::npos);
        EXPECT_NE(text->find("Not legal advice."), std::string::npos);
        auto fam = load_pdf_font_family();
        ASSERT_TRUE(fam.ok());
        if (pdf_font_info(*fam.value()).has_glyph_fallback) {
            EXPECT_NE(text->find("✓"), std::string::npos) << *text;
        }
    }
}

TEST(DocgenPdf, LongBodyWrapsAndBreaksOntoMorePages) {
    std::string word_soup;
    for (int i = 0; i < 40; ++i) word_soup += "conveyance ";
    std::string body;
    for (int i = 0; i < 120; ++i) body += "Line " + std::to_string(i) + "\n";
    int one = 0, many = 0;
    text_pdf(word_soup + std::string(300, 'x'), &one);
    EXPECT_EQ(one, 1);
    text_pdf(body, &many);
    EXPECT_GE(many, 2);
    EXPECT_LE(many, 3);
}

// Lines one font size apart: under the firm name and title (14 + 12 + 12 +
// 12 pt) the first page holds 61 body lines of 12 pt, a further page 65
// (785 pt between the margins). At 1.2 times the size it would be 50 and 54.
TEST(DocgenPdf, TextPdfLinesAreOneFontSizeApart) {
    std::string body;
    for (int i = 1; i <= 140; ++i) body += "Line " + std::to_string(i) + "\n";
    auto texts = tbtest::pdf_page_texts(text_pdf(body));
    ASSERT_EQ(texts.size(), 3u);
    auto first = [](const std::string& t) { return t.substr(0, t.find('\n')); };
    auto last = [](const std::string& t) { return t.substr(t.rfind('\n') + 1); };
    EXPECT_EQ(last(texts[0]), "Line 61");
    EXPECT_EQ(first(texts[1]), "Line 62");
    EXPECT_EQ(last(texts[1]), "Line 126");
    EXPECT_EQ(first(texts[2]), "Line 127");
}

// So close together, the accents of Irish capitals reach up among the
// descenders of the line above: poppler must still read every line whole and
// in order.
TEST(DocgenPdf, AccentedCapitalsUnderDescendersReadBackWhole) {
    const std::vector<std::string> lines = {"Quigley, jury gypsy pygmy quay", "ÁINE Ó SÚILLEABHÁIN, ÉIRE, ÍDE, ÚNA",
                                            "Pádraig Ó Dálaigh, Gaoth Dobhair", "ÓGLAIGH ÁTHA CLIATH, ÉAMONN ÚI ÍOMHAR"};
    std::string body;
    for (const auto& l : lines) body += l + "\n";
    const std::string pdf = text_pdf(body);
    tbtest::TempDir dir;
    const fs::path in = dir.path() / "t.pdf", out = dir.path() / "t.txt";
    std::ofstream(in, std::ios::binary) << pdf;
    for (const char* mode : {"", "-layout ", "-raw "}) {
        const std::string cmd = std::string("pdftotext -enc UTF-8 ") + mode + "'" + in.string() + "' '" + out.string() + "'";
        if (std::system(cmd.c_str()) != 0) GTEST_SKIP() << "no pdftotext";
        std::ifstream f(out);
        std::vector<std::string> read;
        for (std::string l; std::getline(f, l);) {
            while (!l.empty() && l.back() == ' ') l.pop_back();
            const auto first = l.find_first_not_of(' ');
            if (first != std::string::npos) read.push_back(l.substr(first));
        }
        auto at = std::search(read.begin(), read.end(), lines.begin(), lines.end());
        EXPECT_NE(at, read.end()) << "pdftotext " << mode << "read:\n" << ::testing::PrintToString(read);
    }
}

TEST(DocgenPdf, WithoutFontFilesTheTimesFallbackStillWrites) {
    auto empty = fs::temp_directory_path() / ("tb-nofonts-" + std::to_string(::getpid()));
    fs::create_directories(empty);
    {
        EnvGuard g("TOLLBRAE_FONT_DIR", empty.string());
        auto fam = load_pdf_font_family();
        ASSERT_TRUE(fam.ok());
        EXPECT_FALSE(pdf_font_info(*fam.value()).embedded);
        EXPECT_EQ(pages(text_pdf("Plain text")), 1);
    }
    fs::remove_all(empty);
}

// A folder with the regular face but not the bold one, or with a bold face
// that is no font, is passed over whole: the four faces come from the next
// folder that has them all, or, when none has, the Times family is used.
TEST(DocgenPdf, TheFourFacesComeTogetherFromOneFolder) {
    const fs::path whole = "/usr/share/fonts/truetype/liberation";
    if (!fs::exists(whole / "LiberationSans-Bold.ttf")) GTEST_SKIP() << "no Liberation Sans installed";
    auto partial = fs::temp_directory_path() / ("tb-partfonts-" + std::to_string(::getpid()));
    auto unreadable = fs::temp_directory_path() / ("tb-badfonts-" + std::to_string(::getpid()));
    fs::create_directories(partial);
    fs::create_directories(unreadable);
    for (const char* face : {"Regular", "Italic", "BoldItalic"})
        for (const auto& dir : {partial, unreadable})
            fs::copy_file(whole / (std::string("LiberationSans-") + face + ".ttf"),
                          dir / (std::string("LiberationSans-") + face + ".ttf"), fs::copy_options::overwrite_existing);
    std::ofstream(unreadable / "LiberationSans-Bold.ttf") << "not a font";
    struct Case {
        std::string folders;
        fs::path used;  // empty: the Times family
    };
    for (const auto& c : std::vector<Case>{{partial.string() + ":" + whole.string(), whole},
                                           {partial.string(), {}},
                                           {unreadable.string() + ":" + whole.string(), whole},
                                           {unreadable.string(), {}}}) {
        EnvGuard g("TOLLBRAE_FONT_DIR", c.folders);
        auto fam = load_pdf_font_family();
        ASSERT_TRUE(fam.ok());
        EXPECT_EQ(pdf_font_info(*fam.value()).embedded, !c.used.empty()) << c.folders;
        EXPECT_EQ(pdf_font_info(*fam.value()).directory, c.used) << c.folders;
    }
    fs::remove_all(partial);
    fs::remove_all(unreadable);
}

// The text PDF from top to bottom: the firm's name in 14 pt bold, a blank
// line, the title in 12 pt bold, a blank line, the body lines in 12 pt
// regular, two blank lines and the disclaimer in 10 pt italic, every line one
// font size below the last and starting at the 10 mm margin. A body's line
// ends may be "\r\n" and a final one adds no empty line: the disclaimer stands
// where it stands for the same lines without it, and one line lower for an
// empty third line.
TEST(DocgenPdf, TheTextPdfStacksFirmTitleBodyAndDisclaimerInTheirStyles) {
    auto write = [](const std::string& body) {
        auto r = write_text_pdf("Contract note", body, "Briain Solicitors", "Not legal advice.");
        EXPECT_TRUE(r.ok()) << (r.ok() ? "" : r.error().message());
        return r.ok() ? r.value() : std::string();
    };
    const std::string pdf = write("Alpha one\r\nBravo two\r\n");
    EXPECT_EQ(tbtest::pdf_title(pdf), "Contract note");
    auto fonts = tbtest::pdf_fonts(pdf);
    auto uses = [&](const std::string& face) {
        return std::any_of(fonts.begin(), fonts.end(), [&](const std::string& f) { return f.ends_with("+" + face); });
    };
    EXPECT_TRUE(uses("LiberationSans-Bold")) << ::testing::PrintToString(fonts);
    EXPECT_TRUE(uses("LiberationSans-Italic")) << ::testing::PrintToString(fonts);
    EXPECT_TRUE(uses("LiberationSans") || uses("LiberationSans-Regular")) << ::testing::PrintToString(fonts);
    const auto words = placed_words(pdf);
    if (!words) GTEST_SKIP() << "no pdftotext";
    auto at = [](const std::vector<PlacedWord>& ws, const std::string& t) {
        auto w = std::find_if(ws.begin(), ws.end(), [&](const PlacedWord& p) { return p.text == t; });
        EXPECT_NE(w, ws.end()) << t;
        return w == ws.end() ? PlacedWord{} : *w;
    };
    const PlacedWord firm = at(*words, "Briain"), title = at(*words, "Contract"), alpha = at(*words, "Alpha"),
                     bravo = at(*words, "Bravo"), disclaimer = at(*words, "Not");
    const double margin = 10 * 72.0 / 25.4;
    for (const auto& w : {firm, title, alpha, bravo, disclaimer}) EXPECT_NEAR(w.x, margin, 0.5) << w.text;
    EXPECT_NEAR(firm.y, margin, 1.5);
    EXPECT_NEAR(firm.height() / alpha.height(), 14.0 / 12, 0.02);
    EXPECT_NEAR(title.height() / alpha.height(), 1.0, 0.02);
    EXPECT_NEAR(disclaimer.height() / alpha.height(), 10.0 / 12, 0.02);
    EXPECT_NEAR(bravo.y - alpha.y, 12, 0.5);
    EXPECT_NEAR(title.y - firm.y, 14 + 12, 0.5);
    EXPECT_NEAR(alpha.y - title.y, 12 + 12, 0.5);
    EXPECT_NEAR(disclaimer.y - bravo.y, 12 + 2 * 12, 0.5);
    struct Case {
        std::string body;
        double lower_by;  // the disclaimer against the body above
    };
    for (const auto& c : std::vector<Case>{{"Alpha one\r\nBravo two", 0}, {"Alpha one\nBravo two\n", 0},
                                           {"Alpha one\r\nBravo two\r\n\r\n", 12}}) {
        const auto other = placed_words(write(c.body));
        ASSERT_TRUE(other);
        EXPECT_NEAR(at(*other, "Not").y - disclaimer.y, c.lower_by, 0.5) << ::testing::PrintToString(c.body);
        EXPECT_NEAR(at(*other, "Bravo").y, bravo.y, 0.5) << ::testing::PrintToString(c.body);
    }
    // A body longer than a page goes on at the top margin of a further A4
    // page: after 61 lines under the firm's name and title on the first.
    std::string long_body;
    for (int i = 1; i <= 70; ++i) long_body += "Line L" + std::to_string(i) + "\n";
    const std::string two_pages = write(long_body);
    QPDF q;
    q.processMemoryFile("two.pdf", two_pages.data(), two_pages.size());
    const auto all = QPDFPageDocumentHelper(q).getAllPages();
    ASSERT_EQ(all.size(), 2u);
    for (auto page : all) {
        auto box = page.getAttribute("/MediaBox", false).getArrayAsVector();
        ASSERT_EQ(box.size(), 4u);
        EXPECT_NEAR(box[2].getNumericValue(), 595.28, 0.1);
        EXPECT_NEAR(box[3].getNumericValue(), 841.89, 0.1);
    }
    const auto long_words = placed_words(two_pages);
    ASSERT_TRUE(long_words);
    const PlacedWord next_page = at(*long_words, "L62");
    EXPECT_NEAR(next_page.y, margin, 1.5);
    EXPECT_LT(next_page.y, at(*long_words, "L61").y);
}

// A positioned form field: its label in bold 8 pt 4 mm above the box, the
// outline of the box in dark grey, and the value in regular 9 pt inside it,
// left out when there is none; and a line sits where it is put.
TEST(DocgenPdf, ALabelledBoxIsItsLabelItsOutlineAndItsValueWhenGiven) {
    PdfPageLayout page;
    pdf_push_styled_line(page, 20, 20, 14, "Heading", true);
    pdf_push_labelled_box(page, "1. Transferee", "", 20, 50, 170);
    pdf_push_labelled_box(page, "7. Reference", "REF-1", 110, 130, 80);
    ASSERT_EQ(page.ops.size(), 6u);
    const auto text = [&](std::size_t i, double x, double y, double size, bool bold, const std::string& content) {
        const PdfPageOp& op = page.ops[i];
        EXPECT_EQ(op.kind, PdfPageOp::text) << i;
        EXPECT_EQ(op.x_mm, x) << i;
        EXPECT_EQ(op.y_mm, y) << i;
        EXPECT_EQ(op.size_pt, size) << i;
        EXPECT_EQ(op.bold, bold) << i;
        EXPECT_EQ(op.content, content) << i;
        EXPECT_EQ(op.rgb[0] + op.rgb[1] + op.rgb[2], 0.0) << i;
    };
    const auto box = [&](std::size_t i, double x, double y, double width) {
        const PdfPageOp& op = page.ops[i];
        EXPECT_EQ(op.kind, PdfPageOp::rect) << i;
        EXPECT_EQ(op.x_mm, x) << i;
        EXPECT_EQ(op.y_mm, y) << i;
        EXPECT_EQ(op.width_mm, width) << i;
        EXPECT_EQ(op.height_mm, 10) << i;
        EXPECT_FALSE(op.filled) << i;
        EXPECT_EQ(op.line_width_pt, 0.5) << i;
        for (double c : op.rgb) EXPECT_DOUBLE_EQ(c, 0.15) << i;
    };
    text(0, 20, 20, 14, true, "Heading");
    text(1, 20, 46, 8, true, "1. Transferee");
    box(2, 20, 50, 170);
    text(3, 110, 126, 8, true, "7. Reference");
    box(4, 110, 130, 80);
    text(5, 112, 135, 9, false, "REF-1");

    auto pdf = render_pdf_page(page);
    ASSERT_TRUE(pdf.ok()) << pdf.error().message();
    EXPECT_EQ(pages(pdf.value()), 1);
    if (auto words = pdf_text(pdf.value())) {
        for (const char* w : {"Heading", "Transferee", "Reference", "REF-1"})
            EXPECT_NE(words->find(w), std::string::npos) << w;
    }
    // One A4 page in points, whichever box a viewer or a printer reads (a
    // box the page leaves out is the one it falls back to).
    QPDF q;
    q.processMemoryFile("page.pdf", pdf.value().data(), pdf.value().size());
    auto all = QPDFPageDocumentHelper(q).getAllPages();
    ASSERT_EQ(all.size(), 1u);
    const std::pair<const char*, QPDFObjectHandle> boxes[] = {
        {"media", all[0].getMediaBox()}, {"crop", all[0].getCropBox()}, {"trim", all[0].getTrimBox()}};
    for (const auto& [name, handle] : boxes) {
        auto box = QPDFObjectHandle(handle).getArrayAsVector();
        ASSERT_EQ(box.size(), 4u) << name;
        EXPECT_NEAR(box[2].getNumericValue() - box[0].getNumericValue(), 595.2756, 0.01) << name;
        EXPECT_NEAR(box[3].getNumericValue() - box[1].getNumericValue(), 841.8898, 0.01) << name;
    }
    // The heading put at 20 mm across and down starts 56.69 pt from the left
    // and has its baseline 20 mm under the top edge (785.197 pt above the
    // bottom): the word's box reaches a descender's depth, a tenth to three
    // tenths of its 14 pt, below that line.
    const auto placed = placed_words(pdf.value());
    if (!placed) GTEST_SKIP() << "pdftotext is not installed";
    constexpr double kPt = 72 / 25.4;
    const auto heading = std::find_if(placed->begin(), placed->end(), [](const auto& w) { return w.text == "Heading"; });
    ASSERT_NE(heading, placed->end());
    EXPECT_NEAR(heading->x, 20 * kPt, 0.01);
    EXPECT_LT(heading->y, 20 * kPt);
    EXPECT_GT(heading->y_max - 20 * kPt, 0.1 * 14);
    EXPECT_LT(heading->y_max - 20 * kPt, 0.3 * 14);
}

TEST(DocgenPdf, ExportFooterEndsTheReport) {
    PdfReport r{"Report", {{"Ledger", 12}}};
    add_pdf_export_footer(r, {"client-account"});
    ASSERT_EQ(r.flow.size(), 3u);
    EXPECT_EQ(r.flow[2].text, kExportDisclaimer);
    EXPECT_EQ(r.flow[0].text, "Ledger");
    EXPECT_EQ(r.flow[1].text.rfind("Exported from Tollbrae \xC2\xB7 tool: client-account", 0), 0u);
    for (std::size_t k : {1u, 2u}) {
        EXPECT_TRUE(r.flow[k].italic) << k;
        EXPECT_FALSE(r.flow[k].bold) << k;
        EXPECT_EQ(r.flow[k].size_pt, 8) << k;
    }
    auto pdf = render_pdf_report(r);
    ASSERT_TRUE(pdf.ok());
    if (auto text = pdf_text(pdf.value())) {
        EXPECT_NE(text->find("Solicitor review required"), std::string::npos);
    }
}

TEST(DocgenPdf, TablesWrapInsideCellsAndBreakOntoNewPages) {
    PdfReport r;
    r.title = "Table";
    PdfTable t{{3, 2, 2}, {{{"Search", 12, true}, {"Status", 12, true}, {"Provider", 12, true}}}, true};
    for (int i = 0; i < 60; ++i)
        t.rows.push_back({{"Row " + std::to_string(i) + " with a title long enough to wrap inside its narrow cell", 12},
                          {"Ordered", 12},
                          {"", 12}});
    r.flow.push_back({"Before", 12});
    r.flow.push_back(pdf_table_element(std::move(t)));
    r.flow.push_back({"After", 12});
    auto pdf = render_pdf_report(r);
    ASSERT_TRUE(pdf.ok()) << pdf.error().message();
    EXPECT_GE(pages(pdf.value()), 3);
    if (auto text = pdf_text(pdf.value())) {
        EXPECT_NE(text->find("Provider"), std::string::npos);
        EXPECT_NE(text->find("Row 59"), std::string::npos);
        EXPECT_NE(text->find("After"), std::string::npos);
    }
}

// Paragraphs kept with the next stand on one page with the paragraph that
// ends their run: a run that would cross the foot of a page starts on the
// next one; one that fits stays; one longer than a page flows on from where
// it is.
TEST(DocgenPdf, AKeptRunStartsOnTheNextPageRatherThanCrossingItsFoot) {
    struct Case {
        const char* what;
        int filler;           // plain lines before the run
        int kept;             // lines in the run, the last ending it
        int first_page;       // the page the run's first line prints on (from 0)
        bool last_with_first; // the run's last line on that page too
    } cases[] = {
        {"fits where it is", 40, 4, 0, true},
        {"would cross the foot", 52, 4, 1, true},
        {"longer than a page", 40, 80, 0, false},
    };
    for (const auto& c : cases) {
        PdfReport r;
        r.title = "Kept";
        for (int i = 0; i < c.filler; ++i) r.flow.push_back({"Filler " + std::to_string(i), 12});
        const std::size_t first = r.flow.size();
        for (int i = 0; i < c.kept; ++i) r.flow.push_back({i == 1 ? "" : "Kept " + std::to_string(i), 12});
        keep_pdf_flow_together(r, first, r.flow.size() - 1);
        auto pdf = render_pdf_report(r);
        ASSERT_TRUE(pdf.ok()) << pdf.error().message();
        const auto texts = tbtest::pdf_page_texts(pdf.value());
        auto page_of = [&](const std::string& line) {
            for (std::size_t p = 0; p < texts.size(); ++p)
                if (texts[p].find(line + "\n") != std::string::npos || texts[p].ends_with(line)) return int(p);
            return -1;
        };
        const std::string last = "Kept " + std::to_string(c.kept - 1);
        EXPECT_EQ(page_of("Kept 0"), c.first_page) << c.what;
        EXPECT_EQ(page_of(last) == page_of("Kept 0"), c.last_with_first) << c.what;
        EXPECT_EQ(page_of("Filler " + std::to_string(c.filler - 1)), 0) << c.what;
    }
}

// A paragraph typed with spaces before its first word keeps them as an
// indent; the lines it wraps onto start at the margin again.
// A line break typed into a paragraph starts a new line ("\r\n" and a lone
// "\r" each one break, two breaks a blank line between, a closing one none),
// so the words either side never run together.
TEST(DocgenPdf, ALineBreakInAParagraphStartsANewLine) {
    PdfReport r;
    r.title = "Breaks";
    r.flow = {{"Alpha one\r\nBravo two\rCharlie\n\nDelta four\n", 12}, {"Echo", 12}};
    auto pdf = render_pdf_report(r);
    ASSERT_TRUE(pdf.ok()) << pdf.error().message();
    const auto words = placed_words(pdf.value());
    if (!words) GTEST_SKIP() << "no pdftotext";
    std::vector<std::string> texts;
    for (const auto& w : *words) texts.push_back(w.text);
    EXPECT_EQ(texts, (std::vector<std::string>{"Alpha", "one", "Bravo", "two", "Charlie", "Delta", "four", "Echo"}));
    auto y = [&](const std::string& t) {
        auto at = std::find_if(words->begin(), words->end(), [&](const PlacedWord& w) { return w.text == t; });
        return at == words->end() ? -1.0 : at->y;
    };
    const double lh = 12 * 1.2;
    EXPECT_NEAR(y("Bravo") - y("Alpha"), lh, 0.5);
    EXPECT_NEAR(y("Charlie") - y("Bravo"), lh, 0.5);
    EXPECT_NEAR(y("Delta") - y("Charlie"), 2 * lh, 0.5);
    EXPECT_NEAR(y("Echo") - y("Delta"), lh, 0.5);
}

TEST(DocgenPdf, LeadingSpacesIndentAParagraphsFirstLineOnly) {
    std::string wrapped = "    Opening";
    for (int i = 1; i <= 40; ++i) wrapped += " w" + std::to_string(i);
    PdfReport r;
    r.title = "Indent";
    r.flow = {{"Flush", 12}, {"    Indented", 12}, {wrapped, 12}};
    auto pdf = render_pdf_report(r);
    ASSERT_TRUE(pdf.ok()) << pdf.error().message();
    const auto words = placed_words(pdf.value());
    if (!words) GTEST_SKIP() << "no pdftotext";
    auto find = [&](const std::string& t) {
        auto at = std::find_if(words->begin(), words->end(), [&](const PlacedWord& w) { return w.text == t; });
        EXPECT_NE(at, words->end()) << t;
        return at == words->end() ? PlacedWord{} : *at;
    };
    const PlacedWord flush = find("Flush"), indented = find("Indented"), opening = find("Opening");
    // Four spaces of 12 pt Liberation Sans are about 13.3 pt.
    EXPECT_NEAR(indented.x - flush.x, 13.3, 1.0);
    EXPECT_NEAR(opening.x - flush.x, 13.3, 1.0);
    auto next_line = std::find_if(words->begin(), words->end(),
                                  [&](const PlacedWord& w) { return w.y > opening.y + 1 && w.text.starts_with("w"); });
    ASSERT_NE(next_line, words->end());
    EXPECT_NEAR(next_line->x, flush.x, 0.5) << next_line->text;
}

namespace {

// The PDF with one bookmark, titled `title`, on its first page.
std::string with_bookmark(const std::string& pdf, const std::string& title) {
    QPDF q;
    q.processMemoryFile("b.pdf", pdf.data(), pdf.size());
    auto first = QPDFPageDocumentHelper(q).getAllPages().at(0).getObjectHandle();
    auto outlines = q.makeIndirectObject(QPDFObjectHandle::parse("<< /Type /Outlines /Count 1 >>"));
    auto item = q.makeIndirectObject(QPDFObjectHandle::newDictionary());
    item.replaceKey("/Title", QPDFObjectHandle::newUnicodeString(title));
    item.replaceKey("/Parent", outlines);
    item.replaceKey("/Dest", QPDFObjectHandle::newArray({first, QPDFObjectHandle::newName("/Fit")}));
    outlines.replaceKey("/First", item);
    outlines.replaceKey("/Last", item);
    q.getRoot().replaceKey("/Outlines", outlines);
    QPDFWriter w(q);
    w.setOutputMemory();
    w.write();
    auto buf = w.getBufferSharedPointer();
    return std::string(reinterpret_cast<const char*>(buf->getBuffer()), buf->getSize());
}

// The titles of a PDF's top-level bookmarks, in order.
std::vector<std::string> bookmarks(const std::string& pdf) {
    QPDF q;
    q.processMemoryFile("m.pdf", pdf.data(), pdf.size());
    std::vector<std::string> out;
    auto outlines = q.getRoot().getKey("/Outlines");
    if (!outlines.isDictionary()) return out;
    for (auto item = outlines.getKey("/First"); item.isDictionary(); item = item.getKey("/Next"))
        out.push_back(item.getKey("/Title").getUTF8Value());
    return out;
}

}  // namespace

// A document with no pages yet takes the first file whole, bookmarks and
// title included; a later file gives its pages and none of its bookmarks.
TEST(DocgenMerge, TheFirstFileIntoAnEmptyDocumentComesWholeLaterOnesGiveOnlyPages) {
    std::string body2;
    for (int i = 0; i < 70; ++i) body2 += "two-page document line\n";
    auto index = with_bookmark(text_pdf(body2), "Index");
    auto exhibit = with_bookmark(text_pdf("One page"), "Exhibit A");

    auto doc = PdfDocument::empty();
    ASSERT_TRUE(doc.ok());
    ASSERT_TRUE(merge_pdf_pages(doc.value(), index).ok());
    EXPECT_EQ(doc.value().page_count(), 2);
    auto alone = doc.value().save();
    ASSERT_TRUE(alone.ok());
    EXPECT_EQ(bookmarks(alone.value()), std::vector<std::string>{"Index"});
    EXPECT_EQ(tbtest::pdf_title(alone.value()), "Draft will");

    ASSERT_TRUE(merge_pdf_pages(doc.value(), exhibit).ok());
    auto both = doc.value().save();
    ASSERT_TRUE(both.ok());
    EXPECT_EQ(pages(both.value()), 3);
    EXPECT_EQ(bookmarks(both.value()), std::vector<std::string>{"Index"});
}

TEST(DocgenMerge, PagesAppendInOrder) {
    int n2 = 0, n3 = 0;
    std::string body2, body3;
    for (int i = 0; i < 70; ++i) body2 += "two-page document line\n";
    for (int i = 0; i < 140; ++i) body3 += "three-page document line\n";
    auto a = text_pdf(body2, &n2), b = text_pdf(body3, &n3);
    ASSERT_EQ(n2, 2);
    ASSERT_EQ(n3, 3);

    auto target = PdfDocument::load(a);
    ASSERT_TRUE(target.ok());
    ASSERT_TRUE(merge_pdf_pages(target.value(), b).ok());
    EXPECT_EQ(target.value().page_count(), 5);
    ASSERT_TRUE(merge_pdf_pages(target.value(), b).ok());  // the same file twice
    auto saved = target.value().save();
    ASSERT_TRUE(saved.ok());
    EXPECT_EQ(pages(saved.value()), 8);
    QPDF q;
    q.processMemoryFile("m.pdf", saved.value().data(), saved.value().size());
    EXPECT_EQ(q.getRoot().getKey("/Pages").getKey("/Count").getIntValue(), 8);
    std::set<int> ids;
    for (auto& p : QPDFPageDocumentHelper(q).getAllPages()) ids.insert(p.getObjectHandle().getObjectID());
    EXPECT_EQ(ids.size(), 8u);

    auto empty = PdfDocument::empty();
    ASSERT_TRUE(empty.ok());
    ASSERT_TRUE(merge_pdf_pages(empty.value(), a).ok());
    EXPECT_EQ(empty.value().page_count(), 2);

    // A file without pages adds nothing: the document keeps its own two.
    auto pageless = PdfDocument::empty();
    ASSERT_TRUE(pageless.ok());
    auto pageless_bytes = pageless.value().save();
    ASSERT_TRUE(pageless_bytes.ok());
    ASSERT_TRUE(merge_pdf_pages(empty.value(), pageless_bytes.value()).ok());
    EXPECT_EQ(empty.value().page_count(), 2);

    auto bad = merge_pdf_pages(empty.value(), "not a pdf at all");
    ASSERT_FALSE(bad.ok());
    EXPECT_EQ(bad.error().message().rfind("Merge load failed: ", 0), 0u) << bad.error().message();
    EXPECT_EQ(empty.value().page_count(), 2);

    auto merged = merge_pdfs({a, b});
    ASSERT_TRUE(merged.ok());
    EXPECT_EQ(pages(merged.value()), 5);
}

namespace {

// The first numbered line each page shows ("Index 1", "Exhibit 36", ...).
std::vector<std::string> first_lines(const std::string& pdf) {
    static const std::regex numbered(R"((Index|Exhibit) line (\d+))");
    std::vector<std::string> out;
    for (const auto& page : tbtest::pdf_page_texts(pdf)) {
        std::smatch m;
        out.push_back(std::regex_search(page, m, numbered) ? m[1].str() + " " + m[2].str() : "?");
    }
    return out;
}

}  // namespace

// Appended pages come after the document's own, in their file's page order,
// each hung from the document's root page-tree node.
TEST(DocgenMerge, AppendedPagesFollowInTheirOwnOrderUnderTheRootNode) {
    std::string index, exhibit;
    for (int i = 1; i <= 70; ++i) index += "Index line " + std::to_string(i) + "\n";
    for (int i = 1; i <= 140; ++i) exhibit += "Exhibit line " + std::to_string(i) + "\n";
    const auto a = text_pdf(index), b = text_pdf(exhibit);
    auto expected = first_lines(a);
    const auto appended = first_lines(b);
    ASSERT_EQ(expected.size(), 2u);
    ASSERT_EQ(appended.size(), 3u);
    ASSERT_EQ(appended.front(), "Exhibit 1");
    expected.insert(expected.end(), appended.begin(), appended.end());

    auto target = PdfDocument::load(a);
    ASSERT_TRUE(target.ok());
    ASSERT_TRUE(merge_pdf_pages(target.value(), b).ok());
    auto saved = target.value().save();
    ASSERT_TRUE(saved.ok());
    EXPECT_EQ(first_lines(saved.value()), expected);

    QPDF q;
    q.processMemoryFile("m.pdf", saved.value().data(), saved.value().size());
    auto root = q.getRoot().getKey("/Pages");
    EXPECT_EQ(root.getKey("/Count").getIntValue(), 5);
    auto all = QPDFPageDocumentHelper(q).getAllPages();
    ASSERT_EQ(all.size(), 5u);
    for (size_t i = 2; i < all.size(); ++i)
        EXPECT_EQ(all[i].getObjectHandle().getKey("/Parent").getObjGen(), root.getObjGen()) << "page " << i + 1;
}

namespace {

// The PDF with its root page-tree node turning every page by `degrees`.
std::string turned_by_root(const std::string& pdf, int degrees) {
    QPDF q;
    q.processMemoryFile("r.pdf", pdf.data(), pdf.size());
    q.getRoot().getKey("/Pages").replaceKey("/Rotate", QPDFObjectHandle::newInteger(degrees));
    QPDFWriter w(q);
    w.setOutputMemory();
    w.write();
    auto buf = w.getBufferSharedPointer();
    return std::string(reinterpret_cast<const char*>(buf->getBuffer()), buf->getSize());
}

// Each page's turn as a viewer applies it, inherited from the page tree or its own.
std::vector<int> page_turns(const std::string& pdf) {
    QPDF q;
    q.processMemoryFile("t.pdf", pdf.data(), pdf.size());
    std::vector<int> out;
    for (auto& p : QPDFPageDocumentHelper(q).getAllPages()) {
        auto r = p.getAttribute("/Rotate", false);
        out.push_back(r.isInteger() ? r.getIntValueAsInt() : 0);
    }
    return out;
}

}  // namespace

// Turns that page-tree nodes hand down stay with the pages they were given
// to: the document's own pages keep theirs, appended pages keep their file's,
// and an upright appended page is not turned by the document's root node.
TEST(DocgenMerge, EachPageKeepsTheTurnItsOwnFileGaveIt) {
    std::string body2;
    for (int i = 0; i < 70; ++i) body2 += "two-page document line\n";
    auto target = PdfDocument::load(turned_by_root(text_pdf(body2), 90));
    ASSERT_TRUE(target.ok());
    ASSERT_TRUE(merge_pdf_pages(target.value(), turned_by_root(text_pdf("Schedule"), 180)).ok());
    ASSERT_TRUE(merge_pdf_pages(target.value(), text_pdf("Signature certificate")).ok());
    auto saved = target.value().save();
    ASSERT_TRUE(saved.ok());
    EXPECT_EQ(page_turns(saved.value()), (std::vector<int>{90, 90, 180, 0}));
}
