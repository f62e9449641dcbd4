// The bundle leaving the tool, through the dispatcher: the compliance check
// (one table of cases), the scan of one PDF, redaction that really removes
// what it covers in the exported merged file, the merged PDF agreeing with
// its index (the index counting its own pages), the package with its
// manifest, the workbook read back from its XML, and the preview page.
#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <optional>
#include <regex>
#include <sstream>

#include <pugixml.hpp>

#include "court_bundle/cb_fixture.hpp"
#include "modules/court_bundle/engine/documents.hpp"
#include "modules/court_bundle/engine/output.hpp"
#include "services/docgen/document_day.hpp"
#include "services/docgen/zip_io.hpp"
#include "support/docx_files.hpp"
#include "support/handmade_pdf.hpp"
#include "support/unread_firm_details.hpp"

namespace tbtest {
namespace {

namespace fs = std::filesystem;

// A failed read comes back as a marker text instead of an exception, so a comparison against
// expected bytes prints "<unreadable>" for a broken archive and "<missing>" for an archive that
// lacks the entry. With two entries of the same name the first one is returned.
std::string zip_entry(const std::string& zip, const std::string& name) {
    auto r = tb::docgen::read_zip(zip);
    if (!r.ok()) return "<unreadable>";
    for (auto& e : r.value())
        if (e.name == name) return e.data;
    return "<missing>";
}

// The names keep the order in which the reader lists them, and the tests compare that order too.
// An unreadable archive gives an empty list, which then fails against the expected names.
std::vector<std::string> zip_names(const std::string& zip) {
    std::vector<std::string> out;
    auto r = tb::docgen::read_zip(zip);
    if (r.ok())
        for (auto& e : r.value()) out.push_back(e.name);
    return out;
}

// The helpers send commands through ok() and fail() of the base fixture. Where a helper takes a
// matter with an empty default, empty stands for the fixture's own matter_id_, so a test can work
// on that one or on matters it makes itself.
class CbOutput : public CbFixture {
protected:
    // The base set-up has to run first: the UPDATE below changes a settings row that must already
    // exist, and in SQL an UPDATE that matches no row is no error, so the export folder would
    // silently stay unset.
    void SetUp() override {
        CbFixture::SetUp();
        // The folder is named here but not created. The test of unread firm details relies on that
        // when it checks that refused exports leave no such folder.
        export_dir_ = (outside_.path() / "out").string();
        // json_set touches these three keys and leaves the rest of the settings as they are.
        // json('true') is needed to store a JSON boolean, since a plain 'true' would be stored as
        // text. The path is spliced between single quotes, so it must not hold one.
        exec("UPDATE settings SET data_json = json_set(data_json, '$.export.folder_path', '" + export_dir_ +
             "', '$.case_hub.auto_archive_exports', json('true'), '$.firm.firm_name', 'Kilbride & Co') WHERE id = "
             "'default'");
    }

    // Files go to the pleadings, the section edit_items works on. The command's answer is the
    // workspace after the import, whose index rows one test compares with the stored ones.
    json import(const std::vector<std::string>& paths, const std::string& matter = "") {
        return ok("bundle_import_files", {{"matterId", matter.empty() ? matter_id_ : matter},
                                          {"sectionKey", "pleadings"},
                                          {"paths", paths}});
    }
    // The workspace saved after `change` edits the pleadings' items.
    void edit_items(const std::string& matter, const std::function<void(json&)>& change) {
        // The whole workspace is read, edited in place and saved whole. The loop must take each
        // section by reference: with a copy, the change would be lost before the save. Sections of
        // the first bundle alone are looked at.
        json d = detail(matter);
        for (auto& s : d["bundles"][0]["sections"])
            if (s["key"] == "pleadings") change(s["items"]);
        ok("bundle_save_detail", {{"detail", d}});
    }
    // The command does more than answer: it also stores the report in the workspace, which
    // ComplianceCases checks by comparing the two.
    json compliance(const std::string& matter = "") {
        return ok("bundle_evaluate_compliance", {{"matterId", matter.empty() ? matter_id_ : matter}});
    }
    // The answer carries "path", the written file, and "files", the names made. Asking through
    // ok() means a refused export is a test failure here; refusals are tested with fail()
    // directly.
    json export_doc(const std::string& type, const std::string& matter = "") {
        return ok("bundle_export_document", {{"matterId", matter.empty() ? matter_id_ : matter}, {"exportType", type}});
    }

    // The command line goes through the shell, so callers put paths in single quotes and a path
    // must not hold one. An exit status other than 0 reads as "failed".
    std::string run(const std::string& cmd) { return std::system(cmd.c_str()) == 0 ? "ok" : "failed"; }
    // The text is written beside the PDF and read back. On failure a marker text is returned, in
    // which a search for a removed word would find nothing either, so the redaction tests also
    // search for a word that has to stay.
    std::string text_of(const std::string& pdf_path) {
        const std::string out = pdf_path + ".txt";
        if (run("pdftotext -enc UTF-8 '" + pdf_path + "' '" + out + "'") != "ok") return "<pdftotext failed>";
        return read_bytes(out);
    }
    // Page content in a PDF is usually compressed, so a search of the file's bytes would prove
    // nothing. qpdf's QDF form writes the streams out plainly, and with object streams disabled
    // the objects are readable as well.
    std::string uncompressed(const std::string& pdf_path) {
        const std::string out = pdf_path + ".qdf";
        // system() answers a wait status, not the exit code, hence WEXITSTATUS. qpdf exits with 3
        // when it had warnings but still wrote its output, so that counts as a success here.
        const int rc = std::system(("qpdf --qdf --object-streams=disable '" + pdf_path + "' '" + out + "'").c_str());
        return rc == 0 || WEXITSTATUS(rc) == 3 ? read_bytes(out) : "<qpdf failed>";
    }
    // A file that cannot be read counts as -1 pages, a number that no expectation here can meet,
    // so a broken PDF fails the page check instead of passing as an empty one.
    int pages_of(const std::string& pdf_path) {
        auto n = tb::docgen::pdf_page_count(read_bytes(pdf_path));
        return n.ok() ? n.value() : -1;
    }

