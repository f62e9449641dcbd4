// A matter's bundle workspace: open (with the hub's facts), save, add a
// bundle, choose the active one, apply a template, recompute the index; the
// tool's settings and templates.
#include "json/dispatch_bridge.hpp"
#include "lib/dispatch.hpp"
#include "modules/court_bundle/commands/commit.hpp"
#include "modules/court_bundle/db/store.hpp"
#include "modules/court_bundle/engine/documents.hpp"
#include "modules/court_bundle/engine/hub_autofill.hpp"
#include "modules/court_bundle/engine/sections.hpp"
#include "repositories/sqlite/matters.hpp"
#include "services/exports_folder.hpp"
#include "services/read_db.hpp"

namespace tb::court_bundle {
namespace {

Result<BundleWorkspaceDetail> bundle_get_detail(AppState& state, std::string matter_id) {
    TB_TRY(auto db, state.lock_db());
    return db::in_transaction(db.conn(), [&](db::Connection& c) -> Result<BundleWorkspaceDetail> {
        TB_TRY(matter::Matter m, repo::read_matter(c, matter_id));
        TB_TRY(BundleWorkspaceDetail d, load_bundle_detail(c, matter_id));
        if (apply_hub_to_court_bundle(d, m) > 0) {
            TB_TRY_VOID(index_workspace(c, d));
            TB_TRY(d, save_bundle_detail(c, d));
            TB_TRY_VOID(commit_workspace(c, state, d, Stamp::none));
        }
        normalise_active_bundle(d);
        TB_TRY_VOID(index_workspace(c, d));
        d.updated_at = bundle_now();
        return d;
    });
}

// Loads, changes, recomputes the index and saves in one transaction.
template <class F>
Result<BundleWorkspaceDetail> change_workspace(AppState& state, const std::string& matter_id, Stamp stamp, F&& change) {
    TB_TRY(auto db, state.lock_db());
    return db::in_transaction(db.conn(), [&](db::Connection& c) -> Result<BundleWorkspaceDetail> {
        TB_TRY(BundleWorkspaceDetail d, load_bundle_detail(c, matter_id));
        TB_TRY_VOID(change(d));
        TB_TRY_VOID(index_workspace(c, d));
        TB_TRY(BundleWorkspaceDetail stored, save_bundle_detail(c, d));
        TB_TRY_VOID(commit_workspace(c, state, stored, stamp));
        return stored;
    });
}

Result<BundleWorkspaceDetail> bundle_save_detail(AppState& state, BundleWorkspaceDetail detail) {
    // Refused before anything is read, so a bad area never reaches the store.
    TB_TRY_VOID(check_redactions(detail));
    TB_TRY(auto db, state.lock_db());
    return db::in_transaction(db.conn(), [&](db::Connection& c) -> Result<BundleWorkspaceDetail> {
        normalise_active_bundle(detail);
        TB_TRY_VOID(index_workspace(c, detail));
        detail.updated_at = bundle_now();
        TB_TRY(BundleWorkspaceDetail stored, save_bundle_detail(c, detail));
        TB_TRY_VOID(commit_workspace(c, state, stored, Stamp::matter));
        return stored;
    });
}

Result<BundleWorkspaceDetail> bundle_create_bundle(AppState& state, std::string matter_id, std::string label,
                                                   std::string template_id) {
    return change_workspace(state, matter_id, Stamp::matter, [&](BundleWorkspaceDetail& d) -> Result<void> {
        BundleInstance b;
        b.id = db::new_uuid_v4();
        b.label = label;
        b.template_id = template_id;
        b.version_label = "v" + std::to_string(d.bundles.size() + 1);
        b.sections = build_sections_from_template(template_id, d.meta.mode, {});
        d.active_bundle_id = b.id;
        d.bundles.push_back(std::move(b));
        return {};
    });
}

Result<BundleWorkspaceDetail> bundle_set_active(AppState& state, std::string matter_id, std::string bundle_id) {
    return change_workspace(state, matter_id, Stamp::none, [&](BundleWorkspaceDetail& d) -> Result<void> {
        for (const auto& b : d.bundles)
            if (b.id == bundle_id) {
                d.active_bundle_id = bundle_id;
                return {};
            }
        return AppError::validation("Bundle not found");
    });
}

Result<BundleWorkspaceDetail> bundle_apply_template(AppState& state, std::string matter_id, std::string template_id) {
    return change_workspace(state, matter_id, Stamp::matter, [&](BundleWorkspaceDetail& d) -> Result<void> {
        BundleInstance* b = active_bundle(d);
        if (!b) return AppError::validation("No active bundle");
        b->template_id = template_id;
        b->sections = build_sections_from_template(template_id, d.meta.mode, b->sections);
        d.meta.mode = template_mode(template_id);
        return {};
    });
}

Result<BundleIndexResult> bundle_compute_index(AppState& state, std::string matter_id, std::optional<bool> save) {
    TB_TRY(auto db, state.lock_db());
    return db::in_transaction(db.conn(), [&](db::Connection& c) -> Result<BundleIndexResult> {
        TB_TRY(BundleWorkspaceDetail d, load_bundle_detail(c, matter_id));
        TB_TRY_VOID(index_workspace(c, d));
        if (save.value_or(true)) {
            TB_TRY(BundleWorkspaceDetail stored, save_bundle_detail(c, d));
            TB_TRY_VOID(commit_workspace(c, state, stored, Stamp::none));
        }
        const BundleInstance* b = active_bundle(d);
        return BundleIndexResult{d.index_rows, b ? b->total_pages : std::nullopt};
    });
}

Result<BundleSettings> bundle_get_settings(AppState& state) {
    TB_TRY(auto db, read_db(state));
    return load_bundle_settings(db.conn());
}

Result<BundleSettings> bundle_save_settings(AppState& state, BundleSettings settings) {
    TB_TRY(auto db, state.lock_db());
    return db::in_transaction(db.conn(), [&](db::Connection& c) { return save_bundle_settings(c, settings); });
}

Result<std::vector<BundleTemplate>> bundle_list_templates(AppState& state) {
    TB_TRY(auto db, read_db(state));
    return load_bundle_templates(db.conn());
}

Result<std::string> bundle_get_default_exports_path(AppState& state) { return exports::resolve_default_exports_path(state); }

}  // namespace

TB_COMMANDS(court_bundle_workspace) {
    reg.command("bundle_get_detail", bundle_get_detail, "matterId");
    reg.command("bundle_save_detail", bundle_save_detail, "detail");
    reg.command("bundle_create_bundle", bundle_create_bundle, "matterId", "label", "templateId");
    reg.command("bundle_set_active", bundle_set_active, "matterId", "bundleId");
    reg.command("bundle_apply_template", bundle_apply_template, "matterId", "templateId");
    reg.command("bundle_compute_index", bundle_compute_index, "matterId", "save");
    reg.command("bundle_get_settings", bundle_get_settings);
    reg.command("bundle_save_settings", bundle_save_settings, "settings");
    reg.command("bundle_list_templates", bundle_list_templates);
    reg.command("bundle_get_default_exports_path", bundle_get_default_exports_path);
}

}  // namespace tb::court_bundle
