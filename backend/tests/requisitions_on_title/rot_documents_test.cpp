// The eleven documents read back: the Word files' paragraphs from their XML,
// the PDFs' lines through poppler, and the preview page.
#define POINTERHOLDER_TRANSITION 4
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>

#include <algorithm>
#include <functional>
#include <iterator>
#include <sstream>

#include <pugixml.hpp>

#include "modules/requisitions_on_title/docgen/preview.hpp"
#include "modules/requisitions_on_title/docgen/documents.hpp"
#include "modules/requisitions_on_title/engine/defaults.hpp"
#include "requisitions_on_title/rot_fixture.hpp"
#include "services/docgen/minimal_docx.hpp"
#include "services/docgen/zip_io.hpp"
#include "support/pdf_text.hpp"

namespace tbtest {
namespace {

using namespace tb::rot;

// The error text in err is never read, so this helper suits only the well-formed literals the
// tests pass; value() is where a time that did not parse would show itself.
tb::json::UtcDateTime at(const char* text) {
    std::string err;
    return tb::json::parse_date_time(text, err).value();
}

// One firm's letter settings shared by the tests. The second address line stays unset, and today
// is already the printed form, so "Date: 05 March 2026" in the letters comes straight from it.
RotLetterContext context() {
    RotLetterContext c;
    c.firm_name = "Kilbride & Co";
    c.address_line1 = "1 Main Street";
    c.disclaimer_text = kDefaultDisclaimer;
    c.rejoinder_prefix = kDefaultRejoinderPrefix;
    c.chase_template = kDefaultChaseTemplate;
    // The template mixes a CRLF with a bare line feed and names the same placeholder twice, so a
    // single cover letter exercises the line cutting and the repeated filling together.
    c.cover_letter_template = "Enclosed on {{requisitions_date}}.\r\nSee {{requisitions_date}}.\n";
    c.today = "05 March 2026";
    return c;
}

// The section is fixed to "title", which the checklist prints as a column between the text and the
// status, as in "3 Not applicable title N/A". The raised flag is separate from ItemStatus::raised,
// and the tests rely on the two differing.
RotChecklistItem item(std::string key, std::string text, ItemStatus s, bool raised = false, bool visible = true) {
    RotChecklistItem i;
    i.key = std::move(key);
    i.section = "title";
    i.text = std::move(text);
    i.status = s;
    i.raised = raised;
    i.visible = visible;
    return i;
}

// The shared matter, chosen so that each selection differs. Requisitions take the four visible
// items that are not N/A, rejoinders the three visible ones with the raised flag or the raised
// status, and replies the two answered ones. Purchasers, deadlines and search results stay unset,
// so the tests see the fallbacks unless they fill them in.
RotMatterDetail document() {
    RotMatterDetail d;
    d.matter_id = "m1";
    d.property.address = "4 Elm Row";
    d.parties.vendor_solicitor.firm_name = "Vendor & Co";
    auto a = item("a", "Answered one", ItemStatus::answered);
    // The angle brackets and quotes have to come back unchanged from the Word XML but appear as
    // entities in the HTML preview.
    a.reply_text = "Yes <all> \"fine\"";
    a.document_refs = {"Folio"};
    auto b = item("b", "Pending one", ItemStatus::pending, true);
    b.notes = "chase";
    // Together with the "Folio" above these give the schedule its order: Folio, Map, Deed, by item
    // first and then by position within the item.
    b.document_refs = {"Map", "Deed"};
    auto n = item("n", "Not applicable", ItemStatus::na, true);
    // Hidden although both its status and its flag say raised, so it would turn up in the
    // rejoinders if visibility were not checked first. It also sits before "Raised one", where
    // counting it would shift the numbers that follow.
    auto hidden = item("h", "Hidden", ItemStatus::raised, true, false);
    auto r = item("r", "Raised one", ItemStatus::raised);
    // The order matters: tests reach the answered item as checklist_items[0] and the one without a
    // reply as checklist_items.back().
    d.checklist_items = {a, b, n, hidden, r, item("e", "Answered without reply", ItemStatus::answered)};
    return d;
}

// The paragraphs of a Word file, each marked "*" when bold.
std::vector<std::string> docx_lines(const std::string& docx) {
    std::vector<std::string> out;
    auto entries = tb::docgen::read_zip(docx);
    // An archive that cannot be read gives an empty list instead of stopping here, so the failure
    // appears in the caller's comparison.
    if (!entries.ok()) return out;
    for (const auto& e : entries.value()) {
        if (e.name != "word/document.xml") continue;
        pugi::xml_document x;
        // EXPECT and not ASSERT, because a fatal assertion can only return from a function whose
        // result is void.
        EXPECT_TRUE(x.load_buffer(e.data.data(), e.data.size()));
        for (auto p : x.child("w:document").child("w:body").children("w:p")) {
            // Only the first run of a paragraph is read. That suits the writer, which puts a
            // paragraph's whole text in one run; text in a second run would go unseen.
            auto r = p.child("w:r");
            // Bold is inferred from the presence of w:rPr, whatever it holds. A missing w:t reads
            // as empty text in pugixml, so an empty paragraph still adds its "" to the list and
            // keeps the positions of the others.
            out.push_back(std::string(r.child("w:rPr") ? "*" : "") + r.child("w:t").text().get());
        }
    }
    return out;
}

// Empty lines and lines holding a lone form feed, which pdftotext emits at page ends, are dropped.
// A form feed in front of text stays on that line, one reason most checks look for a part of a
// line instead of comparing it whole.
std::vector<std::string> pdf_lines(const std::string& pdf) {
    std::vector<std::string> out;
    std::stringstream ss(pdf_text(pdf));
    for (std::string line; std::getline(ss, line);)
        if (!line.empty() && line != "\f") out.push_back(line);
    return out;
}

// True when the wanted texts are found in this order, each inside a line of its own, with other
// lines allowed between them. The lines {"A B", "C"} do not satisfy {"A", "B"}: the first line is
// used up by "A" and "C" holds no "B". An empty list of wanted texts is satisfied at once.
bool contains_in_order(const std::vector<std::string>& lines, const std::vector<std::string>& wanted) {
    // Counts the texts matched so far and so also names the next one to look for; within this
    // function it hides the helper at().
    std::size_t at = 0;
    for (const auto& l : lines)
        if (at < wanted.size() && l.find(wanted[at]) != std::string::npos) ++at;
    return at == wanted.size();
}

// The letters' date is the UTC day of the time, whatever its year: a year the
// nanosecond clock cannot hold printed its wrapped day.
TEST(RotDocuments, TheLetterDateIsTheUtcDayOfAnyYear) {
    // 23:30 at an offset of -01:00 is 00:30 UTC on the next day, hence the 6th. A signed 64-bit
    // count of nanoseconds from 1970 reaches roughly from 1677 to 2262, so the years 1650 and 2999
    // fall outside it on either side.
    const std::pair<const char*, const char*> cases[] = {
        {"2026-03-05T23:30:00Z", "05 March 2026"},
        {"2026-03-05T23:30:00-01:00", "06 March 2026"},
        {"2999-01-01T10:00:00Z", "01 January 2999"},
        {"1650-06-01T00:00:00Z", "01 June 1650"},
    };
    for (const auto& [sent, printed] : cases) EXPECT_EQ(letter_date(at(sent)), printed) << sent;
}

// Fixes the archive's shape, three parts in a set order, and the exact bytes of the document part.
// Callers hand the writer paragraphs that docx_xml_escape has already built, so the escaping is
// settled before the archive is written.
TEST(RotDocuments, SimpleDocxHasThreeFixedPartsAndEscapedParagraphs) {
    auto docx = tb::docgen::write_simple_docx(
        {tb::docgen::docx_xml_escape("a&b<c>\"d\"'e'", true), tb::docgen::docx_xml_escape("", false)});
    ASSERT_TRUE(docx.ok());
    auto entries = tb::docgen::read_zip(docx.value()).value();
    ASSERT_EQ(entries.size(), 3u);
    EXPECT_EQ(entries[0].name, "[Content_Types].xml");
    // The first two parts do not depend on the paragraphs, so their length is enough here; the
    // test of the parts below compares their full text.
    EXPECT_EQ(entries[0].data.size(), 423u);
    EXPECT_EQ(entries[1].name, "_rels/.rels");
    EXPECT_EQ(entries[1].data.size(), 285u);
    // One search covers three things: all five special characters become entities, the bold
    // paragraph alone carries run properties, and the two paragraphs follow each other with
    // nothing between them.
    EXPECT_NE(entries[2].data.find("<w:p><w:r><w:rPr><w:b/></w:rPr><w:t xml:space=\"preserve\">"
                                   "a&amp;b&lt;c&gt;&quot;d&quot;&apos;e&apos;</w:t></w:r></w:p>"
                                   "<w:p><w:r><w:t xml:space=\"preserve\"></w:t></w:r></w:p>"),
              std::string::npos);
    EXPECT_TRUE(tb::docgen::write_simple_docx({}).ok());

    // The paragraphs on one line four blanks in, the A4 section with its inch
    // margins on a line of its own, nothing after the closing tag; a line
    // feed inside a text stays inside its run.
    auto one = tb::docgen::write_simple_docx({tb::docgen::docx_xml_escape("Tom\nJerry", false)});
    ASSERT_TRUE(one.ok());
    // Index 2 is the document part, as the order checked above gives it. The whole text is
    // compared, so a change in indentation or in the page section fails here even where a Word
    // processor would see no difference.
    EXPECT_EQ(tb::docgen::read_zip(one.value()).value()[2].data,
              "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
              "<w:document xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\">\n"
              "  <w:body>\n"
              "    <w:p><w:r><w:t xml:space=\"preserve\">Tom\nJerry</w:t></w:r></w:p>\n"
              "    <w:sectPr><w:pgSz w:w=\"11906\" w:h=\"16838\"/>"
              "<w:pgMar w:top=\"1440\" w:right=\"1440\" w:bottom=\"1440\" w:left=\"1440\"/></w:sectPr>\n"
              "  </w:body>\n"
              "</w:document>");
}

// The compression method of each entry, in the order of the archive's
// central directory (a Word file's parts are read through it).
std::vector<int> zip_methods(const std::string& zip) {
    // ZIP numbers are little-endian: the bytes 08 00 read as 8. The cast to unsigned char comes
    // first because a byte of 0x80 or more may be negative as a plain char and would fill the
    // upper bits when widened.
    auto u16 = [&](std::size_t at) { return int(static_cast<unsigned char>(zip[at])) | int(static_cast<unsigned char>(zip[at + 1])) << 8; };
    auto u32 = [&](std::size_t at) { return std::size_t(u16(at)) | std::size_t(u16(at + 2)) << 16; };
    // The end-of-central-directory record stands at the tail of the archive, so the search runs
    // backwards; the same four bytes earlier in compressed data are then passed over.
    const std::size_t end = zip.rfind(std::string("PK\x05\x06", 4));
    std::vector<int> methods;
    if (end == std::string::npos) return methods;
    // The end record holds the directory's starting offset at byte 16 and the total number of
    // entries at byte 10.
    std::size_t at = u32(end + 16);
    // The walk stops at the stated count or at the first place without a directory header's
    // signature, so a wrong step gives a shorter list, which the caller's comparison then shows.
    for (int i = 0, n = u16(end + 10); i < n && zip.compare(at, 4, std::string("PK\x01\x02", 4)) == 0; ++i) {
        // Byte 10 of a directory header is the compression method; 8 stands for deflate and 0 for
        // stored.
        methods.push_back(u16(at + 10));
        // A directory header is 46 fixed bytes followed by the name, the extra field and the
        // comment, whose lengths stand at 28, 30 and 32. For "_rels/.rels" with neither extra
        // field nor comment the step is 46 + 11 = 57.
        at += 46 + u16(at + 28) + u16(at + 30) + u16(at + 32);
    }
    return methods;
}

TEST(RotDocuments, SimpleDocxPartsAndParagraphsAsAWordProcessorReadsThem) {
    // A paragraph's text as it lands in its run: an entity already written is
    // escaped once more, blanks, tabs and line feeds stay where they are.
    struct Case {
        const char* text;
        bool bold;
        const char* xml;
    };
    // The first case shows that the escaper does not look for existing entities: the ampersand of
    // "&amp;" is escaped like any other and gives "&amp;amp;". The last one shows that an empty
    // bold text keeps its bold mark.
    const Case cases[] = {
        {"R&amp;D", false, "<w:p><w:r><w:t xml:space=\"preserve\">R&amp;amp;D</w:t></w:r></w:p>"},
        {"  two\tcols \n", false, "<w:p><w:r><w:t xml:space=\"preserve\">  two\tcols \n</w:t></w:r></w:p>"},
        {"O'Brien & Sons <Ltd>", true,
         "<w:p><w:r><w:rPr><w:b/></w:rPr><w:t xml:space=\"preserve\">O&apos;Brien &amp; Sons &lt;Ltd&gt;</w:t></w:r></w:p>"},
        {"", true, "<w:p><w:r><w:rPr><w:b/></w:rPr><w:t xml:space=\"preserve\"></w:t></w:r></w:p>"},
    };
    for (const auto& c : cases) EXPECT_EQ(tb::docgen::docx_xml_escape(c.text, c.bold), c.xml) << c.text;

    auto empty = tb::docgen::write_simple_docx({});
    ASSERT_TRUE(empty.ok());
    auto entries = tb::docgen::read_zip(empty.value()).value();
    ASSERT_EQ(entries.size(), 3u);
    // Compared as a whole, since a part name or content type that no longer matches the archive
    // can keep a Word processor from opening the file.
    EXPECT_EQ(entries[0].data,
              "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
              "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">\n"
              "  <Default Extension=\"rels\" ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>\n"
              "  <Default Extension=\"xml\" ContentType=\"application/xml\"/>\n"
              "  <Override PartName=\"/word/document.xml\" "
              "ContentType=\"application/vnd.openxmlformats-officedocument.wordprocessingml.document.main+xml\"/>\n"
              "</Types>");
    EXPECT_EQ(entries[1].data,
              "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
              "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">\n"
              "  <Relationship Id=\"rId1\" "
              "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument\" "
              "Target=\"word/document.xml\"/>\n"
              "</Relationships>");
    // No paragraphs: the body holds the section alone, and it still parses.
    EXPECT_NE(entries[2].data.find("  <w:body>\n    \n    <w:sectPr>"), std::string::npos);
    // Parsing adds what the text search cannot show, that the part is well-formed XML with the
    // section inside the body. A missing element comes back from pugixml as a null node that tests
    // false, so the chain of child() calls needs no checks between.
    pugi::xml_document doc;
    ASSERT_TRUE(doc.load_string(entries[2].data.c_str()));
    auto body = doc.child("w:document").child("w:body");
    EXPECT_TRUE(body.child("w:sectPr"));
    EXPECT_FALSE(body.child("w:p"));
    // Every part deflated, as the writer's defaults give.
    EXPECT_EQ(zip_methods(empty.value()), (std::vector<int>{8, 8, 8}));
}

// Follows one matter through the first letter, then the rejoinders, then an empty checklist,
// changing the same document on the way; each block depends on the state the one before it left.
TEST(RotDocuments, RequisitionsLetterInTheFirstAndRejoinderModes) {
    const auto ctx = context();
    auto d = document();
    auto word = docx_lines(rot_requisitions_docx(d, ctx, std::string("KB-1")).value());
    // The full list also fixes what the Word file leaves out: the address line and the pending
    // item's note, both of which the PDF prints. The N/A and the hidden item take no number, so
    // "Raised one" is 3 and "Answered without reply" is 4, and with no purchasers named the
    // subject falls back to "the Purchaser".
    EXPECT_EQ(word, (std::vector<std::string>{
                        "*Kilbride & Co", "", "*REQUISITIONS ON TITLE", "Date: 05 March 2026", "To: Vendor & Co",
                        "Re: Sale of 4 Elm Row to the Purchaser", "Dear Sirs,",
                        "We act for the Purchaser in the above matter. Please furnish replies to the following "
                        "requisitions on title:",
                        "1. Answered one", "2. Pending one", "3. Raised one", "4. Answered without reply",
                        "*DOCUMENT SCHEDULE", "\xE2\x80\xA2 Folio", "\xE2\x80\xA2 Map", "\xE2\x80\xA2 Deed",
                        "Yours faithfully,", "Kilbride & Co", kDefaultDisclaimer, "Ref: KB-1"}));
    auto pdf = pdf_lines(rot_requisitions_pdf(d, ctx, std::string("KB-1")).value());
    EXPECT_TRUE(contains_in_order(pdf, {"Kilbride & Co", "1 Main Street", "REQUISITIONS ON TITLE",
                                        "Matter reference: KB-1", "Date: 05 March 2026", "To: Vendor & Co",
                                        "1. Answered one", "2. Pending one", "Note: chase", "3. Raised one",
                                        "DOCUMENT SCHEDULE", "Folio", "Yours faithfully,"}))
        << pdf_text(rot_requisitions_pdf(d, ctx, std::string("KB-1")).value());

    // In this mode the letter lists raised items in place of open ones: the N/A item comes in
    // through its flag, "Raised one" through its status, and the answered items drop out.
    d.meta.export_mode = ExportMode::rejoinders;
    d.parties.purchaser_names = {"A. Buyer", "B. Buyer"};
    word = docx_lines(rot_requisitions_docx(d, ctx, std::nullopt).value());
    // The reply date in the rejoinder opening is expected with its braces still in place, so the
    // letter prints that prefix as it was given, without filling the field.
    EXPECT_TRUE(contains_in_order(word, {"*REJOINDERS ON TITLE", "Re: Sale of 4 Elm Row to A. Buyer, B. Buyer",
                                         "We refer to your replies dated {{vendor_reply_date}} and raise the following "
                                         "rejoinders:",
                                         "4(a). Pending one", "4(b). Not applicable", "4(c). Raised one"}));
    EXPECT_EQ(word.back(), kDefaultDisclaimer);  // no reference, no reference line
    // The index counts from zero, so 0 is "4(a)" and 25 is "4(z)"; after that the letters double
    // instead of running past the alphabet.
    EXPECT_EQ(rejoinder_label(25), "4(z)");
    EXPECT_EQ(rejoinder_label(26), "4(aa)");

    // With no items left, both the list and the schedule fall back to a fixed sentence in the PDF,
    // so neither heading stands over nothing.
    d.checklist_items.clear();
    d.meta.export_mode = ExportMode::first;
    EXPECT_TRUE(contains_in_order(pdf_lines(rot_requisitions_pdf(d, ctx, std::nullopt).value()),
                                  {"1. Standard Law Society requisitions on title.",
                                   "Documents to be furnished as referred to in requisitions above."}));
}

TEST(RotDocuments, RepliesCoverChaseChecklistAndSearchSummary) {
    const auto ctx = context();
    auto d = document();
    // Only the answered items appear, numbered 1 and 2 among themselves, whereas the requisitions
    // letter gives the second of them number 4. An item whose reply was never set prints the text
    // in brackets.
    EXPECT_EQ(docx_lines(rot_replies_docx(d, ctx, std::nullopt).value()),
              (std::vector<std::string>{"*Kilbride & Co", "*REPLIES TO REQUISITIONS ON TITLE", "*1. Answered one",
                                        "Reply: Yes <all> \"fine\"", "*2. Answered without reply",
                                        "Reply: (No reply recorded)", kDefaultDisclaimer}));
    // A reply emptied in the workspace is still a reply given: its label stands alone.
    auto emptied = d;
    // The last item is the answered one without a reply. Setting an empty string differs from
    // leaving the optional unset, and its line sits at index 5: firm, heading, then two lines for
    // each of the two items.
    emptied.checklist_items.back().reply_text = std::string();
    EXPECT_EQ(docx_lines(rot_replies_docx(emptied, ctx, std::nullopt).value())[5], "Reply: ");

    auto cover = docx_lines(rot_cover_letter_docx(d, ctx, std::string("KB-1")).value());
    // The fixture's template yields two separate paragraphs here, with no carriage return left at
    // the end of the first and the date filled in both.
    EXPECT_TRUE(contains_in_order(cover, {"Dear Sirs,", "Enclosed on 05 March 2026.", "See 05 March 2026.",
                                          "Yours faithfully,", "Kilbride & Co", "Ref: KB-1"}));
    EXPECT_TRUE(contains_in_order(pdf_lines(rot_cover_letter_pdf(d, ctx, std::string("KB-1")).value()),
                                  {"Date: 05 March 2026", "Enclosed on 05 March 2026.", "Our ref: KB-1", "Yours faithfully,"}));

    ChaseLog log;
    // This entry has a name but no notes and the next one has notes but no name, so between them
    // they show the name in brackets, the dash in its place, and a notes line for one entry alone.
    RotChaseLogEntry newer{"c2", "m1", "email", std::nullopt, std::string("J. Byrne"), std::nullopt, {}};
    newer.created_at = at("2026-03-04T10:00:00Z");
    RotChaseLogEntry older{"c1", "m1", "letter", std::string("Posted"), std::nullopt, std::nullopt, {}};
    older.created_at = at("2026-02-01T10:00:00Z");
    // Passed newest first, and the history is expected in that same order.
    log = {newer, older};
    // The due date is text and goes into the letter as typed, "2026-03-05", while the chase times
    // are printed in the long form, "04 March 2026".
    d.meta.deadlines.requisitions_due = "2026-03-05";
    EXPECT_TRUE(contains_in_order(
        pdf_lines(rot_chase_letter_pdf(d, ctx, log, std::nullopt).value()),
        {"CHASE LETTER \xE2\x80\x94 REQUISITIONS ON TITLE", "Re: Sale of 4 Elm Row", "Dear Sirs,",
         "requisitions on title dated 2026-03-05", "CHASE HISTORY", "04 March 2026 \xE2\x80\x94 email (J. Byrne)",
         "01 February 2026 \xE2\x80\x94 letter (\xE2\x80\x94)", "Posted", "Yours faithfully,"}));
    auto chase_word = docx_lines(rot_chase_letter_docx(d, ctx, log, std::nullopt).value());
    EXPECT_TRUE(contains_in_order(chase_word, {"*CHASE HISTORY", "04 March 2026 \xE2\x80\x94 email",
                                               "01 February 2026 \xE2\x80\x94 letter"}));
    // Counts paragraphs that consist of exactly "Posted", the form in which the PDF's history puts
    // the notes on a line of their own.
    EXPECT_EQ(std::count(chase_word.begin(), chase_word.end(), "Posted"), 0);
    // The five lines are the salutation, an empty line, the request, an empty line and the close.
    EXPECT_EQ(template_lines(kDefaultChaseTemplate, "x").size(), 5u);
    // The built-in letter keeps its own salutation and close, each set off by
    // an empty paragraph.
    const auto chase_lines = template_lines(kDefaultChaseTemplate, "x");
    EXPECT_EQ(chase_lines.at(0) + "|" + chase_lines.at(1) + "|" + chase_lines.at(3) + "|" + chase_lines.at(4),
              "Dear Sirs,|||Yours faithfully,");

    const auto checklist = pdf_text(rot_checklist_pdf(d, ctx, std::nullopt).value());
    // Unlike the requisitions letter, the checklist also lists the N/A item, so its label must be
    // found here while the hidden item's text must not.
    for (const char* s : {"REQUISITIONS CHECKLIST", "Property: 4 Elm Row", "Requisition", "Section", "N/A", "Raised"})
        EXPECT_NE(checklist.find(s), std::string::npos) << s;
    EXPECT_EQ(checklist.find("Hidden"), std::string::npos);

    EXPECT_TRUE(contains_in_order(pdf_lines(rot_search_summary_pdf(d, ctx, std::nullopt).value()),
                                  {"SEARCH RESULTS SUMMARY", "No search results recorded."}));
    RotSearchResult s;
    s.id = "s";
    s.title = "Planning search";
    s.search_type = "planning_search";
    s.status = "received";
    d.search_results = {s};
    EXPECT_EQ(docx_lines(rot_search_summary_docx(d, ctx, std::string("KB-1")).value()),
              (std::vector<std::string>{"*Kilbride & Co", "*SEARCH RESULTS SUMMARY", "Property: 4 Elm Row",
                                        "Planning search [planning_search] \xE2\x80\x94 received \xE2\x80\x94 \xE2\x80\x94",
                                        "Ref: KB-1"}));
}

// The checklist numbers the rows it lists, so a hidden item leaves no gap;
// a letter with no chase on record has no history heading; a search result
// without a summary shows the dash in its last column.
TEST(RotDocuments, TheChecklistNumbersItsOwnRowsAndEmptyPartsPrintNothing) {
    const auto ctx = context();
    auto d = document();
    const auto checklist = pdf_lines(rot_checklist_pdf(d, ctx, std::nullopt).value());
    // The hidden item lies fourth in the document, between the N/A item and "Raised one". Numbers
    // taken from the position in the list would give 5 and 6 here instead of 4 and 5.
    EXPECT_TRUE(contains_in_order(checklist, {"3 Not applicable title N/A", "4 Raised one title Raised",
                                              "5 Answered without reply title Answered"}));
    // The search takes "6 " anywhere in a line, so text with a 6 followed by a blank, in a date or
    // an address for instance, would fail this as well as a sixth row.
    EXPECT_FALSE(contains_in_order(checklist, {"6 "}));
    // The empty braces are a chase log with no entries; the PDF and the Word file go through the
    // same check.
    for (const auto& chase : {pdf_lines(rot_chase_letter_pdf(d, ctx, {}, std::nullopt).value()),
                              docx_lines(rot_chase_letter_docx(d, ctx, {}, std::nullopt).value())})
        for (const auto& line : chase) EXPECT_EQ(line.find("CHASE HISTORY"), std::string::npos) << line;
    RotSearchResult s;
    s.title = "Planning search";
    s.search_type = "planning_search";
    s.status = "received";
    d.search_results = {s};
    EXPECT_TRUE(contains_in_order(pdf_lines(rot_search_summary_pdf(d, ctx, std::nullopt).value()),
                                  {"Search Type Status Summary", "Planning search planning_search received \xE2\x80\x94"}));
}

// A chase whose notes were kept empty still has its notes paragraph in the
// letter's history, an empty one taking the room a written note takes; the
// Word history prints no notes.
TEST(RotDocuments, AChaseWithEmptyNotesKeepsItsEmptyNotesLine) {
    const auto ctx = context();
    const auto d = document();
    // Builds a log of one entry that differs between calls in its notes alone, so a change in the
    // layout can come from nothing else.
    const auto chase = [](std::optional<std::string> notes) {
        RotChaseLogEntry e{"c1", "m1", "letter", std::move(notes), std::nullopt, std::nullopt, {}};
        e.created_at = at("2026-02-01T10:00:00Z");
        return ChaseLog{e};
    };
    // How far below the history's entry the letter's close is printed.
    const auto close_drop = [&](std::optional<std::string> notes) -> std::optional<double> {
        const auto words = placed_words(rot_chase_letter_pdf(d, ctx, chase(std::move(notes)), std::nullopt).value());
        if (!words) return std::nullopt;
        const auto y_of = [&](const std::string& w) {
            // Takes the first word that matches exactly. "February" is a usable mark because the
            // letter's own date is in March and this matter has no due date, which leaves the
            // history entry as its source.
            const auto it = std::find_if(words->begin(), words->end(), [&](const PlacedWord& p) { return p.text == w; });
            return it == words->end() ? -1.0 : it->y;
        };
        // The y values grow down the page, so the result is positive when the close stands below
        // the entry and gets larger with whatever is printed between them.
        return y_of("faithfully,") - y_of("February");
    };
    // The three states that have to be told apart: notes never given, notes kept as an empty
    // string, and notes with text.
    const auto none = close_drop(std::nullopt), empty = close_drop(std::string()), written = close_drop("Posted");
    if (!none || !empty || !written) GTEST_SKIP() << "pdftotext is not installed";
    // Guards the comparisons that follow: a close that was not found has a y of -1 and would make
    // the drop negative, and two missing words would make it zero.
    EXPECT_GT(*none, 0);
    // Half a point is room for rounding only. The next check wants at least 6 points more than
    // without notes, so the two together show a whole line kept free, not just a different gap.
    EXPECT_NEAR(*empty, *written, 0.5);
    EXPECT_GT(*empty, *none + 6);
    const auto word = docx_lines(rot_chase_letter_docx(d, ctx, chase(std::string()), std::nullopt).value());
    const auto entry = std::find(word.begin(), word.end(), "01 February 2026 \xE2\x80\x94 letter");
    ASSERT_NE(entry, word.end());
    // The Word file goes straight from the entry to the close, with no paragraph, not even an
    // empty one, for the notes.
    EXPECT_EQ(*(entry + 1), "Yours faithfully,");
}

// The firm's template is cut at each line feed, a carriage return before it
// going with it; a closing line feed adds no line and an empty text none;
// every placeholder takes the date and empty lines between others stay.
TEST(RotDocuments, ATemplateIsCutIntoLinesAtEachLineFeed) {
    // The pairs mark the edges of the rule: an empty text gives no lines, a lone line feed gives
    // one empty line and not two, and a carriage return with no line feed after it stays in the
    // text.
    const struct {
        const char* text;
        std::vector<std::string> lines;
    } cases[] = {
        {"", {}},
        {"First\r\nSecond\n", {"First", "Second"}},
        {"One\n\nTwo", {"One", "", "Two"}},
        {"\n", {""}},
        {"Kept\r", {"Kept\r"}},
        {"On {{requisitions_date}}, see {{requisitions_date}}.", {"On 05 March 2026, see 05 March 2026."}},
    };
    for (const auto& c : cases) {
        // Puts the case's text into the failure message, since one assertion serves the whole
        // table.
        SCOPED_TRACE(c.text);
        EXPECT_EQ(template_lines(c.text, "05 March 2026"), c.lines);
    }
}

// A field with no value leaves its place in the line empty: the subject
// lines and the firm's template lines keep every word around it.
TEST(RotDocuments, TheLettersPrintEveryLineWithAnEmptyFieldLeftEmpty) {
    // Starts with a blank of its own. Joined to "dated " it leaves two blanks where the date is
    // missing, and "dated 2026-03-05 in" when there is one.
    const std::string request = " in the above matter and would be obliged if you could furnish your replies at your "
                                "earliest convenience.";
    const struct {
        const char* address;
        std::optional<std::string> due;
        const char* cover_subject;
        const char* chase_subject;
        std::string chase_line;
    } cases[] = {
        {"", std::nullopt, "Re: Sale of  to the Purchaser", "Re: Sale of ",
         "We refer to our requisitions on title dated " + request},
        {"4 Elm Row", std::string("2026-03-05"), "Re: Sale of 4 Elm Row to the Purchaser", "Re: Sale of 4 Elm Row",
         "We refer to our requisitions on title dated 2026-03-05" + request},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.address);
        RotMatterDetail d = document();
        d.property.address = c.address;
        d.meta.deadlines.requisitions_due = c.due;
        RotLetterContext ctx = context();
        // Replaces the fixture's two-line template with the built-in one, so that the subject is
        // checked in the cover letter a firm gets without a template of its own.
        ctx.cover_letter_template = kDefaultCoverLetterTemplate;
        const auto cover = docx_lines(rot_cover_letter_docx(d, ctx, std::nullopt).value());
        // Counts whole paragraphs equal to the subject and wants exactly one, which catches a
        // subject printed twice as well as one that is missing or trimmed.
        EXPECT_EQ(std::count(cover.begin(), cover.end(), c.cover_subject), 1);
        const auto chase = docx_lines(rot_chase_letter_docx(d, ctx, {}, std::nullopt).value());
        EXPECT_EQ(std::count(chase.begin(), chase.end(), c.chase_subject), 1);
        EXPECT_EQ(std::count(chase.begin(), chase.end(), c.chase_line), 1);
    }
}

// The subject is the address and the purchasers as typed: braces in either
// are text, not a field to fill.
TEST(RotDocuments, TheSubjectPrintsTheAddressAndThePurchasersAsTyped) {
    // Each case puts the name of the other field into a value. If the fields were replaced one
    // after another in the finished line, "Flat {{purchasers}}, Elm Row" would have its braces
    // filled with "the Purchaser".
    const struct {
        const char* address;
        std::vector<std::string> names;
        const char* subject;
    } cases[] = {
        {"Flat {{purchasers}}, Elm Row", {}, "Re: Sale of Flat {{purchasers}}, Elm Row to the Purchaser"},
        {"4 Elm Row", {"{{property}} Ltd", "B. Buyer"}, "Re: Sale of 4 Elm Row to {{property}} Ltd, B. Buyer"},
    };
    const auto ctx = context();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.address);
        RotMatterDetail d = document();
        d.property.address = c.address;
        d.parties.purchaser_names = c.names;
        const auto word = docx_lines(rot_requisitions_docx(d, ctx, std::nullopt).value());
        EXPECT_EQ(std::count(word.begin(), word.end(), c.subject), 1);
        // The subject has to fit on one line of the PDF for this to hold, because a wrapped
        // subject would be spread over two entries of the list.
        EXPECT_TRUE(contains_in_order(pdf_lines(rot_requisitions_pdf(d, ctx, std::nullopt).value()), {c.subject}));
        const auto cover = docx_lines(rot_cover_letter_docx(d, ctx, std::nullopt).value());
        EXPECT_EQ(std::count(cover.begin(), cover.end(), c.subject), 1);
    }
}

