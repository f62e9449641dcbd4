// The diary's settings and the court vacation presets. Only the master
// decides whether the diary is restricted by profile.
#include <chrono>

#include "json/dispatch_bridge.hpp"
#include "lib/dispatch.hpp"
#include "modules/deadline_diary/db/detail_store.hpp"
#include "modules/deadline_diary/db/settings_store.hpp"
#include "modules/deadline_diary/engine/vacation.hpp"
#include "services/export_places.hpp"
#include "services/read_db.hpp"
#include "services/session.hpp"

namespace tb::diary {
namespace {

int current_utc_year() {
    return static_cast<int>(std::chrono::year_month_day{diary_today()}.year());
}

Result<DdSettings> dd_get_settings(AppState& state) {
    TB_TRY(auto db, read_db(state));
    return load_diary_settings(db.conn());
}

Result<DdSettings> dd_save_settings(AppState& state, DdSettings settings) {
    TB_TRY(auto db, state.lock_db());
    return db::in_transaction(db.conn(), [&](db::Connection& c) -> Result<DdSettings> {
        TB_TRY(DdSettings stored, load_diary_settings(c));
        // The restriction decides who sees whose matters: a solicitor may not lift it.
        if (stored.restrict_diary_by_profile != settings.restrict_diary_by_profile)
            TB_TRY_VOID(session::require_master(state, "change \"restrict diary by profile\""));
        // The folder is stored as typed, an empty one as empty.
        TB_TRY_VOID(exports::check_tool_export_folder(c, state.data_dir(), kToolId, settings.default_exports_path,
                                                      exports::FolderText::as_sent));
        return save_diary_settings(c, settings);
    });
}

std::vector<VacationPreset> dd_list_vacation_presets() { return vacation_presets(); }

// The year a preset is laid out for: this year when none is given. A year
// far outside the diary's use would store dates no screen or calendar reads.
Result<int> vacation_year(std::optional<std::int32_t> year) {
    const int y = year.value_or(current_utc_year());
    if (y < 1900 || y > 2200) return AppError::validation("Year must be between 1900 and 2200");
    return y;
}

// A preview stores nothing, so it lays out any year: one whose days cannot
// all be written as dates lists those that can.
std::vector<CourtVacationDay> dd_preview_vacation_preset(std::string preset_key, std::optional<std::int32_t> year) {
    return preview_vacation_preset(preset_key, year.value_or(current_utc_year()));
}

Result<DdSettings> dd_apply_vacation_preset(AppState& state, std::string preset_key, std::optional<std::int32_t> year) {
    TB_TRY(int y, vacation_year(year));
    TB_TRY(auto db, state.lock_db());
    return db::in_transaction(db.conn(), [&](db::Connection& c) -> Result<DdSettings> {
        TB_TRY(DdSettings s, load_diary_settings(c));
        s.court_vacation_days =
            merge_vacation_preset(s.court_vacation_days, preview_vacation_preset(preset_key, y), preset_key);
        return save_diary_settings(c, s);
    });
}

Result<DdSettings> dd_remove_vacation_preset(AppState& state, std::string preset_key) {
    TB_TRY(auto db, state.lock_db());
    return db::in_transaction(db.conn(), [&](db::Connection& c) -> Result<DdSettings> {
        TB_TRY(DdSettings s, load_diary_settings(c));
        s.court_vacation_days = vacation_presets_except(s.court_vacation_days, preset_key);
        return save_diary_settings(c, s);
    });
}

}  // namespace

TB_COMMANDS(deadline_diary_settings) {
    reg.command("dd_get_settings", dd_get_settings);
    reg.command("dd_save_settings", dd_save_settings, "settings");
    reg.command_without_state("dd_list_vacation_presets", dd_list_vacation_presets);
    reg.command_without_state("dd_preview_vacation_preset", dd_preview_vacation_preset, "presetKey", "year");
    reg.command("dd_apply_vacation_preset", dd_apply_vacation_preset, "presetKey", "year");
    reg.command("dd_remove_vacation_preset", dd_remove_vacation_preset, "presetKey");
}

}  // namespace tb::diary
