// The builder's documents read back: the cover letter's placeholders, every
// form printing all of a long list of properties and parties, the checklist
// with all its items, a long letter continued on a second page, and the three
// exports with their files, the log of generated documents, the package's
// entries and manifest, and its filing into the matter's documents.

#include <algorithm>
#include <cmath>
#include <ctime>
#include <functional>
#include <map>
#include <sstream>

#include <pugixml.hpp>

#include "modules/pra_builder/docgen/pdfs.hpp"
#include "modules/pra_builder/engine/text.hpp"
#include "pra_builder/pra_fixture.hpp"
#include "services/docgen/document_day.hpp"
#include "services/docgen/text_pdf.hpp"
#include "services/docgen/zip_io.hpp"
#include "services/export_steps.hpp"
#include "support/long_titles.hpp"
#include "support/pdf_text.hpp"
#include "support/scoped_env.hpp"
#include "support/null_member.hpp"

namespace tbtest {
namespace {

namespace fs = std::filesystem;
namespace pra = tb::pra;

pra::MatterDetail record(const json& j) {
    auto r = tb::json::from_value<pra::MatterDetail>(j);
    EXPECT_TRUE(r.ok()) << (r.ok() ? "" : r.error().message());
    return r.ok() ? r.value() : pra::MatterDetail{};
}

std::size_t occurrences(const std::string& text, const std::string& what) {
    std::size_t n = 0;
    for (auto at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    return n;
}

// A package's entry names in the order they were written.
std::vector<std::string> entry_names(const std::vector<tb::docgen::ZipEntry>& entries) {
    std::vector<std::string> names;
    for (const auto& e : entries) names.push_back(e.name);
    return names;
}

class PraDocuments : public PraFixture {
protected:
    // The matter with `properties` properties (one folio each), and one
    // application of `form` with `parties` parties.
    json many(int properties, int parties, const std::string& form = "lr_form_17") {
        json d = detail();
        d["properties"] = json::array();
        for (int i = 0; i < properties; ++i) {
            const std::string pid = "p" + std::to_string(i);
            d["properties"].push_back(property(pid, matter_id_, "Plot " + std::to_string(i + 1) + " Harbour View", i,
                                               {folio("f" + std::to_string(i), pid, "DN" + std::to_string(100 + i), 0)}));
        }
        json ps = json::array();
        for (int i = 0; i < parties; ++i)
            ps.push_back(party("x" + std::to_string(i), "a1", "transferee", "Buyer Number " + std::to_string(i + 1), i));
        d["applications"] = {application("a1", matter_id_, form, "Transfer of the plots", 0, ps)};
        return save(d);
    }
    pra::PraFirmSettings firm() {
        pra::PraFirmSettings f;
        f.firm_name = "Kilbride & Co";
        f.address_line1 = "1 Main Street";
        f.city = "Galway";
        f.phone = "01 555 0100";
        f.email = "office@kilbride.ie";
        f.default_fee_note = "Fee: 130.00";
        return f;
    }
};

TEST_F(PraDocuments, TheCoverLetterFillsItsPlaceholdersInOnePass) {
    json d = many(2, 1);
    d["checklist_items"][0]["completed"] = true;
    pra::CustomTemplate tpl;
    tpl.content = "{{firm_name}} | {{date}} | {{matter_reference}} | {{website}} | {{ firm_name }} | {{unknown}}\n"
                  "{{property_addresses}}\n{{folio_numbers}}\n{{applications_summary}}\n{{checklist_summary}}\n"
                  "{{fee_note}}";
    auto f = firm();
    f.firm_name = "Firm {{date}}";
    const std::string letter = pra::render_pra_letter(tpl, record(d), f, "10 February 2026");
    // The website the firm has none of leaves the empty text, its separators
    // kept; the firm's typed "{{date}}" stays as typed.
    EXPECT_EQ(letter, "Firm {{date}} | 10 February 2026 | KB-0001 |  | {{ firm_name }} | {{unknown}}\n"
                      "Plot 1 Harbour View\nPlot 2 Harbour View\n"
                      "DN100 (Dublin)\nDN101 (Dublin)\n"
                      "1. LR Form 17 \xE2\x80\x94 Transfer of the plots\n"
                      "[x] LR Form 17 (completed & signed)\n[ ] ROD Form 1 (if applicable)\n"
                      "[ ] Deed / Transfer Document\n[ ] Contract for Sale\n[ ] Planning Permission / Compliance\n"
                      "[ ] Identity Verification\n[ ] Registration Fee Payment\n[ ] Cover Letter\n"
                      "Fee: 130.00");
}

// Each placeholder by its own rule: a list of nothing is the empty text, a
// folio's description follows it only when it has one, and a value holding
// another row's placeholder keeps it as typed.
TEST(PraLetter, EachPlaceholderIsFilledByItsOwnRule) {
    auto folio = [](std::string number, std::string county, std::optional<std::string> description) {
        pra::Folio f;
        f.folio_number = std::move(number);
        f.county = std::move(county);
        f.description = std::move(description);
        return f;
    };
    auto property = [](std::string address, std::vector<pra::Folio> folios) {
        pra::PropertyWithFolios p;
        p.property.address = std::move(address);
        p.folios = std::move(folios);
        return p;
    };
    auto application = [](pra::FormType form, std::string title) {
        pra::ApplicationWithParties a;
        a.application.form_type = form;
        a.application.title = std::move(title);
        return a;
    };
    auto item = [](std::string label, bool completed) {
        pra::ChecklistItem i;
        i.label = std::move(label);
        i.completed = completed;
        return i;
    };
    struct Case {
        const char* what;
        std::string content;
        std::function<void(pra::MatterDetail&)> change;
        std::string expected;
    };
    const std::vector<Case> cases = {
        {"a template without placeholders", "Dear Sir/Madam,\n\nYours faithfully,", [](pra::MatterDetail&) {},
         "Dear Sir/Madam,\n\nYours faithfully,"},
        {"a record without properties", "[{{property_address}}|{{property_addresses}}|{{folio_numbers}}]",
         [](pra::MatterDetail&) {}, "[||]"},
        {"two properties of two folios each", "{{property_address}}\n{{folio_numbers}}",
         [&](pra::MatterDetail& d) {
             d.properties = {property("Plot 1, Kinsale", {folio("CK1", "Cork", "Garden plot"), folio("CK2", "Cork", "")}),
                             property("Plot 2, Kenmare", {folio("KY1", "Kerry", std::nullopt), folio("KY2", "Kerry", "Yard")})};
         },
         "Plot 1, Kinsale\nCK1 (Cork) \xE2\x80\x94 Garden plot\nCK2 (Cork)\nKY1 (Kerry)\nKY2 (Kerry) \xE2\x80\x94 Yard"},
        {"three applications", "{{applications_summary}}",
         [&](pra::MatterDetail& d) {
             d.applications = {application(pra::FormType::rod_form_1, "Deed of conveyance"),
                               application(pra::FormType::lr_form_3, "Certificate"),
                               application(pra::FormType::rod_form_6, "Discharge")};
         },
         "1. ROD Form 1 \xE2\x80\x94 Deed of conveyance\n2. LR Form 3 \xE2\x80\x94 Certificate\n"
         "3. ROD Form 6 \xE2\x80\x94 Discharge"},
        {"a checklist of one done and one open", "{{checklist_summary}}",
         [&](pra::MatterDetail& d) { d.checklist_items = {item("Deed", true), item("Fee", false)}; },
         "[x] Deed\n[ ] Fee"},
        {"no applications and no checklist", "<{{applications_summary}}|{{checklist_summary}}>",
         [](pra::MatterDetail&) {}, "<|>"},
        {"a client name holding an earlier placeholder", "{{client_name}}",
         [](pra::MatterDetail& d) { d.matter.client_name = "Murphy {{firm_name}}"; }, "Murphy {{firm_name}}"},
        {"a matter without reference or client", "<{{matter_reference}}|{{client_name}}|{{client_reference}}>",
         [](pra::MatterDetail& d) { d.matter.client_name.reset(); }, "<||>"},
        {"a firm without second line, website or fee note", "<{{address_line2}}|{{website}}|{{fee_note}}>",
         [](pra::MatterDetail&) {}, "<||>"},
    };
    pra::PraFirmSettings firm;
    firm.firm_name = "Kilbride & Co";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        pra::MatterDetail d;
        d.matter.title = "Sale of Plot 1";
        d.matter.client_name = "Aoife Murphy";
        c.change(d);
        pra::CustomTemplate tpl;
        tpl.content = c.content;
        EXPECT_EQ(pra::render_pra_letter(tpl, d, firm, "10 February 2026"), c.expected);
    }
}

// The letter is dated with the day in UTC whatever the machine's zone: of a
// zone fourteen hours ahead and one twelve behind, at any hour one is on
// another day than UTC.
TEST(PraLetter, TheDateIsTheDayInUtc) {
    auto utc_day = [](std::time_t at) {
        std::tm tm{};
        gmtime_r(&at, &tm);
        char buf[64];
        return std::string(buf, std::strftime(buf, sizeof buf, "%d %B %Y", &tm));
    };
    pra::CustomTemplate tpl;
    tpl.content = "Date: {{date}}";
    for (const char* zone : {"TBE-14", "TBW+12"}) {
        SCOPED_TRACE(zone);
        std::string letter;
        std::time_t before = 0, after = 0;
        {
            ScopedEnv tz("TZ", std::string(zone));
            tzset();
            before = std::time(nullptr);
            letter = pra::render_pra_letter(tpl, pra::MatterDetail{}, pra::PraFirmSettings{});
            after = std::time(nullptr);
        }
        tzset();
        // A read across midnight may take either day.
        EXPECT_TRUE(letter == "Date: " + utc_day(before) || letter == "Date: " + utc_day(after)) << letter;
    }
}

TEST_F(PraDocuments, EveryFormWithManyPropertiesAndPartiesPrintsThemAll) {
    for (const std::string form : {"lr_form_17", "rod_form_1", "lr_form_19"}) {
        const json d = many(14, 12, form);
        auto pdf = pra::pra_forms_pdf(record(d), record(d).applications[0], firm());
        ASSERT_TRUE(pdf.ok()) << pdf.error().message();
        const std::string text = pdf_text(pdf.value());
        for (int i = 1; i <= 14; ++i)
            EXPECT_EQ(occurrences(text, "Plot " + std::to_string(i) + " Harbour View"), 1u) << form << " property " << i;
        for (int i = 1; i <= 12; ++i)
            EXPECT_NE(text.find("Buyer Number " + std::to_string(i)), std::string::npos) << form << " party " << i;
        EXPECT_GE(pdf_page_texts(pdf.value()).size(), 2u) << form;
        EXPECT_NE(text.find("Kilbride & Co"), std::string::npos) << form;  // the fields after the lists
    }
    const json d = many(12, 2);
    const std::string lr17_pdf = pra::pra_forms_pdf(record(d), record(d).applications[0], firm()).value();
    const std::string lr17 = pdf_text(lr17_pdf);
    // The transfer form's page holds eleven properties: the twelfth would start at 264 mm.
    const auto lr17_pages = pdf_page_texts(lr17_pdf);
    ASSERT_EQ(lr17_pages.size(), 2u);
    EXPECT_NE(lr17_pages[0].find("11. Plot 11 Harbour View"), std::string::npos);
    EXPECT_EQ(lr17_pages[0].find("12. Plot 12 Harbour View"), std::string::npos);
    EXPECT_NE(lr17_pages[1].find("12. Plot 12 Harbour View"), std::string::npos);
    EXPECT_NE(lr17.find("12. Plot 12 Harbour View \xE2\x80\x94 freehold \xE2\x80\x94 DN111 (Dublin)"), std::string::npos);
    EXPECT_NE(lr17.find("Transfer"), std::string::npos);  // no category prints "Transfer"
    EXPECT_NE(lr17.find("Signed: _________________________    Date: _______________"), std::string::npos);
}

// The lines of a document's text, each without the blanks at its end.
std::vector<std::string> text_lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        while (!line.empty() && line.back() == ' ') line.pop_back();
        lines.push_back(line);
    }
    return lines;
}