// Runs each entry of the export table through its own writer. They share one signature, so the
// chase log and the reference are passed to all of them, whichever of the two a document prints.
TEST(RotDocuments, PdfsCarryTheirTitleAndOneWriterPerExportType) {
    const auto ctx = context();
    const auto d = document();
    ASSERT_EQ(rot_export_types().size(), 11u);
    for (const auto& t : rot_export_types()) {
        auto bytes = t.write(d, ctx, {}, std::string("KB-1"));
        ASSERT_TRUE(bytes.ok()) << t.export_type;
        // The file name's ending decides how the bytes are read back, so an entry whose name and
        // writer disagree fails in the reader it is given to.
        if (std::string(t.file_name).ends_with(".pdf")) {
            QPDF q;
            // QPDF reads from the caller's buffer without copying it, so the bytes have to outlive
            // q; they do here, being declared before it.
            q.processMemoryFile(t.file_name, bytes.value().data(), bytes.value().size());
            EXPECT_FALSE(q.getTrailer().getKey("/Info").getKey("/Title").getUTF8Value().empty()) << t.export_type;
            // Set in Times, through its serif twin.
            for (const auto& font : pdf_fonts(bytes.value()))
                EXPECT_NE(font.find("LiberationSerif"), std::string::npos) << t.export_type << ": " << font;
        } else {
            // The first paragraph of each Word export is the firm's name in bold, the search
            // summary included.
            EXPECT_EQ(docx_lines(bytes.value()).front(), "*Kilbride & Co") << t.export_type;
        }
    }
    // The checklist is exported as a PDF alone, which is why the table holds eleven types and not
    // twelve. A name that is not in it gives a null pointer, which callers have to check before
    // use.
    EXPECT_EQ(find_rot_export_type("checklist_docx"), nullptr);
}

