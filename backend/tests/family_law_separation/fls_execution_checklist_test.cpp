// A separation document's execution checklist read from its stored text:
// each step by key or as a six-value array, in the list's order, with no
// default status, and a step that is neither failing the whole list.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "json/json.hpp"
#include "records/drafting/draft_records.hpp"

namespace {

using tb::drafting::ExecutionChecklistItem;
using tb::drafting::ExecutionStepStatus;
using Checklist = std::vector<ExecutionChecklistItem>;

TEST(FlsExecutionChecklist, StepsReadByKeyOrAsSixValuesAndWriteEverySixKeys) {
    auto list = tb::json::from_text<Checklist>(
        R"([{"key":"sign","label":"Sign","status":"na","other":1,"other":2},)"
        R"(["witness","Witness","complete","Client","2026-01-05","x"]])");
    ASSERT_TRUE(list.ok()) << list.error().detail();
    ASSERT_EQ(list->size(), 2u);
    EXPECT_EQ((*list)[0].key, "sign");
    EXPECT_EQ((*list)[0].status, ExecutionStepStatus::na);
    EXPECT_FALSE((*list)[0].responsible_party || (*list)[0].completed_at || (*list)[0].notes);
    EXPECT_EQ((*list)[1].completed_at, "2026-01-05");
    EXPECT_EQ(tb::json::to_text((*list)[0]),
              R"({"key":"sign","label":"Sign","status":"na","responsible_party":null,"completed_at":null,"notes":null})");
}

TEST(FlsExecutionChecklist, WhatTheStepCannotBeFailsTheWholeList) {
    struct Case {
        const char* text;
        const char* error_part;
    };
    const std::vector<Case> cases = {
        {R"([{"key":"a","label":"A"}])", "missing field `status`"},
        {R"([{"label":"A","status":"pending"}])", "missing field `key`"},
        {R"([{"key":"a","key":"b","label":"A","status":"pending"}])", "duplicate field `key`"},
        {R"([{"key":"a","label":"A","status":"Pending"}])", "unknown variant `Pending`"},
        {R"([{"key":"a","label":"A","status":"pending"},"step"])", "struct ExecutionChecklistItem"},
        {R"([["a","A","pending",null,null]])", "struct ExecutionChecklistItem with 6 elements"},
        {R"([["a","A","pending",null,null,null,null]])", "trailing characters"},
        {R"([["a",null,"pending",null,null,null]])", "invalid type: null"},
    };
    for (const auto& c : cases) {
        auto list = tb::json::from_text<Checklist>(c.text);
        ASSERT_FALSE(list.ok()) << c.text;
        EXPECT_NE(list.error().detail().find(c.error_part), std::string::npos) << c.text << ": " << list.error().detail();
    }
}

}  // namespace
