// Each tool's "restrict archive by profile" decides who sees whose
// documents: a fee earner's settings save may change anything else, but
// lifting or setting the restriction is the master's.
#include "support/command_fixture.hpp"

namespace {

using nlohmann::json;

class ArchiveRestriction : public tbtest::CommandFixture {};

TEST_F(ArchiveRestriction, OnlyTheMasterChangesItInEveryTool) {
    for (const char* prefix : {"lng", "lmud", "wd", "fls", "aft", "tdr", "sda"}) {
        SCOPED_TRACE(prefix);
        const std::string get = std::string(prefix) + "_get_settings";
        const std::string save = std::string(prefix) + "_save_settings";
        state_->set_session(tb::Session{"profile-velmor", false});
        json s = ok(get);
        const bool stored = s["restrict_archive_by_profile"].get<bool>();

        // Left as stored: a fee earner's save goes through.
        EXPECT_EQ(ok(save, {{"settings", s}})["restrict_archive_by_profile"], stored);

        s["restrict_archive_by_profile"] = !stored;
        EXPECT_EQ(fail(save, {{"settings", s}}),
                  "Validation error: Master access is required to change \"restrict archive by profile\". Sign in "
                  "as Master.");
        EXPECT_EQ(ok(get)["restrict_archive_by_profile"], stored);

        state_->set_session(tb::Session{"profile-master", true});
        EXPECT_EQ(ok(save, {{"settings", s}})["restrict_archive_by_profile"], !stored);
        EXPECT_EQ(ok(get)["restrict_archive_by_profile"], !stored);
    }
}

}  // namespace