// Each layout's list entries in its own words: a property without folios
// ends in a lone dash, and only the transfer form gives a party's address
// (a party without one ending on the separator).
TEST_F(PraDocuments, EachLayoutListsPropertiesAndPartiesInItsOwnWords) {
    const std::string dash = " \xE2\x80\x94 ";
    struct Case {
        std::string form;
        std::string doc_title;
        std::vector<std::string> lines;  // the heading's title among them
    };
    const std::string no_folios = "Plot A" + dash + "freehold" + dash + "\xE2\x80\x94";
    const std::string one_folio = "Plot B" + dash + "freehold" + dash + "DN100 (Dublin)";
    const std::string one = "transferee" + dash + "Buyer One", two = "transferee" + dash + "Buyer Two";
    const auto general = [&](const std::string& title, const std::string& subtitle) {
        return std::vector<std::string>{title, subtitle, "4. Property / Folio Details", no_folios, one_folio, "5. Parties",
                                        one, two, "6. Consideration (\xE2\x82\xAC)"};
    };
    const Case cases[] = {
        {"lr_form_17", "LR Form 17",
         {"LR FORM 17", "Application for Registration / Entry in the Land Registry", "1. " + no_folios,
          "2. " + one_folio, one + dash + "1 Quay St, Galway", two + " \xE2\x80\x94", "5. Consideration (\xE2\x82\xAC)"}},
        {"rod_form_1", "ROD Form 1",
         {"ROD FORM 1", "Application for Registration in the Registry of Deeds", "4. Property Address(es)", "Plot A",
          "Plot B", "5. Parties to Deed", one, two, "6. Consideration"}},
        {"lr_form_1", "LR Form 1", general("LR Form 1", "Application for First Registration")},
        {"lr_form_3", "LR Form 3", general("LR Form 3", "Solicitor's Certificate (First Registration)")},
        {"lr_form_19", "LR Form 19",
         general("LR Form 19", "Application for Registration of Ownership (Compulsory First Registration)")},
        {"rod_form_2", "ROD Form 2", general("ROD Form 2", "Application for Registration of a Lease")},
        {"rod_form_3", "ROD Form 3", general("ROD Form 3", "Application for Registration of a Mortgage / Charge")},
        {"rod_form_6", "ROD Form 6", general("ROD Form 6", "Application for Registration of a Discharge")},
    };
    for (const auto& c : cases) {
        json d = detail();
        d["properties"] = {property("p0", matter_id_, "Plot A", 0),
                           property("p1", matter_id_, "Plot B", 1, {folio("f1", "p1", "DN100", 0)})};
        json bare = party("x1", "a1", "transferee", "Buyer Two", 1);
        bare["address_line1"] = nullptr;
        bare["city"] = "";
        d["applications"] = {application("a1", matter_id_, c.form, "Transfer of the plots", 0,
                                         {party("x0", "a1", "transferee", "Buyer One", 0), bare})};
        const json saved = save(d);
        auto pdf = pra::pra_forms_pdf(record(saved), record(saved).applications[0], firm());
        ASSERT_TRUE(pdf.ok()) << pdf.error().message();
        const auto lines = text_lines(pdf_text(pdf.value()));
        for (const auto& want : c.lines)
            EXPECT_NE(std::find(lines.begin(), lines.end(), want), lines.end()) << c.form << ": " << want;
        EXPECT_EQ(pdf_title(pdf.value()), c.doc_title);
    }
}