// Every PDF on A4 within its margins, the letterhead's firm name larger than
// the body; the two letters of replies and requisitions close on their
// disclaimer in small italic, with their headings, and the replies' item
// lines, in bold.
TEST(RotDocuments, ThePdfsKeepTheirPageMarginsSizesAndFaces) {
    const auto ctx = context();
    const auto d = document();
    // An empty bold_lines means that the bold lines of that document are not compared, not that it
    // has none.
    const struct {
        const char* export_type;
        double margin_mm;
        bool disclaimer_last;
        std::vector<std::string> bold_lines;
    } cases[] = {
        {"requisitions_pdf", 14, true, {"**Kilbride & Co", "**REQUISITIONS ON TITLE", "**DOCUMENT SCHEDULE"}},
        {"replies_pdf", 14, true,
         {"**Kilbride & Co", "**REPLIES TO REQUISITIONS ON TITLE", "**1. Answered one", "**2. Answered without reply"}},
        {"cover_pdf", 14, false, {}},
        {"chase_pdf", 14, false, {}},
        {"checklist_pdf", 10, false, {}},
        {"search_summary_pdf", 14, false, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.export_type);
        const auto* type = find_rot_export_type(c.export_type);
        ASSERT_NE(type, nullptr);
        const std::string pdf = type->write(d, ctx, {}, std::string("KB-1")).value();
        QPDF q;
        q.processMemoryFile(c.export_type, pdf.data(), pdf.size());
        for (auto& page : QPDFPageDocumentHelper(q).getAllPages()) {
            // getAttribute also finds a box set on a parent node of the page tree, where a plain
            // key lookup on the page would come back empty.
            auto box = page.getAttribute("/MediaBox", false);
            ASSERT_TRUE(box.isArray());
            // Millimetres become points through 25.4 mm to the inch and 72 points to the inch: 210
            // mm is about 595.3 and 297 mm about 841.9.
            EXPECT_NEAR(box.getArrayItem(2).getNumericValue() - box.getArrayItem(0).getNumericValue(), 210 / 25.4 * 72, 0.5);
            EXPECT_NEAR(box.getArrayItem(3).getNumericValue() - box.getArrayItem(1).getNumericValue(), 297 / 25.4 * 72, 0.5);
        }
        if (!c.bold_lines.empty()) {
            const auto lines = pdf_lines_marking_bold(pdf);
            std::vector<std::string> bold;
            std::copy_if(lines.begin(), lines.end(), std::back_inserter(bold),
                         [](const std::string& l) { return l.starts_with("**"); });
            // An exact match, so a further line turning bold fails the test just as a heading
            // losing its weight does.
            EXPECT_EQ(bold, c.bold_lines);
        }
        const auto words = placed_words(pdf);
        // The page size and the bold lines are checked before this point because they do not need
        // word positions; the skip leaves the whole test, not only the current case.
        if (!words) GTEST_SKIP() << "pdftotext is not installed";
        ASSERT_GT(words->size(), 4u);
        const PlacedWord& firm = words->front();
        // The words run "Kilbride", "&", "Co", "1", "Main", which makes index 4 a word in body
        // size. The two assertions below stop the test if the letterhead changes and the index
        // lands elsewhere.
        const PlacedWord& body = (*words)[4];  // "Main" of the address line
        ASSERT_EQ(firm.text, "Kilbride");
        ASSERT_EQ(body.text, "Main");
        // The height of a word's box grows with its type size, so the ratio gives the sizes
        // without knowing the font's own measures: 14 to 12 is about 1.17.
        EXPECT_NEAR(firm.height() / body.height(), 14.0 / 12.0, 0.05);
        // A margin of 14 mm is about 39.7 points and one of 10 mm about 28.3. The checks below
        // allow 1.5 points because a glyph does not start exactly at its box's edge.
        const double margin = c.margin_mm / 25.4 * 72;
        EXPECT_NEAR(firm.x, margin, 1.5);
        EXPECT_GT(firm.y, margin - 1.5);
        for (const auto& w : *words) EXPECT_GE(w.x, margin - 1.5) << w.text;
        if (c.disclaimer_last) {
            // The reference passed in does not follow the disclaimer here: the PDF prints it near
            // the top, while the Word file closes on it.
            EXPECT_EQ(words->back().text, "advice.");
            EXPECT_NEAR(words->back().height() / body.height(), 8.0 / 12.0, 0.05);
            const auto fonts = pdf_fonts(pdf);
            // Matches the end of the name because an embedded subset carries a tag of letters and
            // a plus sign in front of it.
            EXPECT_TRUE(std::any_of(fonts.begin(), fonts.end(),
                                    [](const std::string& f) { return f.ends_with("LiberationSerif-Italic"); }));
        }
    }
}

