// An error repeats at most the first 64 bytes of a bad value, with its
// length: a caller that sends a 5,000-character id gets a short answer, not
// its id back. Swept over every command that looks a row up by an id (its
// arguments name one, or it gets, updates or deletes a record that does),
// with every id in its arguments 5,000 characters long.
#include <algorithm>
#include <regex>

#include "base/shown_value.hpp"
#include "services/session.hpp"
#include "support/command_fixture.hpp"
#include "support/made_arguments.hpp"

namespace tbtest {
namespace {

class QuotedValues : public CommandFixture {
protected:
    void SetUp() override {
        CommandFixture::SetUp();
        if (HasFatalFailure()) return;
        tb::session::sign_in_master(*state_, "profile-master");
    }
};

TEST(ShownValue, AValueIsShownWholeUpTo64BytesElseByItsStartAndLength) {
    using tb::text::shown_value;
    EXPECT_EQ(shown_value(""), "");
    EXPECT_EQ(shown_value(std::string(64, 'a')), std::string(64, 'a'));
    EXPECT_EQ(shown_value(std::string(65, 'a')), std::string(64, 'a') + "... (65 bytes)");
    // "é" (two bytes) straddling byte 64: the cut steps back to keep it whole.
    const std::string straddling = std::string(63, 'a') + "\xC3\xA9" + std::string(10, 'b');
    EXPECT_EQ(shown_value(straddling), std::string(63, 'a') + "... (75 bytes)");
}

TEST_F(QuotedValues, NoAnswerRepeatsMoreThan64BytesOfAnId) {
    const std::string long_id(5000, 'q');
    const std::string too_much(65, 'q');
    const IdFor long_ids = [&](const std::string&) { return long_id; };
    const std::regex looks_up("(^|_)(get|update|delete|remove|archive|restore|open|list|save|upsert)(_|$)");
    const auto& registry = tb::Registry::global();
    int answered = 0;
    for (const auto& name : registry.names()) {
        const auto keys = registry.argument_keys(name).value();
        if (std::none_of(keys.begin(), keys.end(), names_an_id) && !std::regex_search(name, looks_up)) continue;
        const MadeCall made = call_with_made_arguments(*state_, name, long_ids);
        if (!made.answer || made.answer->ok || made.args.dump().find(long_id) == std::string::npos) continue;
        const std::string said = made.answer->error_text();
        EXPECT_EQ(said.find(too_much), std::string::npos)
            << name << " answered " << said.size() << " characters: " << said.substr(0, 200);
        ++answered;
    }
    EXPECT_GT(answered, 0);

    // The matter's own commands, as the page sends them.
    for (const auto& [command, args] : std::vector<std::pair<std::string, json>>{
             {"get_matter", {{"id", long_id}}},
             {"get_client", {{"id", long_id}}},
             {"delete_matter", {{"id", long_id}}},
             {"update_matter", {{"input", {{"id", long_id}, {"title", "Sale"}}}}},
             {"wd_get_detail", {{"matterId", long_id}}},
             {"sd_get_detail", {{"matterId", long_id}}},
             {"ft_get_template", {{"id", long_id}}},
         }) {
        const std::string said = fail(command, args);
        EXPECT_LT(said.size(), 200u) << command << ": " << said.substr(0, 200);
        EXPECT_NE(said.find(std::string(64, 'q') + "... (5000 bytes)"), std::string::npos) << command << ": " << said;
    }
    EXPECT_EQ(fail("get_matter", {{"id", long_id}}), "Not found: Matter not found: " + std::string(64, 'q') + "... (5000 bytes)");
}

}  // namespace
}  // namespace tbtest