// A box holds one line: notes or particulars typed on several lines print
// on it with their words kept apart, never run together.
TEST_F(PraDocuments, AValueTypedOnSeveralLinesPrintsOnOneLineWithItsWordsApart) {
    const std::pair<std::string, std::string> cases[] = {
        {"lr_form_17", "notes"}, {"rod_form_1", "description"}, {"lr_form_1", "description"}};
    for (const auto& [form, key] : cases) {
        json d = detail();
        d["applications"] = {application("a1", matter_id_, form, "Transfer of the plots", 0)};
        d["applications"][0]["application"][key] = "Lodge urgently.\nPriority search\r\nattached.";
        const pra::MatterDetail r = record(save(d));
        const auto lines = text_lines(pdf_text(pra::pra_forms_pdf(r, r.applications[0], firm()).value()));
        EXPECT_NE(std::find(lines.begin(), lines.end(), "Lodge urgently. Priority search attached."), lines.end())
            << form;
    }
}

// The transfer form's first box names the entry's category in words, a
// transfer where none is chosen.
TEST_F(PraDocuments, TheTransferFormNamesItsCategory) {
    const std::pair<json, std::string> cases[] = {
        {nullptr, "Transfer"},          {"transfer", "Transfer"},
        {"charge", "Charge"},           {"discharge", "Discharge"},
        {"transmission", "Transmission"}, {"lease", "Lease"},
        {"sub_charge", "Sub-Charge"},   {"note_of_charge", "Note of Charge"},
        {"change_of_name", "Change of Name"}, {"easement", "Easement"},
        {"other_entry", "Other Entry"},
    };
    for (const auto& [category, label] : cases) {
        json d = detail();
        d["applications"][0]["application"]["lr17_category"] = category;
        const pra::MatterDetail r = record(save(d));
        ASSERT_EQ(r.applications[0].application.form_type, pra::FormType::lr_form_17);
        const auto lines = text_lines(pdf_text(pra::pra_forms_pdf(r, r.applications[0], firm()).value()));
        const auto box = std::find(lines.begin(), lines.end(), "1. Application Type / Category");
        ASSERT_LT(box + 1, lines.end());
        EXPECT_EQ(*(box + 1), label) << category.dump();
    }
}

TEST_F(PraDocuments, TheChecklistPrintsEveryItemAndCountsThemAll) {
    json d = detail();
    json items = json::array();
    for (int i = 0; i < 20; ++i) {
        json item = d["checklist_items"][i % 8];
        item["id"] = "c" + std::to_string(i);
        item["label"] = "Document " + std::to_string(i + 1);
        item["completed"] = i < 3;
        items.push_back(item);
    }
    d["checklist_items"] = items;
    d = save(d);
    auto pdf = pra::pra_checklist_pdf(record(d), firm());
    ASSERT_TRUE(pdf.ok());
    const std::string text = pdf_text(pdf.value());
    for (int i = 1; i <= 20; ++i) EXPECT_EQ(occurrences(text, "Document " + std::to_string(i) + " "), 1u) << i;
    EXPECT_NE(text.find("Progress: 3 of 20 items completed"), std::string::npos);
    EXPECT_NE(text.find("Reference: KB-0001"), std::string::npos);
    EXPECT_NE(text.find("Prepared by: Kilbride & Co"), std::string::npos);
    EXPECT_EQ(pdf_title(pdf.value()), "Checklist");

    // A reference line only for a matter that has one, an empty one included.
    for (const auto& [reference, line] : std::vector<std::pair<std::optional<std::string>, bool>>{
             {std::nullopt, false}, {std::string(), true}}) {
        pra::MatterDetail r = record(d);
        r.matter.reference = reference;
        const auto lines = text_lines(pdf_text(pra::pra_checklist_pdf(r, firm()).value()));
        EXPECT_EQ(std::find(lines.begin(), lines.end(), "Reference:") != lines.end(), line) << line;
        EXPECT_NE(std::find(lines.begin(), lines.end(), "Prepared by: Kilbride & Co"), lines.end());
    }
}

// The column band's tick is drawn in a face that has it (the fallback face
// where the family lacks it), never as a missing-glyph box.
TEST_F(PraDocuments, TheChecklistsTickIsDrawnInAFaceThatHasIt) {
    auto fam = tb::docgen::load_pdf_font_family();
    ASSERT_TRUE(fam.ok());
    if (!tb::docgen::pdf_font_info(*fam.value()).has_glyph_fallback) GTEST_SKIP() << "no fallback face installed";
    const std::string pdf = pra::pra_checklist_pdf(record(detail()), firm()).value();
    const auto fonts = pdf_fonts(pdf);
    EXPECT_TRUE(std::any_of(fonts.begin(), fonts.end(),
                            [](const std::string& f) { return f.find("DejaVuSans") != std::string::npos; }))
        << testing::PrintToString(fonts);
    EXPECT_NE(pdf_text(pdf).find("\xE2\x9C\x93 Document Required"), std::string::npos);
}

// The checklist's first page holds its rows down to 270 mm: thirteen from
// 90 mm under a reference line, fourteen from 82 mm without one.
TEST_F(PraDocuments, TheChecklistsFirstPageHoldsItsRowsTo270Millimetres) {
    json d = detail();
    json items = json::array();
    for (int i = 0; i < 20; ++i) {
        json item = d["checklist_items"][0];
        item["id"] = "c" + std::to_string(i);
        item["label"] = "Row" + std::to_string(i + 1);
        item["sort_order"] = i;
        items.push_back(item);
    }
    d["checklist_items"] = items;
    const pra::MatterDetail saved = record(save(d));
    for (const auto& [reference, on_first] : {std::pair{std::optional<std::string>("KB-0001"), 13},
                                              std::pair{std::optional<std::string>(), 14}}) {
        pra::MatterDetail r = saved;
        r.matter.reference = reference;
        const auto pages = pdf_page_texts(pra::pra_checklist_pdf(r, firm()).value());
        ASSERT_EQ(pages.size(), 2u);
        EXPECT_NE(pages[0].find("Row" + std::to_string(on_first) + " "), std::string::npos) << on_first;
        EXPECT_EQ(pages[0].find("Row" + std::to_string(on_first + 1) + " "), std::string::npos) << on_first;
        EXPECT_NE(pages[1].find("Row" + std::to_string(on_first + 1) + " "), std::string::npos) << on_first;
        EXPECT_NE(pages[1].find("Progress: 0 of 20 items completed"), std::string::npos);
    }
}

TEST_F(PraDocuments, ALongCoverLetterContinuesOnANewPage) {
    pra::CustomTemplate tpl;
    for (int i = 1; i <= 60; ++i) tpl.content += "Line " + std::to_string(i) + " of the letter\n";
    tpl.content += "Re: " + std::string(120, 'x').replace(50, 1, " ");
    auto pdf = pra::pra_cover_letter_pdf(record(detail()), firm(), tpl);
    ASSERT_TRUE(pdf.ok());
    const auto pages = pdf_page_texts(pdf.value());
    ASSERT_GE(pages.size(), 2u);
    const std::string all = pdf_text(pdf.value());
    for (int i = 1; i <= 60; ++i) EXPECT_EQ(occurrences(all, "Line " + std::to_string(i) + " of"), 1u) << i;
    EXPECT_NE(all.find("Re: " + std::string(46, 'x')), std::string::npos);
    EXPECT_EQ(pdf_title(pdf.value()), "Cover Letter");
}