// Each export mode heads, opens and labels the letter in its own words, the
// Word file in its shorter opening; an item raised but hidden is in neither.
TEST(RotDocuments, EachExportModeHeadsOpensAndLabelsTheLetterInBothFormats) {
    // The words shared by the first and the supplemental openings; each case adds its own ending,
    // longer in the PDF than in the Word file.
    const std::string act = "We act for the Purchaser in the above matter. Please furnish replies to the following ";
    const struct {
        ExportMode mode;
        const char* heading;
        std::string pdf_opening;
        std::string word_opening;
        std::vector<std::string> lines;
    } cases[] = {
        {ExportMode::first, "REQUISITIONS ON TITLE",
         act + "requisitions on title and provide copies of all relevant documentation:", act + "requisitions on title:",
         {"1. Answered one", "2. Pending one", "3. Raised one", "4. Answered without reply"}},
        {ExportMode::supplemental, "SUPPLEMENTAL REQUISITIONS ON TITLE",
         act + "supplemental requisitions on title:", act + "supplemental requisitions:",
         {"1. Answered one", "2. Pending one", "3. Raised one", "4. Answered without reply"}},
        {ExportMode::rejoinders, "REJOINDERS ON TITLE", kDefaultRejoinderPrefix, kDefaultRejoinderPrefix,
         {"4(a). Pending one", "4(b). Not applicable", "4(c). Raised one"}},
    };
    const auto ctx = context();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.heading);
        auto d = document();
        d.meta.export_mode = c.mode;
        // Set but empty, as opposed to never set. The note count at the end would come to 2 in the
        // first two modes if this printed a "Note:" line.
        d.checklist_items[0].notes = std::string();  // an empty note gets no line
        const auto word = docx_lines(rot_requisitions_docx(d, ctx, std::nullopt).value());
        std::vector<std::string> wanted{"*Kilbride & Co", "", std::string("*") + c.heading, "Date: 05 March 2026",
                                        "To: Vendor & Co", "Re: Sale of 4 Elm Row to the Purchaser", "Dear Sirs,",
                                        c.word_opening};
        wanted.insert(wanted.end(), c.lines.begin(), c.lines.end());
        wanted.push_back("*DOCUMENT SCHEDULE");
        // Has to come before the comparison, which takes an iterator wanted.size() places into
        // word. Paragraphs after the schedule's heading are left out because the documents listed
        // there depend on the mode.
        ASSERT_GE(word.size(), wanted.size());
        EXPECT_EQ(std::vector<std::string>(word.begin(), word.begin() + wanted.size()), wanted);
        // The PDF's lines are wrapped: the opening is read back whole from the text.
        const std::string pdf = rot_requisitions_pdf(d, ctx, std::nullopt).value();
        auto flat = pdf_text(pdf);
        // A line wraps where a blank stood, so turning line feeds into blanks restores the
        // sentence. This works on the raw text, before pdf_lines drops its empty lines.
        std::replace(flat.begin(), flat.end(), '\n', ' ');
        EXPECT_NE(flat.find(c.pdf_opening), std::string::npos) << flat;
        std::vector<std::string> in_order{c.heading, "Dear Sirs,"};
        in_order.insert(in_order.end(), c.lines.begin(), c.lines.end());
        in_order.push_back("DOCUMENT SCHEDULE");
        const auto lines = pdf_lines(pdf);
        EXPECT_TRUE(contains_in_order(lines, in_order)) << flat;
        for (const auto& l : lines) EXPECT_EQ(l.find("Hidden"), std::string::npos) << l;
        // The pending item's "chase" is the one note given.
        const auto notes = std::count_if(lines.begin(), lines.end(),
                                         [](const std::string& l) { return l.find("Note:") != std::string::npos; });
        // One in each mode, since the pending item that carries the note is listed in all three.
        EXPECT_EQ(notes, 1) << flat;
        for (const auto& l : word) EXPECT_EQ(l.find("Hidden"), std::string::npos) << l;
    }
}