    // Kept as a member so that tests can look at the folder from outside, to see that a refused
    // export left nothing in it.
    std::string export_dir_;
};

// Each issue becomes one line, code|severity|message|section, so a whole report compares as a list
// in its order. The section is dumped as JSON: a named one keeps its quotes, as in "pleadings",
// and one that is absent or null reads null.
std::vector<std::string> issue_lines(const json& report) {
    std::vector<std::string> out;
    for (const auto& i : report["issues"])
        out.push_back(i["code"].get<std::string>() + "|" + i["severity"].get<std::string>() + "|" +
                      i["message"].get<std::string>() + "|" + i.value("section_key", json()).dump());
    return out;
}

// Each case runs on a matter of its own, so the files and edits of one cannot add issues to the
// next. The expected list is complete and in order: an issue too many fails as surely as one too
// few.
TEST_F(CbOutput, ComplianceCases) {
    struct Case {
        const char* what;
        std::function<void(const std::string& matter)> setup;
        std::vector<std::string> issues;
        bool can_export;
    };
    // The set-ups call the fixture's helpers, so those that need them capture this, and each works
    // on the matter it is handed rather than on matter_id_.
    const std::vector<Case> cases = {
        {"a fresh book of pleadings", [](const std::string&) {},
         {"empty_section|error|Required section is empty: Pleadings|\"pleadings\""}, false},
        {"no active bundle",
         [this](const std::string& m) {
             // The active bundle is pointed at an id that no bundle has, while the bundle itself
             // stays in the workspace. The report then holds this one error and not the empty
             // pleadings too.
             json d = detail(m);
             d["active_bundle_id"] = "gone";
             ok("bundle_save_detail", {{"detail", d}});
         },
         {"no_active_bundle|error|No active bundle selected|null"}, false},
        {"one PDF in the pleadings", [this](const std::string& m) { import({write_pdf("Defence.pdf", 2)}, m); },
         {}, true},
        {"file names",
         [this](const std::string& m) {
             import({write_pdf("Scan01.PDF", 1), write_pdf("IMG_2.pdf", 1), write_pdf("x.PDF", 1),
                       write_file("a.docx", "PK\x03\x04 no PDF")},
                      m);
         },
         {"poor_filename|warning|Poor filename for court bundle: Scan01.PDF|\"pleadings\"",
          "poor_filename|warning|Poor filename for court bundle: IMG_2.pdf|\"pleadings\"",
          "poor_filename|warning|Poor filename for court bundle: a.docx|\"pleadings\"",
          "file_unreadable|error|Document file is not a readable PDF: a.docx|\"pleadings\""},
         false},
        {"a file name is the path's last name, past trailing separators and a \".\"",
         [this](const std::string& m) {
             import({write_pdf("Reply.pdf", 1), write_pdf("Scan7.pdf", 1)}, m);
             // Both files exist, yet a path ending in a separator asks for a folder, so both are
             // reported as not found. The name is still read past the endings: "Scan7.pdf//" gives
             // Scan7.pdf and its filename warning, while Reply.pdf is a good name and gets none.
             edit_items(m, [](json& items) {
                 items[0]["file_path"] = items[0]["file_path"].get<std::string>() + "/./";
                 items[1]["file_path"] = items[1]["file_path"].get<std::string>() + "//";
             });
         },
         {"file_not_found|error|Document file not found: Reply|\"pleadings\"",
          "poor_filename|warning|Poor filename for court bundle: Scan7.pdf|\"pleadings\"",
          "file_not_found|error|Document file not found: Scan7|\"pleadings\""},
         false},
        {"an exhibit gap",
         [this](const std::string& m) {
             import({write_pdf("Affidavit.pdf", 1), write_pdf("Reply.pdf", 1)}, m);
             // The second label is expected to be one letter on from the first: position 0 is A,
             // position 1 is B, and C is found there. The issue is filed under "exhibits" although
             // the items are pleadings, and as a warning it does not block the export.
             edit_items(m, [](json& items) {
                 items[0]["exhibit_label"] = "Exhibit A";
                 items[1]["exhibit_label"] = "Exhibit C";
             });
         },
         {"exhibit_gap|warning|Exhibit sequence may have gap: expected Exhibit B, found Exhibit C|\"exhibits\""},
         true},
        {"an exhibit position past the letters is named as a character, not a stray byte",
         [this](const std::string& m) {
             import({write_pdf("Exhibit.pdf", 1)}, m);
             edit_items(m, [](json& items) {
                 // The imported item has to be copied before the array is emptied on the next
                 // line. All 64 items are then made from it and share its one file.
                 const json one = items[0];
                 items = json::array();
                 // 63 labels sorting before "Exhibit Z" put it at position 63, which expects U+0080.
                 for (int i = 0; i < 64; ++i) {
                     json it = one;
                     // Each copy needs an id of its own, since all of them start with the id of
                     // the imported item.
                     it["id"] = "item-" + std::to_string(i);
                     // The numbers run from A100 to A162, all three digits, so they sort the same
                     // as text and as numbers and come before "Exhibit Z". 'A' is 65, and 65 + 63
                     // = 128 is U+0080, which UTF-8 writes as the two bytes C2 80.
                     it["exhibit_label"] = i < 63 ? "A" + std::to_string(100 + i) : "Exhibit Z";
                     items.push_back(it);
                 }
             });
         },
         {"exhibit_gap|warning|Exhibit sequence may have gap: expected Exhibit \xC2\x80, found Exhibit Z|\"exhibits\""},
         true},
        {"a title of white space alone, no-break and em spaces included",
         [this](const std::string& m) {
             import({write_pdf("Affidavit.pdf", 1)}, m);
             // The title is a space, U+00A0, a tab, U+2003 and a space. A check for ASCII white
             // space alone would take the two wider ones for text and let the title pass.
             edit_items(m, [](json& items) { items[0]["title"] = " \xC2\xA0\t\xE2\x80\x83 "; });
         },
         {"missing_title|error|Document item missing title|\"pleadings\""}, false},
        {"a zero-page item", [this](const std::string& m) { import({write_pdf("Blank.pdf", 0)}, m); },
         {"zero_pages|error|PDF has no pages: Blank|\"pleadings\""}, false},
        {"a deleted file",
         [this](const std::string& m) {
             // The path is kept so that the file can be removed after the import. An item goes on
             // pointing at the file where the user had it, so its removal shows in the next check.
             const std::string p = write_pdf("Gone.pdf", 1);
             import({p}, m);
             fs::remove(p);
         },
         {"file_not_found|error|Document file not found: Gone|\"pleadings\""}, false},
        {"a page count that differs from the file",
         [this](const std::string& m) {
             import({write_pdf("Notice.pdf", 3)}, m);
             // The file keeps its 3 pages and the stored count becomes 2, so the message names
             // both numbers: index 2, file 3.
             edit_items(m, [](json& items) { items[0]["page_count"] = 2; });
         },
         {"page_count_mismatch|error|Page count differs from the file: Notice (index 2, file 3)|\"pleadings\""}, false},
        {"an item without a file",
         [this](const std::string& m) {
             edit_items(m, [](json& items) {
                 // The item is written by hand, with neither a file path nor a page count, because
                 // import starts from a file and could not make one like it.
                 items.push_back({{"id", "item-1"}, {"title", "Order"}, {"source_type", "upload"}, {"redactions", json::array()},
                             {"include_in_index", true}, {"searchable", true}});
             });
         },
         {"missing_file|error|Document has no file: Order|\"pleadings\""}, false},
    };
    // The counter gives each matter its own title and reference, from "Case 1" with "R-1" upwards.
    int n = 0;
    for (const auto& c : cases) {
        const std::string k = std::to_string(++n);
        const std::string m = new_matter("Case " + k, "R-" + k, "other");
        // The set-up comes before the check, since the report is made from the workspace as it is
        // stored at that moment.
        c.setup(m);
        json r = compliance(m);
        EXPECT_EQ(issue_lines(r), c.issues) << c.what;
        EXPECT_EQ(r["can_export"], c.can_export) << c.what;
        EXPECT_EQ(stored(m)["compliance"], r) << c.what;
        // Where the check allows it, the merged file is really made. That covers the cases with
        // warnings too, so a warning is shown not to stop an export.
        if (c.can_export) {
            EXPECT_EQ(export_doc("bundle_pdf", m)["files"], json::array({"Court_Bundle.pdf"})) << c.what;
        }
    }
    // Now the fixture's own matter, whose pleadings are still empty. Its index has one row, the
    // table of contents, and its failed check is what the refusal below rests on.
    json r = compliance();
    EXPECT_EQ(stored()["index_rows"].size(), 1u);
    // The report's time is plain text in the stored form of the tool's times.
    EXPECT_TRUE(std::regex_match(r["checked_at"].get<std::string>(),
                                 std::regex(R"(\d{4}-\d{2}-\d{2}T\d{2}:\d{2}:\d{2}(\.\d{3}|\.\d{6}|\.\d{9})?\+00:00)")))
        << r["checked_at"];
    EXPECT_EQ(fail("bundle_export_document", {{"matterId", matter_id_}, {"exportType", "bundle_pdf"}}),
              "Validation error: Bundle has compliance errors — resolve before exporting merged PDF");
    // Export types are compared with their case: index_pdf is known, INDEX_PDF is refused by name.
    EXPECT_EQ(fail("bundle_export_document", {{"matterId", matter_id_}, {"exportType", "INDEX_PDF"}}),
              "Validation error: Unknown export type: INDEX_PDF");
    // Neither refusal may leave a row in the export log.
    EXPECT_EQ(count("SELECT COUNT(*) FROM cb_exports WHERE matter_id = '" + matter_id_ + "'"), 0);
}

// The answers are compared as dumped text, so an extra key, or a number given as text, fails as
// well as a wrong value.
TEST_F(CbOutput, ScanOfOnePdf) {
    EXPECT_EQ(ok("bundle_scan_pdf", {{"path", write_pdf("Affidavit_of_Service.pdf", 3)}}).dump(),
              R"({"page_count":3,"title_hint":"Affidavit of Service","warnings":[]})");
    // The scan takes a PDF without pages and adds a warning, whereas the compliance check reports
    // the same state as an error.
    EXPECT_EQ(ok("bundle_scan_pdf", {{"path", write_pdf("Empty.pdf", 0)}}).dump(),
              R"({"page_count":0,"title_hint":"Empty","warnings":["PDF contains no pages"]})");
    const std::string missing = (dir_.path() / "nowhere.pdf").string();
    EXPECT_EQ(fail("bundle_scan_pdf", {{"path", missing}}), "Validation error: File not found: " + missing);
    // A folder is no PDF: the reason follows in the reader's words, with no
    // second error's kind inside ("PDF load failed: Validation error: ...").
    // So is a text file named as one.
    const fs::path text_file = dir_.path() / "Notes.pdf";
    // The unnamed stream closes at the end of the statement, so the text is on disk before the
    // scan opens the file.
    std::ofstream(text_file) << "Attendance note, not a PDF";
    for (const std::string& path : {dir_.path().string(), text_file.string()}) {
        const std::string said = fail("bundle_scan_pdf", {{"path", path}});
        // rfind with position 0 can match at the start alone, so this asks whether the message
        // begins with the prefix.
        EXPECT_EQ(said.rfind("PDF load failed: ", 0), 0u) << said;
        EXPECT_EQ(said.find(" error: "), std::string::npos) << said;
    }
}

// The title a file's name suggests, for the scan and for imported items.
TEST(CbTitleHint, TheStemWithSpacesOrNone) {
    struct Case {
        const char* path;
        std::optional<std::string> hint;
    };
    // Both kinds of separator count, whatever the platform. Just the last extension is dropped, so
    // ".v2" stays. In the Latin-1 name the byte D3 opens a two-byte UTF-8 sequence that "_" cannot
    // continue, so there is no valid text to suggest.
    const Case cases[] = {
        {"/docs/Affidavit_of_Service.pdf", "Affidavit of Service"},
        {"C:\\docs\\Statement_of_Claim.v2.pdf", "Statement of Claim.v2"},
        {"/docs/Affidavit_of_Means", "Affidavit of Means"},  // no extension: the whole name
        {"/docs/Notice  of_MOTION.PDF", "Notice  of MOTION"},   // spaces and case as they stand
        {"/docs/Ó_Súilleabháin.pdf", "Ó Súilleabháin"},
        {"/docs/\xD3_Suilleabhain.pdf", std::nullopt},  // a Latin-1 name: no UTF-8 text
    };
    for (const auto& c : cases) EXPECT_EQ(tb::court_bundle::title_hint_of(c.path), c.hint) << c.path;
}

// One reading of a path's file name for the compliance check (empty when it
// has none) and for imports (then "document.pdf").
TEST(CbFileName, TheLastComponentAsTheUserNamedIt) {
    struct Case {
        const char* path;
        const char* last;
        const char* file_name;
    };
    // Trailing separators and "." are skipped to reach the name before them, so "a/b/." gives b. A
    // path ending in ".." names no file, so "a/b/.." gives an empty name and not b, and the import
    // falls back to document.pdf.
    const Case cases[] = {
        {"/docs/Reply.pdf", "Reply.pdf", "Reply.pdf"},
        {"/docs/Reply.pdf//", "Reply.pdf", "Reply.pdf"},
        {"a/b/.", "b", "b"},
        {"C:\\docs\\Reply.pdf\\.\\", "Reply.pdf", "Reply.pdf"},
        {"a/b/..", "", "document.pdf"},
        {".", "", "document.pdf"},
        {"", "", "document.pdf"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(tb::court_bundle::last_component(c.path), c.last) << c.path;
        EXPECT_EQ(tb::court_bundle::file_name_of(c.path), c.file_name) << c.path;
    }
}

TEST_F(CbOutput, RedactionRemovesTheCoveredWordsFromTheExportedBundle) {
    // page_extra and pages_extra are PDF entries for the page and for its parent node. secret_at
    // is where the covered text starts, and box is the rectangle expected in the output, as x, y,
    // width and height in the page's own units.
    struct Case {
        const char* what;
        std::string page_extra, pages_extra, secret_at, box;
    };
    // The area is given in fractions from the bottom left of the page as shown. On 595 by 842, x
    // 0.1 is 59.5, y 0.8 is 673.6, w 0.5 is 297.5 and h 0.1 is 84.2; a box starting at 100 200
    // adds those. Under /Rotate 90 the shown x runs along the page's y: 0.1 of 842 is 84.2 and 0.5
    // is 421, while the band from 0.8 to 0.9 becomes x 59.5 to 119.
    const std::vector<Case> cases = {
        {"an A4 page", "/MediaBox [0 0 595 842]", "", "100 700", "59.5 673.6 297.5 84.2"},
        {"an inherited MediaBox", "", "/MediaBox [0 0 595 842]", "100 700", "59.5 673.6 297.5 84.2"},
        {"a box not starting at 0 0", "/MediaBox [100 200 695 1042]", "", "200 900", "159.5 873.6 297.5 84.2"},
        {"/Rotate 90", "/MediaBox [0 0 595 842] /Rotate 90", "", "70 300", "59.5 84.2 59.5 421"},
    };
    int n = 0;
    for (const auto& c : cases) {
        const std::string k = std::to_string(++n);
        const std::string m = new_matter("Redaction " + k, "RD-" + k, "other");
        // The second text, at 300 300, lies outside the area in all four cases, so a redaction
        // that emptied the whole page would be noticed.
        const std::string pdf = one_page("BT /F1 12 Tf " + c.secret_at +
                                             " Td (CLIENTSECRET) Tj ET\nBT /F1 12 Tf 300 300 Td (PLAINWORDS) Tj ET\n",
                                         c.page_extra, c.pages_extra);
        import({write_file("Witness_Statement.pdf", pdf)}, m);
        edit_items(m, [](json& items) {
            // The same fractions serve all four cases. What differs is the page, so each expected
            // box tests the conversion to page units.
            items[0]["redactions"] = json::array({{{"page_index", 0}, {"x", 0.1}, {"y", 0.8}, {"w", 0.5}, {"h", 0.1}}});
        });
        ASSERT_TRUE(compliance(m)["can_export"]) << c.what;
        const std::string out = export_doc("bundle_pdf", m)["path"];
        EXPECT_EQ(run("qpdf --check '" + out + "' > /dev/null"), "ok") << c.what;
        // One page of index and the one page of the statement.
        EXPECT_EQ(pages_of(out), 2) << c.what;
        // Two readings are needed. Extracted text shows what a reader could copy, and the raw
        // streams show whether the word is still in the file beneath the painted box.
        const std::string raw = uncompressed(out), shown = text_of(out);
        EXPECT_EQ(raw.find("CLIENTSECRET"), std::string::npos) << c.what;
        EXPECT_EQ(shown.find("CLIENTSECRET"), std::string::npos) << c.what;
        EXPECT_NE(shown.find("PLAINWORDS"), std::string::npos) << c.what;
        // "re f" is the PDF operator pair that adds a rectangle and fills it, so this finds the
        // cover painted at the converted place.
        EXPECT_NE(raw.find(c.box + " re f"), std::string::npos) << c.what;
    }
    // Two areas on one page each take what they cover; what lies between them stays.
    {
        const std::string m = new_matter("Redaction of two areas", "RD-8", "other");
        import({write_file("Two_Areas.pdf", one_page("BT /F1 12 Tf 100 700 Td (UPPERSECRET) Tj ET\n"
                                                     "BT /F1 12 Tf 100 100 Td (LOWERSECRET) Tj ET\n"
                                                     "BT /F1 12 Tf 100 400 Td (PLAINWORDS) Tj ET\n"))},
               m);
        edit_items(m, [](json& items) {
            // The first area covers y 673.6 to 757.8 and takes the text at 700. The second starts
            // at 84.2 and is 42.1 high, up to 126.3, and takes the text at 100. The text at 400
            // lies between them.
            items[0]["redactions"] = json::array({{{"page_index", 0}, {"x", 0.1}, {"y", 0.8}, {"w", 0.5}, {"h", 0.1}},
                                                  {{"page_index", 0}, {"x", 0.1}, {"y", 0.1}, {"w", 0.5}, {"h", 0.05}}});
        });
        const std::string out = export_doc("bundle_pdf", m)["path"];
        const std::string raw = uncompressed(out), shown = text_of(out);
        for (const char* gone : {"UPPERSECRET", "LOWERSECRET"}) {
            EXPECT_EQ(raw.find(gone), std::string::npos) << gone;
            EXPECT_EQ(shown.find(gone), std::string::npos) << gone;
        }
        EXPECT_NE(shown.find("PLAINWORDS"), std::string::npos);
        EXPECT_NE(raw.find("59.5 673.6 297.5 84.2 re f"), std::string::npos);
        EXPECT_NE(raw.find("59.5 84.2 297.5 42.1 re f"), std::string::npos);
    }
    // An area the document's page cannot hold fails the export, and no file is written.
    const std::string m = new_matter("Redaction off the page", "RD-9", "other");
    import({write_file("Short.pdf", one_page("BT /F1 12 Tf 100 700 Td (WORDS) Tj ET\n"))}, m);
    edit_items(m, [](json& items) {
        items[0]["page_count"] = 2;  // claims a page the file lacks
        // Page indexes count from 0, so index 1 is the second page, the one that the file does not
        // have.
        items[0]["redactions"] = json::array({{{"page_index", 1}, {"x", 0.1}, {"y", 0.1}, {"w", 0.2}, {"h", 0.2}}});
    });
    // The package is asked for, because the merged file alone would already be refused by the
    // check for its differing page count, and the redaction would never be tried.
    EXPECT_NE(fail("bundle_export_zip", {{"matterId", m}}).find("Redaction of \"Short\" failed: "), std::string::npos);
    EXPECT_EQ(count("SELECT COUNT(*) FROM cb_exports WHERE matter_id = '" + m + "'"), 0);
}

TEST_F(CbOutput, TheMergedPdfHasThePagesOfItsIndexAndTheIndexCountsItsOwnPages) {
    import({write_pdf("Statement_of_Claim.pdf", 3), write_pdf("Defence.pdf", 2)});
    // The check runs first and its report is printed on failure, since an export refused later
    // would not say which issue was behind it.
    json r = compliance();
    ASSERT_TRUE(r["can_export"]) << r.dump();
    json out = export_doc("bundle_pdf");
    EXPECT_EQ(fs::path(out["path"].get<std::string>()).filename(), "Court_Bundle.pdf");
    EXPECT_EQ(run("qpdf --check '" + out["path"].get<std::string>() + "' > /dev/null"), "ok");
    // One page of index, three of the claim and two of the defence make 6, and the stored total
    // has to agree with the file.
    EXPECT_EQ(pages_of(out["path"]), 6);
    EXPECT_EQ(stored()["bundles"][0]["total_pages"], 6);
    EXPECT_NE(text_of(out["path"]).find("COURT BUNDLE — INDEX"), std::string::npos);

    // Seventy one-page documents need an index of more than one page.
    const std::string big = new_matter("Long bundle", "LB-1", "other");
    std::vector<std::string> paths;
    for (int i = 0; i < 70; ++i) paths.push_back(write_pdf("Letter_" + std::to_string(i) + ".pdf", 1));
    const json imported = import(paths, big);
    ASSERT_TRUE(compliance(big)["can_export"]);
    const json rows = stored(big)["index_rows"];
    // The first row is the index itself and starts on page 1, so its last page is also the number
    // of pages the index takes up.
    const int index_pages = rows[0]["page_end"];
    EXPECT_GE(index_pages, 2);
    // The first letter follows straight after the index. Were the index taken to be one page long,
    // its real length would put this row and those after it on the wrong pages.
    EXPECT_EQ(rows[1]["page_start"], index_pages + 1);
    // The workspace as the screen reads and saves it numbers the same way.
    EXPECT_EQ(imported["index_rows"], rows);
    // Reading the workspace and saving it unchanged both have to give the same rows, so the
    // numbers do not depend on which command worked them out.
    EXPECT_EQ(detail(big)["index_rows"], rows);
    EXPECT_EQ(ok("bundle_save_detail", {{"detail", detail(big)}})["index_rows"], rows);
    const std::string index_pdf = export_doc("index_pdf", big)["path"];
    // The index printed alone has to be as long as the rows claim, and the merged file that long
    // plus the 70 letters.
    EXPECT_EQ(pages_of(index_pdf), index_pages);
    const std::string merged = export_doc("bundle_pdf", big)["path"];
    EXPECT_EQ(pages_of(merged), index_pages + 70);
    EXPECT_EQ(stored(big)["bundles"][0]["total_pages"], index_pages + 70);
}

// The index document read back: its heading, the matter's title, the
// reference line only for a matter that has one, the table's header and a
// row whose exhibit cell is empty; titled "Bundle Index" on A4.
TEST_F(CbOutput, TheIndexDocumentPrintsTheMatterAndItsTable) {
    // The page's lines as laid out, runs of spaces as one, blank lines gone.
    const auto lines = [this](const std::string& pdf) {
        // The -layout option keeps the cells of a table row on one line. Without it the columns
        // may come out one after another and no row could be compared.
        if (run("pdftotext -layout -enc UTF-8 '" + pdf + "' '" + pdf + ".txt'") != "ok") return std::string("<failed>");
        std::string out, line;
        std::istringstream in(read_bytes(pdf + ".txt"));
        while (std::getline(in, line)) {
            // White space includes the form feed that pdftotext puts at the end of a page, so a
            // line holding nothing else becomes one space and is dropped by the test below. An
            // empty cell leaves no trace in the squeezed line.
            const std::string squeezed = std::regex_replace(line, std::regex("\\s+"), " ");
            if (squeezed.find_first_not_of(" \f") != std::string::npos) out += squeezed + "\n";
        }
        return out;
    };
    import({write_pdf("Claim.pdf", 3)});
    const std::string with_ref = export_doc("index_pdf")["path"];
    // The claim's three pages follow the one-page index, hence 2 to 4. Its exhibit cell is empty,
    // so the section is followed directly by the page numbers.
    EXPECT_EQ(lines(with_ref),
              "COURT BUNDLE — INDEX\nByrne v. Kilduff\nReference: KB-0100\nTab Document Section Exhibit From To\n"
              "A Table of Contents Index 1 1\nB Claim Pleadings 2 4\n");
    const std::string bare = new_matter("Doyle v. Nash", "", "other");
    // The reference is set to NULL in the table itself, so the test does not depend on what the
    // command stores for an empty one.
    exec("UPDATE matters SET reference = NULL WHERE id = '" + bare + "'");
    EXPECT_EQ(lines(export_doc("index_pdf", bare)["path"]),
              "COURT BUNDLE — INDEX\nDoyle v. Nash\nTab Document Section Exhibit From To\nA Table of Contents Index 1 1\n");
    // pdfinfo prints to the console, so its output is sent to a file and read back. It pads its
    // labels, which is why the title is looked for with its run of spaces.
    ASSERT_EQ(run("pdfinfo '" + with_ref + "' > '" + with_ref + ".info'"), "ok");
    const std::string info = read_bytes(with_ref + ".info");
    EXPECT_NE(info.find("Title:           Bundle Index\n"), std::string::npos) << info;
    EXPECT_NE(info.find("(A4)"), std::string::npos) << info;
}

TEST_F(CbOutput, AnItemMarkedOutOfTheIndexIsStillListedWithItsPagesInEveryIndexDocument) {
    import({write_pdf("Statement_of_Claim.pdf", 3), write_pdf("Private_Report.pdf", 2), write_pdf("Defence.pdf", 1)});
    edit_items(matter_id_, [](json& items) {
        for (auto& i : items)
            if (i["title"].get<std::string>().find("Private") != std::string::npos) i["include_in_index"] = false;
    });
    // These are the rows that the save has stored. The later checks compare the other ways to the
    // index with them.
    const json rows = stored()["index_rows"];
    std::string seen;
    for (const auto& r : rows)
        seen += r["tab"].get<std::string>() + " " + r["title"].get<std::string>() + " " +
                std::to_string(r["page_start"].get<int>()) + "-" + std::to_string(r["page_end"].get<int>()) + "; ";
    // The index takes page 1, then 3 pages give 2-4, 2 give 5-6 and 1 gives 7-7. Leaving the
    // marked item out would have moved the last one to 5. The three share tab B, the tab of their
    // section.
    EXPECT_EQ(seen, "A Table of Contents 1-1; B Statement of Claim 2-4; B Private Report 5-6; B Defence 7-7; ");
    // With save false the rows are worked out afresh for the answer, and they have to equal the
    // stored ones.
    EXPECT_EQ(ok("bundle_compute_index", {{"matterId", matter_id_}, {"save", false}})["index_rows"], rows);
    const std::string index_text = text_of(export_doc("index_pdf")["path"]);
    EXPECT_NE(index_text.find("Private Report"), std::string::npos) << index_text;
    const std::string book = read_bytes(export_doc("index_xlsx")["path"].get<std::string>());
    // Both parts are searched, because a cell's text may stand in the shared strings or in the
    // sheet itself.
    const std::string cells = zip_entry(book, "xl/sharedStrings.xml") + zip_entry(book, "xl/worksheets/sheet1.xml");
    EXPECT_NE(cells.find("Private Report"), std::string::npos);
    EXPECT_EQ(pages_of(export_doc("bundle_pdf")["path"]), 7);
}

// A document with no file yet keeps its page in the index: at the end of the
// bundle the merged file is made without it, but before another document it
// would shift every later page off its index entry, so the package is refused.
TEST_F(CbOutput, ADocumentWithoutAFileBeforeAnotherStopsThePackage) {
    import({write_pdf("Statement_of_Claim.pdf", 3)});
    // Any placeholder from an earlier call is taken out before the new one goes in, so the second
    // call moves it from the end to the front instead of adding another.
    auto add_placeholder = [&](bool first) {
        edit_items(matter_id_, [&](json& items) {
            json placeholder = {{"id", "placeholder"}, {"title", "Reply to Defence"}, {"source_type", "upload"},
                                {"redactions", json::array()}, {"include_in_index", true}, {"searchable", true}};
            items.erase(std::remove_if(items.begin(), items.end(), [](const json& i) { return i["id"] == "placeholder"; }),
                        items.end());
            if (first) items.insert(items.begin(), placeholder);
            else items.push_back(placeholder);
        });
    };
    // The check already refuses the merged file alone; the package, which
    // carries the check's verdict instead, still holds the merged file.
    add_placeholder(false);
    // With the placeholder last, no later page depends on it, and the package is made.
    ok("bundle_export_zip", {{"matterId", matter_id_}});
    add_placeholder(true);
    const std::string why = fail("bundle_export_zip", {{"matterId", matter_id_}});
    EXPECT_NE(why.find("\"Reply to Defence\" has no file"), std::string::npos) << why;
}

// A file holding more or fewer pages than its index entry gives it would put
// every later document on pages the index does not give it: no bundle is made.
TEST_F(CbOutput, AFileWhosePagesDifferFromItsIndexEntryStopsTheBundle) {
    import({write_pdf("Statement_of_Claim.pdf", 3), write_pdf("Defence.pdf", 2)});
    // The file really has 3 pages, so 2 and 4 try a file longer and one shorter than its entry. In
    // this loop the number named stored hides the fixture's stored() function.
    for (int stored : {2, 4}) {
        edit_items(matter_id_, [&](json& items) {
            for (auto& item : items)
                if (item["title"] == "Statement of Claim") item["page_count"] = stored;
        });
        // Asked for as a package, since the merged file alone is stopped earlier by the compliance
        // check, with another message.
        const std::string why = fail("bundle_export_zip", {{"matterId", matter_id_}});
        EXPECT_NE(why.find("The file of \"Statement of Claim\" does not have the pages its index entry gives it"),
                  std::string::npos)
            << stored << ": " << why;
        EXPECT_EQ(count("SELECT COUNT(*) FROM cb_exports WHERE matter_id = '" + matter_id_ + "'"), 0) << stored;
    }
}

// The index section is the index the tool makes: a document an older bundle
// left there is in no part of the bundle, so the check names it as an error,
// the merged bundle (alone or in the package) is refused naming it, and
// once moved to a section it is merged with its pages and listed.
TEST_F(CbOutput, ADocumentLeftInTheIndexSectionIsNamedAndStopsTheBundleUntilMoved) {
    import({write_pdf("Affidavit.pdf", 2), write_pdf("Exhibit_Bundle.pdf", 4), write_pdf("Defence.pdf", 3)});
    // Moves the named documents from one section to the end of another and keeps the order of the
    // rest. Both keys must name sections of the first bundle, since the pointers are used without
    // a test for null.
    auto move = [&](const std::string& from, const std::string& to, const std::vector<std::string>& titles) {
        json d = detail();
        // The pointers reach into d and stay good because the list of sections is not changed
        // while they are in use; just the items inside them are.
        json* source = nullptr;
        json* target = nullptr;
        for (auto& sec : d["bundles"][0]["sections"]) {
            if (sec["key"] == from) source = &sec;
            if (sec["key"] == to) target = &sec;
        }
        // The items that stay are gathered in a separate array, because the source's own array is
        // still being walked. It takes the place of the old one after the loop.
        json kept = json::array();
        for (auto& item : (*source)["items"])
            (std::find(titles.begin(), titles.end(), item["title"]) != titles.end() ? (*target)["items"] : kept).push_back(item);
        (*source)["items"] = kept;
        ok("bundle_save_detail", {{"detail", d}});
    };
    // One document stays behind in the pleadings, so that the required section is not empty and
    // the report holds nothing but the two misplaced documents.
    move("pleadings", "index", {"Affidavit", "Exhibit Bundle"});
    const json r = compliance();
    EXPECT_EQ(issue_lines(r),
              (std::vector<std::string>{
                  "document_in_index|error|Document in the Index section is left out of the bundle: Affidavit (move it "
                  "to another section)|\"index\"",
                  "document_in_index|error|Document in the Index section is left out of the bundle: Exhibit Bundle "
                  "(move it to another section)|\"index\""}));
    EXPECT_FALSE(r["can_export"]);
    EXPECT_EQ(fail("bundle_export_document", {{"matterId", matter_id_}, {"exportType", "bundle_pdf"}}),
              "Validation error: Bundle has compliance errors — resolve before exporting merged PDF");
    // The package is usually made even when the check has errors, so this refusal comes from
    // making the merged file, and it lists both titles at once.
    EXPECT_EQ(fail("bundle_export_zip", {{"matterId", matter_id_}}),
              "Validation error: Court_Bundle.pdf could not be made: Documents in the Index section would be left "
              "out of the bundle: \"Affidavit\", \"Exhibit Bundle\". Move them to another section");
    // Neither refusal leaves a row, whether for the package or for a merged file made on the way
    // to it.
    EXPECT_EQ(count("SELECT COUNT(*) FROM cb_exports WHERE export_type IN ('zip', 'bundle_pdf')"), 0);

    // The two moved back are added after the one that stayed, so the order is now Defence,
    // Affidavit, Exhibit Bundle.
    move("index", "pleadings", {"Affidavit", "Exhibit Bundle"});
    ASSERT_TRUE(compliance()["can_export"]);
    const std::string merged = export_doc("bundle_pdf")["path"];
    // The index first, then 3, 2 and 4 pages: 10 in all.
    EXPECT_EQ(pages_of(merged), 1 + 3 + 2 + 4);
    const std::string words = text_of(merged);
    for (const char* title : {"Defence", "Affidavit", "Exhibit Bundle"}) EXPECT_NE(words.find(title), std::string::npos) << title;
    EXPECT_EQ(ok("bundle_export_zip", {{"matterId", matter_id_}})["files"], json::array({"Court_Bundle_Export.zip"}));
}

// A fresh bundle, its required sections empty: the merged file alone is
// refused by the check, but the package is made whatever the check says,
// its merged file the index alone, and logged once.
TEST_F(CbOutput, AnEmptyBundleStillPackagesItsIndex) {
    EXPECT_EQ(fail("bundle_export_document", {{"matterId", matter_id_}, {"exportType", "bundle_pdf"}}),
              "Validation error: Bundle has compliance errors — resolve before exporting merged PDF");
    const json r = ok("bundle_export_zip", {{"matterId", matter_id_}});
    // The answer names the package alone; the parts inside it are not listed there.
    EXPECT_EQ(r["files"], json::array({"Court_Bundle_Export.zip"}));
    const std::string zip = read_bytes(r["path"].get<std::string>());
    EXPECT_EQ(zip_names(zip),
              (std::vector<std::string>{"Court_Bundle.pdf", "Bundle_Index.pdf", "Bundle_Index.xlsx", "manifest.json"}));
    auto merged = tb::docgen::pdf_page_count(zip_entry(zip, "Court_Bundle.pdf"));
    ASSERT_TRUE(merged.ok());
    EXPECT_EQ(merged.value(), 1);
    EXPECT_EQ(count("SELECT COUNT(*) FROM cb_exports WHERE matter_id = '" + matter_id_ + "' AND export_type = 'zip'"), 1);
}

TEST_F(CbOutput, ThePackageHoldsEveryPartWithItsManifestAndIsLoggedAndFiled) {
    // An item without a file gives the check an error, so that the manifest has a false can_export
    // to carry while the package is still made.
    edit_items(matter_id_, [](json& items) {
        items.push_back({{"id", "item-1"}, {"title", "Order"}, {"source_type", "upload"}, {"redactions", json::array()},
                             {"include_in_index", true}, {"searchable", true}});
    });
    json r = ok("bundle_export_zip", {{"matterId", matter_id_}});
    EXPECT_EQ(r["files"], json::array({"Court_Bundle_Export.zip"}));
    const fs::path path = r["path"].get<std::string>();
    // In the folder name the full stop and the space after "v" each become "_", which gives the
    // two together, and the matter's id comes last.
    EXPECT_EQ(path.parent_path().filename(), "court-bundle_Byrne_v__Kilduff_" + matter_id_);
    const std::string zip = read_bytes(path);
    EXPECT_EQ(zip_names(zip),
              (std::vector<std::string>{"Court_Bundle.pdf", "Bundle_Index.pdf", "Bundle_Index.xlsx", "manifest.json"}));
    const std::string bundle_id = stored()["active_bundle_id"];
    // The manifest is compared byte for byte, its keys in alphabetical order and without spaces.
    // Its file list holds the three parts and not the manifest itself.
    const std::string manifest = "{\"bundle_id\":\"" + bundle_id +
                                 "\",\"can_export\":false,\"catalog_version\":\"2026.1\",\"export_type\":\"zip\","
                                 "\"files\":[\"Court_Bundle.pdf\",\"Bundle_Index.pdf\",\"Bundle_Index.xlsx\"],"
                                 "\"matter_id\":\"" + matter_id_ + "\"}";
    EXPECT_EQ(zip_entry(zip, "manifest.json"), manifest);
    auto merged = tb::docgen::pdf_page_count(zip_entry(zip, "Court_Bundle.pdf"));
    ASSERT_TRUE(merged.ok());
    EXPECT_EQ(merged.value(), 1);  // the index only
    // The log row keeps the same text as the package, so the two cannot tell different stories
    // about one export.
    EXPECT_EQ(text("SELECT manifest_json FROM cb_exports WHERE export_type = 'zip'"), manifest);
    EXPECT_EQ(text("SELECT bundle_id FROM cb_exports WHERE export_type = 'zip'"), bundle_id);

    // The second export writes to the same file name but gets its own row in the log: two exports,
    // two rows.
    export_doc("index_pdf");
    export_doc("index_pdf");
    EXPECT_EQ(count("SELECT COUNT(*) FROM cb_exports WHERE export_type = 'index_pdf'"), 2);
    // A single document's manifest has "filename" where the package has "files". One row is enough
    // to read, as both exports gave the same values.
    EXPECT_EQ(text("SELECT manifest_json FROM cb_exports WHERE export_type = 'index_pdf' LIMIT 1"),
              "{\"bundle_id\":\"" + bundle_id +
                  "\",\"can_export\":false,\"catalog_version\":\"2026.1\",\"export_type\":\"index_pdf\","
                  "\"filename\":\"Bundle_Index.pdf\",\"matter_id\":\"" + matter_id_ + "\"}");
    // The set-up turned auto_archive_exports on, so exports are also filed with the matter. The
    // count is a lower bound, since the package was filed too or may replace nothing here.
    EXPECT_GE(count("SELECT COUNT(*) FROM matter_files WHERE matter_id = '" + matter_id_ + "' AND deleted_at IS NULL"),
              2);

    // A document whose file has gone: the package fails naming the file it
    // could not make, with the reason, and neither a package nor a row is left.
    const std::string m = new_matter("Broken package", "BP-1", "other");
    const std::string p = write_pdf("Gone.pdf", 1);
    import({p}, m);
    fs::remove(p);
    // The reason ends with the path the file was imported from, so the reader of the message knows
    // which file to put back.
    EXPECT_EQ(fail("bundle_export_zip", {{"matterId", m}}),
              "Court_Bundle.pdf could not be made: Read PDF failed: File not found: " + p);
    EXPECT_EQ(count("SELECT COUNT(*) FROM cb_exports WHERE matter_id = '" + m + "'"), 0);
    // The folder's name is put together here by the same rule as the export's, since a failed
    // export answers no path to look at.
    EXPECT_FALSE(fs::exists(fs::path(export_dir_) / ("court-bundle_Broken_package_" + m) / "Court_Bundle_Export.zip"));
}

// A matter's exports go to a folder named by the first 40 characters of its
// title, every one that is not a letter or digit made "_", accented letters
// kept, then its id.
TEST_F(CbOutput, TheExportFolderIsNamedByTheTitlesFirstFortyCharacters) {
    // " / " becomes three "_" and ": " two. The 40th character is the space after "and", so the
    // name ends in its "_", followed by the one before the id. The accented capital is one
    // character but two bytes in UTF-8, so a cut by bytes would fall one character short.
    const std::string title = "Ó Briain / Kavanagh: Re 14 Quay St. and the adjoining yard";
    const std::string m = new_matter(title, "OB-1", "other");
    const fs::path path = export_doc("index_pdf", m)["path"].get<std::string>();
    EXPECT_EQ(path.parent_path().filename().string(),
              "court-bundle_Ó_Briain___Kavanagh__Re_14_Quay_St__and__" + m);
    EXPECT_EQ(path.filename(), "Bundle_Index.pdf");
}

TEST_F(CbOutput, TheWorkbookHoldsTheIndexRows) {
    import({write_pdf("Claim.pdf", 3), write_pdf("Reply.pdf", 1)});
    edit_items(matter_id_, [](json& items) { items[1]["notes"] = "Filed late"; });
    // "ref=value" per cell, "*" after a bold one, "#" before a number, by row.
    const auto cells_by_row = [this](const std::string& xlsx) {
        // Rows are keyed by the number written in the sheet, so a row without cells is simply not
        // in the map, and count() can tell it from one that is there. XML that does not load gives
        // an empty map.
        std::map<int, std::string> rows;
        pugi::xml_document strings, sheet;
        const std::string ss = zip_entry(xlsx, "xl/sharedStrings.xml"), sh = zip_entry(xlsx, "xl/worksheets/sheet1.xml");
        if (!strings.load_buffer(ss.data(), ss.size()) || !sheet.load_buffer(sh.data(), sh.size())) return rows;
        std::vector<std::string> shared;
        // The order matters: a text cell holds no text itself but the position of its string in
        // this list.
        for (auto si : strings.child("sst").children("si")) shared.push_back(si.child("t").text().as_string());
        for (auto r : sheet.child("worksheet").child("sheetData").children("row"))
            for (auto c : r.children("c")) {
                // Type "s" marks a cell whose value is such a position. at() throws for a position
                // past the end, so a sheet that does not fit its strings fails rather than reading
                // a wrong one.
                std::string v = c.attribute("t").as_string() == std::string("s")
                                    ? shared.at(static_cast<std::size_t>(c.child("v").text().as_int()))
                                    : "#" + std::string(c.child("v").text().as_string());
                // Any style other than 0 is shown as "*". That such a style really means bold is
                // shown at the end of the test.
                rows[r.attribute("r").as_int()] += std::string(c.attribute("r").as_string()) + "=" + v +
                                                  (c.attribute("s").as_int() ? "*" : "") + " ";
            }
        return rows;
    };
    const std::string xlsx = read_bytes(export_doc("index_xlsx")["path"].get<std::string>());
    // One sheet, and it is the index.
    const std::string book = zip_entry(xlsx, "xl/workbook.xml");
    EXPECT_NE(book.find("name=\"Bundle Index\""), std::string::npos);
    int sheets = 0;
    // The space in "<sheet " keeps the enclosing "<sheets>" element from being counted.
    for (auto at = book.find("<sheet "); at != std::string::npos; at = book.find("<sheet ", at + 1)) ++sheets;
    EXPECT_EQ(sheets, 1) << book;
    auto rows = cells_by_row(xlsx);
    EXPECT_EQ(rows[1], "A1=Court Bundle Index* ");
    EXPECT_EQ(rows[2], "A2=Byrne v. Kilduff ");
    EXPECT_EQ(rows[4], "A4=Tab* B4=Document* C4=Section* D4=Exhibit* E4=From* F4=To* G4=Notes* ");
    EXPECT_EQ(rows[5], "A5=A B5=Table of Contents C5=Index E5=#1 F5=#1 ");
    // Three pages after the one-page index give 2 and 4, and the next document is on page 5 alone.
    // D6 is absent since the item has no exhibit label.
    EXPECT_EQ(rows[6], "A6=B B6=Claim C6=Pleadings E6=#2 F6=#4 ");
    EXPECT_EQ(rows[7], "A7=B B7=Reply C7=Pleadings E7=#5 F7=#5 G7=Filed late ");
    EXPECT_EQ(rows.count(8), 0u);

    // A matter with no title leaves A2 without a cell; the headings stay on row 4.
    exec("UPDATE matters SET title = '' WHERE id = '" + matter_id_ + "'");
    rows = cells_by_row(read_bytes(export_doc("index_xlsx")["path"].get<std::string>()));
    // The row itself has to be missing, not present with an empty text.
    EXPECT_EQ(rows.count(2), 0u) << rows[2];
    EXPECT_EQ(rows[1], "A1=Court Bundle Index* ");
    EXPECT_EQ(rows[4], "A4=Tab* B4=Document* C4=Section* D4=Exhibit* E4=From* F4=To* G4=Notes* ");

    // An empty text makes no cell in any column, an exhibit or notes given
    // as empty text included; the pages stay numbers and the date is
    // written nowhere; an exhibit label and notes fill D and G.
    tb::court_bundle::BundleWorkspaceDetail bare;
    // The fields are tab, section, title, exhibit, first page, last page, date and notes. The
    // sheet puts the title before the section, so "Pleadings" here lands in column C.
    bare.index_rows.push_back({"", "Pleadings", "", std::string(), 2, 4, std::string("2026-03-01"), std::string()});
    // No value at all for exhibit and notes, where the row before has empty texts. Both have to
    // leave the cells out.
    bare.index_rows.push_back({"C", "", "Order", std::nullopt, 5, 5, std::string("2026-03-02"), std::nullopt});
    bare.index_rows.push_back({"D", "Affidavits", "Grounding affidavit", std::string("AB-1"), 6, 9,
                               std::string("2026-03-03"), std::string("Sworn 3 March")});
    auto made = tb::court_bundle::write_bundle_index_workbook(bare, "Byrne v. Kilduff");
    ASSERT_TRUE(made.ok());
    rows = cells_by_row(made.value());
    EXPECT_EQ(rows[5], "C5=Pleadings E5=#2 F5=#4 ");
    EXPECT_EQ(rows[6], "A6=C B6=Order E6=#5 F6=#5 ");
    EXPECT_EQ(rows[7], "A7=D B7=Grounding affidavit C7=Affidavits D7=AB-1 E7=#6 F7=#9 G7=Sworn 3 March ");
    EXPECT_EQ(rows.count(8), 0u);
    // The three dates share the start 2026-03-0, so one search over both parts finds any of them.
    const std::string all = zip_entry(made.value(), "xl/sharedStrings.xml") + zip_entry(made.value(), "xl/worksheets/sheet1.xml");
    EXPECT_EQ(all.find("2026-03-0"), std::string::npos);

    // With no index rows the sheet holds the two title lines and the headings.
    const auto empty = tb::court_bundle::write_bundle_index_workbook({}, "Byrne v. Kilduff");
    ASSERT_TRUE(empty.ok());
    // The whole map is compared, so a row 3 or any row below the headings would fail.
    EXPECT_EQ(cells_by_row(empty.value()),
              (std::map<int, std::string>{
                  {1, "A1=Court Bundle Index* "},
                  {2, "A2=Byrne v. Kilduff "},
                  {4, "A4=Tab* B4=Document* C4=Section* D4=Exhibit* E4=From* F4=To* G4=Notes* "}}));

    // The bold cells differ from the default look by bold alone, and the
    // sheet sets no width, height, row format, pane, filter or printing.
    pugi::xml_document styles, sheet;
    const std::string st = zip_entry(xlsx, "xl/styles.xml"), sh = zip_entry(xlsx, "xl/worksheets/sheet1.xml");
    ASSERT_TRUE(styles.load_buffer(st.data(), st.size()) && sheet.load_buffer(sh.data(), sh.size()));
    // Finds the child with that name at position i, counted from 0. Past the end it answers a null
    // node, which pugixml lets one read as empty, so a wrong index shows up as a failed comparison
    // and not as a crash.
    const auto nth = [](pugi::xml_node parent, const char* name, int i) {
        for (auto n : parent.children(name))
            if (i-- == 0) return n;
        return pugi::xml_node();
    };
    // A cell's style number is a position in cellXfs, and the fontId of the format found there is
    // a position in fonts.
    const auto xfs = styles.child("styleSheet").child("cellXfs"), fonts = styles.child("styleSheet").child("fonts");
    // Writes a font as the names of its parts with their attributes, so that two fonts can be
    // compared as texts.
    const auto font_of = [&](pugi::xml_node xf) {
        std::string t;
        for (auto c : nth(fonts, "font", xf.attribute("fontId").as_int()).children()) {
            t += c.name();
            for (auto a : c.attributes()) t += std::string(" ") + a.name() + "=" + a.value();
            t += "; ";
        }
        return t;
    };
    // The first cell of the first row is the title A1, known to carry a style of its own.
    const int bold_xf = sheet.child("worksheet").child("sheetData").child("row").child("c").attribute("s").as_int();
    const auto plain = nth(xfs, "xf", 0), bold = nth(xfs, "xf", bold_xf);
    ASSERT_TRUE(bold_xf > 0 && bold);
    // The bold font has to be the default font with one more part in front, "b". Another size,
    // colour or typeface would change the rest of the text.
    EXPECT_EQ(font_of(bold), "b; " + font_of(plain));
    for (const char* a : {"numFmtId", "fillId", "borderId"})
        EXPECT_EQ(std::string(bold.attribute(a).value()), plain.attribute(a).value()) << a;
    // The space before ht matters: without it the search would also match an attribute whose name
    // ends in "ht", such as defaultRowHeight, which sets no single row's height.
    for (const char* setting : {"<cols", "<pane", "<autoFilter", "<pageSetup", "<printOptions", "customFormat", " ht=\""})
        EXPECT_EQ(sh.find(setting), std::string::npos) << setting;
}

// A cell holds at most 32,767 characters: a text past that refuses the
// workbook in the writer's words, where the cell was left out and the
// workbook answered as made.
TEST_F(CbOutput, ANoteTooLongForACellRefusesTheWorkbook) {
    import({write_pdf("Claim.pdf", 1)});
    // Exactly at the limit, which still has to be written; one character more, further down, is
    // refused.
    edit_items(matter_id_, [](json& items) { items[0]["notes"] = std::string(32767, 'n'); });
    EXPECT_EQ(export_doc("index_xlsx")["files"], json::array({"Bundle_Index.xlsx"}));
    // Counted after the export that succeeded, so the last check shows that the two refusals added
    // nothing.
    const auto made = count("SELECT COUNT(*) FROM cb_exports WHERE matter_id = '" + matter_id_ + "'");
    edit_items(matter_id_, [](json& items) { items[0]["notes"] = std::string(32768, 'n'); });
    const std::string too_long = "String exceeds Excel's limit of 32,767 characters.";
    // The package gives the same reason but puts the name of the part in front, since there the
    // user did not ask for the workbook by itself.
    for (const auto& [cmd, said] : std::vector<std::pair<std::string, std::string>>{
             {"bundle_export_document", too_long}, {"bundle_export_zip", "Bundle_Index.xlsx could not be made: " + too_long}}) {
        json args = {{"matterId", matter_id_}};
        if (cmd == "bundle_export_document") args["exportType"] = "index_xlsx";
        EXPECT_EQ(fail(cmd, args), said) << cmd;
    }
    EXPECT_EQ(count("SELECT COUNT(*) FROM cb_exports WHERE matter_id = '" + matter_id_ + "'"), made);
}

TEST_F(CbOutput, ThePreviewPage) {
    // The title has each of &, < and >, so that the preview shows whether it escapes them both in
    // the details and on the cover.
    const std::string m = new_matter("Byrne & Co <Ltd>", "", "other");
    exec("UPDATE matters SET reference = NULL WHERE id = '" + m + "'");
    json p = ok("bundle_get_preview_html", {{"matterId", m}});
    const std::string html = p["html"];
    std::vector<std::string> lines;
    // Splits at each newline and keeps empty lines, since the expectations go by line number. The
    // text after the last newline is pushed before the loop ends.
    for (std::size_t at = 0;;) {
        const auto nl = html.find('\n', at);
        lines.push_back(html.substr(at, nl == std::string::npos ? std::string::npos : nl - at));
        if (nl == std::string::npos) break;
        at = nl + 1;
    }
    EXPECT_EQ(lines.size(), 23u);  // 17 lines, the cover's seven lines making six more
    EXPECT_EQ(lines[0], "<div class=\"cb-preview\" style=\"font-family: Georgia, serif;\">");
    EXPECT_EQ(lines[2], "<p><strong>Firm:</strong> Kilbride &amp; Co</p>");
    EXPECT_EQ(lines[3], "<p><strong>Matter:</strong> Byrne &amp; Co &lt;Ltd&gt;</p>");
    EXPECT_EQ(lines[4], "<p><strong>Reference:</strong> —</p>");
    EXPECT_EQ(lines[5], "<p><strong>Bundle:</strong> Main bundle</p>");
    // The index page alone, as this matter has no documents.
    EXPECT_EQ(lines[6], "<p><strong>Total pages:</strong> 1</p>");
    EXPECT_EQ(lines[7], "<p><strong>Can export:</strong> No</p>");
    EXPECT_EQ(lines[9], "<pre>COURT BUNDLE");
    EXPECT_EQ(lines[10], "");
    EXPECT_EQ(lines[11], "Byrne &amp; Co &lt;Ltd&gt;");
    EXPECT_EQ(lines[12], "Reference: —");
    EXPECT_EQ(lines[13], "");
    EXPECT_EQ(lines[14], "Prepared by Kilbride &amp; Co");
    // The cover carries the current day, so its form is checked and not its value. A later test
    // fixes the day to check the wording.
    EXPECT_TRUE(std::regex_match(lines[15], std::regex("[0-3][0-9] [A-Z][a-z]+ 20[0-9][0-9]</pre>"))) << lines[15];
    EXPECT_EQ(lines[17], "<table><thead><tr><th>Code</th><th>Message</th><th>Section</th></tr></thead><tbody>"
                         "<tr class=\"error\"><td>empty_section</td><td>Required section is empty: Pleadings</td>"
                         "<td>pleadings</td></tr></tbody></table>");
    EXPECT_EQ(lines.back(), "</div>");
    EXPECT_EQ(p["compliance"]["can_export"], false);
    EXPECT_EQ(p["index_rows"].size(), 1u);
    EXPECT_EQ(count("SELECT COUNT(*) FROM cb_matter_data WHERE matter_id = '" + m + "'"), 0);  // nothing stored

    // A title holding a later field's token prints as typed on the cover.
    exec("UPDATE matters SET title = 'Byrne {{date}}' WHERE id = '" + m + "'");
    // The inserted title must not be searched for fields again: if it were, the token in it would
    // turn into the date.
    const std::string typed = ok("bundle_get_preview_html", {{"matterId", m}})["html"];
    EXPECT_NE(typed.find("\nByrne {{date}}\nReference: —\n"), std::string::npos) << typed;

    // Without an active bundle: no bundle, no total, one error row and no index rows.
    json d = detail();
    d["active_bundle_id"] = "gone";
    ok("bundle_save_detail", {{"detail", d}});
    // Taken after the save and before the preview, so that any write by the preview would show as
    // a difference.
    const std::string kept = text("SELECT data_json FROM cb_matter_data WHERE matter_id = '" + matter_id_ + "'");
    const json answered = ok("bundle_get_preview_html", {{"matterId", matter_id_}});
    EXPECT_EQ(answered["index_rows"], json::array());
    EXPECT_EQ(answered["compliance"]["issues"][0]["code"], "no_active_bundle");
    // The preview's report and rows are its own: the stored ones stay as they were.
    EXPECT_EQ(text("SELECT data_json FROM cb_matter_data WHERE matter_id = '" + matter_id_ + "'"), kept);
    const std::string none = answered["html"];
    EXPECT_NE(none.find("\n<p><strong>Bundle:</strong> —</p>\n<p><strong>Total pages:</strong> —</p>\n"), std::string::npos);
    EXPECT_NE(none.find("<tbody><tr class=\"error\"><td>no_active_bundle</td><td>No active bundle selected</td><td>—</td></tr></tbody>"),
              std::string::npos);
    // The index table keeps its headings and has an empty body.
    EXPECT_NE(none.find("<th>To</th></tr></thead><tbody></tbody></table>"), std::string::npos);
}

// The preview and every export are made from the firm's details, its
// branding and the tool's settings, read in that order: the first that does
// not read is the answer, and no file, folder or export row is made.
TEST_F(CbOutput, UnreadFirmDetailsOrToolSettingsRefuseThePreviewAndEveryExport) {
    // The raw text is kept so that each round can start from settings known to be good.
    const std::string settings = text("SELECT data_json FROM settings WHERE id = 'default'");
    exec("CREATE TABLE kept_branding AS SELECT * FROM branding");
    // The shared cases are copied into a vector so that two more can follow them. The order
    // counts: the renaming is not undone within the loop, and the last case needs it still in
    // force.
    std::vector<UnreadFirmDetails> cases(std::begin(kUnreadFirmDetails), std::end(kUnreadFirmDetails));
    cases.push_back({"ALTER TABLE cb_settings RENAME TO kept_cb_settings", "no such table: cb_settings"});
    // The tool's settings are still gone: the firm's details are read first.
    cases.push_back({"UPDATE settings SET data_json = '{' WHERE id = 'default'", "EOF while parsing"});
    for (const auto& c : cases) {
        SCOPED_TRACE(c.spoil);
        // Settings and branding are put back before each case spoils something, so that a refusal
        // comes from the present case and not from the one before.
        exec("UPDATE settings SET data_json = ?1 WHERE id = 'default'", settings);
        exec("DELETE FROM branding");
        exec("INSERT INTO branding SELECT * FROM kept_branding");
        exec(c.spoil);
        const json ids = {{"matterId", matter_id_}};
        for (const auto& [command, args] :
             {std::pair{"bundle_get_preview_html", ids},
              std::pair{"bundle_export_document", json{{"matterId", matter_id_}, {"exportType", "index_pdf"}}},
              std::pair{"bundle_export_document", json{{"matterId", matter_id_}, {"exportType", "index_xlsx"}}},
              std::pair{"bundle_export_zip", ids}}) {
            const std::string refused = fail(command, args);
            // The reason is searched for inside the message, so any words around it do not matter.
            EXPECT_NE(refused.find(c.refused), std::string::npos) << command << ": " << refused;
        }
        // Checked in each round over all matters, so a single command that wrote before it had
        // read everything would be caught.
        EXPECT_EQ(count("SELECT COUNT(*) FROM cb_exports"), 0);
        EXPECT_FALSE(fs::exists(export_dir_));
    }
    exec("ALTER TABLE kept_cb_settings RENAME TO cb_settings");
    exec("UPDATE settings SET data_json = ?1 WHERE id = 'default'", settings);
    // With everything put back the same export succeeds, which shows that the refusals came from
    // the spoiled data and not from the set-up.
    EXPECT_EQ(fs::path(export_doc("index_pdf")["path"].get<std::string>()).filename(), "Bundle_Index.pdf");
}

// The firm's own cover fills its six fields once each (the court and the
// hearing from the workspace as stored, a dash for each not yet given, the
// day as a document prints it) and keeps any other braces as typed.
TEST_F(CbOutput, TheCoverFillsItsSixFieldsAndKeepsOtherBraces) {
    // The object has a name so that it lives to the end of the test; an unnamed one would be gone
    // after this statement, and the cover would show another day.
    const tb::docgen::ScopedDocumentDay day{std::chrono::year{2027} / std::chrono::March / 5};
    // The settings are read, changed in one field and saved whole, so the others keep their
    // values.
    json settings = ok("bundle_get_settings", json::object());
    settings["cover_template"] =
        "{{matter_title}} | {{matter_reference}} | {{firm_name}}\n"
        "Court: {{court_name}} | Hearing: {{hearing_date}} | {{date}}\n"
        "{{index_table}} {{ date }} {{Date}} O'Brien's";
    ok("bundle_save_settings", {{"settings", settings}});
    // Answers the text between the pre tags; 5 is the length of "<pre>". If either tag is missing
    // the whole page is returned, so the failure message shows what came instead.
    const auto cover = [&] {
        const std::string html = ok("bundle_get_preview_html", {{"matterId", matter_id_}})["html"];
        const auto from = html.find("<pre>"), to = html.find("</pre>");
        return from == std::string::npos || to == std::string::npos ? html : html.substr(from + 5, to - from - 5);
    };
    // Field names have to match exactly: the same word with spaces inside the braces or with a
    // capital is left alone, as is a name that is none of the six. The apostrophe stays unescaped.
    const std::string kept = "\n{{index_table}} {{ date }} {{Date}} O'Brien's";
    const std::string before = cover();
    EXPECT_NE(before.find("\nCourt: — | Hearing: — | 05 March 2027" + kept), std::string::npos) << before;

    json d = detail();
    // A value with characters that HTML reserves, to show that the workspace's own fields are
    // escaped like the title.
    d["meta"]["court_name"] = "High Court & <Dublin>";
    d["meta"]["hearing_date"] = "2027-03-05";
    ok("bundle_save_detail", {{"detail", d}});
    const std::string after = cover();
    // The hearing and the document's day are the same date, printed in two ways: the hearing as it
    // was stored, 2027-03-05, and the day as 05 March 2027.
    EXPECT_NE(after.find("\nCourt: High Court &amp; &lt;Dublin&gt; | Hearing: 2027-03-05 | 05 March 2027" + kept),
              std::string::npos)
        << after;
}

}  // namespace
}  // namespace tbtest
