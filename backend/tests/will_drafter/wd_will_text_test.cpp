// The will and the letter of advice as the client reads them: generated from
// the wizard's sample through the editor's HTML (as the Generate tab sends
// it), then read back from the Word file's XML and the PDF's text. No markup
// or entity is printed, a field without a value prints as the empty text in
// its line (its clause and heading kept, numbered as written), coded values
// print as words and headings print bold; a residue where some beneficiaries
// have a share and others none is an error and no document is written.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <regex>

#include "docgen/docgen_test_util.hpp"
#include "support/docx_files.hpp"
#include "support/pdf_text.hpp"
#include "will_drafter/wd_fixture.hpp"

namespace tbtest {
namespace {

namespace fs = std::filesystem;

bool has(const std::string& hay, const std::string& needle) { return hay.find(needle) != std::string::npos; }

// The body as the page's editor holds it: its text escaped, each line break a <br>.
std::string editor_html(const std::string& body) {
    std::string out;
    for (char c : body) {
        if (c == '&') out += "&amp;";
        else if (c == '<') out += "&lt;";
        else if (c == '>') out += "&gt;";
        else if (c == '\n') out += "<br>";
        else out += c;
    }
    return out;
}

std::string document_xml(const std::string& docx) { return tb::docgen::testing::entry(docx, "word/document.xml"); }

// The numbers of the lines that are a clause's number and nothing else, and
// the clause numbers in order.
std::vector<int> clause_numbers(const std::string& text, bool& empty_clause) {
    std::vector<int> out;
    empty_clause = false;
    static const std::regex clause(R"(^(\d+)\.(\s*)(.*)$)");
    std::size_t start = 0;
    while (start <= text.size()) {
        std::size_t e = text.find('\n', start);
        std::string line = text.substr(start, e == std::string::npos ? std::string::npos : e - start);
        std::smatch m;
        if (std::regex_match(line, m, clause)) {
            out.push_back(std::stoi(m[1]));
            if (m[3].str().find_first_not_of(" \t") == std::string::npos) empty_clause = true;
        }
        if (e == std::string::npos) break;
        start = e + 1;
    }
    return out;
}

class WdWillText : public WdFixture {
protected:
    void SetUp() override {
        WdFixture::SetUp();
        will_ = new_matter("Will of Seán Byrne", "Se\xC3\xA1n Byrne");
        exec("UPDATE settings SET data_json = json_set(data_json, '$.export.folder_path', ?1) WHERE id = 'default'",
             (outside_.path() / "exports").string());
    }

    std::string template_body(const std::string& key) {
        return text("SELECT body_template FROM wd_templates WHERE template_key = '" + key + "' AND deleted_at IS NULL");
    }
    std::string template_id(const std::string& key) {
        return text("SELECT id FROM wd_templates WHERE template_key = '" + key + "' AND deleted_at IS NULL");
    }
    tb::Answer generate(const std::string& key) {
        return call("wd_generate_document", {{"input",
                                              {{"matter_id", will_},
                                               {"template_id", template_id(key)},
                                               {"draft_html", editor_html(template_body(key))},
                                               {"actor_profile_id", "profile-master"}}}});
    }
    // Saves the draft with this residue and answers the description of the
    // warning `key` (checked as an error under `label`) in the list the
    // workspace shows on opening the draft and in the one Recompute answers,
    // "" where the warning is not raised.
    std::vector<std::string> residue_warning(const std::vector<std::string>& names, const std::vector<std::string>& shares,
                                             const std::string& key, const std::string& label) {
        json d = detail(will_);
        d["residuary"]["primary_beneficiaries"] = names;
        d["residuary"]["shares"] = shares;
        save(d);
        std::vector<std::string> described;
        for (const json& warnings : {detail(will_)["warnings"], ok("wd_recompute_warnings", {{"detail", d}})}) {
            std::string text;
            for (const auto& w : warnings)
                if (w["key"] == key) {
                    EXPECT_EQ(w["label"], label);
                    EXPECT_EQ(w["severity"], "error");
                    text = w["description"];
                }
            described.push_back(text);
        }
        return described;
    }

