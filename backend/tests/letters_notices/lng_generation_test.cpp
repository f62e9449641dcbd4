// Letters produced through the dispatcher and read back: the Word document,
// the PDF (office suite stand-in, text PDF, neither), the row, the counts, the
// audit trail and the filing; once-off letters, batches and the exports.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <functional>
#include <future>
#include <map>
#include <optional>
#include <set>

#include "base/hold_points.hpp"
#include "docgen/docgen_test_util.hpp"
#include "letters_notices/letters_fixture.hpp"
#include "modules/letters_notices/docgen/generate.hpp"
#include "services/branding_files.hpp"
#include "services/docgen/docx_build.hpp"
#include "services/docgen/zip_io.hpp"
#include "services/long_work/batch_outside_writer.hpp"
#include "services/office_suite.hpp"
#include "services/session.hpp"
#include "support/docx_files.hpp"
#include "support/held_office.hpp"
#include "support/unread_firm_details.hpp"
#include "support/zip_files.hpp"
#include "support/null_member.hpp"

namespace {

using namespace tbtest;

class LngGeneration : public LettersFixture {};

TEST_F(LngGeneration, ATemplateLetterWithItsFilesRowCountsAndAudit) {
    stub_office();
    const std::string id = template_id("client_progress_update");
    // A letter counts the template's use and changes nothing else of it.
    const std::string template_row =
        "SELECT updated_at || ' ' || sync_version FROM lng_templates WHERE id = '" + id + "'";
    const std::string template_before = text(template_row);
    auto g = generate("client_progress_update");
    const std::string stem = "Letter_Client_progress_update_" + today_yyyymmdd();
    EXPECT_EQ(g["output_docx_path"], (matter_folder() / (stem + ".docx")).string());
    EXPECT_EQ(g["output_pdf_path"], (matter_folder() / (stem + ".pdf")).string());
    EXPECT_EQ(read_bytes(g["output_pdf_path"].get<std::string>()), "%PDF-1.4 stub");
    EXPECT_FALSE(fs::exists(matter_folder() / ("_tmp_" + stem + ".docx")));
    const std::string words = docx_text(read_bytes(g["output_docx_path"].get<std::string>()));
    EXPECT_NE(words.find("Dear Ann Smith,"), std::string::npos) << words;
    EXPECT_NE(words.find("Kesterby & Partners"), std::string::npos);
    EXPECT_EQ(g["status"], "generated");
    EXPECT_EQ(g["review_status"], "draft");
    EXPECT_EQ(g["signature_placeholder"], false);  // merged away: the text holds the signature lines
    EXPECT_EQ(count("SELECT usage_count FROM lng_templates WHERE id = '" + id + "'"), 1);
    EXPECT_EQ(text(template_row), template_before);
    EXPECT_EQ(count("SELECT COUNT(*) FROM lng_audit_log WHERE action = 'generate' AND template_id = '" + id + "'"), 1);
    EXPECT_EQ(text("SELECT matter_id || ' ' || generated_letter_id || ' ' || ifnull(details_json, 'no details') FROM "
                   "lng_audit_log WHERE action = 'generate'"),
              "m1 " + g["id"].get<std::string>() + " no details");
    EXPECT_EQ(count("SELECT COUNT(*) FROM lng_matter_meta"), 0);  // no meta row yet: none is made
    EXPECT_EQ(count("SELECT COUNT(*) FROM matter_files WHERE matter_id = 'm1'"), 2);

    // The same letter again the same day keeps the first letter's files.
    ok("lng_get_detail", {{"matterId", "m1"}});
    auto again = generate("client_progress_update");
    EXPECT_EQ(again["output_docx_path"], (matter_folder() / (stem + " (2).docx")).string());
    EXPECT_TRUE(fs::exists(g["output_docx_path"].get<std::string>()));
    EXPECT_EQ(text("SELECT last_generated_at FROM lng_matter_meta WHERE matter_id = 'm1'"),
              text("SELECT created_at FROM lng_generated_letters WHERE id = '" + again["id"].get<std::string>() + "'"));
    auto bundle = ok("lng_export_bundle", {{"matterId", "m1"}});
    EXPECT_EQ(bundle["files"].size(), 5u);
}

// Which letters are filed among the matter's documents and which leave a time
// entry: a library letter both, a once-off letter only the filing, a batch neither.
TEST_F(LngGeneration, FilingAndTimeEntriesByKindOfLetter) {
    exec("UPDATE settings SET data_json = json_set(data_json, '$.tools.enabled.\"time-billing\"', json('true')) "
         "WHERE id = 'default'");
    const auto files = [&] { return count("SELECT COUNT(*) FROM matter_files WHERE matter_id = 'm1'"); };
    const auto hours = [&] {
        return count("SELECT COUNT(*) FROM trb_time_entries WHERE matter_id = 'm1' AND "
                     "source_tool_id = 'letters-notices'");
    };
    struct Case {
        std::string kind;
        std::function<void()> make;
        int files, time_entries;
    };
    const std::vector<Case> cases{
        {"library letter", [&] { generate("general_chase"); }, 2, 1},
        {"once-off letter",
         [&] {
             ok("lng_generate_once_off",
                {{"input", {{"matter_id", "m1"}, {"title", "Access"}, {"draft_html", "<p>Dear {{client_name}},</p>"}}}});
         },
         2, 0},
        {"batch",
         [&] {
             // The same letter twice in one batch: each keeps its own files.
             const std::string closure = template_id("file_closure");
             auto r = ok("lng_batch_generate",
                         {{"input", {{"matter_id", "m1"}, {"template_ids", json::array({closure, closure})}}}});
             ASSERT_EQ(r["items"].size(), 2u);
             EXPECT_NE(r["items"][0]["output_docx_path"], r["items"][1]["output_docx_path"]);
             EXPECT_NE(r["items"][0]["output_pdf_path"], r["items"][1]["output_pdf_path"]);
         },
         0, 0},
    };
    for (const auto& c : cases) {
        const int files_before = files(), hours_before = hours();
        c.make();
        EXPECT_EQ(files() - files_before, c.files) << c.kind;
        EXPECT_EQ(hours() - hours_before, c.time_entries) << c.kind;
    }
}

TEST_F(LngGeneration, WithoutAnOfficeSuiteTheTextPdfIsWritten) {
    auto g = generate("section_150_notice");
    EXPECT_EQ(fs::path(g["output_pdf_path"].get<std::string>()).parent_path(), matter_folder());
    EXPECT_EQ(fs::path(g["output_pdf_path"].get<std::string>()).extension(), ".pdf");
    EXPECT_EQ(fs::path(g["output_docx_path"].get<std::string>()).replace_extension(".pdf"),
              fs::path(g["output_pdf_path"].get<std::string>()));
    auto pdf = read_bytes(g["output_pdf_path"].get<std::string>());
    EXPECT_EQ(pdf.rfind("%PDF", 0), 0u);
    EXPECT_NE(g["merged_text"].get<std::string>().find("Pursuant to section 150"), std::string::npos);
}

// A matter's folder keeps the letters and digits of its title, of any
// script, and nothing else: the euro sign, trade mark, arrow and emoji of a
// title are each one "_".
TEST_F(LngGeneration, TheMattersFolderNameKeepsOnlyLettersAndDigits) {
    struct Case {
        std::string title, folder;
    };
    for (const Case& c : std::vector<Case>{
             {"Ó Sé: €485k → Brand™ 🏠", "letters-notices_Ó_Sé___485k___Brand____m1"},
             // Cut to its first 40 characters, not bytes, before the replacement.
             {"Ó Sé & Sons / Sale of Ballymore Farm, Co. Kerry–26",
              "letters-notices_Ó_Sé___Sons___Sale_of_Ballymore_Farm__Co_m1"},
         }) {
        exec("UPDATE matters SET title = ?1 WHERE id = 'm1'", c.title);
        auto g = generate("general_chase");
        const fs::path folder = exports / c.folder;
        EXPECT_EQ(fs::path(g["output_docx_path"].get<std::string>()).parent_path(), folder) << c.title;
        EXPECT_TRUE(fs::is_directory(folder)) << c.title;
    }
}

// A matter's letters folder that cannot be made (a file holds its name)
// refuses every way of writing into it in the system's words, and nothing
// of a letter is stored.
TEST_F(LngGeneration, AMattersFolderThatCannotBeMadeIsRefusedInTheSystemsWords) {
    fs::create_directories(exports);
    std::ofstream(matter_folder()) << "not a folder";
    struct Case {
        std::string command;
        json args;
    };
    for (const Case& c : std::vector<Case>{
             {"lng_generate_letter",
              {{"input", {{"matter_id", "m1"}, {"template_id", template_id("general_chase")}, {"draft_html", nullptr}}}}},
             {"lng_generate_once_off", {{"input", {{"matter_id", "m1"}, {"title", "Note"}, {"draft_html", "<p>x</p>"}}}}},
             {"lng_export_bundle", {{"matterId", "m1"}}}})
        EXPECT_EQ(fail(c.command, c.args), "IO error: Not a directory (os error 20)") << c.command;
    EXPECT_EQ(count("SELECT (SELECT COUNT(*) FROM lng_generated_letters) + (SELECT COUNT(*) FROM matter_files) + "
                    "(SELECT COUNT(*) FROM lng_audit_log WHERE action = 'generate')"),
              0);
    EXPECT_TRUE(fs::is_regular_file(matter_folder()));
}

// A text PDF writer that cannot make a PDF, as on a machine without its fonts.
tb::Result<std::string> no_fonts_pdf(std::string_view, std::string_view, const tb::docgen::DocLetterhead&) {
    return tb::AppError::other("no fonts");
}

TEST_F(LngGeneration, NoEmptyPdfWhenBothRoutesFail) {
    auto db = state_->lock_db();
    auto& c = db.value().conn();
    auto d = tb::letters::load_lng_doc_settings(c);
    ASSERT_TRUE(d.ok());
    tb::letters::GenerateLetterInput in{"m1", "", std::nullopt, std::nullopt};
    auto id = c.scalar_text("SELECT id FROM lng_templates WHERE template_key = 'general_chase'");
    in.template_id = *id.value();
    auto g = tb::letters::generate_lng_letter(c, data, d.value(), in, no_fonts_pdf);
    ASSERT_TRUE(g.ok()) << g.error().message();
    EXPECT_FALSE(g.value().output_pdf_path);
    ASSERT_TRUE(g.value().output_docx_path);
    EXPECT_TRUE(fs::exists(*g.value().output_docx_path));
    EXPECT_FALSE(fs::exists(matter_folder() / ("Letter_General_chase_letter_" + today_yyyymmdd() + ".pdf")));
}

TEST_F(LngGeneration, AOnceOffLetterWhoseTextPdfFailsIsRefusedAndLeavesNothing) {
    auto db = state_->lock_db();
    auto& c = db.value().conn();
    auto d = tb::letters::load_lng_doc_settings(c);
    ASSERT_TRUE(d.ok());
    const auto rows = c.scalar_int("SELECT COUNT(*) FROM lng_generated_letters");
    tb::letters::OnceOffInput in;
    in.matter_id = "m1";
    in.title = "Note to the bank";
    in.draft_html = "<p>Please confirm the redemption figure.</p>";
    auto g = tb::letters::generate_lng_once_off(c, data, d.value(), in, no_fonts_pdf);
    ASSERT_FALSE(g.ok());
    EXPECT_EQ(g.error().message(), "no fonts");
    EXPECT_EQ(c.scalar_int("SELECT COUNT(*) FROM lng_generated_letters").value(), rows.value());
    const std::string stem = "Letter_Note_to_the_bank_" + today_yyyymmdd();
    EXPECT_FALSE(fs::exists(matter_folder() / (stem + ".docx")));
    EXPECT_FALSE(fs::exists(matter_folder() / (stem + ".pdf")));
}

TEST_F(LngGeneration, HeadingsDraftsAndTheHouseShell) {
    auto wp = generate("pre_action_letter");
    EXPECT_EQ(wp["merged_text"].get<std::string>().rfind("WITHOUT PREJUDICE SAVE AS TO COSTS\n\nDear Sirs,", 0), 0u);
    auto offer = generate("without_prejudice_offer");
    EXPECT_EQ(offer["merged_text"].get<std::string>().find("WITHOUT PREJUDICE SAVE AS TO COSTS\n\nWITHOUT"),
              std::string::npos);

    // An editor draft is read as its text: no markup reaches the letter.
    auto drafted = generate("general_chase", "<p>Dear {{client_name}},</p><p>See [2024] IEHC 1 [sic].</p>");
    EXPECT_EQ(drafted["merged_text"], "Dear Ann Smith,\nSee [2024] IEHC 1 [sic].");
    EXPECT_EQ(drafted["draft_html"], "<p>Dear {{client_name}},</p><p>See [2024] IEHC 1 [sic].</p>");

    // The house shell loses its standard lines for a letter that greets itself.
    auto shell = tb::docgen::build_docx({{"Kesterby & Partners"},
                                         {"Dear {{client_name}},"},
                                         {"[Type your letter text here, or replace this paragraph with fixed wording "
                                          "and matter field placeholders for each letter type.]"},
                                         {"We write further to the above matter."},
                                         {"Ref {{matter_reference}}"}});
    ASSERT_TRUE(shell.ok());
    const fs::path shell_path = dir_.path() / "shell.docx";
    std::ofstream(shell_path, std::ios::binary) << shell.value();
    exec("UPDATE branding SET house_style_docx_path = ?1 WHERE id = 'default'", shell_path.string());
    auto shelled = generate("general_chase");
    const std::string words = docx_text(read_bytes(shelled["output_docx_path"].get<std::string>()));
    EXPECT_EQ(words.find("Dear Ann Smith,"), std::string::npos) << words;
    EXPECT_EQ(words.find("We write further"), std::string::npos) << words;
    EXPECT_NE(words.find("Dear Sirs,"), std::string::npos) << words;
    EXPECT_NE(words.find("Ref KP-1"), std::string::npos) << words;
}

// The pre-action heading goes before a letter that does not open with the
// capitalised words itself, and the signature mark reads the letter's own
// lower-case word.
TEST_F(LngGeneration, TheHeadingAndTheSignatureMarkReadTheLettersExactText) {
    struct Case {
        std::string key, draft, merged;
        bool signature;
    };
    for (const Case& c : std::vector<Case>{
             {"pre_action_letter", "WITHOUT PREJUDICE offer", "WITHOUT PREJUDICE offer", false},
             {"pre_action_letter", "Without prejudice offer",
              "WITHOUT PREJUDICE SAVE AS TO COSTS\n\nWithout prejudice offer", false},
             {"pre_action_letter", "WITHOUT", "WITHOUT PREJUDICE SAVE AS TO COSTS\n\nWITHOUT", false},
             {"general_chase", "Please add your signature", "Please add your signature", true},
             {"general_chase", "Signature: the client", "Signature: the client", false},
         }) {
        auto g = generate(c.key, c.draft);
        EXPECT_EQ(g["merged_text"], c.merged) << c.draft;
        EXPECT_EQ(g["signature_placeholder"], c.signature) << c.draft;
    }
}

// What a letter is written into: a firm Word letter without its file is the
// plain letter, one whose file is gone or is no Word package is refused in
// the system's words; a house style named but not there is the plain letter,
// one that names a folder is refused. A refused letter stores nothing.
TEST_F(LngGeneration, AFirmFileOrHouseStyleThatCannotBeUsedIsRefusedOrGivesThePlainLetter) {
    const fs::path gone = dir_.path() / "gone.docx";
    // A firm file is read only in the tool's template folder.
    const fs::path templates = data / "templates" / "letters-notices";
    fs::create_directories(templates);
    const fs::path firm_gone = templates / "gone.docx";
    const fs::path not_word = templates / "notes.docx";
    std::ofstream(not_word) << "plain notes, not a Word package";
    const std::string id = template_id("general_chase");
    const std::string disclaimer = text("SELECT disclaimer_text FROM lng_settings");
    struct Case {
        std::string name;
        std::optional<std::string> firm_file, house_style;
        std::string error;  // empty: the plain letter is made
    };
    for (const Case& c : std::vector<Case>{
             {"firm letter without its file", "", std::nullopt, ""},
             {"firm file gone", firm_gone.string(), std::nullopt,
              "IO error: " + firm_gone.string() + ": No such file or directory (os error 2)"},
             {"firm file not a Word package", not_word.string(), std::nullopt, "Archive error: Not a zip archive"},
             {"house style gone", std::nullopt, gone.string(), ""},
             {"house style a folder", std::nullopt, dir_.path().string(),
              "IO error: " + dir_.path().string() + ": Is a directory (os error 21)"},
         }) {
        if (c.firm_file)
            exec("UPDATE lng_templates SET source_type = 'uploaded_docx', file_path = NULLIF(?1, '') WHERE id = ?2",
                 *c.firm_file, id);
        else
            exec("UPDATE lng_templates SET source_type = 'builtin_text', file_path = NULL WHERE id = ?1", id);
        exec("UPDATE branding SET house_style_docx_path = ?1 WHERE id = 'default'", c.house_style.value_or(""));
        const int letters = count("SELECT COUNT(*) FROM lng_generated_letters");
        const json in = {{"input", {{"matter_id", "m1"}, {"template_id", id}, {"draft_html", nullptr}}}};
        if (!c.error.empty()) {
            EXPECT_EQ(fail("lng_generate_letter", in), c.error) << c.name;
            EXPECT_EQ(count("SELECT COUNT(*) FROM lng_generated_letters"), letters) << c.name;
            continue;
        }
        const json g = ok("lng_generate_letter", in);
        const std::string words = docx_text(read_bytes(g["output_docx_path"].get<std::string>()));
        EXPECT_EQ(words.rfind("Kesterby & Partners", 0), 0u) << c.name << ": " << words;
        EXPECT_NE(words.find("General chase letter"), std::string::npos) << c.name << ": " << words;
        EXPECT_NE(words.find(disclaimer), std::string::npos) << c.name << ": " << words;
        // A firm letter without its file has no text of its own: no body lines.
        EXPECT_EQ(words.find("Dear Sirs,") != std::string::npos, !c.firm_file) << c.name << ": " << words;
    }
}

// Firm details that cannot be read (the settings text spoilt, the branding
// row gone) refuse the letter in their own words, and nothing of it is
// written: no row, no use counted, no file.
TEST_F(LngGeneration, FirmDetailsThatCannotBeReadRefuseTheLetterAndWriteNothing) {
    const std::string settings = text("SELECT data_json FROM settings WHERE id = 'default'");
    const std::string id = template_id("general_chase");
    for (const auto& c : kUnreadFirmDetails) {
        exec("UPDATE settings SET data_json = ?1 WHERE id = 'default'", settings);
        exec(c.spoil);
        const std::string refused =
            fail("lng_generate_letter", {{"input", {{"matter_id", "m1"}, {"template_id", id}, {"draft_html", nullptr}}}});
        EXPECT_NE(refused.find(c.refused), std::string::npos) << c.spoil << ": " << refused;
    }
    EXPECT_EQ(count("SELECT (SELECT COUNT(*) FROM lng_generated_letters) + (SELECT usage_count FROM lng_templates "
                    "WHERE id = '" + id + "') + (SELECT COUNT(*) FROM lng_audit_log)"),
              0);
    EXPECT_FALSE(fs::exists(matter_folder()));
}

// The lines of a text, each trimmed, blank ones left out.
std::vector<std::string> lines_of(const std::string& text) {
    std::vector<std::string> out;
    std::size_t start = 0;
    while (start <= text.size()) {
        std::size_t e = text.find('\n', start);
        if (e == std::string::npos) e = text.size();
        std::string line = text.substr(start, e - start);
        const auto b = line.find_first_not_of(" \t\r\f");
        if (b != std::string::npos) out.push_back(line.substr(b, line.find_last_not_of(" \t\r\f") - b + 1));
        start = e + 1;
    }
    return out;
}

// Each line of a letter is a line of its own in the Word file (a break or a
// paragraph) and in the PDF's text, through a house-style shell holding
// "{{letter_body}}", through one holding the instruction paragraph, and
// without a shell. One letter goes through the office suite; the others get
// the text PDF, which is written from the Word file's text.
TEST_F(LngGeneration, EachLineOfALetterIsALineOfItsOwnThroughTheHouseShell) {
    auto body_shell = tb::docgen::build_house_style_shell_docx();
    auto instruction_shell = tb::docgen::build_docx(
        {{"Kesterby & Partners"},
         {"[Type your letter text here, or replace this paragraph with fixed wording and matter field placeholders "
          "for each letter type.]"},
         {"Ref {{matter_reference}}"}});
    ASSERT_TRUE(body_shell.ok() && instruction_shell.ok());
    const fs::path body_path = dir_.path() / "body_shell.docx", instruction_path = dir_.path() / "instruction.docx";
    std::ofstream(body_path, std::ios::binary) << body_shell.value();
    std::ofstream(instruction_path, std::ios::binary) << instruction_shell.value();
    const std::string typed = "<p>Dear {{client_name}},</p><p>Re: {{matter_reference}}</p><p>The keys are with "
                              "the agent.</p><p>Yours faithfully,</p>";
    // The office suite the machine has (the fixture names none).
    const std::optional<fs::path> soffice = [] {
        OfficeSuiteAs any("");
        return tb::find_soffice();
    }();
    struct Case {
        const char* name;
        std::string key;
        json draft;
        std::optional<fs::path> shell;
        bool office;  // through the office suite
    };
    const std::vector<Case> cases{
        {"keys release, letter body shell", "keys_release", nullptr, body_path, soffice.has_value()},
        {"completion, letter body shell", "completion_cover", nullptr, body_path, false},
        {"typed body, letter body shell", "general_chase", typed, body_path, false},
        {"keys release, instruction shell", "keys_release", nullptr, instruction_path, false},
        {"typed body, instruction shell", "general_chase", typed, instruction_path, false},
        {"keys release, no shell", "keys_release", nullptr, std::nullopt, false},
        {"typed body, no shell", "general_chase", typed, std::nullopt, false},
    };
    std::map<std::string, std::string> letter_text;  // the letter's text, by key and draft
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        exec("UPDATE branding SET house_style_docx_path = ?1 WHERE id = 'default'",
             c.shell ? c.shell->string() : std::string());
        std::optional<OfficeSuiteAs> suite;
        if (c.office) suite.emplace(soffice->string());
        auto g = generate(c.key, c.draft);
        const std::string merged = g["merged_text"].get<std::string>();
        // The letter itself is the same whatever it goes through.
        const auto kept = letter_text.emplace(c.key + c.draft.dump(), merged).first;
        EXPECT_EQ(kept->second, merged);
        auto lines = lines_of(merged);
        ASSERT_GE(lines.size(), 3u) << merged;
        // The shell that names the subject and signs off itself keeps its own
        // subject line, close and signature in place of the letter's.
        if (c.shell == body_path) {
            const auto close = std::find(lines.begin(), lines.end(), "Yours faithfully,");
            if (close != lines.end()) lines.erase(close + 1, lines.end());
            std::erase_if(lines, [](const std::string& l) { return l.starts_with("Re:"); });
        }
        const std::string docx = read_bytes(g["output_docx_path"].get<std::string>());
        const auto word_lines = lines_of(docx_text(docx));
        EXPECT_LE(std::count(word_lines.begin(), word_lines.end(), "Yours faithfully,"), 1) << docx_text(docx);
        EXPECT_LE(std::count_if(word_lines.begin(), word_lines.end(),
                                [](const std::string& l) { return l.starts_with("Re:"); }),
                  1)
            << docx_text(docx);
        auto pdf = tb::docgen::testing::pdf_text(read_bytes(g["output_pdf_path"].get<std::string>()));
        ASSERT_TRUE(pdf.has_value());
        const auto pdf_lines = lines_of(*pdf);
        for (const auto& line : lines) {
            EXPECT_NE(std::find(word_lines.begin(), word_lines.end(), line), word_lines.end())
                << "Word file: " << line << "\n" << docx_text(docx);
            if (line.size() <= 60) {  // a longer line may wrap on the page
                EXPECT_NE(std::find(pdf_lines.begin(), pdf_lines.end(), line), pdf_lines.end())
                    << "PDF: " << line << "\n" << *pdf;
            }
        }
        // In the Word file a line of the letter is a break or a paragraph,
        // never a space between the elements of one run of text.
        const std::string xml = tb::docgen::testing::entry(docx, "word/document.xml");
        EXPECT_EQ(xml.find("</w:t> <w:t"), std::string::npos) << xml;
    }
}

