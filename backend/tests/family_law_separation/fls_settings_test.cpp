// The separation tool's first start and its settings row, through the
// dispatcher on a real database file.
#include <gtest/gtest.h>

#include "support/command_fixture.hpp"

namespace tbtest {
namespace {

class FlsSettings : public CommandFixture {};

TEST_F(FlsSettings, AFreshDatabaseHasTheRowAndTheNineTextsWithTheSlotSetAside) {
    EXPECT_EQ(count("SELECT COUNT(*) FROM fls_settings"), 1);
    EXPECT_EQ(count("SELECT auto_attach_to_new_matters FROM fls_settings WHERE id = 'default'"), 0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM fls_templates WHERE is_system = 1 AND deleted_at IS NULL"), 10);
    EXPECT_EQ(count("SELECT COUNT(*) FROM fls_templates WHERE is_system = 1 AND deleted_at IS NULL AND is_active = 1 "
                    "AND sort_order BETWEEN 0 AND 8 AND body_template <> '' AND category = template_key"),
              9);
    EXPECT_EQ(count("SELECT COUNT(*) FROM fls_templates WHERE template_key = 'custom_blank' AND sort_order = 9999 "
                    "AND is_active = 0 AND category = 'custom_blank' AND doc_kind = 'letter'"),
              1);
    // The will drafter's own slot is untouched by the separation tool's seeding.
    EXPECT_EQ(count("SELECT is_active FROM wd_templates WHERE template_key = 'custom_blank'"), 1);
}

TEST_F(FlsSettings, SettingsAnswerTheDisclaimerAndSaveBack) {
    json s = ok("fls_get_settings");
    const std::string disclaimer = s["disclaimer_text"];
    EXPECT_EQ(disclaimer.size(), 329u);
    EXPECT_EQ(disclaimer.rfind("This tool assists with drafting separation agreements and consent orders", 0), 0u);
    EXPECT_EQ(s["default_mode"], "simple");
    EXPECT_EQ(s["restrict_archive_by_profile"], true);
    EXPECT_EQ(s["auto_attach_to_new_matters"], false);
    EXPECT_EQ(s["default_exports_path"], nullptr);

    s["default_mode"] = "full_planning";
    s["auto_attach_to_new_matters"] = true;
    s["default_exports_path"] = "";
    json saved = ok("fls_save_settings", {{"settings", s}});
    EXPECT_EQ(saved["default_mode"], "full_planning");
    EXPECT_EQ(saved["auto_attach_to_new_matters"], true);
    EXPECT_EQ(saved["default_exports_path"], "");
    EXPECT_EQ(ok("fls_get_settings"), saved);
    // The will drafter keeps its own row.
    EXPECT_EQ(ok("wd_get_settings")["default_mode"], "simple");
}

TEST_F(FlsSettings, AMissingRowIsAClearError) {
    exec("DELETE FROM fls_settings");
    EXPECT_EQ(fail("fls_get_settings"), "Database error: Query returned no rows");
}

TEST_F(FlsSettings, ABadSettingsRecordWritesNothing) {
    json s = ok("fls_get_settings");
    s["default_mode"] = "Mirror";
    EXPECT_NE(fail("fls_save_settings", {{"settings", s}}), "");
    EXPECT_EQ(ok("fls_get_settings")["default_mode"], "simple");
}

}  // namespace
}  // namespace tbtest
