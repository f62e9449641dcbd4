// The will drafter's nine built-in texts as the library is seeded with them
// and restores them: the table, the lookup by exact key, each body's
// placeholders in the order they first occur (a name written in both brace
// forms counted once per form), each entry's title, kind, matter types,
// heading and closing line, each body line by line, and the checklist a new
// draft starts with.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "modules/will_drafter/engine/texts.hpp"
#include "services/drafting/checks.hpp"

namespace {

using tb::wills::builtin_will_text_for_key;
using tb::wills::builtin_will_texts;

// The body's placeholders, either brace form, in the order they first occur.
std::vector<std::string> tokens_in_order(const std::string& body) {
    std::vector<std::string> out;
    for (std::size_t at = body.find('{'); at != std::string::npos;) {
        // compare clamps its length at the end of the string, so a lone brace as the last
        // character is compared on its own and read as the single form instead of running past the
        // body.
        const bool doubled = body.compare(at, 2, "{{") == 0;
        // The closing mark must match the opening one. Looking for a plain "}" in "{{date}}" would
        // stop one brace early and record "{{date}" as the token.
        const std::size_t end = body.find(doubled ? "}}" : "}", at);
        // A brace that is not closed ends the scan, and the names gathered before it are still
        // returned. The comparison with the expected list then shows where the body broke off.
        if (end == std::string::npos) break;
        // The length runs from the first brace through the closing mark. For "{date}" at 0, end is
        // 5 and 5 - 0 + 1 gives 6 characters; for "{{date}}", end is 6 and 6 - 0 + 2 gives 8.
        const std::string token = body.substr(at, end - at + (doubled ? 2 : 1));
        // A linear search over a vector keeps the order of first occurrence, which a set would
        // lose. Braces are part of the token, so "{testator_name}" and "{{testator_name}}" are
        // different strings and both stay.
        if (std::find(out.begin(), out.end(), token) == out.end()) out.push_back(token);
        // The next search starts after the whole token. Starting one character later would find
        // the second brace of "{{" and read it as a single-brace name.
        at = body.find('{', at + token.size());
    }
    return out;
}

// Counts matches that do not overlap, moving on by the needle's length each time, so the needle
// must hold at least one character or the loop would stand still. A single-brace name also matches
// inside its double-brace form: "{date}" is found once in "{{date}}".
std::size_t occurrences(const std::string& hay, const std::string& needle) {
    std::size_t n = 0;
    for (std::size_t at = hay.find(needle); at != std::string::npos; at = hay.find(needle, at + needle.size())) ++n;
    return n;
}

TEST(WdBuiltinTexts, EachBodyCarriesItsPlaceholdersInTheOrderTheyFirstOccur) {
    struct Case {
        const char* key;
        std::vector<std::string> tokens;
    };
    // Both mirror wills are held to one list, so a placeholder added to one of them and not to the
    // other fails here.
    const std::vector<std::string> mirror{"{testator_name}",       "{testator_address}",     "{{spouse_name}}",
                                          "{{executor_names}}",    "{{specific_gifts_body}}", "{{residuary_clause}}",
                                          "{{funeral_wishes}}",    "{{additional_clauses_body}}", "{date}"};
    // The rows stand in the table's own order and are matched by position, not by key. A text
    // added to the library needs its row at the same index, and moving an entry fails the test
    // even when its body is unchanged.
    const Case cases[] = {
        {"simple_will",
         {"{testator_name}", "{testator_address}", "{{executor_names}}", "{{specific_gifts_body}}",
          "{{residuary_clause}}", "{{funeral_wishes}}", "{{additional_clauses_body}}", "{date}"}},
        {"mirror_will_a", mirror},
        {"mirror_will_b", mirror},
        {"codicil",
         {"{testator_name}", "{testator_address}", "{will_date}", "{revoked_clause}", "{additional_clauses_body}",
          "{date}"}},
        {"letter_of_advice",
         {"{testator_name}", "{matter_reference}", "{date}", "{{testator_name}}", "{{testator_address}}",
          "{{marital_status}}", "{{executor_names}}", "{{specific_gifts_body}}", "{{residuary_clause}}",
          "{{funeral_wishes}}", "{{planning_notes}}", "{signature_block}", "{firm_name}", "{address_line1}", "{city}",
          "{county}", "{phone}", "{email}"}},
        {"executor_pack",
         {"{testator_name}", "{matter_reference}", "{date}", "{{specific_gifts_body}}", "{{residuary_clause}}",
          "{{executor_names}}", "{{matter_reference}}", "{firm_name}"}},
        {"discretionary_trust_schedule",
         {"{matter_reference}", "{testator_name}", "{testator_address}", "{date}", "{{trust_clauses_body}}",
          "{{trustee_names}}", "{{trust_beneficiaries}}", "{{trust_duration}}", "{{planning_notes}}", "{firm_name}"}},
        {"life_interest_trust_schedule",
         {"{matter_reference}", "{testator_name}", "{testator_address}", "{date}", "{{trust_clauses_body}}",
          "{{life_tenant_name}}", "{{remainder_beneficiaries}}", "{{trustee_names}}", "{{trust_duration}}",
          "{{planning_notes}}", "{firm_name}"}},
        {"asset_summary",
         {"{matter_reference}", "{testator_name}", "{testator_address}", "{date}", "{{assets_body}}",
          "{{estate_value_estimate}}", "{{lifetime_gifts_body}}", "{firm_name}"}},
    };
    const auto all = builtin_will_texts();
    // The loop below indexes the cases with the table's positions, so a difference in size has to
    // stop the test here before it reads past the array.
    ASSERT_EQ(all.size(), std::size(cases));
    for (std::size_t i = 0; i < all.size(); ++i) {
        const Case& c = cases[i];
        EXPECT_EQ(all[i].template_key, c.key) << i;
        // The entry's category is an enum that must be written as the same text as its key. Adding
        // a text therefore means adding an enum value with a matching name as well.
        EXPECT_EQ(tb::json::enum_name(all[i].category), c.key);
        EXPECT_EQ(tokens_in_order(all[i].body), c.tokens) << c.key;
        // A body ends on its last line without a newline. A trailing one would make the closing
        // line read as empty in the next test and add a line in the line by line test.
        EXPECT_FALSE(all[i].body.ends_with("\n")) << c.key;
    }
}

// What the library lists of each entry: its title, its kind, the matter types
// it is offered for, the heading its body opens with and the line it closes on.
TEST(WdBuiltinTexts, EachEntryHasItsTitleKindMatterTypesHeadingAndClosingLine) {
    using K = tb::wills::WdDocKind;
    using Types = std::vector<std::string>;
    struct Case {
        const char* title;
        K kind;
        // Compared as a vector, so the order counts too: the executor pack lists "probate" first,
        // while the asset summary lists it last.
        Types matter_types;
        const char* heading;
        const char* last_line;
    };
    const Types planning{"estate_planning", "wills"};
    const char* will_end = "Witness 2";
    const char* schedule_end = "Prepared by {firm_name}.";
    // Titles and headings are separate texts and can differ beyond their capitals, as with the
    // life interest schedule, whose heading starts with "SCHEDULE". The codicil's heading carries
    // a placeholder, which is compared unfilled.
    const Case cases[] = {
        {"Simple will \xE2\x80\x94 single testator", K::will, {"estate_planning", "probate", "wills"}, "SIMPLE WILL",
         will_end},
        {"Mirror will \xE2\x80\x94 testator A", K::will, planning, "MIRROR WILL \xE2\x80\x94 TESTATOR A", will_end},
        {"Mirror will \xE2\x80\x94 testator B", K::will, planning, "MIRROR WILL \xE2\x80\x94 TESTATOR B", will_end},
        {"Codicil to existing will", K::codicil, planning, "CODICIL TO THE LAST WILL AND TESTAMENT OF {testator_name}",
         will_end},
        {"Letter of advice \xE2\x80\x94 estate planning", K::letter, planning,
         "LETTER OF ADVICE \xE2\x80\x94 WILLS & ESTATE PLANNING", "{phone} | {email}"},
        {"Executor pack \xE2\x80\x94 guidance checklist", K::checklist, {"probate", "estate_planning"},
         "EXECUTOR PACK \xE2\x80\x94 GUIDANCE CHECKLIST", "Prepared by {firm_name} for internal use. Not legal advice."},
        {"Discretionary trust schedule", K::schedule, planning, "SCHEDULE \xE2\x80\x94 DISCRETIONARY TRUST PROVISIONS",
         schedule_end},
        {"Life interest trust schedule", K::schedule, planning, "SCHEDULE \xE2\x80\x94 LIFE INTEREST TRUST", schedule_end},
        {"Asset summary schedule", K::schedule, {"estate_planning", "wills", "probate"}, "ASSET SUMMARY", schedule_end},
    };
    const auto all = builtin_will_texts();
    ASSERT_EQ(all.size(), std::size(cases));
    for (std::size_t i = 0; i < all.size(); ++i) {
        const Case& c = cases[i];
        const std::string& body = all[i].body;
        EXPECT_EQ(all[i].title, c.title) << all[i].template_key;
        EXPECT_EQ(all[i].doc_kind, c.kind) << all[i].template_key;
        EXPECT_EQ(all[i].matter_types, c.matter_types) << all[i].template_key;
        EXPECT_EQ(body.substr(0, body.find('\n')), c.heading) << all[i].template_key;
        // Takes what follows the last newline. In a body of one line rfind gives npos, and npos +
        // 1 wraps to 0, so the whole body would be compared.
        EXPECT_EQ(body.substr(body.rfind('\n') + 1), c.last_line) << all[i].template_key;
    }
}

TEST(WdBuiltinTexts, TheFramesAndTheLookupHoldTheirShape) {
    const auto simple = builtin_will_text_for_key("simple_will");
    // The lookup's result is tested before it is dereferenced. Without the assertion a missing key
    // would end the run in undefined behaviour instead of a readable failure.
    ASSERT_TRUE(simple);
    // The three places are the line under the heading, the opening declaration and the signature
    // block. The executors are named once, in the clause that appoints them.
    EXPECT_EQ(occurrences(simple->body, "{testator_name}"), 3u);
    EXPECT_EQ(occurrences(simple->body, "{{executor_names}}"), 1u);
    // rfind with position 0 can match at the start only, so this is a prefix test: the heading, a
    // blank line, the title line and another blank line must open the body.
    EXPECT_EQ(simple->body.rfind("SIMPLE WILL\n\nLAST WILL AND TESTAMENT OF {testator_name}\n\n", 0), 0u);
    // The signature block is pinned down to its spaces, since the two columns are laid out by
    // character count: 25 underscores, 10 spaces and 25 underscores, with the testator's name on
    // the left and the first witness on the right.
    EXPECT_TRUE(simple->body.ends_with(std::string(25, '_') + std::string(10, ' ') + std::string(25, '_') +
                                       "\n{testator_name}" + std::string(18, ' ') + "Witness 1\n\n" +
                                       std::string(25, '_') + std::string(10, ' ') + std::string(25, '_') +
                                       "\nWitness 2"));

    // The two mirror wills differ only in the last letter of their heading.
    std::string a = builtin_will_text_for_key("mirror_will_a")->body;
    const std::string b = builtin_will_text_for_key("mirror_will_b")->body;
    const std::size_t end_of_heading = a.find('\n');
    EXPECT_EQ(a.substr(0, end_of_heading), "MIRROR WILL \xE2\x80\x94 TESTATOR A");
    // The byte before the newline is the heading's last letter, a single byte in UTF-8 although
    // the dash before it takes three. Once it is changed from A to B, the full comparison below
    // proves that nothing else differs.
    a[end_of_heading - 1] = 'B';
    EXPECT_EQ(a, b);

    const auto codicil = builtin_will_text_for_key("codicil");
    ASSERT_TRUE(codicil);
    EXPECT_EQ(codicil->doc_kind, tb::wills::WdDocKind::codicil);
    // The codicil is written with single braces throughout, even for the additional clauses, which
    // the wills write in double braces. Copying a clause over from a will would bring the other
    // form with it.
    EXPECT_EQ(codicil->body.find("{{"), std::string::npos);
    EXPECT_TRUE(codicil->body.ends_with("Witness 2"));
    EXPECT_TRUE(builtin_will_text_for_key("letter_of_advice")->body.ends_with("{phone} | {email}"));

    // Keys are matched whole and with their capitals: "Simple_Will" does not find "simple_will".
    // An unknown key and an empty one give an empty result, not a default text.
    for (const char* none : {"custom_blank", "Simple_Will", "CODICIL", ""})
        EXPECT_FALSE(builtin_will_text_for_key(none)) << none;
}

// Each body line by line: the frames and every line the firm's texts quote
// word for word; a clause worded in the drafter's own words is held to its
// number, its placeholders and the phrases it must carry, in their order.
struct BodyLine {
    std::string start;               // the whole line, or what it starts with
    std::vector<std::string> parts;  // none: the line is `start` exactly
};

BodyLine exactly(std::string line) { return {std::move(line), {}}; }
// Needs at least one phrase. With an empty list the result is the same as from exactly(), and
// line_matches would then demand that the whole line equal the start.
BodyLine worded(std::string start, std::vector<std::string> parts) { return {std::move(start), std::move(parts)}; }

// The line as the failure names it: a worded line's phrases joined by "…".
std::string shown(const BodyLine& want) {
    std::string out = want.start;
    for (const auto& part : want.parts) out += "\xE2\x80\xA6" + part;
    return out;
}

bool line_matches(const std::string& line, const BodyLine& want) {
    if (want.parts.empty()) return line == want.start;
    if (!line.starts_with(want.start)) return false;
    // The search begins after the start, so a phrase cannot be satisfied by characters that have
    // already been matched as the opening.
    std::size_t at = want.start.size();
    for (const auto& part : want.parts) {
        at = line.find(part, at);
        if (at == std::string::npos) return false;
        // Moving past the phrase just found is what enforces the order: a later phrase that stands
        // earlier in the line is no longer seen, and the line fails.
        at += part.size();
    }
    return true;
}

// Gives one line more than there are newlines, keeping the empty ones: "a\n\nb" becomes "a", ""
// and "b". Blank lines are part of the expected layout, so dropping them would shift each
// comparison that follows. An empty body gives one empty line.
std::vector<std::string> split_lines(const std::string& body) {
    std::vector<std::string> out;
    std::size_t start = 0;
    for (std::size_t nl; (nl = body.find('\n', start)) != std::string::npos; start = nl + 1)
        out.push_back(body.substr(start, nl - start));
    // The last piece has no newline after it, so the loop does not reach it and it is added here.
    out.push_back(body.substr(start));
    return out;
}

using Lines = std::vector<BodyLine>;

// Flattens the pieces in the order given, so a frame, its clauses and the signatures can be
// written apart and compared as one list of lines.
Lines joined(std::initializer_list<Lines> pieces) {
    Lines out;
    for (const auto& p : pieces) out.insert(out.end(), p.begin(), p.end());
    return out;
}

TEST(WdBuiltinTexts, EachBodyIsItsFrameAndClausesLineByLine) {
    const std::string rule = std::string(25, '_') + std::string(10, ' ') + std::string(25, '_');
    // Shared by the wills and the codicil, so a change to the signature layout has to be made in
    // both kinds of text for this test to hold.
    const Lines signatures{exactly(rule), exactly("{testator_name}" + std::string(18, ' ') + "Witness 1"),
                           exactly(""), exactly(rule), exactly("Witness 2")};
    const std::string dash = "\xE2\x80\x94";
    const std::string box = "\xE2\x98\x90 ";
    // The frame supplies the blank line before the clauses and the one after them. Clause lists
    // passed in must neither begin nor end with a blank line, or the expected text gains one that
    // the body lacks.
    auto will = [&](const std::string& heading, const Lines& clauses) {
        return joined(
            {{exactly(heading), exactly(""), exactly("LAST WILL AND TESTAMENT OF {testator_name}"), exactly(""),
              exactly("I, {testator_name} of {testator_address}, being of sound mind and disposing memory, HEREBY "
                      "REVOKE all former wills and testamentary dispositions made by me and DECLARE this to be my "
                      "last will."),
              exactly("")},
             clauses,
             {exactly(""), exactly("IN WITNESS whereof I have hereunto set my hand this {date}."), exactly(""),
              exactly("SIGNED by the Testator in the presence of us both present at the same time who at the request "
                      "of the Testator and in his/her presence and in the presence of each other have hereunto "
                      "subscribed our names as witnesses:"),
              exactly("")},
             signatures});
    };
    // The schedules share this head of matter, testator, address and date, and the closing line.
    // As with the wills, the blank lines around the text belong to the frame.
    auto schedule = [&](const std::string& heading, const Lines& text) {
        return joined({{exactly(heading), exactly(""), exactly("Matter: {matter_reference}"),
                        exactly("Testator: {testator_name}"), exactly("Address: {testator_address}"),
                        exactly("Date: {date}"), exactly("")},
                       text,
                       {exactly(""), exactly("Prepared by {firm_name}.")}});
    };
    // Used in two ways: the simple will's first clause is this sentence exactly, while in the
    // mirror wills it is a phrase that other words may surround after the clause number.
    const std::string appoint = "I APPOINT {{executor_names}} to be the Executor(s) and Trustee(s) of this my Will.";
    const std::string wishes = "My funeral wishes are as follows: {{funeral_wishes}}";
    // Only the residue and funeral clauses are free in wording. In clause 3 the phrase about
    // lapsed or failed gifts must come before the residuary placeholder.
    const Lines simple_clauses{
        exactly("1. " + appoint), exactly(""), exactly("2. I GIVE the following specific legacies:"),
        exactly("{{specific_gifts_body}}"), exactly(""),
        worded("3. ", {"whatsoever and wheresoever (including any lapsed or failed gift)", "{{residuary_clause}}"}),
        exactly(""), worded("4. ", {wishes}), exactly(""), exactly("5. {{additional_clauses_body}}")};
    // The clause about the spouse comes first and moves the others down by one, so the residue is
    // clause 4 and the additional clauses are clause 6. Here the residuary placeholder must come
    // before the 30 day survival condition.
    const Lines mirror_clauses{
        exactly("1. I am married to {{spouse_name}} and this Will is intended to mirror the Will of my spouse."),
        exactly(""), worded("2. ", {appoint}), exactly(""),
        worded("3. ", {"I GIVE the following specific legacies:"}), exactly("{{specific_gifts_body}}"), exactly(""),
        worded("4. ", {"{{residuary_clause}}",
                       "provided that if my spouse survives me by 30 days they shall inherit the residue, otherwise "
                       "the residue shall pass in accordance with the substitute provisions set out herein."}),
        exactly(""), worded("5. ", {wishes}), exactly(""), exactly("6. {{additional_clauses_body}}")};
    // The attestation is shorter than the one in the wills and is therefore written out here
    // instead of being taken from the will frame; only the signature lines are shared.
    const Lines codicil = joined(
        {{exactly("CODICIL TO THE LAST WILL AND TESTAMENT OF {testator_name}"), exactly(""),
          exactly("I, {testator_name} of {testator_address}, DECLARE this to be a codicil to my Will dated {will_date}."),
          exactly(""), exactly("1. I REVOKE {revoked_clause}."),
          exactly("2. I ADD the following provision: {additional_clauses_body}"),
          exactly("3. In all other respects I CONFIRM my said Will."), exactly(""),
          exactly("IN WITNESS whereof I have hereunto set my hand this {date}."), exactly(""),
          exactly("SIGNED by the Testator in the presence of us both present at the same time:"), exactly("")},
         signatures});
    // The testator's name appears in single braces in the reference and greeting and in double
    // braces under the details, and the exact lines keep the two apart. The paragraph with an
    // empty start may open with any words, since an empty prefix matches every line; its phrases
    // alone are checked.
    const Lines letter{
        exactly("LETTER OF ADVICE " + dash + " WILLS & ESTATE PLANNING"), exactly(""),
        exactly("Re: Estate planning " + dash + " {testator_name}"), exactly("Matter ref: {matter_reference}"),
        exactly("Our ref: {matter_reference}"), exactly("Date: {date}"), exactly(""), exactly("Dear {testator_name},"),
        exactly(""),
        exactly("Further to our meeting, we set out below a summary of our advice in connection with your will and "
                "estate planning requirements."),
        exactly(""), exactly("**Testator details**"), exactly("Name: {{testator_name}}"),
        exactly("Address: {{testator_address}}"), exactly("Marital status: {{marital_status}}"), exactly(""),
        exactly("**Executors appointed**"), exactly("{{executor_names}}"), exactly(""), exactly("**Specific gifts**"),
        exactly("{{specific_gifts_body}}"), exactly(""), exactly("**Residuary estate**"),
        exactly("{{residuary_clause}}"), exactly(""), exactly("**Funeral wishes**"), exactly("{{funeral_wishes}}"),
        exactly(""), exactly("**Tax planning note**"), exactly("{{planning_notes}}"), exactly(""),
        worded("", {"information only", "not constitute legal advice", "enclosed draft will", "queries"}),
        exactly(""), exactly("Yours faithfully,"), exactly(""), exactly("{signature_block}"), exactly("{firm_name}"),
        exactly("{address_line1}"), exactly("{city}, {county}"), exactly("{phone} | {email}")};
    // Each checklist step is held to its box and key phrases. The two steps that carry
    // placeholders are exact, so the gifts and the residue stay attached to the right step.
    const Lines executor_pack{
        exactly("EXECUTOR PACK " + dash + " GUIDANCE CHECKLIST"), exactly(""), exactly("Testator: {testator_name}"),
        exactly("Matter: {matter_reference}"), exactly("Date: {date}"), exactly(""),
        exactly("The following checklist is provided to assist the appointed executors:"), exactly(""),
        worded(box, {"original will", "last will"}),
        worded(box, {"the death", "certified copies of the death certificate"}),
        worded(box, {"assets", "immediate liabilities"}),
        worded(box, {"financial institutions, insurers", "authorities"}),
        worded(box, {"grant of probate / extract if required"}), worded(box, {"details of all assets and liabilities"}),
        worded(box, {"funeral and testamentary expenses"}),
        exactly(box + "Distribute specific legacies: {{specific_gifts_body}}"),
        exactly(box + "Account to beneficiaries for the residuary estate: {{residuary_clause}}"),
        worded(box, {"records of all executor actions"}), exactly(""), exactly("Executors appointed: {{executor_names}}"),
        exactly("Matter reference: {{matter_reference}}"), exactly(""),
        exactly("Prepared by {firm_name} for internal use. Not legal advice.")};
    const std::pair<const char*, Lines> cases[] = {
        {"simple_will", will("SIMPLE WILL", simple_clauses)},
        {"mirror_will_a", will("MIRROR WILL " + dash + " TESTATOR A", mirror_clauses)},
        {"mirror_will_b", will("MIRROR WILL " + dash + " TESTATOR B", mirror_clauses)},
        {"codicil", codicil},
        {"letter_of_advice", letter},
        {"executor_pack", executor_pack},
        {"discretionary_trust_schedule",
         schedule("SCHEDULE " + dash + " DISCRETIONARY TRUST PROVISIONS",
                  {exactly("{{trust_clauses_body}}"), exactly(""), exactly("Trustees: {{trustee_names}}"),
                   exactly("Discretionary beneficiaries: {{trust_beneficiaries}}"),
                   exactly("Duration: {{trust_duration}}"), exactly(""), exactly("Notes: {{planning_notes}}")})},
        {"life_interest_trust_schedule",
         schedule("SCHEDULE " + dash + " LIFE INTEREST TRUST",
                  {exactly("{{trust_clauses_body}}"), exactly(""), exactly("Life tenant: {{life_tenant_name}}"),
                   exactly("Remainder beneficiaries: {{remainder_beneficiaries}}"),
                   exactly("Trustees: {{trustee_names}}"), exactly("Duration: {{trust_duration}}"), exactly(""),
                   exactly("Notes: {{planning_notes}}")})},
        {"asset_summary",
         schedule("ASSET SUMMARY",
                  {exactly("The following is a summary of assets identified for estate planning purposes:"),
                   exactly(""), exactly("{{assets_body}}"), exactly(""),
                   exactly("Estimated total estate value: {{estate_value_estimate}}"),
                   exactly("Lifetime gifts recorded: {{lifetime_gifts_body}}"), exactly(""),
                   exactly("This schedule is for planning purposes only and should be verified before completion of "
                           "the will.")})},
    };
    const auto all = builtin_will_texts();
    ASSERT_EQ(all.size(), std::size(cases));
    for (std::size_t i = 0; i < all.size(); ++i) {
        const auto& [key, want] = cases[i];
        // Stops at the first key out of place, because from there on each body would be held
        // against another text's lines and the failures would say nothing useful.
        ASSERT_EQ(all[i].template_key, key);
        const auto got = split_lines(all[i].body);
        // A wrong count is recorded without stopping, so the lines that both sides have are still
        // compared and the first difference can be seen. The loop's bound keeps the index inside
        // the shorter list.
        EXPECT_EQ(got.size(), want.size()) << key;
        for (std::size_t n = 0; n < std::min(got.size(), want.size()); ++n)
            EXPECT_TRUE(line_matches(got[n], want[n]))
                << key << " line " << n + 1 << ": \"" << got[n] << "\" where \"" << shown(want[n]) << "\" belongs";
    }
}

// The order is part of the expectation as well as the keys and labels, since steps are compared by
// position. A step added to the checklist needs its row at the same place.
TEST(WdBuiltinTexts, ANewDraftsExecutionChecklistIsTheNineStepsPending) {
    const std::pair<const char*, const char*> steps[] = {
        {"capacity_confirmed", "Testator capacity confirmed"},
        {"instructions_taken", "Instructions taken and recorded"},
        {"draft_prepared", "Draft will prepared and reviewed"},
        {"advice_given", "Letter of advice issued"},
        {"execution_arranged", "Execution appointment arranged"},
        {"will_signed", "Will signed by testator"},
        {"witnesses_attested", "Will attested by two witnesses"},
        {"original_stored", "Original will stored securely"},
        {"copies_provided", "Copies provided to client / executors"},
    };
    const auto items = tb::drafting::will_execution_checklist();
    ASSERT_EQ(items.size(), std::size(steps));
    for (std::size_t i = 0; i < items.size(); ++i) {
        const auto [key, label] = steps[i];
        EXPECT_EQ(items[i].key, key);
        EXPECT_EQ(items[i].label, label) << key;
        EXPECT_EQ(items[i].status, tb::drafting::ExecutionStepStatus::pending) << key;
        // A new step carries no completion time, responsible person or notes. The three are tested
        // together, so a failure names the step but not which of them was set.
        EXPECT_FALSE(items[i].completed_at || items[i].responsible_party || items[i].notes) << key;
    }
}

}  // namespace