// Words fill a line up to 85 bytes, a longer word stands alone, and only a
// paragraph that itself begins "Re:" prints bold, its continuation included.
TEST_F(PraDocuments, TheCoverLetterFillsLinesTo85BytesAndBoldsItsReLines) {
    const std::string w42(42, 'a'), w43(43, 'b'), w86(86, 'c');
    const std::string re_long = "Re: " + std::string(50, 'd') + " " + std::string(40, 'e');
    struct Case {
        const char* what;
        std::string content;
        std::vector<std::string> lines;
        bool bold;
    };
    const std::vector<Case> cases = {
        {"one word of 86 bytes", w86, {w86}, false},
        {"two words of 42 bytes", w42 + " " + w42, {w42 + " " + w42}, false},
        {"two words of 43 bytes", w43 + "  " + w43, {w43, w43}, false},
        {"a reference line and its continuation", re_long, {"Re: " + std::string(50, 'd'), std::string(40, 'e')}, true},
        {"a reference line after a space", " Re: the sale", {"Re: the sale"}, false},
        {"a line feed after a carriage return", "First\r\nSecond\r\n", {"First", "Second"}, false},
        // No-break and typographic spaces are white space here as they are
        // when a line is judged blank: they part words and indent nothing.
        {"words parted by no-break spaces", "\xC2\xA0\xC2\xA0" + w43 + "\xC2\xA0" + w43, {w43, w43}, false},
        {"a reference line opened by an em space", "\xE2\x80\x83Re: the sale", {"Re: the sale"}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        pra::CustomTemplate tpl;
        tpl.content = c.content;
        auto pdf = pra::pra_cover_letter_pdf(record(detail()), firm(), tpl);
        ASSERT_TRUE(pdf.ok());
        std::vector<std::string> lines;
        std::istringstream in(pdf_text(pdf.value()));
        for (std::string line; std::getline(in, line);)
            if (!line.empty()) lines.push_back(line);
        EXPECT_EQ(lines, c.lines);
        const auto fonts = pdf_fonts(pdf.value());
        EXPECT_EQ(std::any_of(fonts.begin(), fonts.end(),
                              [](const std::string& f) { return f.find("Bold") != std::string::npos; }),
                  c.bold);
    }
}

TEST_F(PraDocuments, ABundleWithoutApplicationsSaysSo) {
    json d = detail();
    d["applications"] = json::array();
    auto pdf = pra::pra_forms_bundle_pdf(record(save(d)), firm());
    ASSERT_TRUE(pdf.ok());
    EXPECT_EQ(pdf_page_texts(pdf.value()).size(), 1u);
    EXPECT_NE(pdf_text(pdf.value()).find("No applications to export."), std::string::npos);
    EXPECT_EQ(pdf_title(pdf.value()), "Matter - Purchase of 4 Elm Row");
}

// Each text stands where its page puts it, in millimetres from the top left:
// a field's label 4 mm above its box and its value 5 mm above the box's foot,
// the lists 14 mm apart (the transfer form's from 110 mm, the deeds form's
// from 92 mm), the checklist's "Prepared by:" moved up to 56 mm without a
// reference line, an item's description 4 mm under its label inside the
// same 12 mm box.
TEST_F(PraDocuments, EachTextStandsWhereItsPageLayoutPutsIt) {
    const pra::MatterDetail deeds = record(many(2, 1, "rod_form_1"));
    const json d = many(2, 1);
    const pra::MatterDetail forms = record(d);
    pra::MatterDetail checklist = record(d);
    checklist.matter.reference.reset();
    checklist.checklist_items.resize(2);
    checklist.checklist_items[0].label = "Title deeds";
    checklist.checklist_items[0].description = "Original deeds held";
    checklist.checklist_items[0].required = true;
    checklist.checklist_items[0].completed = true;
    checklist.checklist_items[1].label = "Searches";
    checklist.checklist_items[1].description.reset();
    checklist.checklist_items[1].required = false;
    pra::MatterDetail bare = forms;
    bare.applications.clear();
    struct Place {
        const char* word;  // the first word of its line
        double x, baseline;
    };
    const std::pair<std::string, std::vector<Place>> cases[] = {
        {pra::pra_forms_pdf(forms, forms.applications[0], firm()).value(),
         {{"LR", 20, 22}, {"Application", 20, 32}, {"1.", 20, 44}, {"Transfer", 22, 53}, {"2.", 110, 44},
          {"KB-0001", 112, 53}, {"3.", 20, 62}, {"Purchase", 22, 71}, {"Aoife", 22, 89}, {"350000.00", 112, 89},
          {"6.", 20, 102}, {"1.", 22, 115}, {"2.", 22, 129}, {"7.", 20, 142}, {"transferee", 22, 155},
          {"8.", 20, 164}, {"130.00", 22, 173}, {"9.", 110, 164}, {"Kilbride", 112, 173}, {"10.", 20, 182},
          {"Lodge", 22, 211}, {"Signed:", 20, 224}, {"For", 20, 232}}},
        {pra::pra_forms_pdf(deeds, deeds.applications[0], firm()).value(),
         {{"ROD", 20, 22}, {"1.", 20, 44}, {"Transfer", 22, 53}, {"2.", 20, 62}, {"KB-0001", 22, 71}, {"3.", 110, 62},
          {"Aoife", 112, 71}, {"4.", 20, 84}, {"Plot", 22, 97}, {"5.", 20, 124}, {"transferee", 22, 137},
          {"6.", 20, 146}, {"350000.00", 22, 155}, {"7.", 110, 146}, {"Kilbride", 112, 155}, {"8.", 20, 164}}},
        {pra::pra_checklist_pdf(checklist, firm()).value(),
         {{"DOCUMENT", 20, 22}, {"Matter:", 20, 48}, {"Prepared", 20, 56}, {"Document", 32, 72}, {"Required", 140, 72},
          {"[X]", 22, 86}, {"Title", 32, 86}, {"Yes", 140, 86}, {"Original", 32, 90}, {"[", 22, 100},
          {"Searches", 32, 100}, {"No", 140, 100}, {"Progress:", 20, 118}}},
        {pra::pra_checklist_pdf(record(d), firm()).value(), {{"Reference:", 20, 56}, {"Prepared", 20, 64}}},
        {pra::pra_forms_bundle_pdf(bare, firm()).value(), {{"No", 20, 40}}},
    };
    const double pt = 72 / 25.4;
    for (const auto& [pdf, places] : cases) {
        const auto words = placed_words(pdf);
        if (!words) GTEST_SKIP() << "pdftotext is not installed";
        for (const auto& want : places) {
            SCOPED_TRACE(pdf_title(pdf) + ": " + want.word);
            const auto at = std::find_if(words->begin(), words->end(), [&](const PlacedWord& w) {
                return w.text == want.word && std::abs(w.x - want.x * pt) < 1.5;
            });
            ASSERT_NE(at, words->end()) << "no such word at x = " << want.x << " mm";
            // The box poppler gives reaches below the baseline by the face's
            // descent: 0.212 of the size, the size 1.117 of the box's height.
            const double baseline = at->y_max - at->height() * 0.212 / 1.117;
            EXPECT_NEAR(baseline / pt, want.baseline, 0.4);
        }
    }
}

TEST_F(PraDocuments, ThePdfExportWritesThreeFilesAndLogsTheForms) {
    many(2, 2);
    const json r = ok("pra_export_pdf", {{"matterId", matter_id_}, {"coverLetterTemplateId", nullptr}});
    const fs::path folder = fs::path(export_dir_) / (matter_id_ + "_Purchase_of_4_Elm_Row");
    EXPECT_EQ(r["file_path"], (folder / "Purchase_of_4_Elm_Row_forms.pdf").string());
    EXPECT_EQ(r["file_name"], "Purchase_of_4_Elm_Row_forms.pdf");
    // The two files beside the forms are answered too, for a plain browser to download.
    EXPECT_EQ(r["also_written"], json::array({(folder / "Purchase_of_4_Elm_Row_cover_letter.pdf").string(),
                                              (folder / "Purchase_of_4_Elm_Row_checklist.pdf").string()}));
    const std::string letter = read_file(folder / "Purchase_of_4_Elm_Row_cover_letter.pdf");
    EXPECT_NE(pdf_text(letter).find("Re: Purchase of 4 Elm Row"), std::string::npos);
    EXPECT_NE(pdf_text(letter).find("Tel: 01 555 0100"), std::string::npos);
    EXPECT_TRUE(fs::exists(folder / "Purchase_of_4_Elm_Row_checklist.pdf"));
    const json d = detail();
    ASSERT_EQ(d["generated_documents"].size(), 1u);
    EXPECT_EQ(d["generated_documents"][0]["document_type"], "matter_pdf_bundle");
    EXPECT_EQ(d["generated_documents"][0]["sync_status"], "local");

    EXPECT_EQ(fail("pra_export_pdf", {{"matterId", matter_id_}, {"coverLetterTemplateId", "nope"}}),
              "Not found: Template not found: nope");
    exec("UPDATE pra_custom_templates SET deleted_at = '2026-01-01T00:00:00+00:00'");
    EXPECT_EQ(fail("pra_export_zip", {{"matterId", matter_id_}, {"coverLetterTemplateId", nullptr}}),
              "Not found: No cover letter template found");
    // Refused before anything is made: no package, no new log row.
    EXPECT_FALSE(fs::exists(folder / "Purchase_of_4_Elm_Row_export.zip"));
    EXPECT_EQ(detail()["generated_documents"].size(), 1u);
}

// Every file is named for the matter's title, its blanks, dots and
// slashes made "_" and its accented letters kept; exported again, each
// file is written over under its own name (no numbered copy beside it)
// with the record as it now stands, and each export is logged again. The
// cover letter's template may be sent as null or left out.
TEST_F(PraDocuments, AnExportMadeAgainReplacesItsFilesAndIsLoggedAgain) {
    const std::string id = new_matter("\xC3\x93 Briain / Sale of 3 St. John's Rd.");
    const std::string stem = "\xC3\x93_Briain___Sale_of_3_St__John_s_Rd_";
    json d = detail(id);
    d["properties"] = {property("p1", id, "Old Mill Cottage", 0)};
    d["applications"] = {application("a1", id, "lr_form_17", "Transfer", 0)};
    save(d);
    auto export_all = [&](bool template_sent_as_null) {
        std::vector<std::string> paths;
        for (const char* command : {"pra_export_pdf", "pra_export_docx", "pra_export_zip"}) {
            json args = {{"matterId", id}};
            if (template_sent_as_null && std::string(command) != "pra_export_docx")
                args["coverLetterTemplateId"] = nullptr;
            paths.push_back(ok(command, args)["file_path"]);
        }
        return paths;
    };
    const std::vector<std::string> first = export_all(true);
    d = detail(id);
    d["properties"][0]["property"]["address"] = "New Quay House";
    save(d);
    const std::vector<std::string> second = export_all(false);
    EXPECT_EQ(second, first);

    const fs::path folder = fs::path(export_dir_) / (id + "_" + stem);
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{stem + "_checklist.pdf", stem + "_cover_letter.pdf",
                                               stem + "_export.zip", stem + "_forms.pdf", stem + "_lr_form_17.docx"}));
    const std::string forms = pdf_text(read_file(folder / (stem + "_forms.pdf")));
    auto docx = tb::docgen::read_zip(read_file(folder / (stem + "_lr_form_17.docx")));
    auto zip = tb::docgen::read_zip(read_file(folder / (stem + "_export.zip")));
    ASSERT_TRUE(docx.ok());
    ASSERT_TRUE(zip.ok());
    for (const std::string& made : {forms, docx.value()[2].data, zip.value()[0].data}) {
        EXPECT_NE(made.find("New Quay House"), std::string::npos) << made;
        EXPECT_EQ(made.find("Old Mill Cottage"), std::string::npos) << made;
    }
    std::map<std::string, int> logged;
    const json log = detail(id)["generated_documents"];
    for (const auto& g : log) ++logged[g["document_type"].get<std::string>()];
    EXPECT_EQ(logged, (std::map<std::string, int>{{"docx", 2}, {"matter_pdf_bundle", 2}, {"zip", 2}}));
}

