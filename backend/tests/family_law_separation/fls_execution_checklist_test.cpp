// A separation document's execution checklist read from its stored text:
// each step by key or as a six-value array, in the list's order, with no
// default status, and a step that is neither failing the whole list.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "json/json.hpp"
#include "modules/leasehold_mud/records/records.hpp"
#include "records/drafting/draft_records.hpp"

namespace {

using tb::drafting::ExecutionChecklistItem;
using tb::drafting::ExecutionStepStatus;
using Checklist = std::vector<ExecutionChecklistItem>;

// A known key given twice is refused, but the first step here repeats "other", a key the step does
// not know, and still reads. The second step has no keys at all, so its values are matched by
// position: key, label, status, responsible party, completion date, notes.
TEST(FlsExecutionChecklist, StepsReadByKeyOrAsSixValuesAndWriteEverySixKeys) {
    auto list = tb::json::from_text<Checklist>(
        R"([{"key":"sign","label":"Sign","status":"na","other":1,"other":2},)"
        R"(["witness","Witness","complete","Client","2026-01-05","x"]])");
    // Asserted before the list is dereferenced, because a failed read holds an error and no steps.
    ASSERT_TRUE(list.ok()) << list.error().detail();
    ASSERT_EQ(list->size(), 2u);
    EXPECT_EQ((*list)[0].key, "sign");
    EXPECT_EQ((*list)[0].status, ExecutionStepStatus::na);
    // An optional counts as true when it holds a value, so this one check fails if any of the
    // three was filled in.
    EXPECT_FALSE((*list)[0].responsible_party || (*list)[0].completed_at || (*list)[0].notes);
    // An empty optional never equals a string, so this also proves that the fifth array value was
    // stored.
    EXPECT_EQ((*list)[1].completed_at, "2026-01-05");
    // Writing is stricter than reading: the unknown "other" is gone, and the three optional texts
    // that were left out come back as explicit nulls in a fixed order.
    EXPECT_EQ(tb::json::to_text((*list)[0]),
              R"({"key":"sign","label":"Sign","status":"na","responsible_party":null,"completed_at":null,"notes":null})");
}

// Keys need not be unique, and the status does not tie the completion date:
// a pending step dated and a complete one undated read as they stand.
TEST(FlsExecutionChecklist, TwoStepsOfOneKeyBothReadInOrderWithTheirDatesAsStored) {
    auto list = tb::json::from_text<Checklist>(
        R"([{"key":"will_signed","label":"First","status":"pending","completed_at":"2026-02-01"},)"
        R"({"key":"will_signed","label":"Second","status":"complete","completed_at":null}])");
    ASSERT_TRUE(list.ok()) << list.error().detail();
    ASSERT_EQ(list->size(), 2u);
    EXPECT_EQ((*list)[0].label, "First");
    EXPECT_EQ((*list)[0].status, ExecutionStepStatus::pending);
    EXPECT_EQ((*list)[0].completed_at, "2026-02-01");
    EXPECT_EQ((*list)[1].label, "Second");
    EXPECT_EQ((*list)[1].status, ExecutionStepStatus::complete);
    // The date is null in the text here, and reading a complete status does not fill one in.
    EXPECT_FALSE((*list)[1].completed_at);
}

// The status by its name or as a one-key object, an optional text null or
// left out, a key the step does not know: each pair is one and the same step.
TEST(FlsExecutionChecklist, EachPairOfFormsReadsAsOneStep) {
    // The plain form the others are measured against: status by name, with the optional texts left
    // out.
    const char* base = R"({"key":"will_signed","label":"Will signed by testator","status":"pending"})";
    const char* same[] = {
        R"({"key":"will_signed","label":"Will signed by testator","status":{"pending":null}})",
        R"({"key":"will_signed","label":"Will signed by testator","status":"pending","completed_at":null})",
        R"({"sort_order":{"a":[1,null,true]},"key":"will_signed","label":"Will signed by testator","status":"pending"})",
        R"(["will_signed","Will signed by testator","pending",null,null,null])",
    };
    auto expected = tb::json::from_text<ExecutionChecklistItem>(base);
    ASSERT_TRUE(expected.ok()) << expected.error().detail();
    // The parentheses around the braced step are needed, since the macro would otherwise split it
    // at its commas. Checking the base against a step built by hand keeps the loop below from
    // merely comparing equally wrong reads.
    EXPECT_EQ(*expected, (ExecutionChecklistItem{"will_signed", "Will signed by testator", ExecutionStepStatus::pending,
                                                 std::nullopt, std::nullopt, std::nullopt}));
    for (const char* text : same) {
        auto read = tb::json::from_text<ExecutionChecklistItem>(text);
        ASSERT_TRUE(read.ok()) << text << ": " << read.error().detail();
        EXPECT_EQ(*read, *expected) << text;
    }
}

// One bad step refuses the list even when a good one stands before it, as in the case ending in
// "step". Arrays fail differently by length: five values give "invalid length 5", while seven give
// "trailing characters", since six fill the step and one is left over.
TEST(FlsExecutionChecklist, WhatTheStepCannotBeFailsTheWholeList) {
    struct Case {
        const char* text;
        const char* error_part;
    };
    // With both label and status absent, the error names label, the earlier field. Names of
    // statuses are case-sensitive, so "Pending" is as unknown as "done". Null is refused for the
    // label although the optional texts accept it.
    const std::vector<Case> cases = {
        {R"([{"key":"a","label":"A"}])", "missing field `status`"},
        {R"([{"label":"A","status":"pending"}])", "missing field `key`"},
        {R"([{"key":"a","key":"b","label":"A","status":"pending"}])", "duplicate field `key`"},
        {R"([{"key":"a","label":"A","status":"Pending"}])", "unknown variant `Pending`"},
        {R"([{"key":"a","label":"A","status":"done"}])", "unknown variant `done`, expected one of `pending`, `complete`, `na`"},
        {R"([{"key":"a","label":"A","status":"Complete"}])", "unknown variant `Complete`, expected one of `pending`, `complete`, `na`"},
        {R"([{"key":"a"}])", "missing field `label`"},
        {R"([{"key":"a","label":"A","status":"pending","notes":"x","notes":"y"}])", "duplicate field `notes`"},
        {R"([{"key":"a","label":"A","status":"pending","notes":7}])", "expected a string"},
        {R"([{"key":"a","label":"A","status":"pending"},"step"])", "invalid type: string \"step\", expected struct ExecutionChecklistItem"},
        {R"([["a","A","pending",null,null]])", "invalid length 5, expected struct ExecutionChecklistItem with 6 elements"},
        {R"([[]])", "invalid length 0, expected struct ExecutionChecklistItem with 6 elements"},
        {R"([["a","A","pending",null,null,null,null]])", "trailing characters"},
        {R"([["a",null,"pending",null,null,null]])", "invalid type: null, expected a string"},
        {R"([{"key":"a","label":null,"status":"pending"}])", "invalid type: null, expected a string"},
        {R"([{"key":"a","label":"A","status":"pending","completed_at":true}])", "invalid type: boolean `true`, expected a string"},
    };
    for (const auto& c : cases) {
        auto list = tb::json::from_text<Checklist>(c.text);
        // Stops the test at the first text that reads, as there would be no error to look at on
        // the next line.
        ASSERT_FALSE(list.ok()) << c.text;
        // Only a part of the message is looked for, so whatever else the detail says around it
        // does not matter.
        EXPECT_NE(list.error().detail().find(c.error_part), std::string::npos) << c.text << ": " << list.error().detail();
    }
}

// The leasehold tool's closing steps are this record: the same text reads to
// the same step and fails with the same words in both.
TEST(FlsExecutionChecklist, TheLeaseholdCopyReadsAndRefusesAsTheDraftingOne) {
    using Leasehold = std::vector<tb::leasehold::ExecutionChecklistItem>;
    // The first two texts read and the other eight are refused, so both branches of the loop are
    // exercised. Keep the text with the object status first, because the check after the loop
    // picks it by index.
    const char* texts[] = {
        R"([{"key":"will_signed","label":"Will signed by testator","status":{"pending":null},"sort_order":[1,{"a":2}]}])",
        R"([["will_signed","Will signed by testator","complete",null,null,null],{"key":"k","label":"K","status":"na"}])",
        R"([{"key":"a","label":"A","status":"done"}])",
        R"([{"key":"a","label":"A","status":"Complete"}])",
        R"([{"key":"a"}])",
        R"([{"key":"a","label":"A","status":"pending","notes":"x","notes":"y"}])",
        R"([{"key":"a","label":null,"status":"pending"}])",
        R"([["a","A","pending",null,null]])",
        R"([["a","A","pending",null,null,null,null]])",
        R"([7])",
    };
    for (const char* text : texts) {
        auto drafting = tb::json::from_text<Checklist>(text);
        auto leasehold = tb::json::from_text<Leasehold>(text);
        // Both readers must agree before the branch below, which looks at the drafting result
        // alone and then uses both.
        ASSERT_EQ(drafting.ok(), leasehold.ok()) << text;
        // The lists are compared as written text, which covers each field without needing an
        // equality between the two item types.
        if (drafting.ok())
            EXPECT_EQ(tb::json::to_text(*drafting), tb::json::to_text(*leasehold)) << text;
        else
            EXPECT_EQ(drafting.error().detail(), leasehold.error().detail()) << text;
    }
    // The loop would also pass if both readers refused this text, so it is read once more to prove
    // that the object form is accepted and means pending.
    auto object_status = tb::json::from_text<Checklist>(texts[0]);
    ASSERT_TRUE(object_status.ok()) << object_status.error().detail();
    EXPECT_EQ((*object_status)[0].status, ExecutionStepStatus::pending);
}

}  // namespace
