#pragma once
// Indexing a json object by a key it lacks reads as null, so a check like
// `EXPECT_TRUE(answer["notes"].is_null())` passes whether "notes" was written
// as null or left out. Where an answer or stored document must carry the key
// with a null value, say so with EXPECT_NULL_MEMBER(answer, "notes").
#include <gtest/gtest.h>

#include <string>
#include <string_view>

namespace tbtest {

template <class Json>
::testing::AssertionResult null_member(const Json& j, std::string_view key) {
    if (!j.is_object()) return ::testing::AssertionFailure() << "not an object, so no \"" << key << "\": " << j.dump();
    const auto it = j.find(std::string(key));
    if (it == j.end()) return ::testing::AssertionFailure() << "\"" << key << "\" is missing from " << j.dump();
    if (!it->is_null()) return ::testing::AssertionFailure() << "\"" << key << "\" is " << it->dump() << ", not null";
    return ::testing::AssertionSuccess();
}

}  // namespace tbtest

#define EXPECT_NULL_MEMBER(j, key) EXPECT_TRUE(::tbtest::null_member((j), (key)))
#define ASSERT_NULL_MEMBER(j, key) ASSERT_TRUE(::tbtest::null_member((j), (key)))