// A matter's title far longer than a file name can be: the matter's folder
// and the files' shared stem take as much of it as fits, cut between
// letters, and every export is written.
TEST_F(PraDocuments, AMattersLongTitleStillExports) {
    for (const auto& t : long_titles()) {
        SCOPED_TRACE(t.what);
        ok("update_matter", {{"input", {{"id", matter_id_}, {"title", t.text}}}});
        const json pdf = ok("pra_export_pdf", {{"matterId", matter_id_}, {"coverLetterTemplateId", nullptr}});
        std::vector<std::string> paths = pdf["also_written"].get<std::vector<std::string>>();
        paths.push_back(pdf["file_path"]);
        paths.push_back(ok("pra_export_docx", {{"matterId", matter_id_}})["file_path"]);
        paths.push_back(
            ok("pra_export_zip", {{"matterId", matter_id_}, {"coverLetterTemplateId", nullptr}})["file_path"]);
        for (const fs::path path : paths) {
            expect_name_parts_fit(path);
            EXPECT_TRUE(fs::is_regular_file(path)) << path;
            EXPECT_EQ(path.parent_path().filename().string().rfind(matter_id_ + "_" + t.name_start, 0), 0u) << path;
            EXPECT_EQ(path.filename().string().rfind(t.name_start, 0), 0u) << path;
        }
    }
}

