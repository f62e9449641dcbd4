// The firm-wide settings row.
#include "db/app_meta.hpp"
#include "db/row_readers.hpp"
#include "modules/statutory_declarations/db/store.hpp"
#include "modules/statutory_declarations/engine/blocks.hpp"
#include "modules/statutory_declarations/tool_id.hpp"

namespace tb::declarations {

// Keeps the firm's settings in a single row whose id is "default". Reading fails when that row is
// missing, so the seeding at start writes the defaults through the same write function as any
// later save. A write ends by reading the row again, so its answer has passed through the same
// conversions as an ordinary read.
Result<SdaSettings> get_sda_settings(db::Connection& c) {
    return db::read_one<SdaSettings>(
        c,
        "SELECT default_mode, restrict_archive_by_profile, auto_attach_to_new_matters, default_exports_path, "
        "disclaimer_text, default_jurat_text, default_letterhead_mode, permissions_json, updated_at FROM sda_settings "
        "WHERE id = 'default'",
        [](const db::Row& r) -> Result<SdaSettings> {
            SdaSettings s;
            TB_TRY(std::string mode, db::col_text(r, 0));
            // Any stored text other than "full" reads as quick mode, so an unknown value does not
            // make the settings unreadable.
            s.default_mode = mode == "full" ? SdaMode::full : SdaMode::quick;
            TB_TRY(s.restrict_archive_by_profile, db::col_flag(r, 1));
            TB_TRY(s.auto_attach_to_new_matters, db::col_flag(r, 2));
            TB_TRY(s.default_exports_path, db::col_opt_text(r, 3));
            TB_TRY(s.disclaimer_text, db::col_text(r, 4));
            TB_TRY(std::string jurat, db::col_text(r, 5));
            // The row keeps what the firm saved; an empty jurat reads as the default sentence.
            s.default_jurat_text = sda_jurat(jurat);
            TB_TRY(s.default_letterhead_mode, db::col_text(r, 6));
            TB_TRY(s.permissions_json, db::col_text(r, 7));
            TB_TRY(std::string updated, db::col_text(r, 8));
            s.updated_at = db::stored_utc(updated);
            return s;
        });
}

// Only builds the values and touches no table. Its update time serves callers that use the
// defaults directly, as write_sda_settings stamps its own.
SdaSettings default_sda_settings() {
    return SdaSettings{.default_mode = SdaMode::quick,
                       .restrict_archive_by_profile = true,
                       .auto_attach_to_new_matters = true,
                       .default_exports_path = std::nullopt,
                       .disclaimer_text = kDisclaimer,
                       .default_jurat_text = kDefaultJurat,
                       .default_letterhead_mode = "firm",
                       .permissions_json = "{}",
                       .updated_at = db::stored_utc(db::now_rfc3339())};
}

// The fixed id makes this an insert the first time and an update after that, so there is never a
// second row. The update reuses ?1 to ?9 from the insert, so a new setting needs a place in both
// lists and in the arguments.
Result<SdaSettings> write_sda_settings(db::Connection& c, const SdaSettings& s) {
    TB_TRY_VOID(c.execute(
        "INSERT INTO sda_settings (id, default_mode, restrict_archive_by_profile, auto_attach_to_new_matters, "
        "default_exports_path, disclaimer_text, default_jurat_text, default_letterhead_mode, permissions_json, "
        "updated_at) VALUES ('default', ?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9) ON CONFLICT(id) DO UPDATE SET "
        "default_mode = ?1, restrict_archive_by_profile = ?2, auto_attach_to_new_matters = ?3, "
        "default_exports_path = ?4, disclaimer_text = ?5, default_jurat_text = ?6, default_letterhead_mode = ?7, "
        "permissions_json = ?8, updated_at = ?9",
        std::string(json::enum_name(s.default_mode)), s.restrict_archive_by_profile ? 1 : 0,
        s.auto_attach_to_new_matters ? 1 : 0, s.default_exports_path, s.disclaimer_text, s.default_jurat_text,
        s.default_letterhead_mode, s.permissions_json, db::now_rfc3339()));
    // The answer can differ from what was passed in: the time is the new one, and an empty jurat
    // comes back as the default sentence.
    return get_sda_settings(c);
}

}  // namespace tb::declarations
