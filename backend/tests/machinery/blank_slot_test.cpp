// Each document tool keeps one empty system template, the slot its blank or
// once-off document is written from. Its delete command refuses it as it
// refuses every built-in template, so no start has a slot to put back: the
// next start finds the same row live and adds none beside it.
#include <gtest/gtest.h>

#include "support/command_fixture.hpp"

namespace tbtest {
namespace {

class BlankSlot : public CommandFixture {};

TEST_F(BlankSlot, ItsDeleteIsRefusedAndTheSameRowOutlivesAStart) {
    struct Tool {
        std::string prefix, key, slot;
        std::int64_t rows = 0;
    };
    std::vector<Tool> tools{{"lmud", "custom_blank"}, {"sda", "custom_blank"}, {"lng", "once_off"},
                            {"wd", "custom_blank"}, {"fls", "custom_blank"}};
    const auto slot_of = [&](const Tool& t) {
        return text("SELECT group_concat(id) FROM " + t.prefix + "_templates WHERE template_key = '" + t.key +
                    "' AND deleted_at IS NULL AND is_system = 1");
    };
    for (auto& t : tools) {
        SCOPED_TRACE(t.prefix);
        t.slot = slot_of(t);
        ASSERT_NE(t.slot, "<null>");
        EXPECT_EQ(fail(t.prefix + "_delete_template", {{"templateId", t.slot}}),
                  "Validation error: Cannot delete system templates");
        t.rows = count("SELECT COUNT(*) FROM " + t.prefix + "_templates");
    }
    ASSERT_NO_FATAL_FAILURE(open_installation(dir_.path()));
    for (const auto& t : tools) {
        SCOPED_TRACE(t.prefix);
        EXPECT_EQ(slot_of(t), t.slot);
        EXPECT_EQ(count("SELECT COUNT(*) FROM " + t.prefix + "_templates"), t.rows);
        EXPECT_EQ(ok(t.prefix + "_get_template", {{"templateId", t.slot}})["template_key"], t.key);
    }
}

}  // namespace
}  // namespace tbtest
