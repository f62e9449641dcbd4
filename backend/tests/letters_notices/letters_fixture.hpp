#pragma once
// A migrated data folder with one matter ("Smith & Sons / Sale"), the firm's
// name and an export folder inside the test's temporary folder; no office
// suite unless a test installs a stand-in.
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include "repositories/sqlite/settings.hpp"
#include "support/command_fixture.hpp"
#include "support/docx_files.hpp"
#include "support/office_suite_as.hpp"

namespace tbtest {

namespace fs = std::filesystem;

class LettersFixture : public CommandFixture {
protected:
    fs::path data;
    fs::path exports;
    // No office suite unless a test stands one in (the setting is put back
    // with the fixture).
    OfficeSuiteAs no_suite_{kNoOfficeSuite};

    void SetUp() override {
        data = dir_.path() / "data";
        exports = dir_.path() / "exports";
        ASSERT_NO_FATAL_FAILURE(open_installation(data));
        exec("INSERT INTO matters (id, title, reference, client_name, primary_tool_id, matter_type, stage, "
             "case_profile_json, created_at, updated_at) VALUES ('m1', 'Smith & Sons / Sale', 'KP-1', 'Ann Smith', "
             "'letters-notices', 'residential_sale', "
             "'instruction', '{\"property_address\":\"Main St, CORK\",\"folios\":[]}', '2025-01-01T00:00:00Z', "
             "'2025-01-01T00:00:00Z')");
        auto db = state_->lock_db();
        ASSERT_TRUE(db.ok());
        auto s = tb::repo::read_settings(db.value().conn());
        ASSERT_TRUE(s.ok());
        auto settings = s.value();
        settings.firm.firm_name = "Kesterby & Partners";
        settings.export_.folder_path = exports.string();
        ASSERT_TRUE(tb::repo::write_settings(db.value().conn(), settings).ok());
    }
    // An office suite stand-in that writes a small PDF beside its input.
    void stub_office() {
        auto p = dir_.path() / "soffice";
        std::ofstream(p) << "#!/bin/sh\nfor a; do last2=\"$last1\"; last1=\"$a\"; done\n"
                            "printf '%%PDF-1.4 stub' > \"$last2/$(basename \"$last1\" .docx).pdf\"\n";
        fs::permissions(p, fs::perms::owner_all);
        ::setenv("TOLLBRAE_SOFFICE", p.c_str(), 1);
    }

    std::string template_id(const std::string& key) {
        return text("SELECT id FROM lng_templates WHERE template_key = '" + key + "' AND deleted_at IS NULL");
    }
    json generate(const std::string& key, json draft = nullptr) {
        return ok("lng_generate_letter", {{"input",
                                           {{"matter_id", "m1"},
                                            {"template_id", template_id(key)},
                                            {"draft_html", draft},
                                            {"actor_profile_id", nullptr}}}});
    }
    fs::path matter_folder() const { return exports / "letters-notices_Smith___Sons___Sale_m1"; }
};

inline std::string today_yyyymmdd() {
    std::time_t t = std::time(nullptr);
    std::tm tm{};
    gmtime_r(&t, &tm);
    char buf[16];
    std::strftime(buf, sizeof buf, "%Y%m%d", &tm);
    return buf;
}

}  // namespace tbtest
