// Free JSON inside a record: a value of its own that copies deeply, reads
// back whatever a stored column holds, and writes the program's form.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "json/free_value.hpp"

namespace tbtest {
namespace {

using tb::json::FreeValue;

TEST(FreeValue, CopiesAreIndependentAndAMovedFromValueIsNull) {
    FreeValue a(nlohmann::json{{"box", 1}});
    FreeValue b = a;
    b.get()["box"] = 2;
    EXPECT_EQ(a.get()["box"], 1);
    EXPECT_FALSE(a == b);

    FreeValue c = std::move(a);
    EXPECT_EQ(c.get()["box"], 1);
    EXPECT_TRUE(a.get().is_null());  // a moved-from value reads as null
    EXPECT_TRUE(FreeValue() == FreeValue(nullptr));
}

TEST(FreeValue, AStoredTextThatIsNotJsonReadsAsAnEmptyObject) {
    EXPECT_EQ(FreeValue::object_or_empty(R"({"b":1,"a":[2.5,null]})").get(),
              nlohmann::json::parse(R"({"a":[2.5,null],"b":1})"));
    EXPECT_EQ(FreeValue::object_or_empty("{not json").get(), nlohmann::json::object());
    EXPECT_EQ(FreeValue::object_or_empty("").get(), nlohmann::json::object());
}

TEST(FreeValue, WritesAndReadsLikeAPlainValue) {
    const FreeValue v(nlohmann::json::parse(R"({"z":[1.5,{"k":null}],"a":"\u00e9","n":10})"));
    const std::string text = tb::json::to_text(v);
    EXPECT_EQ(text, "{\"a\":\"\xC3\xA9\",\"n\":10,\"z\":[1.5,{\"k\":null}]}");
    auto back = tb::json::from_text<FreeValue>(text);
    ASSERT_TRUE(back.ok()) << back.error().message();
    EXPECT_TRUE(back.value() == v);
}

}  // namespace
}  // namespace tbtest
