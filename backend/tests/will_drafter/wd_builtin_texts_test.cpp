// The will drafter's nine built-in texts as the library is seeded with them
// and restores them: the table, the lookup by exact key, each body's
// placeholders in the order they first occur (a name written in both brace
// forms counted once per form), each entry's title, kind, matter types,
// heading and closing line, and the checklist a new draft starts with.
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
        const bool doubled = body.compare(at, 2, "{{") == 0;
        const std::size_t end = body.find(doubled ? "}}" : "}", at);
        if (end == std::string::npos) break;
        const std::string token = body.substr(at, end - at + (doubled ? 2 : 1));
        if (std::find(out.begin(), out.end(), token) == out.end()) out.push_back(token);
        at = body.find('{', at + token.size());
    }
    return out;
}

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
    const std::vector<std::string> mirror{"{testator_name}",       "{testator_address}",     "{{spouse_name}}",
                                          "{{executor_names}}",    "{{specific_gifts_body}}", "{{residuary_clause}}",
                                          "{{funeral_wishes}}",    "{{additional_clauses_body}}", "{date}"};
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
    ASSERT_EQ(all.size(), std::size(cases));
    for (std::size_t i = 0; i < all.size(); ++i) {
        const Case& c = cases[i];
        EXPECT_EQ(all[i].template_key, c.key) << i;
        EXPECT_EQ(tb::json::enum_name(all[i].category), c.key);
        EXPECT_EQ(tokens_in_order(all[i].body), c.tokens) << c.key;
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
        Types matter_types;
        const char* heading;
        const char* last_line;
    };
    const Types planning{"estate_planning", "wills"};
    const char* will_end = "Witness 2";
    const char* schedule_end = "Prepared by {firm_name}.";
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
        EXPECT_EQ(body.substr(body.rfind('\n') + 1), c.last_line) << all[i].template_key;
    }
}

TEST(WdBuiltinTexts, TheFramesAndTheLookupHoldTheirShape) {
    const auto simple = builtin_will_text_for_key("simple_will");
    ASSERT_TRUE(simple);
    EXPECT_EQ(occurrences(simple->body, "{testator_name}"), 3u);
    EXPECT_EQ(occurrences(simple->body, "{{executor_names}}"), 1u);
    EXPECT_EQ(simple->body.rfind("SIMPLE WILL\n\nLAST WILL AND TESTAMENT OF {testator_name}\n\n", 0), 0u);
    EXPECT_TRUE(simple->body.ends_with(std::string(25, '_') + std::string(10, ' ') + std::string(25, '_') +
                                       "\n{testator_name}" + std::string(18, ' ') + "Witness 1\n\n" +
                                       std::string(25, '_') + std::string(10, ' ') + std::string(25, '_') +
                                       "\nWitness 2"));

    // The two mirror wills differ only in the last letter of their heading.
    std::string a = builtin_will_text_for_key("mirror_will_a")->body;
    const std::string b = builtin_will_text_for_key("mirror_will_b")->body;
    const std::size_t end_of_heading = a.find('\n');
    EXPECT_EQ(a.substr(0, end_of_heading), "MIRROR WILL \xE2\x80\x94 TESTATOR A");
    a[end_of_heading - 1] = 'B';
    EXPECT_EQ(a, b);

    const auto codicil = builtin_will_text_for_key("codicil");
    ASSERT_TRUE(codicil);
    EXPECT_EQ(codicil->doc_kind, tb::wills::WdDocKind::codicil);
    EXPECT_EQ(codicil->body.find("{{"), std::string::npos);
    EXPECT_TRUE(codicil->body.ends_with("Witness 2"));
    EXPECT_TRUE(builtin_will_text_for_key("letter_of_advice")->body.ends_with("{phone} | {email}"));

    for (const char* none : {"custom_blank", "Simple_Will", "CODICIL", ""})
        EXPECT_FALSE(builtin_will_text_for_key(none)) << none;
}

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
        EXPECT_FALSE(items[i].completed_at || items[i].responsible_party || items[i].notes) << key;
    }
}

}  // namespace