TEST_F(LngGeneration, OnceOffBatchesAndArchive) {
    ok("lng_get_detail", {{"matterId", "m1"}});  // the matter's letters meta row, which a letter stamps
    auto once = ok("lng_generate_once_off", {{"input",
                                              {{"matter_id", "m1"},
                                               {"title", "   "},
                                               {"draft_html", "<p>Dear {{client_name}},</p><p>Thanks.</p>"},
                                               {"actor_profile_id", nullptr}}}});
    EXPECT_EQ(once["title"], "Once-off letter");
    EXPECT_EQ(once["merged_text"], "Dear Ann Smith,\nThanks.");
    EXPECT_EQ(fs::path(once["output_docx_path"].get<std::string>()).filename(),
              "Letter_Once_off_letter_" + today_yyyymmdd() + ".docx");
    EXPECT_EQ(text("SELECT action FROM lng_audit_log WHERE generated_letter_id = '" + once["id"].get<std::string>() + "'"),
              "generate_once_off");
    // Filed under the slot, which keeps its use count: version 1, general
    // practice, the typed draft kept beside its text, the title in the trail.
    EXPECT_EQ(text("SELECT (g.template_id = t.id) || '/' || g.template_version || '/' || g.category || '/' || "
                   "g.draft_html || '/' || t.usage_count || '/' || a.details_json FROM lng_generated_letters g "
                   "JOIN lng_templates t ON t.template_key = 'once_off' JOIN lng_audit_log a ON "
                   "a.generated_letter_id = g.id WHERE g.id = '" + once["id"].get<std::string>() + "'"),
              "1/1/general_practice/<p>Dear {{client_name}},</p><p>Thanks.</p>/0/{\"title\":\"Once-off letter\"}");
    EXPECT_EQ(count("SELECT COUNT(*) FROM lng_matter_meta m JOIN lng_generated_letters g ON g.matter_id = m.matter_id "
                    "WHERE m.last_generated_at = g.created_at AND m.updated_at = g.created_at AND g.id = '" +
                    once["id"].get<std::string>() + "'"),
              1);
    // An equal title keeps the first letter's files.
    auto twin = ok("lng_generate_once_off", {{"input", {{"matter_id", "m1"}, {"title", "Once-off letter"}, {"draft_html", "x"}}}});
    EXPECT_NE(twin["output_docx_path"], once["output_docx_path"]);

    auto empty = ok("lng_batch_generate", {{"input", {{"matter_id", "m1"}, {"template_ids", json::array()}}}});
    EXPECT_EQ(empty["items"], json::array());
    EXPECT_NULL_MEMBER(empty, "zip_path");
    EXPECT_EQ(text("SELECT status || results_json FROM lng_batch_jobs WHERE id = '" + empty["job_id"].get<std::string>() + "'"),
              "completed[]");
    EXPECT_EQ(fail("lng_batch_generate",
                   {{"input", {{"matter_id", "m1"}, {"template_ids", json::array({template_id("file_closure"), "nope"})}}}}),
              "Not found: Template not found");
    EXPECT_EQ(count("SELECT COUNT(*) FROM lng_batch_jobs WHERE status = 'failed'"), 1);

    // The archive is searched as the signed-in profile, whatever the page claims.
    auto hits = ok("lng_search_archive", {{"filter", json::object()}, {"viewerProfileId", "someone"}, {"viewerIsMaster", true}});
    EXPECT_EQ(hits, json::array());
    exec("UPDATE lng_settings SET restrict_archive_by_profile = 0");
    hits = ok("lng_search_archive", {{"filter", {{"search", "once"}}}, {"viewerProfileId", nullptr}, {"viewerIsMaster", false}});
    EXPECT_EQ(hits.size(), 2u);
    EXPECT_EQ(hits[0]["matter_title"], "Smith & Sons / Sale");
    EXPECT_EQ(ok("lng_list_audit_log", {{"matterId", "m1"}}).size(), 2u);  // the two once-off letters: the failed batch made none

    // A title is stored without the white space around it, no-break and
    // typographic spaces included; one of nothing else is the default title.
    const std::pair<const char*, const char*> titles[] = {
        {"\xC2\xA0\xE2\x80\x83", "Once-off letter"},
        {" \xC2\xA0Notice to quit\xC2\xA0\n", "Notice to quit"},
    };
    for (const auto& [typed, stored] : titles) {
        auto g = ok("lng_generate_once_off",
                    {{"input", {{"matter_id", "m1"}, {"title", typed}, {"draft_html", "<p>x</p>"}}}});
        EXPECT_EQ(g["title"], stored) << typed;
    }

    // A batch's letters come in the order of the ids it was given, and its
    // job keeps those ids in that order.
    const std::string chase = template_id("general_chase"), closure = template_id("file_closure");
    const json two =
        ok("lng_batch_generate", {{"input", {{"matter_id", "m1"}, {"template_ids", json::array({chase, closure})}}}});
    ASSERT_EQ(two["items"].size(), 2u);
    EXPECT_EQ(two["items"][0]["template_id"], chase);
    EXPECT_EQ(two["items"][1]["template_id"], closure);
    EXPECT_EQ(text("SELECT status || '|' || template_ids_json || '|' || (completed_at IS NOT NULL) FROM lng_batch_jobs "
                   "WHERE id = '" + two["job_id"].get<std::string>() + "'"),
              "completed|[\"" + chase + "\",\"" + closure + "\"]|1");
}

