// Commands of the firm's branding: get_branding, save_branding.
#include <vector>

#include "base/staged_file.hpp"
#include "json/dispatch_bridge.hpp"
#include "lib/dispatch.hpp"
#include "repositories/sqlite/branding.hpp"
#include "repositories/sqlite/settings.hpp"
#include "services/branding_checks.hpp"
#include "services/branding_files.hpp"
#include "services/data_safety/record_change.hpp"
#include "services/read_db.hpp"

namespace tb {
namespace {

using settings::BrandingSettings;

Result<BrandingSettings> get_branding(AppState& state) {
    TB_TRY(auto db, read_db(state));
    TB_TRY(auto s, repo::read_settings(db.conn()));
    TB_TRY(BrandingSettings b, repo::read_branding(db.conn()));
    // A logo an older build kept as sent, which is no whole PNG or JPEG
    // within the bounds a save keeps to, is none: the page would load
    // whatever it holds, with every start.
    if (b.logo_data_url && !branding::is_usable_logo(*b.logo_data_url)) b.logo_data_url.reset();
    if (!b.logo_data_url && b.logo_path) {
        TB_TRY(b.logo_data_url, branding::logo_data_url_from_file(state.data_dir(), *b.logo_path));
        if (!branding::is_usable_logo(*b.logo_data_url)) b.logo_data_url.reset();
    }
    return repo::letterhead_placeholders(std::move(b), s);
}

Result<BrandingSettings> save_branding(AppState& state, BrandingSettings incoming) {
    TB_TRY(auto db, state.lock_db());
    // The logo and letter shell are written under working names inside the
    // transaction and put in place only once the row naming them has
    // committed: a save that fails leaves the old files as the stored row
    // names them.
    std::vector<files::StagedFile> staged;
    auto saved = db::in_transaction(db.conn(), [&](db::Connection& c) -> Result<BrandingSettings> {
        // The settings are read first so that an unreadable document stops
        // the save before a logo file or the row is written.
        TB_TRY(auto s, repo::read_settings(c));
        // The page edits the footer as answered, placeholders filled. When it
        // sends that text back unchanged, keep the stored placeholders so the
        // footer keeps following the firm details.
        if (auto current = repo::read_branding(c); current.ok()) {
            const auto& stored_footer = current.value().letterhead_footer;
            if (incoming.letterhead_footer == repo::letterhead_placeholders(current.value(), s).letterhead_footer)
                incoming.letterhead_footer = stored_footer;
        }
        // What is stored is checked, before a logo file or the row is written.
        TB_TRY_VOID(branding::check_branding(incoming));
        TB_TRY(auto files, branding::stage_branding_files(state.data_dir(), std::move(incoming)));
        TB_TRY(BrandingSettings stored, repo::write_branding(c, files.branding));
        BrandingSettings filled = repo::letterhead_placeholders(std::move(stored), s);
        TB_TRY_VOID(record_change(c, ChangeRecord{"branding", "default", "update", json::to_text_sorted(filled)},
                                  state.sync_events()));
        staged = std::move(files.files);
        return filled;
    });
    if (!saved.ok()) return saved;
    // A rename in the same folder that still fails is answered: the row
    // keeps the picture itself, but the file beside it is not the new one.
    TB_TRY_VOID(branding::place_branding_files(staged));
    return saved;
}

}  // namespace

TB_COMMANDS(branding) {
    reg.command("get_branding", get_branding);
    reg.command("save_branding", save_branding, "branding");
}

}  // namespace tb
