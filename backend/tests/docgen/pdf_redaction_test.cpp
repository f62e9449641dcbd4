// Redaction that removes what it covers, on small hand-written PDFs whose
// every glyph position is known: the covered words can be found neither by
// a text extractor (poppler's pdftotext) nor in the uncompressed file (qpdf
// --qdf), while the words elsewhere still can and keep their places; the box
// lands where the area says on the page as shown (own, inherited and offset
// boxes, /Rotate 90); image pixels under an area are blanked; annotations
// and marked-content texts over it go; a page whose text cannot be followed
// becomes a picture of itself; bad areas are refused.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>
#include <string>
#include <vector>

#define POINTERHOLDER_TRANSITION 4
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFObjectHandle.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QPDFPageObjectHelper.hh>

#include "services/docgen/pdf_redaction.hpp"
#include "support/handmade_pdf.hpp"
#include "support/temp_dir.hpp"

namespace tbtest {
namespace {

namespace fs = std::filesystem;
using tb::docgen::RedactArea;

class PdfRedaction : public ::testing::Test {
protected:
    TempDir dir;

    fs::path write(const std::string& name, const std::string& bytes) {
        fs::path p = dir.path() / name;
        std::ofstream(p, std::ios::binary) << bytes;
        return p;
    }
    static std::string read(const fs::path& p) {
        std::ifstream in(p, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
    // The text poppler extracts.
    std::string text_of(const std::string& pdf) {
        const fs::path in = write("t.pdf", pdf), out = dir.path() / "t.txt";
        const std::string cmd = "pdftotext -enc UTF-8 '" + in.string() + "' '" + out.string() + "'";
        return std::system(cmd.c_str()) == 0 ? read(out) : "<pdftotext failed>";
    }
    // The words poppler finds with their left edges, "word@x" each.
    std::string words_at(const std::string& pdf) {
        const fs::path in = write("b.pdf", pdf), out = dir.path() / "b.html";
        const std::string cmd = "pdftotext -bbox '" + in.string() + "' '" + out.string() + "'";
        if (std::system(cmd.c_str()) != 0) return "<pdftotext failed>";
        const std::string html = read(out);
        std::string words;
        std::regex word("<word xMin=\"([0-9.]+)\"[^>]*>([^<]*)</word>");
        for (auto it = std::sregex_iterator(html.begin(), html.end(), word); it != std::sregex_iterator(); ++it) {
            const double x = std::stod((*it)[1]);
            words += (*it)[2].str() + "@" + std::to_string(static_cast<int>(std::lround(x * 10))) + " ";
        }
        return words;
    }
    // The whole file with every stream uncompressed.
    std::string uncompressed(const std::string& pdf) {
        const fs::path in = write("q.pdf", pdf), out = dir.path() / "q-out.pdf";
        const std::string cmd = "qpdf --qdf --object-streams=disable '" + in.string() + "' '" + out.string() + "'";
        const int rc = std::system(cmd.c_str());
        // qpdf exits 3 when it has warnings but wrote the file.
        return rc == 0 || WEXITSTATUS(rc) == 3 ? read(out) : "<qpdf failed>";
    }
    std::string redacted(const std::string& pdf, const std::vector<RedactArea>& areas) {
        auto r = tb::docgen::redact_pdf(pdf, areas);
        EXPECT_TRUE(r.ok()) << (r.ok() ? "" : r.error().message());
        return r.ok() ? r.value() : std::string();
    }
};

// The area of the examples: x 0.1, y 0.8, w 0.5, h 0.1.
const RedactArea kUpper{0, 0.1, 0.8, 0.5, 0.1};

TEST_F(PdfRedaction, CoveredGlyphsAreTakenOutAndTheRestKeepTheirPlaces) {
    const std::string pdf = one_page(
        "BT /F1 12 Tf 100 700 Td (TOPSECRET) Tj ET\n"
        "BT /F1 12 Tf 300 720 Td (AAAAAAAABBBBBBBB) Tj ET\n"
        "BT /F1 12 Tf 72 400 Td [(Public) -600 (line)] TJ ET\n"
        "BT /F1 12 Tf 72 740 Td 14 TL (Above) ' (HIDDENTOO) ' ET\n");
    ASSERT_NE(text_of(pdf).find("TOPSECRET"), std::string::npos) << "the fixture shows the words";

    const std::string out = redacted(pdf, {kUpper});
    const std::string text = text_of(out);
    const std::string raw = uncompressed(out);
    for (const char* gone : {"TOPSECRET", "AAAA", "HIDDENTOO", "Above"}) {
        EXPECT_EQ(text.find(gone), std::string::npos) << gone << " in:\n" << text;
        EXPECT_EQ(raw.find(gone), std::string::npos) << gone;
    }
    EXPECT_NE(text.find("Public"), std::string::npos);
    EXPECT_NE(raw.find("(line)"), std::string::npos);
    // The glyphs after a cut stay where they were: the ninth glyph of the
    // second line starts at 300 + 8 x 7.2 = 357.6, just right of the box.
    const std::string words = words_at(out);
    EXPECT_NE(words.find("BBBBBBBB@3576"), std::string::npos) << words;
    EXPECT_NE(words.find("Public@720"), std::string::npos) << words;
    // The box: (59.5, 673.6) to (357, 757.8), over the page's own content
    // kept in q ... Q.
    EXPECT_NE(raw.find("q 0 0 0 rg 59.5 673.6 297.5 84.2 re f Q"), std::string::npos) << raw;
    EXPECT_NE(raw.find("stream\nq\nBT /F1 12 Tf 100 700 Td"), std::string::npos);
}

TEST_F(PdfRedaction, TheBoxIsPlacedOnThePageAsShown) {
    struct Case {
        const char* what;
        std::string page_extra, pages_extra;
        std::string secret_at;  // where the covered word is drawn in user space
        std::string box;        // the painted box in user space
    };
    const std::vector<Case> cases = {
        {"an inherited MediaBox", "", "/MediaBox [0 0 595 842]", "100 700", "59.5 673.6 297.5 84.2"},
        {"a box not starting at 0 0", "/MediaBox [100 200 695 1042]", "", "200 900", "159.5 873.6 297.5 84.2"},
        {"a CropBox inside the MediaBox", "/MediaBox [0 0 700 900] /CropBox [50 50 645 892]", "", "150 750",
         "109.5 723.6 297.5 84.2"},
        // Turned a quarter clockwise, the shown page is 842 wide and 595 high;
        // the area's shown x 84.2-505.2, y 476-535.5 is user x 59.5-119, y 84.2-505.2.
        {"/Rotate 90", "/MediaBox [0 0 595 842] /Rotate 90", "", "70 300", "59.5 84.2 59.5 421"},
    };
    for (const auto& c : cases) {
        const std::string pdf =
            one_page("BT /F1 12 Tf " + c.secret_at + " Td (SECRET) Tj ET\nBT /F1 12 Tf 300 300 Td (VISIBLE) Tj ET\n",
                     c.page_extra, c.pages_extra);
        ASSERT_NE(text_of(pdf).find("SECRET"), std::string::npos) << c.what;
        const std::string out = redacted(pdf, {kUpper});
        const std::string raw = uncompressed(out);
        EXPECT_EQ(raw.find("SECRET"), std::string::npos) << c.what;
        EXPECT_EQ(text_of(out).find("SECRET"), std::string::npos) << c.what;
        EXPECT_NE(text_of(out).find("VISIBLE"), std::string::npos) << c.what;
        EXPECT_NE(raw.find("q 0 0 0 rg " + c.box + " re f Q"), std::string::npos) << c.what << "\n" << raw;
    }
}

TEST_F(PdfRedaction, ImagesAnnotationsAndMarkedTextsUnderAnAreaGo) {
    // A 10 x 10 white image over the whole page; a link over the area and one
    // elsewhere; a marked-content span naming its words; a form drawing text
    // into the area.
    const std::string white(300, '\xFF');
    const std::string pdf = one_page(
        "q 595 0 0 842 0 0 cm /Im1 Do Q\n"
        "/Span << /ActualText (HIDDENNAME) >> BDC BT /F1 12 Tf 100 700 Td (HIDDENNAME) Tj ET EMC\n"
        "/Fm1 Do\n",
        "/MediaBox [0 0 595 842] /Annots [6 0 R 7 0 R]", "", "/XObject << /Im1 8 0 R /Fm1 9 0 R >>",
        {"<< /Type /Annot /Subtype /Link /Rect [100 700 200 720] /A << /S /URI /URI (http://covered.example) >> >>",
         "<< /Type /Annot /Subtype /Link /Rect [100 100 200 120] /A << /S /URI /URI (http://kept.example) >> >>",
         stream("/Type /XObject /Subtype /Image /Width 10 /Height 10 /ColorSpace /DeviceRGB /BitsPerComponent 8",
                white),
         stream("/Type /XObject /Subtype /Form /BBox [0 0 595 842] /Resources << /Font << /F1 4 0 R >> >>",
                "BT /F1 12 Tf 120 720 Td (FORMSECRET) Tj ET BT /F1 12 Tf 120 200 Td (FORMPUBLIC) Tj ET")});
    const std::string out = redacted(pdf, {kUpper});
    const std::string raw = uncompressed(out);
    for (const char* gone : {"HIDDENNAME", "covered.example", "FORMSECRET"})
        EXPECT_EQ(raw.find(gone), std::string::npos) << gone;
    EXPECT_NE(raw.find("kept.example"), std::string::npos);
    EXPECT_NE(text_of(out).find("FORMPUBLIC"), std::string::npos);

    // The image drawn now is a copy whose pixels under the area are 0. The
    // area is x 0.1-0.6 and y 0.8-0.9 of the page the image fills: columns
    // 1-5 of row 1 (row 0 is the top).
    const fs::path in = write("img.pdf", out);
    const std::string prefix = (dir.path() / "img").string();
    ASSERT_EQ(std::system(("pdfimages '" + in.string() + "' '" + prefix + "'").c_str()), 0);
    const std::string ppm = read(prefix + "-000.ppm");
    ASSERT_GE(ppm.size(), 300u);
    const std::string pixels = ppm.substr(ppm.size() - 300);
    auto pixel = [&](int row, int col) { return static_cast<unsigned char>(pixels[(row * 10 + col) * 3]); };
    EXPECT_EQ(pixel(1, 2), 0);
    EXPECT_EQ(pixel(1, 4), 0);
    EXPECT_EQ(pixel(1, 8), 255);
    EXPECT_EQ(pixel(4, 3), 255);
    EXPECT_EQ(pixel(9, 9), 255);
}

TEST_F(PdfRedaction, APageWhoseTextCannotBeFollowedBecomesAPicture) {
    // A composite font under a character map the module does not read: its
    // glyph codes cannot be told apart.
    const std::string pdf = make_pdf({
        "<< /Type /Catalog /Pages 2 0 R >>",
        "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
        "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 595 842] /Resources << /Font << /F1 4 0 R /F2 6 0 R >> >> "
        "/Contents 5 0 R >>",
        "<< /Type /Font /Subtype /Type0 /BaseFont /Odd /Encoding /UniJIS-UCS2-H /DescendantFonts [7 0 R] >>",
        stream("", "BT /F1 12 Tf 100 700 Td <00410042> Tj ET BT /F2 12 Tf 72 300 Td (PLAINWORDS) Tj ET"),
        mono_font(),
        "<< /Type /Font /Subtype /CIDFontType2 /BaseFont /Odd /CIDSystemInfo << /Registry (Adobe) /Ordering "
        "(Japan1) /Supplement 0 >> /DW 1000 >>",
    });
    const std::string out = redacted(pdf, {kUpper});
    const std::string raw = uncompressed(out);
    EXPECT_EQ(raw.find("PLAINWORDS"), std::string::npos) << "the page is a picture now, its text gone";
    EXPECT_EQ(raw.find("/Font"), std::string::npos);
    EXPECT_NE(raw.find("/Subtype /Image"), std::string::npos);
    auto boxes = tb::docgen::pdf_page_boxes(out);
    ASSERT_TRUE(boxes.ok());
    ASSERT_EQ(boxes.value().size(), 1u);
    EXPECT_EQ(boxes.value()[0].x1, 595);
    EXPECT_EQ(boxes.value()[0].y1, 842);
}

// The operators of a page's content as qpdf reads them back, each with its
// operands ("re" with its four numbers); a number it cannot read, such as
// "1e+05", comes back as a stray operator of its own.
struct Drawn {
    std::string op;
    std::vector<QPDFObjectHandle> operands;
};
// `q` (which keeps the operands) reads `pdf` in place: both must outlive them.
std::vector<Drawn> drawn_on_first_page(QPDF& q, const std::string& pdf) {
    struct Collect : QPDFObjectHandle::ParserCallbacks {
        std::vector<Drawn> ops;
        std::vector<QPDFObjectHandle> pending;
        void handleObject(QPDFObjectHandle obj) override {
            if (obj.isOperator()) {
                ops.push_back({obj.getOperatorValue(), std::move(pending)});
                pending.clear();
            } else {
                pending.push_back(obj);
            }
        }
        void handleEOF() override {}
    } collect;
    q.processMemoryFile("r.pdf", pdf.data(), pdf.size());
    auto page = QPDFPageDocumentHelper(q).getAllPages().at(0);
    page.parseContents(&collect);
    return collect.ops;
}

// A number written into the page (the box on a very large page, the
// displacement that stands for a glyph of almost no width) is a plain
// decimal that a reader takes back as that number.
TEST_F(PdfRedaction, NumbersWrittenIntoThePageReadBackAsNumbers) {
    // A page 200000 wide: the box is 100000 wide.
    {
        const std::string out = redacted(
            one_page("BT /F1 12 Tf 30000 700 Td (SECRET) Tj ET\n", "/MediaBox [0 0 200000 842]"), {kUpper});
        QPDF q;
        auto ops = drawn_on_first_page(q, out);
        std::vector<double> box;
        for (auto& d : ops) {
            EXPECT_EQ(d.op.find_first_of("0123456789"), std::string::npos) << "a stray number: " << d.op;
            if (d.op != "re") continue;
            for (auto& o : d.operands) box.push_back(o.isNumber() ? o.getNumericValue() : -1);
        }
        EXPECT_EQ(box, (std::vector<double>{20000, 673.6, 100000, 84.2}));
    }
    // Glyphs 7.2 wide less 7.19999988 of spacing: the cut "S" moves the text
    // on by 0.00000012, written as -0.00001 thousandths of the 12-point size.
    {
        const std::string out =
            redacted(one_page("BT /F1 12 Tf -7.19999988 Tc 100 700 Td [(S) -30000 (VISIBLE)] TJ ET\n"), {kUpper});
        QPDF q;
        auto ops = drawn_on_first_page(q, out);
        Drawn* tj = nullptr;
        for (auto& d : ops) {
            EXPECT_EQ(d.op.find_first_of("0123456789"), std::string::npos) << "a stray number: " << d.op;
            if (d.op == "TJ") tj = &d;
        }
        ASSERT_NE(tj, nullptr);
        ASSERT_EQ(tj->operands.size(), 1u);
        auto items = tj->operands[0].getArrayAsVector();
        ASSERT_EQ(items.size(), 3u) << tj->operands[0].unparse();
        ASSERT_TRUE(items[0].isNumber()) << tj->operands[0].unparse();
        EXPECT_NEAR(items[0].getNumericValue(), -1e-05, 1e-9);
        EXPECT_EQ(items[1].getNumericValue(), -30000);
        EXPECT_EQ(items[2].getStringValue(), "VISIBLE");
    }
}

TEST_F(PdfRedaction, AreasThatCannotBePlacedAreRefused) {
    const std::string pdf = one_page("BT /F1 12 Tf 100 700 Td (X) Tj ET");
    struct Case {
        RedactArea area;
        std::string error;
    };
    const std::vector<Case> cases = {
        {{3, 0.1, 0.1, 0.2, 0.2}, "Redaction area 1: the document has no page 4"},
        {{0, 0.1, 0.1, 0, 0.2}, "Redaction area 1: the area has no size"},
        {{0, 1.2, 0.1, 0.1, 0.1}, "Redaction area 1: the area must lie within the page (fractions from 0 to 1)"},
        {{0, 0.6, 0.1, 0.5, 0.1}, "Redaction area 1: the area must lie within the page (fractions from 0 to 1)"},
        {{0, -0.1, 0.1, 0.5, 0.1}, "Redaction area 1: the area must lie within the page (fractions from 0 to 1)"},
    };
    for (const auto& c : cases) {
        auto r = tb::docgen::redact_pdf(pdf, {kUpper, c.area});
        ASSERT_FALSE(r.ok());
        std::string want = c.error;
        want.replace(want.find("area 1"), 6, "area 2");
        EXPECT_EQ(r.error().message(), want);
    }
    auto bad = tb::docgen::redact_pdf("not a pdf", {kUpper});
    ASSERT_FALSE(bad.ok());
    EXPECT_NE(bad.error().message().find("Redaction load failed: "), std::string::npos) << bad.error().message();
    // A page without a usable box cannot be placed on.
    const std::string boxless = one_page("BT /F1 12 Tf 100 700 Td (X) Tj ET", "/MediaBox [0 0 oops]");
    auto r = tb::docgen::redact_pdf(boxless, {kUpper});
    ASSERT_FALSE(r.ok());
    EXPECT_NE(r.error().message().find("Redaction area 1: cannot place it on page 1"), std::string::npos)
        << r.error().message();
}

}  // namespace
}  // namespace tbtest