// Previews write nothing. A template preview heads a without-prejudice
// letter; a once-off preview never does, lists the token that found no
// value, and its page escapes what it prints while quotes stay as typed.
// A database whose once-off slot is in the bin refuses once-off letters
// alone: template letters still work.
TEST_F(LngGeneration, PreviewsWriteNothingAndOnceOffLettersNeedTheirSlot) {
    const auto letters = [&] { return count("SELECT COUNT(*) FROM lng_generated_letters"); };
    const json wp = ok("lng_preview_letter",
                       {{"matterId", "m1"}, {"templateId", template_id("pre_action_letter")}, {"draftHtml", nullptr}});
    EXPECT_EQ(wp["merged_text"].get<std::string>().rfind("WITHOUT PREJUDICE SAVE AS TO COSTS\n\n", 0), 0u);
    const json once = ok("lng_preview_once_off",
                         {{"matterId", "m1"},
                          {"draftHtml", "<p>Dear {{client_name}} &amp; {{no_such_field}},</p><p>Re &lt;1&gt; \"q\"</p>"
                                        "<p><strong>Closing</strong></p>"}});
    const std::string merged = once["merged_text"];
    EXPECT_EQ(merged.rfind("Dear Ann Smith & ", 0), 0u) << merged;
    EXPECT_EQ(merged.find("WITHOUT PREJUDICE"), std::string::npos) << merged;
    EXPECT_EQ(once["unresolved_placeholders"], json::array({"{{no_such_field}}"}));
    // A template's draft is previewed in the template's stead, as the text it
    // shows, under the template's heading.
    const json drafted =
        ok("lng_preview_letter", {{"matterId", "m1"},
                                  {"templateId", template_id("pre_action_letter")},
                                  {"draftHtml", "<p>Dear {{client_name}},</p><p>Terms &amp; costs</p>"}});
    EXPECT_EQ(drafted["merged_text"], "WITHOUT PREJUDICE SAVE AS TO COSTS\n\nDear Ann Smith,\nTerms & costs");
    EXPECT_EQ(drafted["unresolved_placeholders"], json::array());
    EXPECT_NE(drafted["html"].get<std::string>().find("Dear Ann Smith,\nTerms &amp; costs</div>"), std::string::npos)
        << drafted["html"];
    const std::string html = once["html"];
    EXPECT_EQ(html.find("<strong>"), std::string::npos) << html;
    // The body is only escaped: a bold line keeps its marks and gains no tags.
    for (const char* shown : {"Kesterby &amp; Partners", "Dear Ann Smith &amp; ", "Re &lt;1&gt; \"q\"\n**Closing**</div>"})
        EXPECT_NE(html.find(shown), std::string::npos) << shown << "\n" << html;
    EXPECT_EQ(letters(), 0);
    // The footer, the letters' disclaimer, is escaped too.
    json lng = ok("lng_get_settings");
    lng["disclaimer_text"] = "Fees & <VAT> \"apply\"";
    ok("lng_save_settings", {{"settings", lng}});
    const std::string footed = ok("lng_preview_once_off", {{"matterId", "m1"}, {"draftHtml", "<p>x</p>"}})["html"];
    EXPECT_NE(footed.find(">Fees &amp; &lt;VAT&gt; \"apply\"</div>"), std::string::npos) << footed;

    exec("UPDATE lng_templates SET deleted_at = '2026-01-01T00:00:00Z' WHERE template_key = 'once_off'");
    EXPECT_EQ(fail("lng_generate_once_off", {{"input", {{"matter_id", "m1"}, {"title", "Note"}, {"draft_html", "<p>x</p>"}}}}),
              "Database error: Query returned no rows");
    EXPECT_EQ(letters(), 0);
    generate("file_closure");
    EXPECT_EQ(letters(), 1);
}