// The standard cover letter of a firm with no town, county, telephone or
// e-mail, for a property with no folio, keeps the template's lines with the
// empty texts in them; a transfer with no consideration written prints the
// matter's price on its form, in the PDF and in Word.
TEST_F(PraDocuments, TheCoverLetterKeepsItsLinesWhereTheFirmLacksAValueAndTheTransferPrintsThePrice) {
    exec("UPDATE settings SET data_json = json_set(data_json, '$.firm.city', '', '$.firm.county', '', "
         "'$.firm.eircode', '', '$.firm.phone', '', '$.firm.email', '') WHERE id = 'default'");
    const std::string id = new_matter("Purchase of 7 Quay St", "pra-builder", "residential_purchase",
                                      {{"purchase_price", 350000}});
    json d = detail(id);
    d["properties"] = {property("p1", id, "7 Quay St, Galway", 0)};
    d["applications"] = {application("a1", id, "lr_form_17", "Transfer", 0)};
    d["applications"][0]["application"]["lr17_category"] = "transfer";
    d["applications"][0]["application"]["consideration"] = nullptr;
    save(d);
    // Dated with the day's two digits and the month's English name.
    const tb::docgen::ScopedDocumentDay day(std::chrono::year{2026} / std::chrono::March / 5);
    const json r = ok("pra_export_pdf", {{"matterId", id}, {"coverLetterTemplateId", nullptr}});
    const std::string letter = pdf_text(read_file(r["also_written"][0].get<std::string>()));
    std::vector<std::string> lines;
    std::stringstream in(letter);
    for (std::string line; std::getline(in, line);) {
        while (!line.empty() && line.back() == ' ') line.pop_back();
        lines.push_back(line);
    }
    for (const char* kept : {"Tel:", "Email:"})
        EXPECT_NE(std::find(lines.begin(), lines.end(), kept), lines.end()) << kept << "\n" << letter;
    for (const char* kept : {"Kilbride & Co", "1 Main Street", "Date: 05 March 2026", "Property: 7 Quay St, Galway",
                             "Yours faithfully,"})
        EXPECT_NE(letter.find(kept), std::string::npos) << kept << "\n" << letter;

    const std::string forms = pdf_text(read_file(r["file_path"].get<std::string>()));
    EXPECT_NE(forms.find("\xE2\x82\xAC" "350000"), std::string::npos) << forms;
    const json word = ok("pra_export_docx", {{"matterId", id}});
    auto parts = tb::docgen::read_zip(read_file(word["file_path"].get<std::string>()));
    ASSERT_TRUE(parts.ok());
    EXPECT_NE(parts.value()[2].data.find("Consideration: \xE2\x82\xAC" "350000<"), std::string::npos);
    // The exports write nothing into the record; opening the builder fills
    // the blank consideration from the matter's price.
    EXPECT_EQ(count("SELECT COUNT(*) FROM pra_applications WHERE id = 'a1' AND consideration IS NULL"), 1);
    EXPECT_EQ(detail(id)["applications"][0]["application"]["consideration"], "\xE2\x82\xAC" "350000");
}

// The consideration each transfer form prints, in the PDF and in Word: the
// sample's as the sample writes it, the user's own wording as typed, and a
// transfer left blank the matter's price in the very text the builder stores
// for it once opened, a price with cents included, on every transfer alike.
TEST_F(PraDocuments, EveryTransferFormPrintsTheConsiderationTheRecordHoldsOrWillHold) {
    const std::string euro = "\xE2\x82\xAC";
    struct Case {
        const char* what;
        json price;          // the matter's purchase price; null loads the sample instead
        json typed;          // the first transfer's consideration; the second's is blank
        std::string first;   // what the first form prints, and the record holds once opened
        std::string second;  // what the second form prints
    };
    const Case cases[] = {
        {"the sample", nullptr, nullptr, euro + "485000", ""},
        {"typed with separators", 350000, euro + "485,000", euro + "485,000", euro + "350000"},
        {"blank, a whole price", 350000, nullptr, euro + "350000", euro + "350000"},
        {"blank, a price with cents", 350000.5, nullptr, euro + "350000.5", euro + "350000.5"},
        {"blank, a price just under a round figure", 249999.99, nullptr, euro + "249999.99", euro + "249999.99"},
    };
    auto words = [](const std::string& text) {
        std::vector<std::string> out;
        std::istringstream in(text);
        for (std::string w; in >> w;) out.push_back(w);
        return out;
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string k = std::to_string(++n);
        const std::string id = new_matter("Purchase of " + k + " Quay St", "pra-builder", "residential_purchase",
                                          c.price.is_null() ? json() : json{{"purchase_price", c.price}});
        std::vector<std::string> want = {c.first};
        if (c.price.is_null()) {
            ok("pra_load_sample_data", {{"matterId", id}});
        } else {
            json d = detail(id);
            d["properties"] = {property("p" + k, id, "7 Quay St, Galway", 0)};
            d["applications"] = {application("a" + k, id, "lr_form_17", "Transfer", 0),
                                 application("b" + k, id, "lr_form_17", "Transfer", 1)};
            d["applications"][0]["application"]["lr17_category"] = "transfer";
            d["applications"][0]["application"]["consideration"] = c.typed;
            d["applications"][1]["application"]["consideration"] = nullptr;
            save(d);
            want.push_back(c.second);
        }
        const json pdf = ok("pra_export_pdf", {{"matterId", id}, {"coverLetterTemplateId", nullptr}});
        const auto pages = pdf_page_texts(read_file(pdf["file_path"].get<std::string>()));
        ASSERT_EQ(pages.size(), want.size());
        for (std::size_t i = 0; i < want.size(); ++i) {
            const auto printed = words(pages[i]);
            EXPECT_NE(std::find(printed.begin(), printed.end(), want[i]), printed.end()) << want[i] << "\n" << pages[i];
        }
        const json word = ok("pra_export_docx", {{"matterId", id}});
        auto parts = tb::docgen::read_zip(read_file(word["file_path"].get<std::string>()));
        ASSERT_TRUE(parts.ok());
        EXPECT_NE(parts.value()[2].data.find(">Consideration: " + c.first + "<"), std::string::npos)
            << parts.value()[2].data;
        EXPECT_EQ(detail(id)["applications"][0]["application"]["consideration"], c.first);
    }
}

