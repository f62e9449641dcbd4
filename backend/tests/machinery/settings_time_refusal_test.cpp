// A tool's settings sent back with a time that does not read: the refusal
// names the key and the text sent (the will drafter and billing keep the
// time reader's own words), and a time that reads is still taken.
#include <gtest/gtest.h>

#include <string>

#include "support/command_fixture.hpp"

namespace tbtest {
namespace {

class SettingsTimeRefusal : public CommandFixture {};

TEST_F(SettingsTimeRefusal, ABadTimeIsNamedByKeyAndValue) {
    struct Case {
        const char* tool;
        const char* sent;
        std::string refusal;  // empty: the save goes through
    };
    const std::string named = "`updated_at` \"yesterday\" is not a valid date and time: input contains invalid characters";
    const Case cases[] = {
        {"fls", "yesterday", named},
        {"dd", "yesterday", named},
        {"ur", "yesterday", named},
        {"sdd", "yesterday", named},
        {"it", "yesterday", named},
        {"lng", "yesterday", named},
        {"ca", "yesterday", named},
        {"sda", "yesterday", named},
        {"cs", "yesterday", named},
        {"sd", "yesterday", named},
        {"dd", "2026-03-02",
         "`updated_at` \"2026-03-02\" is not a valid date and time: premature end of input"},
        {"fls", "2026-03-02T10:15:00", "`updated_at` \"2026-03-02T10:15:00\" is not a valid date and time: premature end of input"},
        // The will drafter's and the billing settings keep the date reader's own words.
        {"wd", "yesterday", "input contains invalid characters"},
        {"trb", "yesterday", "input contains invalid characters"},
        {"trb", "2026-03-02", "premature end of input"},
        // What reads is unchanged: an offset, a space for the T.
        {"fls", "2026-03-02T10:15:00+01:00", ""},
        {"ur", "2026-03-02 09:15:00Z", ""},
    };
    for (const auto& c : cases) {
        const std::string tool = c.tool;
        SCOPED_TRACE(tool + " " + c.sent);
        json settings = ok(tool + "_get_settings");
        ASSERT_TRUE(settings.contains("updated_at"));
        settings["updated_at"] = c.sent;
        const std::string command = tool + "_save_settings";
        if (c.refusal.empty()) {
            EXPECT_TRUE(ok(command, {{"settings", settings}}).contains("updated_at"));
        } else {
            EXPECT_EQ(fail(command, {{"settings", settings}}),
                      "invalid args `settings` for command `" + command + "`: " + c.refusal);
        }
    }
}

}  // namespace
}  // namespace tbtest