// Every way of making letters reads the document settings first: without
// the letters settings row each is refused, an empty batch included, and
// nothing is begun. The archive, which takes its restriction from that row,
// is refused rather than shown unrestricted.
TEST_F(LngGeneration, WithoutTheLettersSettingsNoLetterIsMadeNorBatchBegun) {
    exec("DELETE FROM lng_settings");
    struct Case {
        std::string command;
        json input;
    };
    for (const Case& c : std::vector<Case>{
             {"lng_generate_letter", {{"matter_id", "m1"}, {"template_id", template_id("file_closure")}, {"draft_html", nullptr}}},
             {"lng_generate_once_off", {{"matter_id", "m1"}, {"title", "Note"}, {"draft_html", "<p>x</p>"}}},
             {"lng_batch_generate", {{"matter_id", "m1"}, {"template_ids", json::array()}}},
             {"lng_batch_generate", {{"matter_id", "m1"}, {"template_ids", json::array({template_id("file_closure")})}}}})
        EXPECT_EQ(fail(c.command, {{"input", c.input}}), "Database error: Query returned no rows") << c.input.dump();
    EXPECT_EQ(count("SELECT (SELECT COUNT(*) FROM lng_batch_jobs) + (SELECT COUNT(*) FROM lng_generated_letters)"), 0);
    EXPECT_EQ(fail("lng_search_archive", {{"filter", json::object()}, {"viewerProfileId", nullptr}, {"viewerIsMaster", true}}),
              "Database error: Query returned no rows");
}

