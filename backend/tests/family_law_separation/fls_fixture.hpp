/*
 * Each test starts from a fresh setup that inserts the matter and then points the stored settings
 * at an export folder under the fixture's outside directory. The helpers then run commands on that
 * matter, work out where its documents land and look up template ids in the database.
 */
#pragma once
// An installation with a family law matter ("m1", no client, no opposing
// party, no reference) whose documents go to a known export folder, and the
// separation tool's commands called through the dispatcher.
#include <filesystem>
#include <string>

#include "repositories/sqlite/settings.hpp"
#include "support/command_fixture.hpp"

namespace tbtest {

class FlsFixture : public CommandFixture {
protected:
    std::filesystem::path exports_;

    void SetUp() override {
        CommandFixture::SetUp();
        exports_ = outside_.path() / "exports";
        add_matter("m1", "Smith v Smith (2024)");
        auto db = state_->lock_db();
        ASSERT_TRUE(db.ok());
        auto s = tb::repo::read_settings(db.value().conn());
        ASSERT_TRUE(s.ok());
        // Works on a copy of the stored settings and writes it back whole, so settings other than
        // these two keep their values.
        auto settings = s.value();
        settings.firm.firm_name = "Byrne & Co";
        settings.export_.folder_path = exports_.string();
        ASSERT_TRUE(tb::repo::write_settings(db.value().conn(), settings).ok());
    }

    void add_matter(const std::string& id, const std::string& title, const std::string& type = "family_law",
                    const std::string& case_profile = "{}") {
        exec("INSERT INTO matters (id, title, primary_tool_id, matter_type, stage, case_profile_json, profile_id, "
             "created_at, updated_at) VALUES (?1, ?2, 'family-law-separation', ?3, 'instruction', ?4, "
             "'profile-master', '2026-01-01T00:00:00Z', '2026-01-01T00:00:00Z')",
             id, title, type, case_profile);
    }

    json detail(const std::string& id = "m1") { return ok("fls_get_detail", {{"matterId", id}}); }
    json save(const json& d) { return ok("fls_save_detail", {{"detail", d}}); }
    // Spaces and parentheses in the title each become an underscore, and the matter id follows:
    // "Smith v Smith (2024)" gives "Smith_v_Smith__2024_", then "_m1". Changing the title in SetUp
    // means changing this too.
    std::filesystem::path folder() const { return exports_ / "family-law-separation_Smith_v_Smith__2024__m1"; }
    std::string template_id(const std::string& key) {
        // Rows marked as deleted are skipped, so a removed template's id is not returned.
        return text("SELECT id FROM fls_templates WHERE template_key = '" + key + "' AND deleted_at IS NULL");
    }
};

}  // namespace tbtest