// The bare cases: a letterhead of the firm name alone, an empty selection
// (the PDF's standard line, the Word file straight on to the schedule), and
// a reply typed over two lines printed as two lines, its words kept apart.
TEST(RotDocuments, ABareLetterheadAnEmptySelectionAndAReplyOverTwoLines) {
    auto ctx = context();
    ctx.address_line1.clear();
    ctx.address_line2.reset();
    auto d = document();
    // With all items N/A none is selected, and the papers named on the first two go with them, so
    // the schedule shows its fixed sentence although the items still carry their references.
    for (auto& i : d.checklist_items) i.status = ItemStatus::na;
    const auto pdf = pdf_lines(rot_requisitions_pdf(d, ctx, std::nullopt).value());
    ASSERT_GE(pdf.size(), 2u);
    EXPECT_EQ(pdf[0], "Kilbride & Co");
    // Follows the firm's name at once: neither the missing address lines nor the missing reference
    // leaves a line of text behind.
    EXPECT_EQ(pdf[1], "REQUISITIONS ON TITLE");
    EXPECT_TRUE(contains_in_order(pdf, {"Dear Sirs,", "1. Standard Law Society requisitions on title.",
                                        "DOCUMENT SCHEDULE",
                                        "Documents to be furnished as referred to in requisitions above."}));
    const auto word = docx_lines(rot_requisitions_docx(d, ctx, std::nullopt).value());
    const auto schedule = std::find(word.begin(), word.end(), "*DOCUMENT SCHEDULE");
    ASSERT_NE(schedule, word.end());
    EXPECT_EQ(*(schedule - 1), "We act for the Purchaser in the above matter. Please furnish replies to the following "
                               "requisitions on title:");

    d = document();
    // Typed with a CRLF. The label goes on the first line only, and the second must start a line
    // of its own instead of running on as "attached.See".
    d.checklist_items[0].reply_text = "Yes, attached.\r\nSee folio.";
    EXPECT_TRUE(contains_in_order(pdf_lines(rot_replies_pdf(d, ctx, std::string("KB-1")).value()),
                                  {"Kilbride & Co", "REPLIES TO REQUISITIONS ON TITLE", "Matter reference: KB-1",
                                   "1. Answered one", "Reply: Yes, attached.", "See folio.",
                                   "2. Answered without reply", "Reply: (No reply recorded)", kDefaultDisclaimer}));
}