// The letter an export prints takes the firm from the application settings
// (a second line or website left empty fills the empty text) and the fee
// note from the builder's own settings row (none set, the empty text).
TEST_F(PraDocuments, TheExportedLetterTakesTheFirmFromTheSettingsAndTheFeeNoteFromTheBuilder) {
    many(1, 1);
    const json tpl = ok("pra_create_custom_template",
                        {{"input", {{"name", "Fee letter"}, {"template_type", "cover_letter"},
                                    {"content", "[{{firm_name}}|{{address_line2}}|{{website}}|{{fee_note}}]"},
                                    {"is_default", nullptr}}}});
    struct Case {
        const char* what;
        std::string second_line, website;
        json fee_note;
        std::string line;
    };
    const Case cases[] = {
        {"every value set", "Eyre Square", "kilbride.ie", "Fee: 130.00",
         "[Kilbride & Co|Eyre Square|kilbride.ie|Fee: 130.00]"},
        {"no second line, website or fee note", "", "", nullptr, "[Kilbride & Co|||]"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        exec("UPDATE settings SET data_json = json_set(data_json, '$.firm.address_line2', ?1, '$.firm.website', ?2) "
             "WHERE id = 'default'",
             c.second_line, c.website);
        if (c.fee_note.is_null())
            exec("UPDATE pra_settings SET default_fee_note = NULL");
        else
            exec("UPDATE pra_settings SET default_fee_note = ?1", c.fee_note.get<std::string>());
        const json r = ok("pra_export_pdf", {{"matterId", matter_id_}, {"coverLetterTemplateId", tpl["id"]}});
        std::string letter = pdf_text(read_file(r["also_written"][0].get<std::string>()));
        while (!letter.empty() && (letter.back() == '\n' || letter.back() == ' ')) letter.pop_back();
        EXPECT_EQ(letter, c.line);
    }
}

TEST_F(PraDocuments, TheWordExportHoldsTheFirstApplicationsForm) {
    json d = many(2, 2);
    d["applications"][0]["application"]["notes"] = "Tom & Jerry <urgent>";
    save(d);
    const json r = ok("pra_export_docx", {{"matterId", matter_id_}});
    EXPECT_EQ(r["file_name"], "Purchase_of_4_Elm_Row_lr_form_17.docx");
    EXPECT_EQ(r["also_written"], json::array());
    auto parts = tb::docgen::read_zip(read_file(r["file_path"].get<std::string>()));
    ASSERT_TRUE(parts.ok());
    ASSERT_EQ(parts.value().size(), 3u);
    const std::string& xml = parts.value()[2].data;
    pugi::xml_document doc;
    ASSERT_TRUE(doc.load_buffer(xml.data(), xml.size()));
    std::vector<std::string> paras;
    for (auto p : doc.child("w:document").child("w:body").children("w:p")) paras.push_back(p.child("w:r").child("w:t").text().get());
    ASSERT_GE(paras.size(), 17u);
    EXPECT_EQ(paras[0], "LR FORM 17");
    EXPECT_EQ(paras[3], "Category: Transfer");
    EXPECT_EQ(paras[10], "\xE2\x80\xA2 Plot 1 Harbour View \xE2\x80\x94 freehold \xE2\x80\x94 DN100 (Dublin)");
    EXPECT_EQ(paras.back(), "Notes: Tom & Jerry <urgent>");
    EXPECT_EQ(detail()["generated_documents"][0]["application_id"], "a1");

    d["applications"] = json::array();
    save(d);
    // The folder is made before the refusal, as for every export.
    const fs::path folder = fs::path(r["file_path"].get<std::string>()).parent_path();
    fs::remove_all(folder);
    EXPECT_EQ(fail("pra_export_docx", {{"matterId", matter_id_}}), "Validation error: No applications to export");
    EXPECT_TRUE(fs::is_directory(folder));
    EXPECT_EQ(detail()["generated_documents"].size(), 1u);
}

// The Word form of a matter whose first application is of each form type,
// in that layout's own paragraphs (a bold one marked "*"): the other
// applications reach no Word file, a reference, client or notes left empty
// print a dash, a transfer form without its category names it a transfer, a
// leasehold property on the transfer form shows its tenure and all its folios
// on one line, and names are escaped so that they read back as typed.
TEST_F(PraDocuments, EachWordLayoutHoldsItsOwnParagraphsInOrder) {
    const std::string dash = "\xE2\x80\x94", bullet = "\xE2\x80\xA2 ";
    const std::string name = "O'Brien & \"Sons\" <Ltd>";
    const std::string party_line = bullet + "transferee " + dash + " " + name;
    struct Case {
        std::string form;
        bool with_reference_and_client;  // and notes
        std::vector<std::string> paragraphs;
    };
    // Every form but the two registry ones prints one layout under its own label and title.
    auto plain = [&](const std::string& form, const std::string& label, const std::string& title) {
        return Case{form, true,
                    {"*" + label, title, "", "Application: Deed of 4 Elm Row", "Matter: Purchase of 4 Elm Row",
                     "Reference: KB-0001", "Client: Aoife Murphy", "", "*Properties:", bullet + "Plot A",
                     bullet + "Plot B", bullet + "Plot C", "", "*Parties:", party_line, "", "Lodging Firm: Kilbride & Co"}};
    };
    const Case cases[] = {
        {"lr_form_17", false,
         {"*LR FORM 17", "Application for Registration / Entry in the Land Registry", "", "Category: Transfer",
          "Matter: Purchase of 4 Elm Row", "Reference: " + dash, "Client: " + dash, "Consideration: 350000.00", "",
          "*Properties:", bullet + "Plot A " + dash + " freehold " + dash + " " + dash,
          bullet + "Plot B " + dash + " freehold " + dash + " DN100 (Dublin)",
          bullet + "Plot C " + dash + " leasehold " + dash + " DN200 (Dublin), KY7A (Kerry)", "", "*Parties:",
          party_line, "", "Applicant Firm: Kilbride & Co", "Notes: " + dash}},
        {"rod_form_1", true,
         {"*ROD FORM 1", "Application for Registration in the Registry of Deeds", "", "Deed: Deed of 4 Elm Row",
          "Matter: Purchase of 4 Elm Row", "", "*Properties:", bullet + "Plot A", bullet + "Plot B",
          bullet + "Plot C", "", "*Parties:", party_line, "", "Lodging Firm: Kilbride & Co"}},
        {"lr_form_3", true,
         {"*LR Form 3", "Solicitor's Certificate (First Registration)", "", "Application: Deed of 4 Elm Row",
          "Matter: Purchase of 4 Elm Row", "Reference: KB-0001", "Client: Aoife Murphy", "", "*Properties:",
          bullet + "Plot A", bullet + "Plot B", bullet + "Plot C", "", "*Parties:", party_line, "",
          "Lodging Firm: Kilbride & Co"}},
        {"rod_form_3", false,
         {"*ROD Form 3", "Application for Registration of a Mortgage / Charge", "", "Application: Deed of 4 Elm Row",
          "Matter: Purchase of 4 Elm Row", "Reference: " + dash, "Client: " + dash, "", "*Properties:",
          bullet + "Plot A", bullet + "Plot B", bullet + "Plot C", "", "*Parties:", party_line, "",
          "Lodging Firm: Kilbride & Co"}},
        plain("lr_form_1", "LR Form 1", "Application for First Registration"),
        plain("lr_form_19", "LR Form 19", "Application for Registration of Ownership (Compulsory First Registration)"),
        plain("rod_form_2", "ROD Form 2", "Application for Registration of a Lease"),
        plain("rod_form_6", "ROD Form 6", "Application for Registration of a Discharge"),
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.form);
        json d = detail();
        d["matter"]["reference"] = c.with_reference_and_client ? json("KB-0001") : json(nullptr);
        d["matter"]["client_name"] = c.with_reference_and_client ? json("Aoife Murphy") : json(nullptr);
        json kerry = folio("f3", "p2", "KY7A", 1);
        kerry["county"] = "Kerry";
        json leased = property("p2", matter_id_, "Plot C", 2, {folio("f2", "p2", "DN200", 0), kerry});
        leased["property"]["tenure"] = "leasehold";
        d["properties"] = {property("p0", matter_id_, "Plot A", 0),
                           property("p1", matter_id_, "Plot B", 1, {folio("f1", "p1", "DN100", 0)}), leased};
        d["applications"] = {application("a1", matter_id_, c.form, "Deed of 4 Elm Row", 0,
                                         {party("x0", "a1", "transferee", name, 0)}),
                             application("a2", matter_id_, "lr_form_17", "Transfer", 1,
                                         {party("x1", "a2", "transferor", "Seller Only", 0)})};
        d["applications"][0]["application"]["notes"] = c.with_reference_and_client ? json("Lodge urgently") : json(nullptr);
        save(d);
        const json r = ok("pra_export_docx", {{"matterId", matter_id_}});
        EXPECT_EQ(r["file_name"], "Purchase_of_4_Elm_Row_" + c.form + ".docx");
        auto parts = tb::docgen::read_zip(read_file(r["file_path"].get<std::string>()));
        ASSERT_TRUE(parts.ok());
        const std::string& xml = parts.value()[2].data;
        EXPECT_NE(xml.find("O&apos;Brien &amp; &quot;Sons&quot; &lt;Ltd&gt;"), std::string::npos) << xml;
        pugi::xml_document doc;
        ASSERT_TRUE(doc.load_buffer(xml.data(), xml.size()));
        std::vector<std::string> paras;
        for (auto p : doc.child("w:document").child("w:body").children("w:p")) {
            const auto run = p.child("w:r");
            paras.push_back((run.child("w:rPr").child("w:b") ? "*" : "") + std::string(run.child("w:t").text().get()));
        }
        EXPECT_EQ(paras, c.paragraphs);
        EXPECT_EQ(detail()["generated_documents"][0]["application_id"], "a1");
    }
}