// The archive's filters: a category is its stored text exactly, a matter id
// any text, a search a LIKE over the title, the text and the matter's title
// (empty: ignored), the day bounds read and not applied; a binned matter
// keeps its letters in the archive, a letter in the bin is gone everywhere.
TEST_F(LngGeneration, TheArchiveFiltersByTheStoredTextsAndReadsNoDays) {
    exec("UPDATE lng_settings SET restrict_archive_by_profile = 0");
    std::map<std::string, std::string> ids;
    for (const char* title : {"Alpha NOTE", "Beta", "Gamma"})
        ids[title] = ok("lng_generate_once_off",
                        {{"input", {{"matter_id", "m1"}, {"title", title}, {"draft_html", "<p>Body</p>"}}}})["id"];
    exec("UPDATE lng_generated_letters SET category = 'pre_action_wp' WHERE id = '" + ids["Alpha NOTE"] + "'");
    auto titles = [&](const json& filter) {
        std::set<std::string> out;
        for (const auto& hit : ok("lng_search_archive", {{"filter", filter}, {"viewerProfileId", nullptr}, {"viewerIsMaster", false}}))
            out.insert(hit["letter"]["title"].get<std::string>());
        return out;
    };
    const std::set<std::string> all{"Alpha NOTE", "Beta", "Gamma"}, alpha{"Alpha NOTE"}, none;
    const std::vector<std::pair<json, std::set<std::string>>> cases = {
        {json::object(), all},
        {{{"category", "pre_action_wp"}}, alpha},
        {{{"category", "Pre_action_wp"}}, none},
        {{{"category", ""}}, none},
        {{{"matter_id", ""}}, none},
        {{{"matter_id", "m1"}}, all},
        {{{"search", ""}}, all},
        {{{"search", "note"}}, alpha},
        {{{"search", "%"}}, all},
        {{{"search", "smith & sons"}}, all},
        {{{"date_from", "2099-01-01"}, {"date_to", "2000-01-01"}}, all},
    };
    for (const auto& [filter, expected] : cases) EXPECT_EQ(titles(filter), expected) << filter.dump();

    exec("UPDATE matters SET deleted_at = '2026-01-01T00:00:00Z' WHERE id = 'm1'");
    EXPECT_EQ(titles(json::object()), all);
    exec("UPDATE lng_generated_letters SET deleted_at = '2026-01-01T00:00:00Z' WHERE id = '" + ids["Beta"] + "'");
    EXPECT_EQ(titles(json::object()), (std::set<std::string>{"Alpha NOTE", "Gamma"}));
    EXPECT_EQ(ok("lng_list_generated", {{"matterId", "m1"}}).size(), 2u);
    EXPECT_FALSE(call("lng_get_generated_letter", {{"letterId", ids["Beta"]}}).ok);
    EXPECT_EQ(ok("lng_list_generated", {{"matterId", "nope"}}), json::array());
    EXPECT_EQ(ok("lng_list_audit_log", {{"matterId", "nope"}}), json::array());
}

// Irish surnames carry apostrophes: a search text holding one is looked for
// as typed, in titles and letter texts alike, and a text shaped like SQL
// finds nothing and changes nothing.
TEST_F(LngGeneration, AnArchiveSearchTakesApostrophesAsTyped) {
    exec("UPDATE lng_settings SET restrict_archive_by_profile = 0");
    const std::string tpl = template_id("file_closure");
    const std::pair<const char*, const char*> letters[] = {
        {"Letter to Seán O'Brien", "Body"}, {"Keys", "Dear Mr O'Brien,"}, {"Funds", "Dear Ms Byrne,"}};
    for (const auto& [title, merged] : letters)
        exec("INSERT INTO lng_generated_letters (id, matter_id, template_id, title, merged_text, created_at, "
             "updated_at) VALUES (?1, 'm1', ?2, ?1, ?3, '2026-01-01T09:00:00Z', '2026-01-01T09:00:00Z')",
             std::string(title), tpl, std::string(merged));
    auto titles = [&](const std::string& search) {
        std::set<std::string> out;
        for (const auto& hit : ok("lng_search_archive", {{"filter", {{"search", search}}},
                                                         {"viewerProfileId", nullptr},
                                                         {"viewerIsMaster", false}}))
            out.insert(hit["letter"]["title"].get<std::string>());
        return out;
    };
    const std::set<std::string> obriens{"Letter to Seán O'Brien", "Keys"}, none;
    const std::pair<const char*, std::set<std::string>> cases[] = {
        {"o'brien", obriens},
        {"'", obriens},
        {"' OR '1'='1", none},
        {"x'; DELETE FROM lng_generated_letters; --", none},
    };
    for (const auto& [search, expected] : cases) EXPECT_EQ(titles(search), expected) << search;
    EXPECT_EQ(ok("lng_list_generated", {{"matterId", "m1"}}).size(), 3u);
}

// The archive keeps a letter whose matter row is gone, with empty matter
// fields; it finds a letter by its matter's title, or by its text in another
// case; and with the restriction on, a solicitor sees only the letters of
// the matters that solicitor owns, while the master, or anyone once the
// restriction is off, sees them all.
TEST_F(LngGeneration, TheArchiveKeepsALetterOfAGoneMatterAndShowsASolicitorTheirOwn) {
    exec("INSERT INTO matters (id, title, reference, client_name, profile_id, primary_tool_id, created_at, updated_at) "
         "VALUES ('m2', 'Harbour Lane purchase', 'KP-2', 'Liam Ryan', 'profile-velmor', 'letters-notices', "
         "'2025-01-01T00:00:00Z', '2025-01-01T00:00:00Z')");
    const std::string tpl = template_id("file_closure");
    auto letter = [&](const std::string& id, const std::string& matter, const std::string& title,
                      const std::string& merged, const std::string& at) {
        exec("INSERT INTO lng_generated_letters (id, matter_id, template_id, title, merged_text, created_at, "
             "updated_at) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?6)",
             id, matter, tpl, title, merged, at);
    };
    letter("smiths", "m1", "Alpha", "Body", "2026-01-01T09:00:00Z");
    letter("ryans", "m2", "Beta", "THE KEYS ARE READY", "2026-01-02T09:00:00Z");
    exec("PRAGMA foreign_keys = OFF");
    letter("orphan", "gone", "Orphan", "Body", "2026-01-03T09:00:00Z");
    exec("PRAGMA foreign_keys = ON");
    auto search = [&](const json& filter) {
        return ok("lng_search_archive", {{"filter", filter}, {"viewerProfileId", nullptr}, {"viewerIsMaster", false}});
    };
    auto ids = [&](const json& filter) {
        std::vector<std::string> out;
        for (const auto& hit : search(filter)) out.push_back(hit["letter"]["id"]);
        return out;
    };

    tb::session::sign_in_master(*state_, "profile-master");
    const json all = search(json::object());
    ASSERT_EQ(all.size(), 3u);
    EXPECT_EQ(all[0]["letter"]["id"], "orphan");
    EXPECT_EQ(all[0]["matter_title"], "");
    for (const char* key : {"matter_reference", "client_name", "profile_id"}) EXPECT_NULL_MEMBER(all[0], key) << key;
    EXPECT_EQ(all[1]["matter_title"], "Harbour Lane purchase");
    EXPECT_EQ(all[1]["matter_reference"], "KP-2");
    EXPECT_EQ(all[1]["client_name"], "Liam Ryan");
    EXPECT_EQ(all[1]["profile_id"], "profile-velmor");
    const std::vector<std::string> ryans{"ryans"};
    EXPECT_EQ(ids({{"search", "harbour"}}), ryans);
    EXPECT_EQ(ids({{"search", "keys"}}), ryans);

    tb::session::sign_in_profile(*state_, "profile-velmor");
    EXPECT_EQ(ids(json::object()), ryans);
    exec("UPDATE lng_settings SET restrict_archive_by_profile = 0");
    EXPECT_EQ(ids(json::object()), (std::vector<std::string>{"orphan", "ryans", "smiths"}));
}

