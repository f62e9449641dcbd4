// The compliance check on workspaces made in memory, for what a workspace
// read through the commands cannot hold (a required section gone) and for
// the exhibit order and file-name rules case by case. Every document has a
// real PDF of its counted pages unless the case says otherwise, so the file
// checks speak only where a case means them to.
#include <functional>

#include "court_bundle/cb_fixture.hpp"
#include "modules/court_bundle/engine/compliance.hpp"
#include "modules/court_bundle/engine/sections.hpp"

namespace tbtest {
namespace {

using namespace tb::court_bundle;

// Only core_bundle can do without the fixture's folders. document() writes its PDF there, so the
// file checks find a real file behind file_path.
class CbCompliance : public CbFixture {
protected:
    // A full-mode core bundle whose core documents are the given items.
    static BundleWorkspaceDetail core_bundle(std::vector<BundleItem> items) {
        BundleWorkspaceDetail d;
        d.meta.mode = BundleMode::full;
        BundleInstance b;
        b.id = "b1";
        b.template_id = "core_bundle";
        b.sections = build_bundle_sections("core_bundle", BundleMode::full, {});
        // The template gives the index section at 0 and core_documents at 1; at() throws if there
        // are ever fewer, where [] would write out of bounds.
        b.sections.at(1).items = std::move(items);
        d.active_bundle_id = "b1";
        d.bundles.push_back(std::move(b));
        // Makes rows only if active_bundle_id equals the bundle's id. A case that alters the
        // workspace afterwards keeps these rows unless it replaces them.
        compute_bundle_index(d);
        return d;
    }
    // The id gives both title and file name: "a" becomes "Doc a" and a.pdf, which is how the
    // expected messages name it.
    BundleItem document(const std::string& id, const std::optional<std::string>& label = std::nullopt) {
        BundleItem i;
        i.id = id;
        i.title = "Doc " + id;
        i.file_path = write_pdf(id + ".pdf", 1);
        i.page_count = 1;
        i.exhibit_label = label;
        return i;
    }
};

// One line per issue in the report's own order, with - for an absent item or section, so comparing
// lists checks order and number as well as wording.
std::vector<std::string> lines_of(const ComplianceReport& r) {
    std::vector<std::string> out;
    for (const auto& i : r.issues)
        out.push_back(i.code + "|" + std::string(tb::json::enum_name(i.severity)) + "|" + i.message + "|" +
                      i.item_id.value_or("-") + "|" + i.section_key.value_or("-"));
    return out;
}

TEST_F(CbCompliance, SectionsLabelsAndNamesCaseByCase) {
    struct Case {
        const char* what;
        // Called when the loop reaches the case, so cases that reuse an id can write the same file
        // again.
        std::function<BundleWorkspaceDetail()> make;
        std::vector<std::string> issues;
        bool can_export;
    };
    // The exhibit cases turn on labels being taken in sorted order, each place expecting the next
    // letter. "A1" sorts before "Exhibit B" and fills the place of A, so B is where it belongs.
    // "Exhibit 27" sorts before "Exhibit A" and stands where A is expected, which gives the one
    // warning.
    const std::vector<Case> cases{
        {"a required section the bundle lacks, named by the template's label",
         [&] {
             auto d = core_bundle({});
             // core_documents is the template's last section, so the index section alone remains.
             d.bundles[0].sections.pop_back();
             return d;
         },
         {"missing_section|error|Required section missing: Core Documents|-|core_documents"}, false},
        {"index rows made by hand that overlap: each repeated page once per repeat, a reversed row passed over",
         [&] {
             auto d = core_bundle({});
             auto row = [](std::uint32_t from, std::uint32_t to) {
                 IndexRow r;
                 r.tab = "A";
                 r.section = "Core Documents";
                 r.title = "Doc";
                 r.page_start = from;
                 r.page_end = to;
                 return r;
             };
             // 1-3 is new, 2-4 repeats 2 and 3, 9-1 covers nothing, 3-3 repeats 3 again and 7 is
             // new: page 2 is reported once, page 3 twice. The jump from 4 to 7 raises no issue.
             d.index_rows = {row(1, 3), row(2, 4), row(9, 1), row(3, 3), row(7, 7)};
             return d;
         },
         {"empty_section|error|Required section is empty: Core Documents|-|core_documents",
          "duplicate_page|error|Duplicate page number: 2|-|-", "duplicate_page|error|Duplicate page number: 3|-|-",
          "duplicate_page|error|Duplicate page number: 3|-|-"},
         false},
        {"a label given twice",
         [&] { return core_bundle({document("a", "Exhibit A"), document("b", "Exhibit A")}); },
         {"exhibit_gap|warning|Exhibit sequence may have gap: expected Exhibit B, found Exhibit A|-|exhibits"}, true},
        {"a label of another form takes its place and is never named",
         [&] { return core_bundle({document("a", "Exhibit B"), document("b", "A1")}); }, {}, true},
        {"a numbered label sorts before the letters",
         [&] { return core_bundle({document("a", "Exhibit A"), document("b", "Exhibit 27")}); },
         {"exhibit_gap|warning|Exhibit sequence may have gap: expected Exhibit A, found Exhibit 27|-|exhibits"}, true},
        {"a path ending in its parent has no file name",
         [&] {
             auto item = document("a");
             // This path leads to a folder that exists, so the file is expected to be unreadable,
             // not missing.
             item.file_path = outside_.path().string() + "/..";
             return core_bundle({item});
         },
         {"poor_filename|warning|Poor filename for court bundle: |a|core_documents",
          "file_unreadable|error|Document file is not a readable PDF: Doc a|a|core_documents"},
         false},
        {"a file name that is no UTF-8 text is shown as none",
         [&] {
             auto item = document("a");
             // The bytes ff and fe never occur in UTF-8. Nothing is written at this path, hence
             // file_not_found.
             item.file_path = outside_.path().string() + "/\xff\xfe.pdf";
             return core_bundle({item});
         },
         {"poor_filename|warning|Poor filename for court bundle: |a|core_documents",
          "file_not_found|error|Document file not found: Doc a|a|core_documents"},
         false},
        {"no pages and a poor name, in that order",
         [&] {
             auto item = document("a");
             item.file_path = write_pdf("scan_3.pdf", 0);
             // document() counted one page, so the count is set again to match the file.
             item.page_count = 0;
             return core_bundle({item});
         },
         {"poor_filename|warning|Poor filename for court bundle: scan_3.pdf|a|core_documents",
          "zero_pages|error|PDF has no pages: Doc a|a|core_documents"},
         false},
        {"redactions are pointed out and block nothing",
         [&] {
             auto item = document("a");
             item.redactions.push_back({0, 0.1, 0.1, 0.2, 0.2, std::nullopt});
             return core_bundle({item});
         },
         {"has_redactions|info|Item has redactions: Doc a|a|core_documents"}, true},
    };
    for (const auto& c : cases) {
        const ComplianceReport r = evaluate_bundle_compliance(c.make());
        // EXPECT lets the remaining cases run after a mismatch.
        EXPECT_EQ(lines_of(r), c.issues) << c.what;
        EXPECT_EQ(r.can_export, c.can_export) << c.what;
    }
}

}  // namespace
}  // namespace tbtest
