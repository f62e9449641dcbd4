// Declarations produced through the dispatcher and read back: the merge
// fields, previews, the Word file and PDF with their row, count, meta stamp,
// audit line, filing and pending execution record; custom blanks, batches,
// the preview page and the exports.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>

#include "repositories/sqlite/branding.hpp"
#include "services/branding_files.hpp"
#include "repositories/sqlite/settings.hpp"
#include "services/docgen/docx_build.hpp"
#include "services/docgen/zip_io.hpp"
#include "services/firm_templates_fields.hpp"
#include "services/long_work/batch_outside_writer.hpp"
#include "statutory_declarations/sda_fixture.hpp"
#include "support/docx_files.hpp"
#include "support/fonts_at_hand.hpp"
#include "support/pdf_text.hpp"
#include "support/refused_steps.hpp"
#include "support/zip_files.hpp"
#include "support/null_member.hpp"

namespace tbtest {
namespace {

namespace fs = std::filesystem;

std::string utc_today(const char* format) {
    std::time_t t = std::time(nullptr);
    std::tm tm{};
    gmtime_r(&t, &tm);
    char buf[64];
    std::strftime(buf, sizeof buf, format, &tm);
    return buf;
}

class SdaGeneration : public SdaFixture {
protected:
    fs::path exports;

    void SetUp() override {
        SdaFixture::SetUp();
        exports = outside_.path() / "exports";
        firm([&](tb::settings::AppSettings& s) {
            s.firm.firm_name = "Kesterby & Partners";
            s.firm.city = "Galway";
            s.firm.county = "Co. Galway";
            s.firm.solicitor_name = "Áine Ní Bhriain";
            s.firm.practising_certificate = "PC-1234";
            s.export_.folder_path = exports.string();
        });
        sale_ = new_matter("Sale: Unit 4 & Yard", "probate_estate_sale");
    }

    template <class F>
    void firm(F&& change) {
        auto db = state_->lock_db();
        ASSERT_TRUE(db.ok());
        auto s = tb::repo::read_settings(db.value().conn());
        ASSERT_TRUE(s.ok());
        auto settings = s.value();
        change(settings);
        ASSERT_TRUE(tb::repo::write_settings(db.value().conn(), settings).ok());
    }

    json generate(const std::string& key, json draft = nullptr, const std::string& matter = "") {
        return ok("sda_generate_declaration", {{"input",
                                                {{"matter_id", matter.empty() ? sale_ : matter},
                                                 {"template_id", template_id(key)},
                                                 {"draft_html", draft},
                                                 {"actor_profile_id", nullptr}}}});
    }
    json fields(const std::string& matter) { return ok("sda_get_matter_fields", {{"matterId", matter}}); }
    fs::path sale_folder() const { return exports / ("statutory-declarations_Sale__Unit_4___Yard_" + sale_); }