// The package is made with the writer free: held once it is written, a save
// is answered; the generated document's row and the filing follow.
TEST_F(PraDocuments, ThePackageIsMadeWithTheWriterFree) {
    save(many(1, 1));
    const tb::Answer made = call_saving_while_held(tb::kExportMadeHold, "pra_export_zip", {{"matterId", matter_id_}, {"coverLetterTemplateId", nullptr}}, matter_id_);
    ASSERT_TRUE(made.ok) << made.error_text();
    EXPECT_EQ(json::parse(made.json)["file_name"], "Purchase_of_4_Elm_Row_export.zip");
}

TEST_F(PraDocuments, ThePackageHoldsTheRecordAndFormsAndIsFiledWithTheMatter) {
    json d = many(1, 2);
    d["applications"].push_back(application("a2", matter_id_, "rod_form_1", "Deed of 4 Elm Row", 1));
    save(d);
    exec("UPDATE branding SET logo_path = ?1", (dir_.path() / "gone.png").string());
    const json r = ok("pra_export_zip", {{"matterId", matter_id_}, {"coverLetterTemplateId", nullptr}});
    EXPECT_EQ(r["file_name"], "Purchase_of_4_Elm_Row_export.zip");
    auto zip = tb::docgen::read_zip(read_file(r["file_path"].get<std::string>()));
    ASSERT_TRUE(zip.ok());
    EXPECT_EQ(entry_names(zip.value()), (std::vector<std::string>{"matter.json", "cover_letter.pdf", "checklist.pdf",
                                                          "forms/lr_form_17_0.pdf", "forms/rod_form_1_1.pdf",
                                                          "manifest.json"}));
    const json matter = json::parse(zip.value()[0].data);
    EXPECT_EQ(matter["applications"].size(), 2u);
    EXPECT_NE(zip.value()[0].data.find("\n  \"properties\": ["), std::string::npos);
    EXPECT_NE(pdf_text(zip.value()[4].data).find("Deed of 4 Elm Row"), std::string::npos);
    const std::string& manifest_text = zip.value().back().data;
    const json manifest = json::parse(manifest_text);
    // Two spaces in, the keys in the manifest's own order.
    std::size_t at = 0;
    for (const char* key : {"{\n  \"exported_at\": \"", "\n  \"app_version\": ", "\n  \"matter_id\": ",
                            "\n  \"matter_title\": \"Purchase of 4 Elm Row\"", "\n  \"files\": [\n    \"matter.json\""}) {
        const std::size_t found = manifest_text.find(key, at);
        EXPECT_NE(found, std::string::npos) << key << "\n" << manifest_text;
        if (found != std::string::npos) at = found;
    }
    EXPECT_EQ(manifest["app_version"], "1.0.2");
    EXPECT_EQ(manifest["matter_id"], matter_id_);
    EXPECT_EQ(manifest["files"], json({"matter.json", "manifest.json", "cover_letter.pdf", "checklist.pdf",
                                       "forms/lr_form_17_0.pdf", "forms/rod_form_1_1.pdf"}));
    EXPECT_TRUE(manifest["exported_at"].get<std::string>().ends_with("Z"));

    EXPECT_EQ(count("SELECT COUNT(*) FROM matter_files WHERE matter_id = '" + matter_id_ +
                    "' AND source_tool = 'pra-builder' AND category = 'pra'"),
              1);
    EXPECT_EQ(detail()["generated_documents"][0]["document_type"], "zip");
}

// The firm's logo goes into the package under "assets/" by its own file
// name, a relative path read under the data folder, and the manifest lists it
// last; the record and the forms are unchanged by it. A stored path naming a
// file outside the branding folder (kept as sent by an older build) is no
// logo: that file stays out of the package.
TEST_F(PraDocuments, ThePackageCarriesTheFirmsLogoByItsOwnName) {
    save(many(1, 1));
    const std::string logo = "\x89PNG\r\n\x1a\nlogo bytes";
    for (const char* folder : {"brand", "branding"}) {
        fs::create_directories(dir_.path() / folder);
        std::ofstream out(dir_.path() / folder / "crest.png", std::ios::binary);
        out << logo;
    }
    for (const std::string& elsewhere :
         {std::string("brand/crest.png"), (dir_.path() / "brand" / "crest.png").string(), std::string("branding/../brand/crest.png")}) {
        exec("UPDATE branding SET logo_path = ?1", elsewhere);
        const json r = ok("pra_export_zip", {{"matterId", matter_id_}, {"coverLetterTemplateId", nullptr}});
        auto zip = tb::docgen::read_zip(read_file(r["file_path"].get<std::string>()));
        ASSERT_TRUE(zip.ok());
        EXPECT_EQ(entry_names(zip.value()), (std::vector<std::string>{"matter.json", "cover_letter.pdf", "checklist.pdf",
                                                              "forms/lr_form_17_0.pdf", "manifest.json"}))
            << elsewhere;
    }
    exec("UPDATE branding SET logo_path = 'branding/crest.png'");
    const json r = ok("pra_export_zip", {{"matterId", matter_id_}, {"coverLetterTemplateId", nullptr}});
    auto zip = tb::docgen::read_zip(read_file(r["file_path"].get<std::string>()));
    ASSERT_TRUE(zip.ok());
    EXPECT_EQ(entry_names(zip.value()), (std::vector<std::string>{"matter.json", "cover_letter.pdf", "checklist.pdf",
                                                          "forms/lr_form_17_0.pdf", "assets/crest.png",
                                                          "manifest.json"}));
    EXPECT_EQ(zip.value()[4].data, logo);
    EXPECT_EQ(json::parse(zip.value().back().data)["files"],
              json({"matter.json", "manifest.json", "cover_letter.pdf", "checklist.pdf", "forms/lr_form_17_0.pdf",
                    "assets/crest.png"}));
}

// A record without applications still makes its package, with no form in it;
// the log of what was made lists the newest first, and a save of the record
// leaves the log as it stands.
TEST_F(PraDocuments, APackageWithoutApplicationsHasNoFormsAndTheLogListsTheNewestFirst) {
    json d = detail();
    d["applications"] = json::array();
    save(d);
    const json zip_made = ok("pra_export_zip", {{"matterId", matter_id_}, {"coverLetterTemplateId", nullptr}});
    auto zip = tb::docgen::read_zip(read_file(zip_made["file_path"].get<std::string>()));
    ASSERT_TRUE(zip.ok());
    EXPECT_EQ(entry_names(zip.value()),
              (std::vector<std::string>{"matter.json", "cover_letter.pdf", "checklist.pdf", "manifest.json"}));
    // The empty list stands on the key's own line, and the text ends at its brace.
    const std::string& record = zip.value()[0].data;
    EXPECT_NE(record.find("\n  \"applications\": [],\n"), std::string::npos) << record;
    EXPECT_TRUE(record.ends_with("}")) << record;
    EXPECT_EQ(json::parse(zip.value().back().data)["files"],
              json({"matter.json", "manifest.json", "cover_letter.pdf", "checklist.pdf"}));

    ok("pra_export_pdf", {{"matterId", matter_id_}, {"coverLetterTemplateId", nullptr}});
    const json log = detail()["generated_documents"];
    ASSERT_EQ(log.size(), 2u);
    EXPECT_EQ(log[0]["document_type"], "matter_pdf_bundle");
    EXPECT_EQ(log[1]["document_type"], "zip");
    for (const auto& row : log) {
        EXPECT_NULL_MEMBER(row, "application_id");
        EXPECT_EQ(row["sync_status"], "local");
    }
    save(detail());
    EXPECT_EQ(detail()["generated_documents"], log);
}

}  // namespace
}  // namespace tbtest