// A matter's letters are its 50 newest and its audit trail its 200 newest,
// newest first, a line's details answered as the stored text; a line of no
// matter is never listed, and a stored time that does not read is answered
// as the time of the read.
TEST_F(LngGeneration, TheListsKeepTheNewestAndAStoredTimeThatDoesNotRead) {
    const std::string tpl = template_id("file_closure");
    auto at = [](int n) {
        char t[32];
        std::snprintf(t, sizeof t, "2026-01-01T%02d:%02d:00Z", n / 60, n % 60);
        return std::string(t);
    };
    for (int i = 1; i <= 60; ++i)
        exec("INSERT INTO lng_generated_letters (id, matter_id, template_id, title, created_at, updated_at) "
             "VALUES (?1, 'm1', ?2, 'Letter', ?3, ?3)",
             "l" + std::to_string(i), tpl, at(i));
    const json letters = ok("lng_list_generated", {{"matterId", "m1"}});
    ASSERT_EQ(letters.size(), 50u);
    EXPECT_EQ(letters.front()["id"], "l60");
    EXPECT_EQ(letters.back()["id"], "l11");

    const std::string details = R"({"title":"Keys collection"})";
    for (int i = 1; i <= 205; ++i)
        exec("INSERT INTO lng_audit_log (id, matter_id, action, details_json, created_at) "
             "VALUES (?1, 'm1', 'generate_once_off', ?2, ?3)",
             "a" + std::to_string(i), details, at(i));
    exec("INSERT INTO lng_audit_log (id, matter_id, action, created_at) VALUES "
         "('unmatched', NULL, 'generate', '2027-06-01T00:00:00Z'), ('unread', 'm1', 'generate', 'not a time')");
    const json trail = ok("lng_list_audit_log", {{"matterId", "m1"}});
    ASSERT_EQ(trail.size(), 200u);
    EXPECT_EQ(trail[0]["id"], "unread");
    EXPECT_NULL_MEMBER(trail[0], "details_json");
    std::string day = trail[0]["created_at"].get<std::string>().substr(0, 10);
    day.erase(std::remove(day.begin(), day.end(), '-'), day.end());
    EXPECT_EQ(day, today_yyyymmdd());
    EXPECT_EQ(trail[1]["id"], "a205");
    EXPECT_EQ(trail[1]["details_json"], details);
    EXPECT_EQ(trail[1]["created_at"], "2026-01-01T03:25:00Z");
    EXPECT_EQ(trail.back()["id"], "a7");
}

// The whole archive, as the master sees it, is the 200 newest letters of
// every matter together.
TEST_F(LngGeneration, TheArchiveIsTheNewest200LettersOfAllMatters) {
    exec("INSERT INTO matters (id, title, primary_tool_id, created_at, updated_at) VALUES ('m2', "
         "'Harbour Lane purchase', 'letters-notices', '2025-01-01T00:00:00Z', '2025-01-01T00:00:00Z')");
    const std::string tpl = template_id("file_closure");
    for (int i = 1; i <= 205; ++i) {
        char at[32];
        std::snprintf(at, sizeof at, "2026-01-01T%02d:%02d:00Z", i / 60, i % 60);
        exec("INSERT INTO lng_generated_letters (id, matter_id, template_id, title, created_at, updated_at) "
             "VALUES (?1, ?2, ?3, 'Letter', ?4, ?4)",
             "l" + std::to_string(i), i % 2 ? "m1" : "m2", tpl, std::string(at));
    }
    tb::session::sign_in_master(*state_, "profile-master");
    const json hits = ok("lng_search_archive", {{"filter", json::object()}, {"viewerProfileId", nullptr}, {"viewerIsMaster", true}});
    ASSERT_EQ(hits.size(), 200u);
    EXPECT_EQ(hits[0]["letter"]["id"], "l205");
    EXPECT_EQ(hits[1]["matter_title"], "Harbour Lane purchase");
    EXPECT_EQ(hits.back()["letter"]["id"], "l6");
}

// A sentence whose every field the matter lacks says nothing ("We refer to
// the Contract for Sale dated ."): it is left out, from the built-in text and
// from a firm's Word letter alike, and the preview still lists the field.
TEST_F(LngGeneration, ASentenceWhoseFieldIsEmptyIsLeftOut) {
    const std::string sentence = "We refer to the Contract for Sale dated ";
    json preview = ok("lng_preview_letter",
                      {{"matterId", "m1"}, {"templateId", template_id("section_150_notice")}, {"draftHtml", nullptr}});
    const std::string merged = preview["merged_text"];
    EXPECT_EQ(merged.find(sentence), std::string::npos) << merged;
    EXPECT_NE(merged.find("Pursuant to section 150"), std::string::npos) << merged;
    EXPECT_EQ(merged.find("\n\n\n"), std::string::npos) << "its paragraph's spacing goes with it";

    const std::string firm = docx_of({"Dear Sirs,", sentence + "{{contract_date}}.",
                                      "Our client is {{client_name}}.", "Yours faithfully,"});
    json up = ok("lng_upload_docx_template", {{"fileName", "s150.docx"},
                                              {"contentBase64", tb::branding::base64_encode(firm)},
                                              {"title", "Firm notice"},
                                              {"category", "general"}});
    for (const std::string& key : {std::string("section_150_notice"), std::string("firm")}) {
        SCOPED_TRACE(key);
        const std::string id = key == "firm" ? up["template"]["id"].get<std::string>() : template_id(key);
        json g = ok("lng_generate_letter", {{"input", {{"matter_id", "m1"}, {"template_id", id}, {"draft_html", nullptr},
                                                       {"actor_profile_id", nullptr}}}});
        std::string words = docx_text(read_bytes(g["output_docx_path"].get<std::string>()));
        EXPECT_EQ(words.find("dated"), std::string::npos) << words;
        EXPECT_EQ(words.find("Contract for Sale"), std::string::npos) << words;
        if (key == "firm") {
            EXPECT_NE(words.find("Our client is Ann Smith."), std::string::npos) << words;
        }

        exec("UPDATE matters SET key_dates_json = '{\"contract_signed\":\"2026-02-20\"}' WHERE id = 'm1'");
        g = ok("lng_generate_letter", {{"input", {{"matter_id", "m1"}, {"template_id", id}, {"draft_html", nullptr},
                                                  {"actor_profile_id", nullptr}}}});
        words = docx_text(read_bytes(g["output_docx_path"].get<std::string>()));
        EXPECT_NE(words.find(sentence + "2026-02-20."), std::string::npos) << words;
        exec("UPDATE matters SET key_dates_json = '{}' WHERE id = 'm1'");
    }
}

TEST_F(LngGeneration, ExportsOfOneLetterAndTheEmptyPackage) {
    // With nothing generated the package holds its manifest alone.
    const json alone = ok("lng_export_bundle", {{"matterId", "m1"}});
    EXPECT_EQ(alone["files"], json::array({"manifest.json"}));
    const std::string alone_zip = read_bytes(alone["path"].get<std::string>());
    EXPECT_EQ(zip_names(alone_zip), std::vector<std::string>{"manifest.json"});
    EXPECT_EQ(json::parse(zip_entries(alone_zip)["manifest.json"])["files"], json::array());
    EXPECT_EQ(fail("lng_export_bundle", {{"matterId", "nope"}}), "Not found: Matter not found: nope");

    auto g = generate("file_closure");
    const std::string id = g["id"];
    EXPECT_EQ(fail("lng_export_letter_file", {{"letterId", id}, {"format", "DOCX"}}),
              "Validation error: Unknown export format: DOCX. Use docx or pdf.");
    const fs::path out = dir_.path() / "saved" / "letter.pdf";
    auto saved = ok("lng_export_letter_file", {{"letterId", id}, {"format", "pdf"}, {"outputPath", out.string()}});
    EXPECT_EQ(saved["files"], json::array({"letter.pdf"}));
    EXPECT_TRUE(fs::exists(out));
    fs::remove(g["output_docx_path"].get<std::string>());
    EXPECT_EQ(fail("lng_export_letter_file", {{"letterId", id}, {"format", "docx"}, {"outputPath", nullptr}}),
              "Validation error: Export file is missing on disk. Regenerate the letter.");
    auto page = ok("lng_get_preview_html", {{"matterId", "m1"}, {"templateId", template_id("file_closure")}});
    EXPECT_NE(page["html"].get<std::string>().find("Kesterby &amp; Partners"), std::string::npos);
    EXPECT_EQ(page["html"], ok("lng_preview_letter", {{"matterId", "m1"},
                                                     {"templateId", template_id("file_closure")},
                                                     {"draftHtml", nullptr}})["html"]);
}