    std::string sale_;
};

TEST_F(SdaGeneration, TheMergeFieldsOfAMatter) {
    ok("update_matter", {{"input", {{"id", sale_}, {"case_profile", {{"purchase_price", 12.5}, {"folios", json::array()}}}}}});
    json f = fields(sale_);
    EXPECT_EQ(f["purchase_price"], "EUR 12.50");
    EXPECT_EQ(f["date"], utc_today("%d %B %Y"));
    EXPECT_EQ(f["date_short"], utc_today("%Y-%m-%d"));
    EXPECT_EQ(f["declarant_name"], "Siobhán Ó Briain");
    EXPECT_EQ(f["client_name"], "Siobhán Ó Briain");
    EXPECT_EQ(f["matter_type"], "ProbateEstateSale");
    EXPECT_EQ(f["stage"], "Instruction");
    // No price on the matter and no contract: the key is absent, so a
    // template's {{purchase_price}} stays unresolved rather than printing blank.
    const json separation = fields(new_matter("Separation", "family_law"));
    EXPECT_EQ(separation["matter_type"], "FamilyLaw");
    EXPECT_FALSE(separation.contains("purchase_price"));
    EXPECT_EQ(separation["contract_date"], "");
    EXPECT_EQ(f["completion_date"], "TBC");
    EXPECT_EQ(f["place"], "Galway, Co. Galway");
    EXPECT_EQ(f["commissioner_name"], "Áine Ní Bhriain");
    EXPECT_EQ(f["commissioner_block"],
              "_________________________\nÁine Ní Bhriain\nPractising Certificate No. PC-1234\n"
              "Commissioner for Oaths / Practising Solicitor");
    EXPECT_EQ(f["jurat"], "Declared before me by the above-named declarant who is personally known to me.");
    // The declarant signs: the firm appears only in the commissioner's block.
    EXPECT_EQ(f["signature_block"], "\n\n_________________________\nSiobhán Ó Briain\n");
    EXPECT_EQ(f["signature"], f["signature_block"]);
    EXPECT_EQ(f["witness_name"], "");
    EXPECT_FALSE(f.contains("stamp_duty_amount"));

    // A case profile full of the letters' own fields still gives only the
    // fields the catalogue documents.
    ok("update_matter", {{"input", {{"id", sale_}, {"case_profile", {{"property_address", "4 Main Street, Co. Cork"},
                                                                       {"lender", "AIB"},
                                                                       {"vendor_name", "V"},
                                                                       {"purchaser_name", "P"},
                                                                       {"folios", {"CK123"}}}}}}});
    std::set<std::string> catalogued;
    for (const auto& e : ok("sda_list_placeholder_catalog", json::object())) catalogued.insert(e["key"].get<std::string>());
    const json profiled = fields(sale_);
    for (const auto& [key, value] : profiled.items()) EXPECT_TRUE(catalogued.count(key)) << key;
    const json available = ok("sda_list_available_fields", {{"matterId", sale_}});
    for (const auto& e : available) EXPECT_TRUE(catalogued.count(e["key"].get<std::string>())) << e["key"];

    // Blank firm details: the place is the bare ", " (a declaration's text
    // drops it with the word that brings it in), the block names the firm and
    // has no certificate line; a matter that cannot be read loses only its keys.
    firm([](tb::settings::AppSettings& s) {
        s.firm.city = "";
        s.firm.county = "";
        s.firm.solicitor_name = "  ";
        s.firm.practising_certificate = "";
    });
    exec("UPDATE sda_settings SET default_jurat_text = '   '");
    f = fields("no-such-matter");
    EXPECT_EQ(f["place"], ", ");
    EXPECT_EQ(f["commissioner_block"],
              "_________________________\nKesterby & Partners\nCommissioner for Oaths / Practising Solicitor");
    EXPECT_EQ(f["jurat"], "   ");
    // The jurat is read from its own column: a settings row of which another
    // column no longer reads still gives the firm's jurat; an empty one gives
    // the standard sentence.
    exec("UPDATE sda_settings SET default_jurat_text = 'Declared before me at Galway.', disclaimer_text = X'41'");
    EXPECT_EQ(fields("no-such-matter")["jurat"], "Declared before me at Galway.");
    exec("UPDATE sda_settings SET default_jurat_text = ''");
    EXPECT_EQ(fields("no-such-matter")["jurat"],
              "Declared before me by the above-named declarant who is personally known to me.");
    EXPECT_FALSE(f.contains("declarant_name"));
    EXPECT_EQ(f["signature_block"], "\n\n_________________________\nDeclarant\n");
    EXPECT_FALSE(f.contains("matter_title"));

    json listed = ok("sda_list_available_fields", {{"matterId", sale_}});
    std::map<std::string, json> by_key;
    for (const auto& e : listed) by_key[e["key"]] = e;
    struct Case {
        const char* key;
        const char* group;
    };
    for (const Case& c : std::initializer_list<Case>{{"property_address", "Firm & branding"},
                                                     {"declarant_address", "Firm & branding"},
                                                     {"phone", "Firm & branding"},
                                                     {"purchase_price", "Financial"},
                                                     {"outstanding_searches", "Other"},
                                                     {"matter_reference", "Matter"},
                                                     {"declarant_name", "Other"},
                                                     {"jurat", "Other"}}) {
        if (!by_key.count(c.key)) continue;  // property_address only when the matter has one
        EXPECT_EQ(by_key[c.key]["group"], c.group) << c.key;
        EXPECT_EQ(by_key[c.key]["source"], "matter") << c.key;
    }
    EXPECT_EQ(by_key["matter_reference"]["label"], "matter reference");

    // A firm template scoped to the tool is filled with the same fields.
    auto db = state_->lock_db();
    ASSERT_TRUE(db.ok());
    auto& c = db.value().conn();
    auto s = tb::repo::read_settings(c);
    auto b = tb::repo::read_branding(c);
    ASSERT_TRUE(s.ok() && b.ok());
    const auto scopes = tb::firm_templates::template_scopes();
    EXPECT_NE(std::find(scopes.begin(), scopes.end(), "statutory-declarations"), scopes.end());
    auto scoped = tb::firm_templates::build_firm_template_fields(c, sale_, std::string("statutory-declarations"),
                                                                 s.value(), b.value());
    EXPECT_EQ(scoped["declarant_name"], "Siobhán Ó Briain");
    EXPECT_EQ(scoped["place"], ", ");
}

TEST_F(SdaGeneration, ADeclarationWithItsFilesRowCountMetaAuditAndExecution) {
    ok("sda_get_detail", {{"matterId", sale_}});
    const std::string tid = template_id("identity_passport");
    json g = generate("identity_passport");
    const std::string title = g["title"];
    const std::string expected_stem = "Letter_" + [&] {
        std::string s = title;
        for (char& ch : s)
            if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
        return s;
    }() + "_" + utc_today("%Y%m%d");
    EXPECT_EQ(g["output_docx_path"], (sale_folder() / (expected_stem + ".docx")).string());
    EXPECT_EQ(g["output_pdf_path"], (sale_folder() / (expected_stem + ".pdf")).string());
    EXPECT_EQ(g["status"], "generated");
    EXPECT_EQ(g["review_status"], "draft");
    EXPECT_EQ(g["category"], "identity_passport");
    EXPECT_EQ(g["template_id"], tid);
    EXPECT_NULL_MEMBER(g, "draft_html");
    const std::string merged = g["merged_text"];
    // The matter gives no address or occupation: those parts go with their commas.
    EXPECT_EQ(merged.rfind("STATUTORY DECLARATION\n\nI, Siobhán Ó Briain, SOLEMNLY AND SINCERELY DECLARE as follows:", 0), 0u)
        << merged;
    EXPECT_NE(merged.find("Declared at Galway, Co. Galway this "), std::string::npos) << merged;
    EXPECT_NE(merged.find("Statutory Declarations Act 1938"), std::string::npos);
    EXPECT_EQ(g["signature_placeholder"], merged.find("signature") != std::string::npos);

    const std::string words = docx_text(read_bytes(g["output_docx_path"].get<std::string>()));
    EXPECT_NE(words.find("Kesterby & Partners"), std::string::npos) << words;
    EXPECT_NE(words.find("I, Siobhán Ó Briain"), std::string::npos) << words;
    const std::string pdf = pdf_text(read_bytes(g["output_pdf_path"].get<std::string>()));
    EXPECT_NE(pdf.find("STATUTORY DECLARATION"), std::string::npos) << pdf;

    EXPECT_EQ(count("SELECT usage_count FROM sda_templates WHERE id = '" + tid + "'"), 1);
    EXPECT_EQ(text("SELECT last_generated_at FROM sda_matter_meta WHERE matter_id = '" + sale_ + "'"),
              text("SELECT created_at FROM sda_generated_declarations WHERE id = '" + g["id"].get<std::string>() + "'"));
    json log = ok("sda_list_audit_log", {{"matterId", sale_}});
    ASSERT_EQ(log.size(), 1u);
    EXPECT_EQ(log[0]["action"], "generate");
    EXPECT_EQ(log[0]["generated_declaration_id"], g["id"]);
    json e = ok("sda_get_execution", {{"declarationId", g["id"]}});
    EXPECT_EQ(e["status"], "pending");
    EXPECT_EQ(e["declarant_name"], "Siobhán Ó Briain");
    EXPECT_EQ(e["signed_place"], "Galway, Co. Galway");
    EXPECT_EQ(count("SELECT COUNT(*) FROM matter_files WHERE matter_id = '" + sale_ + "'"), 2);

    // The same declaration again the same day keeps the first one's files.
    json again = generate("identity_passport");
    EXPECT_EQ(again["output_docx_path"], (sale_folder() / (expected_stem + " (2).docx")).string());
    EXPECT_EQ(again["output_pdf_path"], (sale_folder() / (expected_stem + " (2).pdf")).string());
    EXPECT_TRUE(fs::exists(g["output_docx_path"].get<std::string>()));
    EXPECT_EQ(ok("sda_get_generated_declaration", {{"letterId", g["id"]}})["output_docx_path"], g["output_docx_path"]);
    EXPECT_EQ(count("SELECT usage_count FROM sda_templates WHERE id = '" + tid + "'"), 2);

    // Generating for a matter that has no meta row makes none.
    const std::string other = new_matter("Purchase of 9 Quay St");
    generate("general_stat_dec", nullptr, other);
    EXPECT_EQ(count("SELECT COUNT(*) FROM sda_matter_meta WHERE matter_id = '" + other + "'"), 0);
    EXPECT_EQ(fail("sda_generate_declaration",
                   {{"input", {{"matter_id", "nope"}, {"template_id", tid}}}}),
              "Not found: Matter not found: nope");
    EXPECT_EQ(fail("sda_generate_declaration", {{"input", {{"matter_id", sale_}, {"template_id", "nope"}}}}),
              "Not found: Template not found");

    // Each row names the version of the template it was made from.
    EXPECT_EQ(g["template_version"], 1);
    ok("sda_update_template_body", {{"templateId", tid}, {"body", "I, {{Client Name}}, declare."}});
    json edited = generate("identity_passport", nullptr, other);
    EXPECT_EQ(edited["template_version"], 2);
    EXPECT_EQ(edited["merged_text"], "I, Siobhán Ó Briain, declare.");
}

// The firm's export folder takes the declarations; without one (none, or
// blanks) the tool's own folder does, for a template's declaration and a
// custom blank alike.
TEST_F(SdaGeneration, TheFirmsFolderComesFirstThenTheToolsOwn) {
    const fs::path own = outside_.path() / "declarations";
    json settings = ok("sda_get_settings");
    settings["default_exports_path"] = own.string();
    ok("sda_save_settings", {{"settings", settings}});
    const struct {
        std::optional<std::string> firm_folder;
        fs::path base;
    } cases[] = {{exports.string(), exports}, {std::nullopt, own}, {"   ", own}};
    for (const auto& c : cases) {
        firm([&](tb::settings::AppSettings& s) { s.export_.folder_path = c.firm_folder; });
        const fs::path folder = c.base / sale_folder().filename();
        const json made = generate("general_stat_dec");
        const json blank = ok("sda_generate_custom_blank",
                              {{"input", {{"matter_id", sale_}, {"title", "Note"}, {"draft_html", "<p>x</p>"}}}});
        for (const json& g : {made, blank}) {
            EXPECT_EQ(fs::path(g["output_docx_path"].get<std::string>()).parent_path(), folder) << c.base;
            EXPECT_EQ(fs::path(g["output_pdf_path"].get<std::string>()).parent_path(), folder) << c.base;
        }
    }
}

// A declaration's PDF prints in Liberation Sans from "./fonts", else ".";
// with the faces in neither, a template's declaration, a custom blank and a
// batch are refused in the loader's words, leaving no file, row, count or
// audit line (the matter's folder may stay).
TEST_F(SdaGeneration, APdfThatCannotHaveItsFontsIsRefusedInTheLoadersWords) {
    if (!FontsAtHand::available()) GTEST_SKIP() << "no fonts beside the tests";
    const std::string tid = template_id("general_stat_dec");
    const json blank = {{"input", {{"matter_id", sale_}, {"title", "Note"}, {"draft_html", "<p>x</p>"}}}};
    const json batch = {{"input", {{"matter_id", sale_}, {"template_ids", json::array({tid})}}}};
    auto files_written = [&] {
        std::size_t n = 0;
        if (fs::exists(sale_folder()))
            for (const auto& e : fs::directory_iterator(sale_folder())) n += e.is_regular_file();
        return n;
    };
    for (const auto& k : FontsAtHand::folder_cases()) {
        SCOPED_TRACE(k.name);
        const FontsAtHand here(k.fonts, k.here);
        if (k.error.empty()) {
            for (const json& g : {generate("general_stat_dec"), ok("sda_generate_custom_blank", blank)})
                for (const auto& font : pdf_fonts(read_bytes(g["output_pdf_path"].get<std::string>())))
                    EXPECT_NE(font.find("LiberationSans"), std::string::npos) << font;
            continue;
        }
        const std::size_t files = files_written();
        const std::int64_t rows = count("SELECT COUNT(*) FROM sda_generated_declarations");
        const std::int64_t used = count("SELECT usage_count FROM sda_templates WHERE id = '" + tid + "'");
        const std::int64_t audit = count("SELECT COUNT(*) FROM sda_audit_log");
        EXPECT_EQ(fail("sda_generate_declaration", {{"input", {{"matter_id", sale_}, {"template_id", tid}}}}), k.error);
        EXPECT_EQ(fail("sda_generate_custom_blank", blank), k.error);
        EXPECT_EQ(fail("sda_batch_generate", batch), k.error);
        EXPECT_EQ(files_written(), files);
        EXPECT_EQ(count("SELECT COUNT(*) FROM sda_generated_declarations"), rows);
        EXPECT_EQ(count("SELECT usage_count FROM sda_templates WHERE id = '" + tid + "'"), used);
        EXPECT_EQ(count("SELECT COUNT(*) FROM sda_audit_log"), audit);
    }
}

// Whitespace of any kind as one space, so that a line wrapped in the PDF
// reads as it was written.
std::string one_line(const std::string& text) {
    std::string out;
    for (char ch : text) {
        const bool space = ch == ' ' || ch == '\n' || ch == '\r' || ch == '\t';
        if (space && (out.empty() || out.back() == ' ')) continue;
        out += space ? ' ' : ch;
    }
    return out;
}

// The person making a declaration or swearing an affidavit signs on the line
// above their own name, below the jurat of its kind; the firm only appears in
// the commissioner's block. Preview, Word file and PDF alike.
TEST_F(SdaGeneration, TheDeclarantSignsUnderTheJuratOfTheKind) {
    const std::string line = "_________________________";
    const std::string declared = "Declared before me by the above-named declarant who is personally known to me.";
    const std::string sworn = "Sworn before me by the above-named deponent who is personally known to me.";
    struct Case {
        const char* key;
        std::string jurat, other_jurat;
    };
    for (const Case& c : {Case{"identity_passport", declared, sworn}, Case{"court_affidavit_general", sworn, declared}}) {
        SCOPED_TRACE(c.key);
        json preview = ok("sda_preview_declaration", {{"matterId", sale_}, {"templateId", template_id(c.key)}});
        json g = generate(c.key);
        const std::vector<std::pair<std::string, std::string>> documents = {
            {"preview", preview["merged_text"]},
            {"stored text", g["merged_text"]},
            {"Word file", docx_text(read_bytes(g["output_docx_path"].get<std::string>()))},
            {"PDF", pdf_text(read_bytes(g["output_pdf_path"].get<std::string>()))},
        };
        for (const auto& [name, text] : documents) {
            const std::string t = one_line(text);
            const auto jurat = t.find(c.jurat);
            const auto signature = t.find(line + " Siobhán Ó Briain");
            ASSERT_NE(jurat, std::string::npos) << name << ": " << t;
            ASSERT_NE(signature, std::string::npos) << name << ": " << t;
            EXPECT_LT(jurat, signature) << name;
            EXPECT_EQ(t.find(c.other_jurat), std::string::npos) << name;
            EXPECT_EQ(t.find(line + " Kesterby"), std::string::npos) << name << ": " << t;
            EXPECT_NE(t.find("Before me: " + line + " Áine Ní Bhriain Practising Certificate No. PC-1234"),
                      std::string::npos)
                << name << ": " << t;
        }
    }
    // The firm's own declaration jurat is kept for declarations, never for an affidavit.
    exec("UPDATE sda_settings SET default_jurat_text = 'Declared before me at Galway.'");
    EXPECT_NE(generate("identity_passport")["merged_text"].get<std::string>().find("Declared before me at Galway."),
              std::string::npos);
    const std::string affidavit = generate("court_affidavit_family")["merged_text"];
    EXPECT_NE(affidavit.find(sworn), std::string::npos) << affidavit;
    EXPECT_EQ(affidavit.find("Declared before me at Galway."), std::string::npos) << affidavit;
}

// A firm with no details and a declarant with no address or occupation:
// every built-in declaration and affidavit, and a firm's own Word file in the
// wording firms use, read without an empty part's comma, "of" or space, in
// the stored text, the Word file and the PDF alike.
TEST_F(SdaGeneration, AnEmptyFirmAndDeclarantAddressLeaveNoStrayPunctuation) {
    firm([](tb::settings::AppSettings& s) {
        for (std::string* field : {&s.firm.firm_name, &s.firm.address_line1, &s.firm.address_line2, &s.firm.city,
                                   &s.firm.county, &s.firm.eircode, &s.firm.phone, &s.firm.email, &s.firm.solicitor_name,
                                   &s.firm.practising_certificate})
            field->clear();
    });
    json up = ok("sda_upload_docx_template",
                 {{"fileName", "oath.docx"},
                  {"contentBase64", tb::branding::base64_encode(docx_of(
                                        {"I, {{declarant_name}} of {{declarant_address}}, MAKE OATH and say as follows:",
                                         "SWORN at {{place}} on {{date}}."}))},
                  {"title", "Firm oath"},
                  {"category", "general_stat_dec"}});
    std::vector<std::string> ids{up["template"]["id"].get<std::string>()};
    for (const auto& id : ok("sda_list_templates", {{"profileId", nullptr}}))
        if (id["source_type"] == "builtin_text") ids.push_back(id["id"]);
    ASSERT_EQ(ids.size(), 10u);
    for (const auto& id : ids) {
        json g = ok("sda_generate_declaration", {{"input",
                                                  {{"matter_id", sale_},
                                                   {"template_id", id},
                                                   {"draft_html", nullptr},
                                                   {"actor_profile_id", nullptr}}}});
        SCOPED_TRACE(g["title"].get<std::string>());
        const std::vector<std::pair<std::string, std::string>> documents = {
            {"stored text", g["merged_text"]},
            {"Word file", docx_text(read_bytes(g["output_docx_path"].get<std::string>()))},
            {"PDF", pdf_text(read_bytes(g["output_pdf_path"].get<std::string>()))},
        };
        for (const auto& [name, text] : documents) {
            EXPECT_NE(text.find("I, Siobhán Ó Briain, "), std::string::npos) << name << ": " << text;
            for (const char* stray : {", ,", " ,", "  ", "of ,", "at  ", "at on"})
                EXPECT_EQ(text.find(stray), std::string::npos) << name << " holds \"" << stray << "\": " << text;
        }
    }
    // The pending record takes the context as it is, not the cleaned text:
    // no client gives no declarant, no city or county the place ", ".
    exec("UPDATE matters SET client_name = '' WHERE id = ?1", sale_);
    json g = generate("general_stat_dec");
    json e = ok("sda_get_execution", {{"declarationId", g["id"]}});
    EXPECT_EQ(e["declarant_name"], "");
    EXPECT_EQ(e["signed_place"], ", ");
    EXPECT_EQ(e["status"], "pending");
    EXPECT_EQ(e["commissioner_type"], "commissioner_for_oaths");
    EXPECT_EQ(e["witness_name"], "");
    EXPECT_EQ(e["created_at"], e["updated_at"]);
    // Complete straight after pending: no order of steps, no field required.
    e["status"] = "complete";
    EXPECT_EQ(ok("sda_save_execution", {{"record", e}})["status"], "complete");
}

// A firm with a town and no county: the place prints as the town alone, in
// the built-in text and in a firm's own Word file, while the execution
// record keeps the place as the fields give it.
TEST_F(SdaGeneration, AFirmWithATownAndNoCountyIsPlacedWithoutADanglingComma) {
    firm([](tb::settings::AppSettings& s) { s.firm.county.clear(); });
    json up = ok("sda_upload_docx_template",
                 {{"fileName", "oath.docx"},
                  {"contentBase64", tb::branding::base64_encode(docx_of({"SWORN at {{place}} on {{date}}."}))},
                  {"title", "Firm oath"},
                  {"category", "general_stat_dec"}});
    const struct {
        std::string template_id;
        const char* printed;
    } cases[] = {{template_id("general_stat_dec"), "at Galway this "}, {up["template"]["id"], "at Galway on "}};
    for (const auto& c : cases) {
        json g = ok("sda_generate_declaration", {{"input", {{"matter_id", sale_}, {"template_id", c.template_id}}}});
        for (const std::string& text : {g["merged_text"].get<std::string>(),
                                        docx_text(read_bytes(g["output_docx_path"].get<std::string>())),
                                        one_line(pdf_text(read_bytes(g["output_pdf_path"].get<std::string>())))}) {
            EXPECT_NE(text.find(c.printed), std::string::npos) << text;
            EXPECT_EQ(text.find("Galway, "), std::string::npos) << text;
        }
        EXPECT_EQ(ok("sda_get_execution", {{"declarationId", g["id"]}})["signed_place"], "Galway, ");
    }
}

TEST_F(SdaGeneration, EditorDraftsReachTheDocumentsAsText) {
    // The workspace sends the body with "<br>" for each line break.
    const std::string draft = "I, {{declarant_name}}, declare:<br><br>1. All is <b>well</b>.<br>{{missing}}";
    json g = generate("general_stat_dec", draft);
    // The last line, an empty field alone, is left out.
    EXPECT_EQ(g["merged_text"], "I, Siobhán Ó Briain, declare:\n\n1. All is well.");
    EXPECT_EQ(g["draft_html"], draft);
    const std::string words = docx_text(read_bytes(g["output_docx_path"].get<std::string>()));
    const std::string pdf = pdf_text(read_bytes(g["output_pdf_path"].get<std::string>()));
    for (const std::string& doc : {words, pdf}) {
        EXPECT_EQ(doc.find("<br>"), std::string::npos) << doc;
        EXPECT_EQ(doc.find("<b>"), std::string::npos) << doc;
        EXPECT_NE(doc.find("All is well."), std::string::npos) << doc;
    }

    // The previews: the template's, with and without a draft, and a custom blank's.
    const std::string tid = template_id("general_stat_dec");
    json p = ok("sda_preview_declaration", {{"matterId", sale_}, {"templateId", tid}, {"draftHtml", "A<br>{{nothing}} {{client_name}}"}});
    EXPECT_EQ(p["merged_text"], "A\nSiobhán Ó Briain");
    EXPECT_EQ(p["unresolved_placeholders"][0], "{{nothing}}");
    EXPECT_NE(p["html"].get<std::string>().find("Kesterby &amp; Partners"), std::string::npos);
    json plain = ok("sda_preview_declaration", {{"matterId", sale_}, {"templateId", tid}});
    EXPECT_EQ(plain["merged_text"].get<std::string>().rfind("STATUTORY DECLARATION", 0), 0u);
    EXPECT_EQ(ok("sda_get_preview_html", {{"matterId", sale_}, {"templateId", tid}})["html"], plain["html"]);
    json blank = ok("sda_preview_custom_blank",
                    {{"matterId", sale_}, {"draftHtml", "<p><b>NOTE</b></p><p>I, {{client_name}}</p><p>say</p>"}});
    EXPECT_EQ(blank["merged_text"], "**NOTE**\nI, Siobhán Ó Briain\nsay");
    // The page's body is the merged text escaped, the bold line's marks and all.
    EXPECT_NE(blank["html"].get<std::string>().find("<div>**NOTE**\nI, Siobhán Ó Briain\nsay</div>"), std::string::npos)
        << blank["html"];
    EXPECT_NE(fail("sda_preview_custom_blank", {{"matterId", sale_}}).find("draftHtml"), std::string::npos);
}

// A firm's own Word file is filled in place: a draft typed in the editor
// changes neither the Word file nor the PDF, which is laid out from what the
// filled file says, and is only kept on the row. An uploaded template with
// no file is made from empty text; one whose file is gone or no Word package
// says so.
TEST_F(SdaGeneration, AFirmsWordTemplateIsFilledFromItsOwnFile) {
    const std::string tid = template_id("bank_mortgage");
    ok("sda_replace_template_docx",
       {{"templateId", tid},
        {"fileName", "firm.docx"},
        {"contentBase64", tb::branding::base64_encode(docx_of({"FIRM MORTGAGE DECLARATION", "I, {{client_name}}, declare."}))}});
    json g = generate("bank_mortgage", "Draft text only");
    EXPECT_EQ(g["draft_html"], "Draft text only");
    const std::string words = docx_text(read_bytes(g["output_docx_path"].get<std::string>()));
    const std::string pdf = one_line(pdf_text(read_bytes(g["output_pdf_path"].get<std::string>())));
    for (const std::string& doc : {words, pdf, g["merged_text"].get<std::string>()}) {
        EXPECT_NE(doc.find("FIRM MORTGAGE DECLARATION"), std::string::npos) << doc;
        EXPECT_NE(doc.find("I, Siobhán Ó Briain, declare."), std::string::npos) << doc;
        EXPECT_EQ(doc.find("Draft text only"), std::string::npos) << doc;
    }

    const std::string file = text("SELECT file_path FROM sda_templates WHERE id = '" + tid + "'");
    // A file that is no longer a Word package is refused in the filler's whole words.
    std::ofstream(file, std::ios::binary | std::ios::trunc) << "plain notes, not a Word package";
    EXPECT_EQ(fail("sda_generate_declaration", {{"input", {{"matter_id", sale_}, {"template_id", tid}}}}),
              "Archive error: Not a zip archive");
    fs::remove(file);
    EXPECT_EQ(fail("sda_generate_declaration", {{"input", {{"matter_id", sale_}, {"template_id", tid}}}}).rfind("IO error: ", 0),
              0u);

    for (const char* none : {"NULL", "''"}) {
        exec(std::string("UPDATE sda_templates SET file_path = ") + none + " WHERE id = ?1", tid);
        EXPECT_EQ(ok("sda_preview_declaration", {{"matterId", sale_}, {"templateId", tid}})["merged_text"], "") << none;
        json empty = generate("bank_mortgage");
        EXPECT_EQ(empty["merged_text"], "") << none;
        EXPECT_NE(docx_text(read_bytes(empty["output_docx_path"].get<std::string>())).find("Kesterby & Partners"),
                  std::string::npos)
            << none;
    }
}

TEST_F(SdaGeneration, CustomBlanksAndBatches) {
    json once = ok("sda_generate_custom_blank", {{"input",
                                                  {{"matter_id", sale_},
                                                   {"title", "  \t "},
                                                   {"draft_html", "<p>I, {{client_name}}, declare.</p>"},
                                                   {"actor_profile_id", nullptr}}}});
    EXPECT_EQ(once["title"], "Custom declaration");
    EXPECT_EQ(once["category"], "general_stat_dec");
    EXPECT_EQ(once["template_version"], 1);
    EXPECT_EQ(once["template_id"], template_id("custom_blank"));
    EXPECT_EQ(once["merged_text"], "I, Siobhán Ó Briain, declare.");
    EXPECT_EQ(fs::path(once["output_docx_path"].get<std::string>()).filename(),
              "Letter_Custom_declaration_" + utc_today("%Y%m%d") + ".docx");
    EXPECT_EQ(text("SELECT details_json FROM sda_audit_log WHERE action = 'generate_custom_blank'"),
              R"({"title":"Custom declaration"})");
    EXPECT_EQ(text("SELECT template_id || ' ' || matter_id || ' ' || generated_declaration_id FROM sda_audit_log "
                   "WHERE action = 'generate_custom_blank'"),
              template_id("custom_blank") + " " + sale_ + " " + once["id"].get<std::string>());
    EXPECT_EQ(count("SELECT usage_count FROM sda_templates WHERE template_key = 'custom_blank'"), 0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM matter_files WHERE matter_id = '" + sale_ + "'"), 0);  // not filed
    EXPECT_EQ(ok("sda_get_execution", {{"declarationId", once["id"]}})["status"], "pending");

    json empty = ok("sda_batch_generate", {{"input", {{"matter_id", sale_}, {"template_ids", json::array()}}}});
    EXPECT_EQ(empty["items"], json::array());
    EXPECT_NULL_MEMBER(empty, "zip_path");
    EXPECT_EQ(text("SELECT status || results_json FROM sda_batch_jobs WHERE id = '" + empty["job_id"].get<std::string>() + "'"),
              "completed[]");
    json two = ok("sda_batch_generate",
                  {{"input", {{"matter_id", sale_}, {"template_ids", json::array({template_id("bank_mortgage"), template_id("probate_executor")})}}}});
    ASSERT_EQ(two["items"].size(), 2u);
    EXPECT_EQ(two["items"][1]["category"], "probate_executor");
    // Nor are a batch's declarations filed among the matter's documents.
    EXPECT_EQ(count("SELECT COUNT(*) FROM matter_files WHERE matter_id = '" + sale_ + "'"), 0);
    // A batch that names a missing template says so and makes nothing.
    EXPECT_EQ(fail("sda_batch_generate",
                   {{"input", {{"matter_id", sale_}, {"template_ids", json::array({template_id("bank_mortgage"), "nope"})}}}}),
              "Not found: Template not found");
    EXPECT_EQ(text("SELECT status || results_json FROM sda_batch_jobs WHERE status NOT IN ('completed')"), "failed[]");
    EXPECT_EQ(count("SELECT COUNT(*) FROM sda_generated_declarations WHERE category = 'bank_mortgage'"), 1);
    // Each declaration of a batch has its own "generate" line, under its
    // template and matter; the refused batch added none.
    EXPECT_EQ(text("SELECT group_concat(line, ', ') FROM (SELECT template_id || ' ' || matter_id AS line FROM "
                   "sda_audit_log WHERE action = 'generate' ORDER BY rowid)"),
              template_id("bank_mortgage") + " " + sale_ + ", " + template_id("probate_executor") + " " + sale_);
}

// A preview needs no matter: one that is not there gives the text without
// its fields. Generation does: a missing matter, like a custom blank slot
// that is gone, is refused with nothing written.
TEST_F(SdaGeneration, APreviewNeedsNoMatterAndGenerationItsMatterAndSlot) {
    const std::string tid = template_id("general_stat_dec");
    json p = ok("sda_preview_declaration", {{"matterId", "nope"}, {"templateId", tid}, {"draftHtml", "At {place}.<br>{{client_name}}"}});
    EXPECT_EQ(p["merged_text"], "At Galway, Co. Galway.");
    EXPECT_EQ(p["unresolved_placeholders"], json::array({"{{client_name}}"}));
    json b = ok("sda_preview_custom_blank", {{"matterId", "nope"}, {"draftHtml", "<p>{{matter_title}}</p><p>{firm}</p>"}});
    EXPECT_EQ(b["merged_text"], "Kesterby & Partners");
    EXPECT_EQ(b["unresolved_placeholders"], json::array({"{{matter_title}}"}));
    const json blank = {{"input", {{"matter_id", "nope"}, {"title", "Note"}, {"draft_html", "<p>x</p>"}}}};
    EXPECT_EQ(fail("sda_generate_custom_blank", blank), "Not found: Matter not found: nope");
    exec("UPDATE sda_templates SET deleted_at = '2026-01-01T00:00:00Z' WHERE template_key = 'custom_blank'");
    EXPECT_EQ(fail("sda_generate_custom_blank", {{"input", {{"matter_id", sale_}, {"title", "Note"}, {"draft_html", "<p>x</p>"}}}}),
              "Database error: Query returned no rows");
    EXPECT_EQ(count("SELECT COUNT(*) FROM sda_generated_declarations"), 0);
    EXPECT_FALSE(fs::exists(sale_folder()) && !fs::is_empty(sale_folder()));
}

// A custom blank whose rows are refused, as its row goes in, as the matter
// is stamped or as its execution record is opened, leaves none of its files.
TEST_F(SdaGeneration, ACustomBlankWhoseRowsAreRefusedLeavesNoFile) {
    const json input = {{"input", {{"matter_id", sale_}, {"title", "Note"}, {"draft_html", "<p>I, {{client_name}}, declare.</p>"},
                                   {"actor_profile_id", nullptr}}}};
    ok("sda_get_detail", {{"matterId", sale_}});  // the meta row the stamp updates
    ok("sda_generate_custom_blank", input);
    tbtest::expect_each_refused_step_leaves_the_folder(
        {"BEFORE INSERT ON sda_generated_declarations", "BEFORE UPDATE ON sda_matter_meta",
         "BEFORE INSERT ON sda_execution_records"},
        sale_folder(), [&](const std::string& sql) { exec(sql); }, [&] { return fail("sda_generate_custom_blank", input); },
        [&] { EXPECT_EQ(count("SELECT COUNT(*) FROM sda_generated_declarations WHERE title = 'Note'"), 1); });
}

// A batch's declarations are made with the writer free: a save of the
// batch's own matter sent while they are made is answered. It changes what
// they were made from, so they are made again (each with its execution
// record), and the first ones' files go.
TEST_F(SdaGeneration, ABatchIsMadeWithTheWriterFreeAndAgainWhenItsMatterWasSaved) {
    const tb::Answer made = call_saving_while_held(
        tb::long_work::kBatchMadeHold, "sda_batch_generate",
        {{"input", {{"matter_id", sale_},
                    {"template_ids", json::array({template_id("bank_mortgage"), template_id("probate_executor")})}}}},
        sale_);
    ASSERT_TRUE(made.ok) << made.error_text();
    const json r = json::parse(made.json);
    ASSERT_EQ(r["items"].size(), 2u);
    for (const auto& item : r["items"])
        EXPECT_EQ(ok("sda_get_execution", {{"declarationId", item["id"]}})["status"], "pending");
    EXPECT_EQ(text("SELECT status FROM sda_batch_jobs"), "completed");
    EXPECT_EQ(file_names_in(sale_folder()),
              file_names_of_rows("SELECT output_docx_path FROM sda_generated_declarations UNION ALL "
                                 "SELECT output_pdf_path FROM sda_generated_declarations"));
    EXPECT_EQ(file_names_in(sale_folder()).size(), 4u);
}

TEST_F(SdaGeneration, ExportsOfOneDeclarationAndTheBundle) {
    // With nothing generated the package holds its manifest alone.
    const json alone = ok("sda_export_bundle", {{"matterId", sale_}});
    EXPECT_EQ(alone["files"], json::array({"manifest.json"}));
    const std::string alone_zip = read_bytes(alone["path"].get<std::string>());
    EXPECT_EQ(zip_names(alone_zip), std::vector<std::string>{"manifest.json"});
    EXPECT_EQ(json::parse(zip_entries(alone_zip)["manifest.json"])["files"], json::array());
    EXPECT_EQ(fail("sda_export_bundle", {{"matterId", "nope"}}), "Not found: Matter not found: nope");

    json g = generate("identity_passport");
    const std::string id = g["id"];
    // Each declaration's Word file, then its PDF, under their own names.
    const auto name_of = [](const json& path) { return fs::path(path.get<std::string>()).filename().string(); };
    EXPECT_EQ(ok("sda_export_bundle", {{"matterId", sale_}})["files"],
              json::array({name_of(g["output_docx_path"]), name_of(g["output_pdf_path"]), "manifest.json"}));
    struct Case {
        json args;
        const char* error;
    };
    for (const Case& c : std::initializer_list<Case>{
             {{{"letterId", id}, {"format", "PDF"}}, "Validation error: Unknown export format: PDF. Use docx or pdf."},
             {{{"letterId", "nope"}, {"format", "pdf"}}, "Not found: Generated document not found"},
         })
        EXPECT_EQ(fail("sda_export_declaration_file", c.args), c.error) << c.args.dump();
    EXPECT_EQ(ok("sda_export_declaration_file", {{"letterId", id}, {"format", "pdf"}, {"outputPath", ""}})["path"],
              g["output_pdf_path"]);
    const fs::path out = outside_.path() / "saved" / "dec.docx";
    json saved = ok("sda_export_declaration_file", {{"letterId", id}, {"format", "docx"}, {"outputPath", out.string()}});
    EXPECT_EQ(saved["files"], json::array({"dec.docx"}));
    EXPECT_EQ(read_bytes(out), read_bytes(g["output_docx_path"].get<std::string>()));

    // Two declarations whose Word files share a name, one without a PDF, one whose PDF is gone.
    const fs::path a = dir_.path() / "a" / "Letter.docx";
    const fs::path b = dir_.path() / "b" / "Letter.docx";
    fs::create_directories(a.parent_path());
    fs::create_directories(b.parent_path());
    std::ofstream(a) << "first";
    std::ofstream(b) << "second";
    exec("UPDATE sda_generated_declarations SET output_docx_path = ?1, output_pdf_path = NULL, created_at = "
         "'2030-01-02T00:00:00Z' WHERE id = ?2",
         a.string(), id);
    json second = generate("bank_mortgage");
    exec("UPDATE sda_generated_declarations SET output_docx_path = ?1, created_at = '2030-01-01T00:00:00Z' WHERE id = ?2",
         b.string(), second["id"].get<std::string>());
    fs::remove(second["output_pdf_path"].get<std::string>());
    EXPECT_EQ(fail("sda_export_declaration_file", {{"letterId", id}, {"format", "pdf"}}),
              "Validation error: No pdf file saved for this letter. Generate it first.");
    EXPECT_EQ(fail("sda_export_declaration_file", {{"letterId", second["id"]}, {"format", "pdf"}, {"outputPath", nullptr}}),
              "Validation error: Export file is missing on disk. Regenerate the letter.");
    json bundle = ok("sda_export_bundle", {{"matterId", sale_}});
    EXPECT_EQ(bundle["files"], json::array({"Letter.docx", "2_Letter.docx", "manifest.json"}));
    auto entries = tb::docgen::read_zip(read_bytes(bundle["path"].get<std::string>()));
    ASSERT_TRUE(entries.ok());
    ASSERT_EQ(entries.value().size(), 3u);
    EXPECT_EQ(entries.value()[1].data, "second");
    EXPECT_EQ(entries.value()[2].name, "manifest.json");
    json manifest = json::parse(entries.value()[2].data);
    EXPECT_EQ(manifest["tool"], "statutory-declarations");
    EXPECT_EQ(manifest["catalog_version"], "2026.1");
    EXPECT_EQ(manifest["matter_id"], sale_);
    // One compact object, its keys sorted; the package replaces the earlier one.
    EXPECT_EQ(entries.value()[2].data, "{\"catalog_version\":\"2026.1\",\"files\":[\"Letter.docx\",\"2_Letter.docx\"],"
                                       "\"matter_id\":\"" + sale_ + "\",\"tool\":\"statutory-declarations\"}");
    EXPECT_EQ(bundle["path"], alone["path"]);
    EXPECT_EQ(fs::path(bundle["path"].get<std::string>()).filename(), "Declarations_Export.zip");
    EXPECT_EQ(fs::path(bundle["path"].get<std::string>()).parent_path(), sale_folder());
}

}  // namespace
}  // namespace tbtest
