// A firm's Word file scanned before the writer is taken stands in for the
// scan a tool's replacement would make under it: the template it leaves is
// the same, placeholders matched to the tool's fields alike, and bytes that
// are no Word file are refused as before.
#include "services/docgen/scanned_files.hpp"
#include "services/published/template_tools.hpp"
#include "support/command_fixture.hpp"
#include "support/docx_files.hpp"

namespace tbtest {
namespace {

class ScannedFilesTest : public CommandFixture {
protected:
    // The replacement through the tool's published entry, with the file
    // scanned ahead or not: its detected placeholders, or the error text.
    std::string replace(const std::string& tool, const std::string& key, const std::string& docx, bool ahead) {
        tb::docgen::ScannedFiles scanned;
        if (ahead) scanned.scan(docx);
        const tb::docgen::UseScannedFiles use(scanned);
        auto db = state_->lock_db();
        EXPECT_TRUE(db.ok());
        auto r = tb::published::template_tool(tool).replace_with_firm_file(db.value().conn(), dir_.path(), key, docx);
        if (!r.ok()) return "error: " + r.error().message();
        EXPECT_TRUE(r.value().has_value()) << tool << " has no template " << key;
        return r.value() ? r.value()->detected_placeholders_json : std::string();
    }
};

TEST_F(ScannedFilesTest, AFileScannedAheadLeavesTheTemplateAReplacementWouldAndAnUnreadableOneIsRefused) {
    const std::string docx =
        docx_of({"Dear {{client_name}},", "Re: [Matter Reference] and <<Property Address>>", "{{no_such_field_here}}"});
    for (const auto& [tool, key] : {std::pair{"letters-notices", "retainer_followup"},
                                    std::pair{"family-law-separation", "letter_of_advice"}}) {
        SCOPED_TRACE(tool);
        const std::string scanned_here = replace(tool, key, docx, false);
        const std::string scanned_ahead = replace(tool, key, docx, true);
        EXPECT_EQ(scanned_ahead, scanned_here);
        EXPECT_NE(scanned_here.find("\"confidence\":90"), std::string::npos) << scanned_here;
        EXPECT_NE(scanned_here.find("\"confidence\":40"), std::string::npos) << scanned_here;
        EXPECT_EQ(replace(tool, key, "not a word file", true), replace(tool, key, "not a word file", false));
        EXPECT_EQ(replace(tool, key, "not a word file", true).rfind("error: ", 0), 0u);
    }
}

}  // namespace
}  // namespace tbtest