// One letter is answered in place when no output path is given (absent,
// null or empty: nothing is copied), in the two formats named exactly, and
// only in a format it has a file for.
TEST_F(LngGeneration, ALetterIsAnsweredInPlaceAndOnlyInAFormatItHasAFileFor) {
    const json g = generate("file_closure");
    const std::string id = g["id"], docx = g["output_docx_path"];
    const std::size_t files_before = file_names_in(matter_folder()).size();
    for (const json& output : {json(nullptr), json("")}) {
        json args{{"letterId", id}, {"format", "docx"}};
        if (!output.is_null()) args["outputPath"] = output;
        const json answer = ok("lng_export_letter_file", args);
        EXPECT_EQ(answer["path"], docx) << output;
        EXPECT_EQ(answer["files"], json::array({fs::path(docx).filename().string()})) << output;
    }
    EXPECT_EQ(file_names_in(matter_folder()).size(), files_before);

    struct Case {
        const char* stored_pdf;  // nullptr: no PDF recorded
        const char* format;
        const char* error;
    };
    const Case cases[] = {
        {"keep", ".pdf", "Validation error: Unknown export format: .pdf. Use docx or pdf."},
        {"keep", "PDF", "Validation error: Unknown export format: PDF. Use docx or pdf."},
        {nullptr, "pdf", "Validation error: No pdf file saved for this letter. Generate it first."},
        {"", "pdf", "Validation error: Export file is missing on disk. Regenerate the letter."},
    };
    for (const auto& c : cases) {
        if (!c.stored_pdf) exec("UPDATE lng_generated_letters SET output_pdf_path = NULL WHERE id = ?1", id);
        else if (std::string(c.stored_pdf) != "keep")
            exec("UPDATE lng_generated_letters SET output_pdf_path = ?1 WHERE id = ?2", std::string(c.stored_pdf), id);
        EXPECT_EQ(fail("lng_export_letter_file", {{"letterId", id}, {"format", c.format}}), c.error) << c.format;
    }
}

// The package walks the letters newest first, each letter's Word document
// before its PDF; a name another letter's file already took is prefixed by
// the letter's place in the list, so no entry hides another.
TEST_F(LngGeneration, ThePackageHoldsTheNewestLetterFirstWordBeforePdfAndTheManifestLast) {
    auto older = generate("file_closure");
    auto newer = generate("general_chase");
    const std::string newer_docx = fs::path(newer["output_docx_path"].get<std::string>()).filename().string();
    const std::string newer_pdf = fs::path(newer["output_pdf_path"].get<std::string>()).filename().string();
    const std::string older_pdf = fs::path(older["output_pdf_path"].get<std::string>()).filename().string();
    const fs::path same_name = dir_.path() / "elsewhere" / newer_docx;
    fs::create_directories(same_name.parent_path());
    std::ofstream(same_name, std::ios::binary) << "older";
    exec("UPDATE lng_generated_letters SET output_docx_path = ?1, created_at = '2026-03-05T09:00:00Z' WHERE id = ?2",
         same_name.string(), older["id"].get<std::string>());
    exec("UPDATE lng_generated_letters SET created_at = '2026-03-05T10:00:00Z' WHERE id = ?1",
         newer["id"].get<std::string>());

    const json listed = {newer_docx, newer_pdf, "2_" + newer_docx, older_pdf};
    const json first = ok("lng_export_bundle", {{"matterId", "m1"}});
    const json again = ok("lng_export_bundle", {{"matterId", "m1"}});
    EXPECT_EQ(again, first);
    EXPECT_EQ(again["path"], (matter_folder() / "Letters_Export.zip").string());
    json files = listed;
    files.push_back("manifest.json");
    EXPECT_EQ(again["files"], files);
    const std::string zip = read_bytes(again["path"].get<std::string>());
    EXPECT_EQ(json(zip_names(zip)), files);
    auto entries = zip_entries(zip);
    EXPECT_EQ(entries["2_" + newer_docx], "older");
    EXPECT_EQ(entries["manifest.json"],
              json({{"catalog_version", "2026.1"}, {"files", listed}, {"matter_id", "m1"}, {"tool", "letters-notices"}})
                  .dump());
}

// A matter in the bin still has its letters and their folder, but is no
// live matter: a once-off letter, a batch and the package are each refused
// as for a matter that never was, and nothing is added beside its letters.
TEST_F(LngGeneration, AMatterInTheBinGetsNoLetterBatchOrPackage) {
    generate("file_closure");
    const std::set<std::string> files_before = file_names_in(matter_folder());
    exec("UPDATE matters SET deleted_at = '2026-03-05T10:00:00Z' WHERE id = 'm1'");
    struct Case {
        std::string command;
        json args;
    };
    for (const Case& c : std::vector<Case>{
             {"lng_generate_once_off",
              {{"input", {{"matter_id", "m1"}, {"title", "Keys"}, {"draft_html", "<p>Dear {{client_name}},</p>"}}}}},
             {"lng_batch_generate",
              {{"input", {{"matter_id", "m1"}, {"template_ids", json::array({template_id("general_chase")})}}}}},
             {"lng_export_bundle", {{"matterId", "m1"}}}})
        EXPECT_EQ(fail(c.command, c.args), "Not found: Matter not found: m1") << c.command;
    EXPECT_EQ(file_names_in(matter_folder()), files_before);
    EXPECT_EQ(text("SELECT (SELECT COUNT(*) FROM lng_generated_letters) || ' letter, ' || "
                   "(SELECT COUNT(*) FROM lng_batch_jobs) || ' jobs'"),
              "1 letter, 0 jobs");
}

// A preview is a look at the words before a matter's letter is made: with no
// matter behind the id (none given, only spaces, one never made) both
// previews still answer the page, the firm's fields filled and the matter's
// listed as unfilled, and write nothing. Making the once-off letter is what
// needs the matter: it is refused for each of those ids, and no file or row
// is left behind.
TEST_F(LngGeneration, APreviewNeedsNoMatterButTheOnceOffLetterDoes) {
    const std::string draft = "<p>{{firm_name}} for {{client_name}}</p>";
    struct Case {
        std::string matter_id;
        std::string merged;
        json unresolved;
        std::string refusal;  // empty: the letter is made
    };
    const std::string unfilled = "Kesterby & Partners for (not yet known)";
    const json client = json::array({"{{client_name}}"});
    for (const Case& c : std::vector<Case>{{"", unfilled, client, "Not found: Matter not found: (no id)"},
                                           {"   ", unfilled, client, "Not found: Matter not found:    "},
                                           {"never-made", unfilled, client, "Not found: Matter not found: never-made"},
                                           {"m1", "Kesterby & Partners for Ann Smith", json::array(), ""}}) {
        SCOPED_TRACE("matter id '" + c.matter_id + "'");
        for (const json& preview :
             {ok("lng_preview_once_off", {{"matterId", c.matter_id}, {"draftHtml", draft}}),
              ok("lng_preview_letter", {{"matterId", c.matter_id},
                                        {"templateId", template_id("general_chase")},
                                        {"draftHtml", draft}})}) {
            EXPECT_EQ(preview["merged_text"], c.merged);
            EXPECT_EQ(preview["unresolved_placeholders"], c.unresolved);
            EXPECT_NE(preview["html"].get<std::string>().find("Kesterby &amp; Partners for "), std::string::npos);
        }
        EXPECT_EQ(count("SELECT COUNT(*) FROM lng_generated_letters"), 0);
        const json once = {{"input", {{"matter_id", c.matter_id}, {"title", "Keys"}, {"draft_html", draft}}}};
        if (!c.refusal.empty()) {
            EXPECT_EQ(fail("lng_generate_once_off", once), c.refusal);
            EXPECT_EQ(count("SELECT COUNT(*) FROM lng_generated_letters"), 0);
            EXPECT_EQ(count("SELECT COUNT(*) FROM lng_audit_log"), 0);
            EXPECT_FALSE(fs::exists(exports));
        } else {
            EXPECT_EQ(ok("lng_generate_once_off", once)["merged_text"], c.merged);
        }
    }
}

}  // namespace

