// Each tool's preview page heads with the firm's name, and a firm not yet
// named (nothing, or blanks only) gives no heading rather than an empty one:
// an empty heading is announced by a screen reader with nothing in it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "services/session.hpp"
#include "support/command_fixture.hpp"

namespace tbtest {
namespace {

class PreviewFirmHeading : public CommandFixture {
protected:
    void SetUp() override {
        CommandFixture::SetUp();
        tb::session::sign_in_profile(*state_, "profile-master");
    }
};

TEST_F(PreviewFirmHeading, TheFirmHeadsThePageOnlyWhenItHasAName) {
    const std::string matter = ok("create_matter", {{"input",
                                                      {{"title", "Estate of Ann Byrne"},
                                                       {"profile_id", "profile-master"}}}})["id"];
    struct Preview {
        const char* command;
        const char* tool_heading;  // the heading that follows the firm's
    };
    const std::vector<Preview> previews = {
        {"it_get_preview_html", "<h2>CAT & Probate Preview</h2>"},
        {"ur_get_preview_html", "<h2>Undertakings Register</h2>"},
        {"ca_get_preview_html", "<h2>Client Account \xE2\x80\x94 Estate of Ann Byrne</h2>"},
        {"dd_get_preview_html", "<h2>Deadline Diary \xE2\x80\x94 Estate of Ann Byrne</h2>"},
    };
    struct Firm {
        const char* sql;      // the firm's name as SQL
        std::string heading;  // what heads the page, or nothing
    };
    for (const Firm& firm : std::vector<Firm>{{"''", ""}, {"'   '", ""}, {"'Kilbride & Co'", "<h1>Kilbride &amp; Co</h1>"}}) {
        exec(std::string("UPDATE settings SET data_json = json_set(data_json, '$.firm.firm_name', ") + firm.sql +
             ") WHERE id = 'default'");
        for (const Preview& p : previews) {
            SCOPED_TRACE(std::string(p.command) + " with the firm " + firm.sql);
            const std::string html = ok(p.command, {{"matterId", matter}})["html"];
            const auto tool_at = html.find(p.tool_heading);
            ASSERT_NE(tool_at, std::string::npos) << html;
            const auto firm_at = html.find("<h1");
            if (firm.heading.empty()) {
                EXPECT_EQ(firm_at, std::string::npos) << html;
            } else {
                EXPECT_EQ(html.find(firm.heading), firm_at) << html;
                EXPECT_LT(firm_at, tool_at);
            }
        }
    }
}

}  // namespace
}  // namespace tbtest