TEST(RotDocuments, PreviewFollowsItsTemplate) {
    auto d = document();
    // The apostrophe is there because the two escapers differ: the preview leaves it as it is,
    // while the Word writer turns it into an entity.
    d.property.address = "4 <Elm> & Row's";
    d.property.folios = {{"DN1", std::nullopt}, {"DN2", std::nullopt}};
    d.meta.export_mode = ExportMode::rejoinders;
    const auto p = rot_preview_html(d);
    // Refers to the page held in p, so the checks on h keep seeing this first rendering even after
    // the document is changed further down.
    const auto& h = p.html;
    EXPECT_TRUE(h.starts_with("<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\"/>\n<style>\n"));
    EXPECT_TRUE(h.ends_with("\n</body></html>"));
    EXPECT_NE(h.find("\n<h1>REQUISITIONS ON TITLE \xE2\x80\x94 PREVIEW</h1>\n"), std::string::npos);
    EXPECT_NE(h.find("\n<p><strong>Mode:</strong> Quick | <strong>Export:</strong> Rejoinders</p>\n"), std::string::npos);
    EXPECT_NE(h.find("<p><strong>Address:</strong> 4 &lt;Elm&gt; &amp; Row's</p>"), std::string::npos);
    EXPECT_NE(h.find("<p><strong>Folios:</strong> DN1, DN2</p>"), std::string::npos);
    // 2 answered + 1 N/A of 5 visible, 3 raised.
    EXPECT_NE(h.find("\n  <strong>Progress:</strong> 60.0% complete (3/5 answered, 3 raised)\n"), std::string::npos);
    // The heading counts the items the list shows, four, because the N/A item is left out here
    // although the progress line counts it as answered.
    EXPECT_NE(h.find("<h2>Requisitions (4)</h2>\n<div class=\"item\"><p><strong>1.</strong> Answered one "
                     "<span class=\"status\">[Answered]</span></p><p class=\"reply\"><strong>Reply:</strong> "
                     "Yes &lt;all&gt; &quot;fine&quot;</p></div>"),
              std::string::npos);
    // The pending item has no reply, so its flag follows the status directly. The "chase" note on
    // the same item is not between them.
    EXPECT_NE(h.find("[Pending]</span></p><p class=\"raised\">Rejoinder flagged</p></div>"), std::string::npos);
    // The three are the pending and the N/A item, both flagged, and "Raised one", which counts by
    // its status alone.
    EXPECT_NE(h.find("\n<h2>Rejoinders (3)</h2><p>Numbering format: 4(a), 4(b)\xE2\x80\xA6</p>\n"), std::string::npos);
    EXPECT_EQ(p.evaluation.progress.total_visible, 5);

    // With nothing to list, the whole page, line by line: the style sheet, the
    // headings and the progress line as fixed, the two empty lines in place of
    // the items and the rejoinder part.
    d.checklist_items.clear();
    // The progress line is the division's edge case: with no visible items it reads 0.0% and 0/0.
    // The address, folios and mode are those set at the top of this test.
    const std::vector<std::string> page = {
        "<!DOCTYPE html>",
        "<html><head><meta charset=\"utf-8\"/>",
        "<style>",
        "body { font-family: 'Times New Roman', Times, serif; max-width: 800px; margin: 2rem auto; line-height: 1.5; color: #1a1a1a; }",
        "h1 { text-align: center; font-size: 1.3rem; }",
        "h2 { font-size: 1.05rem; border-bottom: 1px solid #ccc; padding-bottom: 0.25rem; margin-top: 1.5rem; }",
        ".disclaimer { color: #b45309; font-style: italic; font-size: 0.85rem; }",
        ".progress { background: #f3f4f6; padding: 0.75rem; border-radius: 4px; }",
        ".item { margin-bottom: 0.75rem; }",
        ".status { color: #6b7280; font-size: 0.85rem; }",
        ".reply { margin-left: 1.5rem; color: #374151; }",
        ".raised { color: #dc2626; font-weight: bold; margin-left: 1.5rem; }",
        "</style></head><body>",
        "<h1>REQUISITIONS ON TITLE \xE2\x80\x94 PREVIEW</h1>",
        "<p class=\"disclaimer\">Preview only \xE2\x80\x94 not for service until exported.</p>",
        "<p><strong>Mode:</strong> Quick | <strong>Export:</strong> Rejoinders</p>",
        "<h2>Property</h2>",
        "<p><strong>Address:</strong> 4 &lt;Elm&gt; &amp; Row's</p>",
        "<p><strong>Folios:</strong> DN1, DN2</p>",
        "<h2>Parties</h2>",
        "<p><strong>Vendor(s):</strong> </p>",
        "<p><strong>Purchaser(s):</strong> </p>",
        "<p><strong>Vendor's Solicitors:</strong> Vendor &amp; Co</p>",
        "<div class=\"progress\">",
        "  <strong>Progress:</strong> 0.0% complete (0/0 answered, 0 raised)",
        "</div>",
        "<h2>Requisitions (0)</h2>",
        "",
        "",
        "</body></html>",
    };
    std::vector<std::string> got;
    std::istringstream in(rot_preview_html(d).html);
    // getline takes the line feed away and gives the last line the same whether one follows it or
    // not, so the split cannot tell if the page ends in a line feed; the check at the end of the
    // test does.
    for (std::string line; std::getline(in, line);) got.push_back(line);
    EXPECT_EQ(got, page);
    EXPECT_FALSE(rot_preview_html(d).html.ends_with("\n"));
}