namespace {

using namespace tbtest;

class LngBatchOutsideWriter : public LettersFixture {
protected:
    json batch_args() {
        return {{"input", {{"matter_id", "m1"},
                           {"template_ids", {template_id("file_closure"), template_id("general_chase")}},
                           {"actor_profile_id", nullptr}}}};
    }
    std::int64_t letters() { return count("SELECT COUNT(*) FROM lng_generated_letters"); }
    // Every file in the matter's folder is a stored letter's.
    void expect_every_file_stored() {
        EXPECT_EQ(file_names_in(matter_folder()),
                  file_names_of_rows("SELECT output_docx_path FROM lng_generated_letters UNION ALL "
                                     "SELECT output_pdf_path FROM lng_generated_letters"));
    }
};

// A batch's letters are merged, converted and written with the writer free:
// a save of another matter sent while they are made is answered, and the
// letters are stored once let go.
TEST_F(LngBatchOutsideWriter, ABatchIsMadeWithTheWriterFree) {
    stub_office();
    add_plain_matter("other");
    const tb::Answer made =
        call_saving_while_held(tb::long_work::kBatchMadeHold, "lng_batch_generate", batch_args(), "other");
    ASSERT_TRUE(made.ok) << made.error_text();
    const json r = json::parse(made.json);
    ASSERT_EQ(r["items"].size(), 2u);
    EXPECT_EQ(read_bytes(r["items"][1]["output_pdf_path"].get<std::string>()), "%PDF-1.4 stub");
    EXPECT_EQ(text("SELECT status FROM lng_batch_jobs WHERE id = '" + r["job_id"].get<std::string>() + "'"),
              "completed");
    EXPECT_EQ(letters(), 2);
    expect_every_file_stored();
}

// A matter saved while the batch's letters are converted, in the one run of
// the office suite they share, held until the save is answered. A save of
// what no letter prints (the matter's notes) leaves both letters stored as
// they were made; a save of the client's name, which the closing letter
// prints and the chase letter does not, sets the closing letter aside: it is
// made again from the saved matter (a run of its own) and named in the
// answer, while the chase letter is stored as it was made.
TEST_F(LngBatchOutsideWriter, ASaveDuringTheConversionMakesAgainOnlyTheLettersWhoseFactsItChanged) {
    const std::string closure = template_id("file_closure");
    struct Case {
        const char* name;
        json save;
        const char* client;
        const char* runs;
        json notes;
    };
    const std::vector<Case> cases{
        {"the matter's notes", {{"internal_notes", "Rang the agent"}}, "Ann Smith", "run\nreleased\n", nullptr},
        {"the client's name", {{"client_name", "Bríd Smith"}}, "Bríd Smith", "run\nreleased\nrun\nreleased\n",
         json::array({{{"template_id", closure},
                       {"title", "File closure letter"},
                       {"stored", true},
                       {"note", "Made again, as the client name it uses changed while it was being made."}}})},
    };
    int round = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        HeldOffice office(dir_.path() / ("office-" + std::to_string(++round)));
        auto pending = std::async(std::launch::async, [&] { return call("lng_batch_generate", batch_args()); });
        ASSERT_TRUE(office.wait_started());
        json save = c.save;
        save["id"] = "m1";
        ok("update_matter", {{"input", save}});
        office.release();
        const tb::Answer made = pending.get();
        ASSERT_TRUE(made.ok) << made.error_text();
        const json r = json::parse(made.json);
        ASSERT_EQ(r["items"].size(), 2u);
        EXPECT_EQ(r.value("notes", json()), c.notes);
        EXPECT_EQ(office.log(), c.runs);
        EXPECT_NE(r["items"][0]["merged_text"].get<std::string>().find(std::string("Dear ") + c.client + ","),
                  std::string::npos)
            << r["items"][0]["merged_text"];
        for (const auto& item : r["items"])
            EXPECT_EQ(read_bytes(item["output_pdf_path"].get<std::string>()).rfind("%PDF-1.4 held document-", 0), 0u);
        EXPECT_EQ(json::parse(text("SELECT results_json FROM lng_batch_jobs WHERE id = '" +
                                   r["job_id"].get<std::string>() + "' AND status = 'completed'")),
                  r["items"]);
    }
    EXPECT_EQ(letters(), 4);
    expect_every_file_stored();
}

// What a letter prints that changes each time it is made, here while the
// writer is free before each store: the letters that print it are made again
// at most twice, then left out with the words why. The chase letter, which
// does not print the client's name, is stored, and its job keeps it; when
// every letter prints what changes (the matter's reference), nothing is
// stored and the job fails with the words for each.
TEST_F(LngBatchOutsideWriter, ALetterWhoseFactsKeepChangingIsLeftOutInWords) {
    stub_office();
    const std::string closure = template_id("file_closure"), chase = template_id("general_chase");
    const std::string kept_changing = " it uses changed each time it was being made (3 times). Generate it again.";
    int made = 0;
    std::string column;
    const tb::hold_points::HoldAt changing(tb::long_work::kBatchMadeHold, [&] {
        ++made;
        exec("UPDATE matters SET " + column + " = 'Changed " + std::to_string(made) +
             "', sync_version = sync_version + 1 WHERE id = 'm1'");
    });

    column = "client_name";
    const json r = ok("lng_batch_generate", batch_args());
    EXPECT_EQ(made, 3);
    ASSERT_EQ(r["items"].size(), 1u);
    EXPECT_EQ(r["items"][0]["template_id"], chase);
    EXPECT_EQ(r["notes"], json::array({{{"template_id", closure},
                                        {"title", "File closure letter"},
                                        {"stored", false},
                                        {"note", "Not stored: the client name" + kept_changing}}}));
    EXPECT_EQ(json::parse(text("SELECT results_json FROM lng_batch_jobs WHERE status = 'completed'")), r["items"]);
    EXPECT_EQ(letters(), 1);
    expect_every_file_stored();

    made = 0;
    column = "reference";
    EXPECT_EQ(fail("lng_batch_generate", batch_args()),
              "Validation error: No document was stored. File closure letter: Not stored: the matter reference" +
                  kept_changing + " General chase letter: Not stored: the matter reference" + kept_changing);
    EXPECT_EQ(made, 3);
    EXPECT_EQ(letters(), 1);
    expect_every_file_stored();
    EXPECT_EQ(text("SELECT status || results_json FROM lng_batch_jobs ORDER BY created_at DESC, rowid DESC"),
              "failed[]");
}

// What the office suite could not convert is said letter by letter, never
// passed over: a run that fails leaves each letter converted on its own and,
// failing again, stored with the plain PDF of its text and a note why; a
// letter the batch's run passed over is converted on its own, with no note.
TEST_F(LngBatchOutsideWriter, WhatTheOfficeSuiteDidNotConvertIsConvertedAloneOrSaidLetterByLetter) {
    const std::string closure = template_id("file_closure"), chase = template_id("general_chase");
    const std::string failed = "Stored with a plain PDF of its text, as the office suite did not convert it: "
                               "LibreOffice PDF conversion failed: the suite broke";
    struct Case {
        const char* name;
        std::string converts;  // the stand-in's shell lines, the output folder in $out
        const char* runs;
        json notes;
    };
    const std::vector<Case> cases{
        {"a suite that fails", "echo 'the suite broke' >&2; exit 1", "run\nrun\nrun\n",
         json::array({{{"template_id", closure}, {"title", "File closure letter"}, {"stored", true}, {"note", failed}},
                      {{"template_id", chase}, {"title", "General chase letter"}, {"stored", true}, {"note", failed}}})},
        {"a run that passes over one letter",
         "for a in \"$@\"; do case \"$a\" in *document-2.docx) ;; *.docx) n=$(basename \"$a\" .docx); "
         "printf '%%PDF-1.4 made %s' \"$n\" > \"$out/$n.pdf\";; esac; done",
         "run\nrun\n", nullptr},
    };
    int round = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path suite = dir_.path() / ("soffice-" + std::to_string(++round));
        const fs::path log = suite.string() + ".log";
        std::ofstream(suite) << "#!/bin/sh\necho run >> '" << log.string()
                             << "'\nout=''; prev=''\nfor a in \"$@\"; do [ \"$prev\" = --outdir ] && out=\"$a\"; "
                                "prev=\"$a\"; done\n"
                             << c.converts << "\n";
        fs::permissions(suite, fs::perms::owner_all);
        const OfficeSuiteAs as(suite.string());
        const json r = ok("lng_batch_generate", batch_args());
        ASSERT_EQ(r["items"].size(), 2u);
        EXPECT_EQ(r.value("notes", json()), c.notes);
        EXPECT_EQ(read_bytes(log), c.runs);
        for (const auto& item : r["items"])
            EXPECT_EQ(read_bytes(item["output_pdf_path"].get<std::string>()).rfind("%PDF", 0), 0u);
    }
    // The letter passed over was converted under its own name.
    const json last = json::parse(text("SELECT results_json FROM lng_batch_jobs ORDER BY created_at DESC, rowid DESC"));
    EXPECT_EQ(read_bytes(last[0]["output_pdf_path"].get<std::string>()), "%PDF-1.4 made document-1");
    EXPECT_EQ(read_bytes(last[1]["output_pdf_path"].get<std::string>()).rfind("%PDF-1.4 made Letter_General_chase", 0),
              0u);
    expect_every_file_stored();
}

// A letter whose row cannot be stored undoes the batch: no letter, none of
// the files, the job failed.
TEST_F(LngBatchOutsideWriter, ABatchThatCannotBeStoredLeavesNoFile) {
    break_inserts("lng_audit_log");
    EXPECT_NE(fail("lng_batch_generate", batch_args()).find("refused by test"), std::string::npos);
    EXPECT_EQ(letters(), 0);
    EXPECT_EQ(file_names_in(matter_folder()), std::set<std::string>{});
    EXPECT_EQ(text("SELECT status FROM lng_batch_jobs"), "failed");
}

}  // namespace
