// Every letter writer that puts a template between a subject line, a
// salutation and a close of its own, or a letter into a Word shell, writes
// one subject line, one salutation and one close whatever the template or
// the shell carries: the requisitions cover and chase letters (PDF and
// Word), the letter in the firm's house-style shell (Word, and the PDF made
// from it), and the demonstration firm's letter templates, read back.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <sstream>

#include "docgen/docgen_test_util.hpp"
#include "modules/letters_notices/docgen/generate.hpp"
#include "modules/requisitions_on_title/docgen/documents.hpp"
#include "modules/requisitions_on_title/engine/defaults.hpp"
#include "modules/searches_due_diligence/docgen/documents.hpp"
#include "modules/undertakings_register/docgen/documents.hpp"
#include "services/docgen/docx_build.hpp"
#include "services/docgen/docx_fill.hpp"
#include "services/docgen/letter_frame.hpp"
#include "services/docgen/text_pdf.hpp"
#include "services/docgen/word_to_pdf.hpp"
#include "support/docx_files.hpp"
#include "support/pdf_text.hpp"

namespace tbtest {
namespace {

using tb::docgen::testing::make_docx;

std::vector<std::string> lines_of(const std::string& text) {
    std::vector<std::string> out;
    std::stringstream ss(text);
    for (std::string line; std::getline(ss, line);) {
        const auto b = line.find_first_not_of(" \t\r\f");
        if (b != std::string::npos) out.push_back(line.substr(b, line.find_last_not_of(" \t\r\f") - b + 1));
    }
    return out;
}

std::size_t count_starting(const std::vector<std::string>& lines, std::string_view lead) {
    return static_cast<std::size_t>(
        std::count_if(lines.begin(), lines.end(), [&](const std::string& l) { return l.starts_with(lead); }));
}

enum class Form { pdf, word };

std::vector<std::string> read_back(const std::string& bytes, Form form) {
    return lines_of(form == Form::pdf ? pdf_text(bytes) : docx_text(bytes));
}

tb::rot::RotLetterContext letter_context(std::string cover, std::string chase) {
    tb::rot::RotLetterContext c;
    c.firm_name = "Kilbride & Co";
    c.address_line1 = "1 Main Street";
    c.disclaimer_text = tb::rot::kDefaultDisclaimer;
    c.rejoinder_prefix = tb::rot::kDefaultRejoinderPrefix;
    c.cover_letter_template = std::move(cover);
    c.chase_template = std::move(chase);
    c.today = "05 March 2026";
    return c;
}

tb::rot::RotMatterDetail requisitions_matter() {
    tb::rot::RotMatterDetail d;
    d.matter_id = "m1";
    d.property.address = "4 Elm Row";
    d.parties.vendor_solicitor.firm_name = "Vendor & Co";
    d.meta.deadlines.requisitions_due = "2026-03-09";
    return d;
}

TEST(LetterFrame, EveryWriterThatWrapsATemplateGreetsNamesItsSubjectAndSignsOffOnce) {
    const auto d = requisitions_matter();
    const std::string plain = "We enclose our requisitions.";
    const std::string sincerely = "Dear Ms Byrne,\n\nWe enclose our requisitions.\n\nYours sincerely,";
    const std::string inside = "Re: the above\nDear Sirs,\nWe enclose our requisitions.\nYours faithfully,\nJ. Kilbride";
    const std::string subject = "Dear Sirs,\n\nRe: Requisitions on title\n\nWe enclose our requisitions.";
    struct Case {
        std::string name;
        std::function<tb::Result<std::string>()> write;
        Form form;
        std::string salutation, close, subject;  // what the letter says, once
    };
    std::vector<Case> cases;
    // A template that names no subject of its own gets the writer's.
    auto requisitions = [&](const std::string& template_name, const std::string& tmpl, std::string salutation,
                            std::string close, std::optional<std::string> subject = std::nullopt) {
        const auto cover = letter_context(tmpl, tb::rot::kDefaultChaseTemplate);
        const auto chase = letter_context(tb::rot::kDefaultCoverLetterTemplate, tmpl);
        const tb::rot::Reference ref = std::string("KB-1");
        const std::string cover_subject = subject.value_or("Re: Sale of 4 Elm Row to the Purchaser");
        const std::string chase_subject = subject.value_or("Re: Sale of 4 Elm Row");
        cases.push_back({"cover letter PDF, " + template_name,
                         [=] { return tb::rot::rot_cover_letter_pdf(d, cover, ref); }, Form::pdf, salutation, close,
                         cover_subject});
        cases.push_back({"cover letter Word, " + template_name,
                         [=] { return tb::rot::rot_cover_letter_docx(d, cover, ref); }, Form::word, salutation, close,
                         cover_subject});
        cases.push_back({"chase letter PDF, " + template_name,
                         [=] { return tb::rot::rot_chase_letter_pdf(d, chase, {}, ref); }, Form::pdf, salutation, close,
                         chase_subject});
        cases.push_back({"chase letter Word, " + template_name,
                         [=] { return tb::rot::rot_chase_letter_docx(d, chase, {}, ref); }, Form::word, salutation,
                         close, chase_subject});
    };
    requisitions("the default template", tb::rot::kDefaultCoverLetterTemplate, "Dear Sirs,", "Yours faithfully,");
    requisitions("the default chase template", tb::rot::kDefaultChaseTemplate, "Dear Sirs,", "Yours faithfully,");
    requisitions("a template of the body alone", plain, "Dear Sirs,", "Yours faithfully,");
    requisitions("a template with its own words", sincerely, "Dear Ms Byrne,", "Yours sincerely,");
    requisitions("a template greeting after its heading", inside, "Dear Sirs,", "Yours faithfully,", "Re: the above");
    requisitions("a template naming its subject", subject, "Dear Sirs,", "Yours faithfully,",
                 "Re: Requisitions on title");

    // The house-style shell names the subject and signs off itself; a shell
    // that greets too, its words split across runs as Word saves them; a
    // shell whose standard lines a letter of its own takes the place of.
    const std::string letter = "Dear Ann Smith,\n\nRe: Keys to 4 Elm Row\n\nThe keys are with the agent.\n\n"
                               "Yours faithfully,\n\nKilbride & Co";
    const std::map<std::string, std::string> fields{
        {"client_name", "Ann Smith"}, {"matter_reference", "KB-1"}, {"property_address", "4 Elm Row"}};
    const auto house_shell = tb::docgen::build_house_style_shell_docx().value();
    const std::string split_shell = make_docx(
        "<w:p><w:r><w:t>Dear {{client_</w:t></w:r><w:r><w:t>name}},</w:t></w:r></w:p>"
        "<w:p><w:r><w:t>R</w:t></w:r><w:r><w:t>e: {{matter_reference}}</w:t></w:r></w:p>"
        "<w:p><w:r><w:t>{{letter_body}}</w:t></w:r></w:p>"
        "<w:p><w:r><w:t>Yours faith</w:t></w:r><w:r><w:t>fully,</w:t></w:r></w:p>"
        "<w:p><w:r><w:t>Kilbride &amp; Co</w:t></w:r></w:p>");
    const std::string bare_shell = make_docx("<w:p><w:r><w:t>{{letter_body}}</w:t></w:r></w:p>");
    const std::string standard_shell = make_docx(
        "<w:p><w:r><w:t>Dear {{client_name}},</w:t></w:r></w:p>"
        "<w:p><w:r><w:t>Re: {{matter_reference}} \xE2\x80\x94 {{property_address}}</w:t></w:r></w:p>"
        "<w:p><w:r><w:t>[Type your letter text here, or replace this paragraph with fixed wording and matter field "
        "placeholders for each letter type.]</w:t></w:r></w:p>");
    cases.push_back({"letter in the house-style shell",
                     [&] { return tb::letters::fill_letter_shell(house_shell, letter, fields); }, Form::word,
                     "Dear Ann Smith,", "Yours faithfully,", "Re: KB-1 \xE2\x80\x94 4 Elm Row"});
    // Its PDF, as a letter's is made: the office suite's when it converts,
    // else the text PDF of the Word file's text.
    cases.push_back({"letter in the house-style shell, its PDF",
                     [&]() -> tb::Result<std::string> {
                         TB_TRY(auto word, tb::letters::fill_letter_shell(house_shell, letter, fields));
                         TB_TRY(auto pdf, tb::docgen::pdf_of_word("Letter.docx", word, [&] {
                                    return tb::docgen::write_text_pdf("Letter", docx_text(word), {});
                                }));
                         return pdf.pdf;
                     },
                     Form::pdf, "Dear Ann Smith,", "Yours faithfully,", "Re: KB-1 \xE2\x80\x94 4 Elm Row"});
    cases.push_back({"letter in a shell that greets and signs off, split across runs",
                     [&] { return tb::letters::fill_letter_shell(split_shell, letter, fields); }, Form::word,
                     "Dear Ann Smith,", "Yours faithfully,", "Re: KB-1"});
    cases.push_back({"letter in a shell of the body alone",
                     [&] { return tb::letters::fill_letter_shell(bare_shell, letter, fields); }, Form::word,
                     "Dear Ann Smith,", "Yours faithfully,", "Re: Keys to 4 Elm Row"});
    cases.push_back({"letter in place of a shell's standard lines",
                     [&] { return tb::letters::fill_letter_shell(standard_shell, letter, fields); }, Form::word,
                     "Dear Ann Smith,", "Yours faithfully,", "Re: Keys to 4 Elm Row"});

    // The demonstration firm's letters: lines that sign off themselves, and
    // lines that leave the close to the shell.
    cases.push_back({"demonstration letter signing off itself",
                     [] {
                         return tb::docgen::build_demo_letter_docx("Payment",
                                                                   {"Dear {{client_name}},", "Re: {{matter_reference}}",
                                                                    "Please pay.", "Yours faithfully,", "{{firm_name}}"});
                     },
                     Form::word, "Dear {{client_name}},", "Yours faithfully,", "Re: {{matter_reference}}"});
    cases.push_back({"demonstration letter without a close",
                     [] {
                         return tb::docgen::build_demo_letter_docx(
                             "Update", {"Dear {{client_name}},", "Re: {{matter_reference}}", "News."});
                     },
                     Form::word, "Dear {{client_name}},", "Yours faithfully,", "Re: {{matter_reference}}"});

    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto bytes = c.write();
        ASSERT_TRUE(bytes.ok()) << bytes.error().message();
        const auto lines = read_back(bytes.value(), c.form);
        std::string all;
        for (const auto& l : lines) all += l + "\n";
        EXPECT_EQ(count_starting(lines, "Dear "), 1u) << all;
        EXPECT_EQ(count_starting(lines, "Yours "), 1u) << all;
        EXPECT_EQ(count_starting(lines, "Re:"), 1u) << all;
        EXPECT_EQ(std::count(lines.begin(), lines.end(), c.salutation), 1) << all;
        EXPECT_EQ(std::count(lines.begin(), lines.end(), c.close), 1) << all;
        EXPECT_EQ(std::count(lines.begin(), lines.end(), c.subject), 1) << all;
        const auto greeting = std::find(lines.begin(), lines.end(), c.salutation);
        const auto close = std::find(lines.begin(), lines.end(), c.close);
        EXPECT_LT(greeting, close) << all;
    }
}

// The framings firms' templates carry, closed or open punctuation, the
// common closes, a signature under the close and a greeting after the
// firm's address block, through every letter that fills a template: the
// requisitions cover and chase letters (which frame the template with their
// own salutation and close) and the searches and undertakings letters
// (which print the template as the firm wrote it). Each greets once and
// signs off once, the greeting first, the body between them once.
TEST(LetterFrame, EveryFramingOfAFirmsTemplateGreetsAndSignsOffOnce) {
    struct Framing {
        std::string name, text, salutation, close;
    };
    const std::string body = "We enclose our papers.";
    const std::vector<Framing> framings = {
        {"open punctuation", "Dear Sirs\n\n" + body + "\n\nYours faithfully", "Dear Sirs", "Yours faithfully"},
        {"kind regards", "Dear Colleagues\n" + body + "\nKind regards,", "Dear Colleagues", "Kind regards,"},
        {"yours sincerely, no comma", "Dear Ms Byrne,\n\n" + body + "\n\nYours sincerely", "Dear Ms Byrne,",
         "Yours sincerely"},
        {"a signature line after the close", "Dear Sirs,\n\n" + body + "\n\nYours faithfully,\n\nJ. Kilbride\nSolicitor",
         "Dear Sirs,", "Yours faithfully,"},
        {"a greeting after the firm's address block",
         "Kilbride & Co\n1 Main Street\nEnnis\n\nDear Sirs\n\n" + body + "\n\nRegards", "Dear Sirs", "Regards"},
    };
    static const std::vector<std::string> kCloses = {"Yours faithfully", "Yours sincerely", "Kind regards", "Regards"};
    auto is_close = [](std::string line) {
        if (!line.empty() && line.back() == ',') line.pop_back();
        return std::find(kCloses.begin(), kCloses.end(), line) != kCloses.end();
    };
    const auto d = requisitions_matter();
    tb::sdd::SddDetail searches;
    searches.property.address = "4 Elm Row";
    tb::undertakings::UrDocumentSource undertakings;
    undertakings.ctx.firm_name = "Kilbride & Co";
    undertakings.title = "Sale of 4 Elm Row";
    const tb::rot::Reference ref = std::string("KB-1");
    for (const auto& f : framings) {
        const auto cover = letter_context(f.text, tb::rot::kDefaultChaseTemplate);
        const auto chase = letter_context(tb::rot::kDefaultCoverLetterTemplate, f.text);
        tb::sdd::SddDocumentInputs in;
        in.firm_name = "Kilbride & Co";
        in.cover_note_template = in.chase_letter_template = f.text;
        const std::vector<std::tuple<std::string, std::function<tb::Result<std::string>()>, Form>> writers = {
            {"requisitions cover letter PDF", [&] { return tb::rot::rot_cover_letter_pdf(d, cover, ref); }, Form::pdf},
            {"requisitions cover letter Word", [&] { return tb::rot::rot_cover_letter_docx(d, cover, ref); }, Form::word},
            {"requisitions chase letter PDF", [&] { return tb::rot::rot_chase_letter_pdf(d, chase, {}, ref); }, Form::pdf},
            {"requisitions chase letter Word", [&] { return tb::rot::rot_chase_letter_docx(d, chase, {}, ref); }, Form::word},
            {"searches cover note PDF",
             [&] { return tb::sdd::sdd_cover_note_pdf(searches, in, ref); }, Form::pdf},
            {"searches chase letter Word",
             [&] { return tb::sdd::sdd_chase_letter_docx(searches, in, ref); }, Form::word},
            {"undertakings chase letter PDF",
             [&] { return tb::undertakings::write_ur_letter_pdf(undertakings, f.text, "Chase Letter"); }, Form::pdf},
            {"undertakings cover letter Word",
             [&] { return tb::undertakings::write_ur_letter_docx(undertakings, f.text, "Cover Letter"); }, Form::word},
        };
        for (const auto& [writer, write, form] : writers) {
            SCOPED_TRACE(writer + ", " + f.name);
            auto bytes = write();
            ASSERT_TRUE(bytes.ok()) << bytes.error().message();
            const auto lines = read_back(bytes.value(), form);
            std::string all;
            for (const auto& l : lines) all += l + "\n";
            EXPECT_EQ(count_starting(lines, "Dear "), 1u) << all;
            EXPECT_EQ(std::count_if(lines.begin(), lines.end(), is_close), 1) << all;
            EXPECT_EQ(std::count(lines.begin(), lines.end(), f.salutation), 1) << all;
            EXPECT_EQ(std::count(lines.begin(), lines.end(), f.close), 1) << all;
            EXPECT_EQ(std::count(lines.begin(), lines.end(), body), 1) << all;
            const auto greeting = std::find(lines.begin(), lines.end(), f.salutation);
            const auto text = std::find(lines.begin(), lines.end(), body);
            const auto close = std::find(lines.begin(), lines.end(), f.close);
            EXPECT_LT(greeting, text) << all;
            EXPECT_LT(text, close) << all;
        }
    }
}

TEST(LetterFrame, ATemplatesOwnSalutationAndCloseStandWhereTheWriterPutsItsOwn) {
    using tb::docgen::frame_letter;
    auto framed = frame_letter({"", "Dear Ms Byrne,", "", "Body one.", "", "Body two.", "", "Yours sincerely,", ""},
                               "Dear Sirs,", "Yours faithfully,");
    EXPECT_EQ(framed.salutation, "Dear Ms Byrne,");
    EXPECT_EQ(framed.close, "Yours sincerely,");
    EXPECT_EQ(framed.body, (std::vector<std::string>{"Body one.", "", "Body two."}));

    framed = frame_letter({"Body."}, "Dear Sirs,", "Yours faithfully,");
    EXPECT_EQ(framed.salutation, "Dear Sirs,");
    EXPECT_EQ(framed.close, "Yours faithfully,");
    EXPECT_EQ(framed.body, std::vector<std::string>{"Body."});

    // A greeting after the lines that head the template stands in the
    // writer's place with those lines before it, a close with its signature
    // likewise; a subject line the template names stays with it, and the
    // writer adds none.
    framed = frame_letter({"Re: X", "Dear Sirs,", "Body.", "Yours faithfully,", "J. Kilbride"}, "Dear Sirs,",
                          "Yours faithfully,", "Re: Sale of 4 Elm Row");
    EXPECT_EQ(framed.opening, std::vector<std::string>{"Re: X"});
    EXPECT_EQ(framed.salutation, "Dear Sirs,");
    EXPECT_EQ(framed.close, "Yours faithfully,");
    EXPECT_EQ(framed.signature, std::vector<std::string>{"J. Kilbride"});
    EXPECT_FALSE(framed.subject);
    EXPECT_EQ(framed.body, std::vector<std::string>{"Body."});
    // A close in the middle of the text stays there, and the writer adds none.
    framed = frame_letter({"Body.", "Yours faithfully,", "One.", "Two.", "Three.", "Four.", "Five."}, "Dear Sirs,",
                          "Yours faithfully,");
    EXPECT_FALSE(framed.close);
    EXPECT_EQ(framed.body.size(), 7u);
    framed = frame_letter({"Body."}, "Dear Sirs,", "Yours faithfully,", "Re: Sale of 4 Elm Row");
    EXPECT_EQ(framed.subject, "Re: Sale of 4 Elm Row");
    EXPECT_FALSE(frame_letter({"Body."}, "Dear Sirs,", "Yours faithfully,").subject);

    EXPECT_EQ(tb::docgen::without_shell_frame("Dear Ann,\n\nBody.\n\nYours faithfully,\n\nKilbride & Co",
                                              {.salutation = true, .close = true}),
              "Body.");
    EXPECT_EQ(tb::docgen::without_shell_frame("Dear Ann,\n\nBody.", {.salutation = false, .close = true}),
              "Dear Ann,\n\nBody.");
    EXPECT_EQ(tb::docgen::without_shell_frame("Dear Ann,\n\nRe: KB-1\n\nBody.\n\nRe: the keys, below.",
                                              {.subject = true}),
              "Dear Ann,\n\nBody.\n\nRe: the keys, below.");
    for (const char* subject : {"Re: KB-1", " RE: Sale of 4 Elm Row", "re:"})
        EXPECT_TRUE(tb::docgen::is_subject_line(subject)) << subject;
    for (const char* other : {"Ref: KB-1", "Regarding the sale", "Dear Sirs,"})
        EXPECT_FALSE(tb::docgen::is_subject_line(other)) << other;
    for (const char* close : {"Yours faithfully,", "yours sincerely", " Yours truly, ", "Kind regards,", "Kind regards",
                              "Regards", "Best regards,", "With kind regards"})
        EXPECT_TRUE(tb::docgen::is_close_line(close)) << close;
    for (const char* other : {"Yours, as ever, the firm", "Yours", "Regards to all at the office."})
        EXPECT_FALSE(tb::docgen::is_close_line(other)) << other;
    for (const char* greeting : {"Dear Sir/Madam,", "Dear Sirs", "Dear Colleagues", "Dear {{client_name}}", "Dear Mr. Byrne"})
        EXPECT_TRUE(tb::docgen::is_salutation_line(greeting)) << greeting;
    for (const char* other : {"Dear client, we write to say hello.", "Dear Sirs, we enclose the deeds",
                              "Dear all. Please note the date."})
        EXPECT_FALSE(tb::docgen::is_salutation_line(other)) << other;
}

// The house-style shell's own places for the letter: "{{letter_body}}" or
// "{letter_body}" (or the body placeholder in another notation) takes the
// letter and leaves no brace behind; the instruction paragraph takes it in a
// shell without one, the shell's standard lines going only for a letter that
// greets (one that opens with its subject keeps them, the shell's subject
// line standing for its own); the fields print as their characters.
TEST(LetterShell, TheLetterTakesTheShellsPlaceForItAndTheFieldsPrintAsTyped) {
    const std::map<std::string, std::string> fields{
        {"client_name", "Ann <Smith>"}, {"matter_reference", "KB&1"}, {"property_address", "4 Elm Row"}};
    const std::string instruction =
        "<w:p><w:r><w:t>Dear {{client_name}},</w:t></w:r></w:p>"
        "<w:p><w:r><w:t>Re: {{matter_reference}} - {{property_address}}</w:t></w:r></w:p>"
        "<w:p><w:r><w:t>We write further to the above matter.</w:t></w:r></w:p>"
        "<w:p><w:r><w:t>[Type your letter text here, or replace this paragraph with fixed wording and matter field "
        "placeholders for each letter type.]</w:t></w:r></w:p>"
        "<w:p><w:r><w:t>Please contact us if you have any questions.</w:t></w:r></w:p>";
    struct Case {
        const char* name;
        std::string shell;
        std::string letter;
        std::vector<std::string> lines;  // the filled document's lines, in order
        std::map<std::string, std::string> own_fields{};  // besides the fields above
    };
    const std::vector<Case> cases{
        {"single braces", make_docx("<w:p><w:r><w:t>Ref {matter_reference}</w:t></w:r></w:p>"
                                    "<w:p><w:r><w:t>{letter_body}</w:t></w:r></w:p>"),
         "The keys are with the agent.", {"Ref KB&1", "The keys are with the agent."}},
        {"instruction paragraph, a letter that opens with its subject", make_docx(instruction),
         "Re: the keys\nThe keys are with the agent.",
         {"Dear Ann <Smith>,", "Re: KB&1 - 4 Elm Row", "We write further to the above matter.",
          "The keys are with the agent.", "Please contact us if you have any questions."}},
        {"instruction paragraph, a letter that greets", make_docx(instruction),
         "Dear Sirs,\nThe keys are with the agent.", {"Dear Sirs,", "The keys are with the agent."}},
        // Only "Dear" as written takes the standard lines away.
        {"instruction paragraph, a letter opening \"dear\" in lower case", make_docx(instruction),
         "dear Sirs,\nThe keys are with the agent.",
         {"Dear Ann <Smith>,", "Re: KB&1 - 4 Elm Row", "We write further to the above matter.", "dear Sirs,",
          "The keys are with the agent.", "Please contact us if you have any questions."}},
        // A field named for the body fills the shell's body placeholders; the
        // instruction paragraph is the letter's place, and takes the letter.
        {"a body field, a shell with a body placeholder",
         make_docx("<w:p><w:r><w:t>{{letter_body}}</w:t></w:r></w:p>"), "The keys are with the agent.",
         {"Fixed wording."}, {{"letter_body", "Fixed wording."}}},
        {"a body field, the instruction paragraph", make_docx(instruction), "The keys are with the agent.",
         {"Dear Ann <Smith>,", "Re: KB&1 - 4 Elm Row", "We write further to the above matter.",
          "The keys are with the agent.", "Please contact us if you have any questions."},
         {{"letter_body", "Fixed wording."}}},
        // A body placeholder written in another of the notations the shell's
        // placeholders are read in is the letter's place all the same, so the
        // letter is never left out for it.
        {"a body placeholder in another notation",
         make_docx("<w:p><w:r><w:t>Dear {{client_name}},</w:t></w:r></w:p>"
                   "<w:p><w:r><w:t>{{Letter Body}}</w:t></w:r></w:p>"),
         "The keys are with the agent.", {"Dear Ann <Smith>,", "The keys are with the agent."}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto all_fields = c.own_fields;
        all_fields.insert(fields.begin(), fields.end());
        auto filled = tb::letters::fill_letter_shell(c.shell, c.letter, all_fields);
        ASSERT_TRUE(filled.ok()) << filled.error().message();
        EXPECT_EQ(lines_of(docx_text(filled.value())), c.lines);
    }
    auto broken = tb::letters::fill_letter_shell("not a Word file", "Dear Sirs,", fields);
    ASSERT_FALSE(broken.ok());
    EXPECT_EQ(broken.error().kind(), tb::AppError::Kind::Other);
    // In the filler's own words, nothing added.
    auto filler = tb::docgen::fill_docx_template_letters("not a Word file", {});
    ASSERT_FALSE(filler.ok());
    EXPECT_EQ(broken.error().message(), filler.error().message());
}

}  // namespace
}  // namespace tbtest