    std::string will_;
};

TEST_F(WdWillText, TheSampleWillReadsAsASolicitorWroteIt) {
    // The five clauses print as the text numbers them; a field without a
    // value prints as the empty text in its place, its clause kept.
    struct Case {
        std::string name;
        std::function<void(json&)> change;
        std::string clause_four;  // the funeral wishes' line, whole
        std::string clause_five;  // the additional clauses' line, whole
        std::string stored_clauses = "";  // written straight into the stored draft
    };
    auto no_gifts_or_wishes = [](json& d) {
        d["specific_gifts"] = json::array();
        d["funeral_wishes"]["burial_or_cremation"] = nullptr;
        d["funeral_wishes"]["location_preference"] = nullptr;
    };
    const std::string wishes = "4. My funeral wishes are as follows: Cremation; Mount Jerome";
    const std::string no_wishes = "4. My funeral wishes are as follows:";
    const std::vector<Case> cases{
        {"sample", [](json&) {}, wishes, "5."},
        {"no gifts or wishes", no_gifts_or_wishes, no_wishes, "5."},
        {"with a clause",
         [](json& d) { d["additional_clauses"] = json::array({"My dog Bran is to go to my son."}); }, wishes,
         "5. My dog Bran is to go to my son."},
        // A clause of spaces is kept as saved, and prints nothing.
        {"a clause of spaces",
         [&](json& d) {
             no_gifts_or_wishes(d);
             d["additional_clauses"] = json::array({"   "});
         },
         no_wishes, "5."},
        {"clauses of spaces beside one with words",
         [&](json& d) {
             no_gifts_or_wishes(d);
             d["additional_clauses"] = json::array({"", " \t ", "My dog Bran is to go to my son.", "  "});
         },
         no_wishes, "5. My dog Bran is to go to my son."},
        {"a clause of spaces written into the stored draft", no_gifts_or_wishes, no_wishes, "5.", R"(["   ", "\u00a0"])"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ok("wd_load_sample_data", {{"matterId", will_}});
        json d = detail(will_);
        d["additional_clauses"] = json::array();
        c.change(d);
        save(d);
        EXPECT_EQ(detail(will_)["additional_clauses"], d["additional_clauses"]) << "the clauses are kept as saved";
        if (!c.stored_clauses.empty())
            exec("UPDATE wd_matter_meta SET data_json = json_set(data_json, '$.additional_clauses', json(?1)) "
                 "WHERE matter_id = ?2",
                 c.stored_clauses, will_);
        tb::Answer a = generate("simple_will");
        ASSERT_TRUE(a.ok) << a.error_text();
        json g = json::parse(a.json);
        const std::string docx = read_bytes(g["output_docx_path"].get<std::string>());
        const std::string xml = document_xml(docx);
        const std::string words = docx_text(docx);
        const std::string pdf = pdf_text(read_bytes(g["output_pdf_path"].get<std::string>()));
        for (const std::string* t : {&words, &pdf}) {
            for (const char* trace : {"<", "&lt;", "&amp;", "**", " , ", "to ."}) EXPECT_FALSE(has(*t, trace)) << trace << "\n" << *t;
        }
        for (const char* trace : {"&lt;", "&amp;lt;", "br&gt;", "**"}) EXPECT_FALSE(has(xml, trace)) << trace;
        EXPECT_TRUE(has(words, "I, Se\xC3\xA1n Byrne of 14 Glenageary Road, Glenageary, Co. Dublin, A96 T2K9, being of sound"))
            << words;
        EXPECT_TRUE(has(words, "1. I APPOINT Mary Byrne, Ciar\xC3\xA1n Byrne to be the Executor(s)")) << words;
        EXPECT_TRUE(has(words, "to Mary Byrne (100%).")) << words;
        for (const std::string* line : {&c.clause_four, &c.clause_five})
            EXPECT_TRUE(has(words, "\n" + *line + "\n")) << *line << "\n" << words;
        // The PDF is laid out from the same text, one paragraph a line.
        EXPECT_TRUE(has(pdf, "LAST WILL AND TESTAMENT OF Se\xC3\xA1n Byrne")) << pdf;
        bool empty_clause = false;
        EXPECT_EQ(clause_numbers(words, empty_clause), std::vector<int>({1, 2, 3, 4, 5})) << words;
    }
}

TEST_F(WdWillText, TheLetterOfAdvicePrintsBoldHeadingsAndWords) {
    ok("wd_load_sample_data", {{"matterId", will_}});
    tb::Answer a = generate("letter_of_advice");
    ASSERT_TRUE(a.ok) << a.error_text();
    json g = json::parse(a.json);
    const std::string docx = read_bytes(g["output_docx_path"].get<std::string>());
    const std::string xml = document_xml(docx);
    const std::string words = docx_text(docx);
    EXPECT_FALSE(has(words, "**")) << words;
    EXPECT_TRUE(has(words, "Marital status: married")) << words;  // the field as it is given
    EXPECT_TRUE(has(words, "LETTER OF ADVICE \xE2\x80\x94 WILLS & ESTATE PLANNING")) << words;
    for (const char* heading : {"Testator details", "Executors appointed", "Residuary estate", "Tax planning note"}) {
        // The heading's own paragraph is bold: its run carries <w:b/>.
        const std::size_t at = xml.find(std::string(">") + heading + "<");
        ASSERT_NE(at, std::string::npos) << heading;
        const std::size_t para = xml.rfind("<w:p>", at);
        ASSERT_NE(para, std::string::npos);
        EXPECT_TRUE(has(xml.substr(para, at - para), "<w:b/>")) << heading;
    }
    const std::string pdf = pdf_text(read_bytes(g["output_pdf_path"].get<std::string>()));
    EXPECT_FALSE(has(pdf, "**")) << pdf;
    EXPECT_TRUE(has(pdf, "Testator details")) << pdf;
    // The preview shows the heading bold, without its marks.
    json p = ok("wd_preview_document", {{"matterId", will_}, {"templateId", template_id("letter_of_advice")},
                                        {"draftHtml", editor_html(template_body("letter_of_advice"))}});
    EXPECT_TRUE(has(p["html"], "<strong>Testator details</strong>")) << p["html"];
    EXPECT_FALSE(has(p["html"], "**"));

    // With no gifts the heading stays as the letter writes it, over an empty line.
    EXPECT_TRUE(has(words, "Specific gifts")) << words;
    json d = detail(will_);
    d["specific_gifts"] = json::array();
    save(d);
    tb::Answer without = generate("letter_of_advice");
    ASSERT_TRUE(without.ok) << without.error_text();
    const json gw = json::parse(without.json);
    const std::string plain = docx_text(read_bytes(gw["output_docx_path"].get<std::string>()));
    EXPECT_TRUE(has(plain, "\nSpecific gifts\nResiduary estate\n")) << plain;
    EXPECT_TRUE(has(pdf_text(read_bytes(gw["output_pdf_path"].get<std::string>())), "Specific gifts"));
}

TEST_F(WdWillText, AResidueWithMoreNamesThanSharesIsAnErrorAndNoWillIsWritten) {
    ok("wd_load_sample_data", {{"matterId", will_}});
    json d = detail(will_);
    d["residuary"]["primary_beneficiaries"] = json::array({"Alice Kinsella", "Brian Kinsella", "Ciara Kinsella"});
    d["residuary"]["shares"] = json::array({"50%", "50%"});
    save(d);
    bool flagged = false;
    const json warnings = detail(will_)["warnings"];
    for (const auto& w : warnings)
        if (w["key"] == "residuary_shares_missing") {
            flagged = true;
            EXPECT_EQ(w["severity"], "error");
            EXPECT_EQ(w["label"], "Residuary shares incomplete");
        }
    EXPECT_TRUE(flagged) << warnings.dump();
    for (const char* key : {"simple_will", "letter_of_advice", "executor_pack"}) {
        tb::Answer a = generate(key);
        EXPECT_FALSE(a.ok) << key;
        EXPECT_EQ(a.error_text(),
                  "Validation error: Residuary shares incomplete: Ciara Kinsella has no share of the residue. Give each "
                  "residuary beneficiary a share, or give none for equal shares, before generating.")
            << key;
    }
    EXPECT_EQ(count("SELECT COUNT(*) FROM wd_generated_documents WHERE matter_id = '" + will_ + "'"), 0);
    std::size_t files = 0;
    if (fs::exists(outside_.path() / "exports"))
        for (const auto& e : fs::recursive_directory_iterator(outside_.path() / "exports"))
            files += e.is_regular_file();
    EXPECT_EQ(files, 0u);
    // A document that does not print the residue is still written; equal
    // shares (none given) are a whole residue.
    EXPECT_TRUE(generate("asset_summary").ok);
    d["residuary"]["shares"] = json::array();
    save(d);
    EXPECT_TRUE(generate("simple_will").ok);
}

// The wizard gives each residuary beneficiary an empty share until one is
// typed, so the names and the shares always number the same: a share left
// empty or of spaces is no share. Some given and some not leaves part of the
// residue undisposed of, which the workspace's warnings name and generation
// refuses; none given is equal shares, and every one given a whole residue.
TEST_F(WdWillText, AResidueWithSomeSharesLeftBlankIsAnErrorAndAllBlankIsEqualShares) {
    const std::string mary = "Mary Byrne", sean = "Se\xC3\xA1n Byrne", cian = "Cian Byrne";
    const std::string advice = " Give each residuary beneficiary a share, or give none for equal shares, before generating.";
    const std::string either = ": give each beneficiary a share, or give none for equal shares.";
    const struct {
        std::vector<std::string> names, shares;
        std::string refusal;  // after "Residuary shares incomplete: ", or "" when the will is written
        std::string warning;  // the warning's description, or "" when none is raised
    } cases[] = {
        {{mary, sean}, {"", "50%"}, mary + " has no share of the residue.",
         "2 residuary beneficiaries are named but only 1 share is given" + either},
        {{mary, sean, cian}, {"50%", " ", "\t"}, sean + ", " + cian + " have no share of the residue.",
         "3 residuary beneficiaries are named but only 1 share is given" + either},
        {{mary, sean, cian}, {"50%", "", "50%"}, sean + " has no share of the residue.",
         "3 residuary beneficiaries are named but only 2 shares are given" + either},
        {{mary, sean, cian}, {"50%", "\xC2\xA0"}, sean + ", " + cian + " have no share of the residue.",
         "3 residuary beneficiaries are named but only 1 share is given" + either},
        {{mary, sean}, {"", ""}, "", ""},
        {{mary, sean}, {" ", "\xC2\xA0"}, "", ""},
        {{mary, sean}, {"50%", "one half"}, "", ""},
        // A share with nobody at its place names nobody: the one name has none.
        {{mary}, {"", "50%"}, "", ""},
        // A row left with no name and no share is no beneficiary: it is not
        // counted, and the refusal names only the beneficiaries given.
        {{mary, "", sean}, {"", " ", "50%"}, mary + " has no share of the residue.",
         "2 residuary beneficiaries are named but only 1 share is given" + either},
        {{"", mary}, {"", "50%"}, "", ""},
    };
    ok("wd_load_sample_data", {{"matterId", will_}});
    for (const auto& c : cases) {
        SCOPED_TRACE(json(c.shares).dump());
        // The list the workspace shows on opening the draft, and on Recompute.
        for (const auto& described :
             residue_warning(c.names, c.shares, "residuary_shares_missing", "Residuary shares incomplete"))
            EXPECT_EQ(described, c.warning);
        tb::Answer a = generate("simple_will");
        if (c.refusal.empty()) {
            EXPECT_TRUE(a.ok) << a.error_text();
        } else {
            EXPECT_FALSE(a.ok);
            EXPECT_EQ(a.error_text(), "Validation error: Residuary shares incomplete: " + c.refusal + advice);
        }
    }
}

// A share whose beneficiary's name was left blank would print "to  (50%),
// Mary Byrne (50%)": a part of the residue the client signs away to nobody.
// The workspace's warnings name the share and generation refuses it; a blank
// name with no share beside it gives nothing away, and every name given is
// written as typed. A row with neither a name nor a share is passed over.
TEST_F(WdWillText, AResiduaryShareWithNoBeneficiaryNamedIsAnErrorAndNoWillIsWritten) {
    const std::string mary = "Mary Byrne", sean = "Se\xC3\xA1n Byrne";
    const struct {
        std::vector<std::string> names, shares;
        std::string unnamed;  // the warning's and the refusal's opening words, or "" when the will is written
        std::string residue;  // the will's residue line when it is written
    } cases[] = {
        {{"", mary}, {"50%", "50%"}, "A residuary share of 50% has no beneficiary named", ""},
        {{mary, " ", "\xC2\xA0"}, {"50%", "25%", "25%"}, "Residuary shares of 25%, 25% have no beneficiary named", ""},
        {{mary, sean}, {"50%", "50%"}, "", "to Mary Byrne (50%), " + sean + " (50%)."},
        // A share beyond the last name has no place to print.
        {{mary}, {"100%", "50%"}, "", "to Mary Byrne (100%)."},
        // A row left with no name and no share prints nothing, not ", Mary".
        {{"", mary}, {"", "50%"}, "", "to Mary Byrne (50%)."},
        {{"", mary, " "}, {}, "", "to Mary Byrne."},
        {{mary, "\xC2\xA0", sean}, {"", "", ""}, "", "to Mary Byrne, " + sean + "."},
    };
    ok("wd_load_sample_data", {{"matterId", will_}});
    for (const auto& c : cases) {
        SCOPED_TRACE(json(c.names).dump() + json(c.shares).dump());
        for (const auto& described :
             residue_warning(c.names, c.shares, "residuary_beneficiary_unnamed", "Residuary beneficiary not named"))
            EXPECT_EQ(described,
                      c.unnamed.empty() ? "" : c.unnamed + ": name the beneficiary who takes each share, or remove the share.");
        tb::Answer a = generate("simple_will");
        if (c.unnamed.empty()) {
            ASSERT_TRUE(a.ok) << a.error_text();
            const std::string words = docx_text(read_bytes(json::parse(a.json)["output_docx_path"].get<std::string>()));
            EXPECT_TRUE(has(words, "(including any lapsed or failed gift) " + c.residue)) << words;
        } else {
            EXPECT_FALSE(a.ok);
            EXPECT_EQ(a.error_text(), "Validation error: Residuary beneficiary not named: " + c.unnamed +
                                          ". Name the beneficiary who takes each share, or remove the share, before "
                                          "generating.");
        }
    }
}

// A life interest with nobody named to take the capital after it would print
// "to hold the capital for ." in every document carrying the trust clauses:
// those are refused in words, nothing is written, and the documents that do
// not print the clauses are made as before.
TEST_F(WdWillText, ALifeInterestWithoutRemainderBeneficiariesIsNotWritten) {
    ok("wd_load_sample_data", {{"matterId", will_}});
    json d = detail(will_);
    d["trusts"]["life_interest_enabled"] = true;
    d["trusts"]["life_tenant_name"] = "Mary Byrne";
    const std::string refused =
        "Validation error: Life interest trust incomplete: no remainder beneficiary is named to take the capital "
        "when the life interest ends. Name the remainder beneficiaries, or switch the life interest trust off, "
        "before generating.";
    for (const json& remainder : {json::array(), json::array({" ", "\xC2\xA0"})}) {
        d["trusts"]["remainder_beneficiaries"] = remainder;
        save(d);
        for (const char* key : {"life_interest_trust_schedule", "discretionary_trust_schedule"}) {
            tb::Answer a = generate(key);
            EXPECT_FALSE(a.ok) << key << remainder.dump();
            EXPECT_EQ(a.error_text(), refused) << key << remainder.dump();
        }
    }
    EXPECT_EQ(count("SELECT COUNT(*) FROM wd_generated_documents WHERE matter_id = '" + will_ + "'"), 0);
    EXPECT_TRUE(generate("asset_summary").ok);

    d["trusts"]["remainder_beneficiaries"] = json::array({"Aoife Byrne", "Conor Byrne"});
    save(d);
    json g = ok("wd_generate_document", {{"input",
                                          {{"matter_id", will_},
                                           {"template_id", template_id("life_interest_trust_schedule")},
                                           {"draft_html", editor_html(template_body("life_interest_trust_schedule"))},
                                           {"actor_profile_id", "profile-master"}}}});
    const std::string words = docx_text(read_bytes(g["output_docx_path"].get<std::string>()));
    EXPECT_TRUE(has(words, "to pay the income to Mary Byrne during the life of the life tenant, and upon the "
                           "determination of the life interest to hold the capital for Aoife Byrne, Conor Byrne.\n"))
        << words;
}

TEST_F(WdWillText, AWillWithoutItsEssentialsIsNotWritten) {
    // The matter's client names the testator; nothing else is given.
    save(detail(will_));
    tb::Answer a = generate("simple_will");
    EXPECT_EQ(a.error_text(),
              "Validation error: The will cannot be generated until these are filled in: the testator's address, an "
              "executor, the residuary beneficiaries.");
    EXPECT_EQ(count("SELECT COUNT(*) FROM wd_generated_documents"), 0);
    // A letter is not a will: it is written with what there is.
    EXPECT_TRUE(generate("letter_of_advice").ok);
}

}  // namespace
}  // namespace tbtest