// What the preview shows as the document's state changes: the rejoinder part
// only in the rejoinders mode and with something to rejoin, a reply only when
// it holds text and before the flag, the parties and folios as lists, empty
// when there are none, and the progress line from the evaluation.
TEST(RotDocuments, ThePreviewFollowsTheDocumentsState) {
    // Makes a change function that replaces the whole checklist. The list is captured by value
    // because the parameter is gone by the time the function runs.
    const auto with_items = [](std::vector<RotChecklistItem> items) {
        return [items](RotMatterDetail& d) { d.checklist_items = items; };
    };
    auto empty_reply = item("a", "Answered one", ItemStatus::answered);
    // Set to an empty string, not left unset. The replies letter prints a bare label for such a
    // reply, whereas the preview leaves the reply paragraph out.
    empty_reply.reply_text = "";
    auto raised_with_reply = item("q", "Raised with reply", ItemStatus::raised, true);
    raised_with_reply.reply_text = "Not yet";
    auto hidden = item("h", "Hidden", ItemStatus::pending, false, false);
    struct Case {
        const char* name;
        // Applied to a fresh document() for each case, so whatever a case does not mention keeps
        // the fixture's value and no case affects the next.
        std::function<void(RotMatterDetail&)> change;
        std::vector<std::string> shown;
        std::vector<std::string> not_shown;
    } cases[] = {
        {"first mode with items to rejoin", [](RotMatterDetail& d) { d.meta.export_mode = ExportMode::first; },
         {"<strong>Export:</strong> First requisitions</p>"}, {"<h2>Rejoinders", "Numbering format"}},
        {"rejoinders mode with nothing to rejoin",
         [](RotMatterDetail& d) {
             d.meta.export_mode = ExportMode::rejoinders;
             // An answered item with no flag gives nothing to rejoin. The expected text runs to
             // the end of the page, so the two line feeds there show the rejoinder part's place
             // left as an empty line.
             d.checklist_items = {item("e", "Answered without reply", ItemStatus::answered)};
         },
         {"[Answered]</span></p></div>\n\n</body></html>"}, {"<h2>Rejoinders", "Numbering format"}},
        {"full mode, supplemental export",
         [](RotMatterDetail& d) {
             d.meta.mode = RotMode::full;
             d.meta.export_mode = ExportMode::supplemental;
         },
         {"<p><strong>Mode:</strong> Full | <strong>Export:</strong> Supplemental requisitions</p>"}, {}},
        {"a reply of empty text", with_items({empty_reply}),
         {"<strong>1.</strong> Answered one <span class=\"status\">[Answered]</span></p></div>"}, {"class=\"reply\""}},
        {"a raised item with a reply", with_items({raised_with_reply}),
         {"[Raised]</span></p><p class=\"reply\"><strong>Reply:</strong> Not yet</p><p class=\"raised\">Rejoinder "
          "flagged</p></div>"},
         {}},
        {"parties and folios",
         [](RotMatterDetail& d) {
             // The accented letters are written as UTF-8 bytes and must pass through unchanged,
             // while the ampersand in the second name becomes an entity.
             d.parties.vendor_names = {"Se\xC3\xA1n \xC3\x93 Murch\xC3\xBA", "B & C"};
             d.parties.purchaser_names = {};
             d.property.folios = {};
         },
         {"\n<p><strong>Folios:</strong> </p>\n<h2>Parties</h2>\n<p><strong>Vendor(s):</strong> Se\xC3\xA1n \xC3\x93 "
          "Murch\xC3\xBA, B &amp; C</p>\n<p><strong>Purchaser(s):</strong> </p>\n<p><strong>Vendor's "
          "Solicitors:</strong> Vendor &amp; Co</p>\n"},
         {}},
        {"three answered, one N/A and two pending",
         with_items({item("a1", "A1", ItemStatus::answered), item("a2", "A2", ItemStatus::answered),
                     item("a3", "A3", ItemStatus::answered), item("n1", "N1", ItemStatus::na),
                     item("p1", "P1", ItemStatus::pending), item("p2", "P2", ItemStatus::pending), hidden}),
         {"\n  <strong>Progress:</strong> 66.7% complete (4/6 answered, 0 raised)\n", "<h2>Requisitions (5)</h2>"},
         {"N1", "Hidden"}},
        {"no visible items", with_items({hidden}),
         {"\n  <strong>Progress:</strong> 0.0% complete (0/0 answered, 0 raised)\n",
          "<h2>Requisitions (0)</h2>\n\n\n</body></html>"},
         {"Hidden"}},
    };
    for (const auto& c : cases) {
        auto d = document();
        c.change(d);
        const auto p = rot_preview_html(d);
        EXPECT_TRUE(p.html.starts_with("<!DOCTYPE html>\n")) << c.name;
        // A missing text prints the whole page along with the case's name, which is what is needed
        // to see where the markup moved.
        for (const auto& s : c.shown) EXPECT_NE(p.html.find(s), std::string::npos) << c.name << ": " << s << "\n" << p.html;
        for (const auto& s : c.not_shown) EXPECT_EQ(p.html.find(s), std::string::npos) << c.name << ": " << s;
        // Compares the evaluation returned beside the page with a fresh count over the document,
        // so the figures and the HTML are checked against the same items.
        EXPECT_EQ(p.evaluation.progress.total_visible,
                  std::count_if(d.checklist_items.begin(), d.checklist_items.end(), [](const auto& i) { return i.visible; }))
            << c.name;
    }
}

}  // namespace
}  // namespace tbtest
