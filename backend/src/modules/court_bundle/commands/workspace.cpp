// A matter's bundle workspace: open (with the hub's facts), save, add a
// bundle, choose the active one, apply a template, recompute the index; the
// tool's settings and templates.
#include "base/long_work.hpp"
#include "base/text_checks.hpp"
#include "db/record_ids.hpp"
#include "json/dispatch_bridge.hpp"
#include "lib/dispatch.hpp"
#include "modules/court_bundle/commands/commit.hpp"
#include "modules/court_bundle/commands/outside_writer.hpp"
#include "modules/court_bundle/db/store.hpp"
#include "modules/court_bundle/engine/documents.hpp"
#include "modules/court_bundle/engine/hub_autofill.hpp"
#include "modules/court_bundle/engine/output.hpp"
#include "modules/court_bundle/engine/sections.hpp"
#include "modules/court_bundle/tool_id.hpp"
#include "repositories/sqlite/matters.hpp"
#include "services/export_places.hpp"
#include "services/exports_folder.hpp"
#include "services/read_db.hpp"

namespace tb::court_bundle {
namespace {

constexpr const char* kKeptChanging =
    "The bundle kept changing while it was being laid out; make the change again once the edits are saved";

// The workspace as the page shows it: the active bundle rebuilt and the
// index settled, as of now.
BundleWorkspaceDetail shown(WorkspaceReading& r) {
    normalise_active_bundle(r.detail);
    index_bundle(r.detail, r.title, r.reference);
    r.detail.updated_at = bundle_now();
    return std::move(r.detail);
}

// The workspace with the hub's facts in its empty fields, read on a reader.
struct Opened : WorkspaceReading {
    int filled = 0;
};

Result<Opened> open_workspace(db::Connection& reader, const std::string& matter_id) {
    Opened o;
    TB_TRY(matter::Matter m, repo::read_matter(reader, matter_id));
    TB_TRY(static_cast<WorkspaceReading&>(o), read_workspace(reader, matter_id));
    o.filled = apply_hub_to_court_bundle(o.detail, m);
    // The hub's facts come from the matter: a fill made from a matter that
    // changed meanwhile is made again.
    TB_TRY(auto matter, repo::matter_stamp(reader, matter_id));
    o.stamp += "|" + matter.value_or("");
    return o;
}

Result<std::string> opened_stamp(db::Connection& c, const std::string& matter_id) {
    TB_TRY(std::string workspace, workspace_stamp(c, matter_id));
    TB_TRY(auto matter, repo::matter_stamp(c, matter_id));
    return workspace + "|" + matter.value_or("");
}

// Opening only reads, on a reader, with the index laid out there; only a
// workspace the hub fills is stored, in a short write of its own.
Result<BundleWorkspaceDetail> bundle_get_detail(AppState& state, std::string matter_id) {
    const LongWork long_work;
    std::optional<Opened> opened;
    {
        TB_TRY(auto reader, read_db(state));
        TB_TRY(auto read_now, open_workspace(reader.conn(), matter_id));
        opened.emplace(std::move(read_now));
    }
    if (opened->filled == 0) {
        BundleWorkspaceDetail d = shown(*opened);
        hold_points::reach(kBundleMadeHold);
        return d;
    }
    TB_TRY(WorkspaceReading filled,
           made_outside_writer(
               state, kKeptChanging, [&](db::Connection& reader) { return open_workspace(reader, matter_id); },
               [&](Opened& o) -> Result<Opened> {
                   if (o.filled > 0) index_bundle(o.detail, o.title, o.reference);
                   return o;
               },
               [&](db::Connection& c) { return opened_stamp(c, matter_id); },
               [&](db::Connection& c, const Opened&, Opened& o) -> Result<WorkspaceReading> {
                   if (o.filled > 0) {
                       TB_TRY(o.detail, save_bundle_detail(c, o.detail));
                       TB_TRY_VOID(commit_workspace(c, state, o.detail));
                   }
                   return static_cast<WorkspaceReading&&>(std::move(o));
               }));
    return shown(filled);
}

// Loads, changes and lays out the index on a reader with the writer free,
// then saves in one short transaction; a change made on a workspace that
// changed meanwhile is made again on the new reading.
template <class F>
Result<BundleWorkspaceDetail> change_workspace(AppState& state, const std::string& matter_id, F&& change) {
    return made_outside_writer(
        state, kKeptChanging, [&](db::Connection& reader) { return read_workspace(reader, matter_id); },
        [&](WorkspaceReading& r) -> Result<BundleWorkspaceDetail> {
            BundleWorkspaceDetail d = r.detail;
            TB_TRY_VOID(change(d));
            index_bundle(d, r.title, r.reference);
            return d;
        },
        [&](db::Connection& c) { return workspace_stamp(c, matter_id); },
        [&](db::Connection& c, const WorkspaceReading&, const BundleWorkspaceDetail& d) -> Result<BundleWorkspaceDetail> {
            TB_TRY(BundleWorkspaceDetail stored, save_bundle_detail(c, d));
            TB_TRY_VOID(commit_workspace(c, state, stored));
            return stored;
        });
}

// The page's bundles and items made fit to store: each new one an id of its
// own (the active bundle's too), no id a path, and no id held twice: not by
// two bundles, nor by two items of one bundle, whichever sections they lie
// in (comments and moves name an item by its id alone).
Result<void> prepare_bundles_for_save(BundleWorkspaceDetail& d) {
    std::vector<std::string_view> bundles;
    for (auto& b : d.bundles) {
        const bool was_active = b.id == d.active_bundle_id;
        TB_TRY(b.id, db::id_for_save(b.id));
        if (was_active) d.active_bundle_id = b.id;
        bundles.push_back(b.id);
        std::vector<std::string_view> items;
        for (auto& s : b.sections) {
            TB_TRY_VOID(db::ids_for_save(s.items));
            for (const auto& item : s.items) items.push_back(item.id);
        }
        TB_TRY_VOID(db::ids_once(std::move(items)));
    }
    return db::ids_once(std::move(bundles));
}

// The detail is the page's own: it is laid out with the writer free for
// the matter's title and reference as read, and stored unless those changed
// meanwhile (then it is laid out again).
Result<BundleWorkspaceDetail> bundle_save_detail(AppState& state, BundleWorkspaceDetail detail) {
    // Refused before anything is read, so a bad area never reaches the store.
    TB_TRY_VOID(check_bundle_contents(detail));
    TB_TRY_VOID(prepare_bundles_for_save(detail));
    struct Titled {
        std::string title;
        std::optional<std::string> reference;
        std::string stamp;
    };
    return made_outside_writer(
        state, kKeptChanging,
        [&](db::Connection& reader) -> Result<Titled> {
            Titled t;
            TB_TRY(t.title, repo::get_matter_title(reader, detail.matter_id));
            TB_TRY(t.reference, repo::get_matter_reference(reader, detail.matter_id));
            TB_TRY(t.stamp, index_inputs_stamp(reader, detail.matter_id));
            return t;
        },
        [&](const Titled& t) -> Result<BundleWorkspaceDetail> {
            BundleWorkspaceDetail d = detail;
            normalise_active_bundle(d);
            index_bundle(d, t.title, t.reference);
            d.updated_at = bundle_now();
            return d;
        },
        [&](db::Connection& c) { return index_inputs_stamp(c, detail.matter_id); },
        [&](db::Connection& c, const Titled&, const BundleWorkspaceDetail& d) -> Result<BundleWorkspaceDetail> {
            TB_TRY(BundleWorkspaceDetail stored, save_bundle_detail(c, d));
            TB_TRY_VOID(commit_workspace(c, state, stored));
            return stored;
        });
}

Result<BundleWorkspaceDetail> bundle_create_bundle(AppState& state, std::string matter_id, std::string label,
                                                   std::string template_id) {
    TB_TRY_VOID(text::check_line_text("Label", label));
    TB_TRY_VOID(text::check_id_text("Template id", template_id));
    return change_workspace(state, matter_id, [&](BundleWorkspaceDetail& d) -> Result<void> {
        BundleInstance b;
        b.id = db::new_uuid_v4();
        b.label = label;
        b.template_id = template_id;
        b.version_label = "v" + std::to_string(d.bundles.size() + 1);
        b.sections = build_bundle_sections(template_id, d.meta.mode, {});
        d.active_bundle_id = b.id;
        d.bundles.push_back(std::move(b));
        return {};
    });
}

Result<BundleWorkspaceDetail> bundle_set_active(AppState& state, std::string matter_id, std::string bundle_id) {
    return change_workspace(state, matter_id, [&](BundleWorkspaceDetail& d) -> Result<void> {
        for (const auto& b : d.bundles)
            if (b.id == bundle_id) {
                d.active_bundle_id = bundle_id;
                return {};
            }
        return AppError::validation("Bundle not found");
    });
}

Result<BundleWorkspaceDetail> bundle_apply_template(AppState& state, std::string matter_id, std::string template_id) {
    TB_TRY_VOID(text::check_id_text("Template id", template_id));
    return change_workspace(state, matter_id, [&](BundleWorkspaceDetail& d) -> Result<void> {
        BundleInstance* b = active_bundle(d);
        if (!b) return AppError::validation("No active bundle");
        b->template_id = template_id;
        b->sections = build_bundle_sections(template_id, d.meta.mode, b->sections);
        d.meta.mode = template_mode(template_id);
        return {};
    });
}

// Laid out on a reader with the writer free; when asked, stored in a short
// write unless the workspace changed meanwhile (then laid out again).
Result<BundleIndexResult> bundle_compute_index(AppState& state, std::string matter_id, std::optional<bool> save) {
    auto laid_out = [&](WorkspaceReading& r) -> Result<BundleWorkspaceDetail> {
        index_bundle(r.detail, r.title, r.reference);
        return r.detail;
    };
    BundleWorkspaceDetail d;
    if (save.value_or(true)) {
        TB_TRY(d, made_outside_writer(
                      state, kKeptChanging, [&](db::Connection& reader) { return read_workspace(reader, matter_id); },
                      laid_out, [&](db::Connection& c) { return workspace_stamp(c, matter_id); },
                      [&](db::Connection& c, const WorkspaceReading&,
                          const BundleWorkspaceDetail& made) -> Result<BundleWorkspaceDetail> {
                          TB_TRY(BundleWorkspaceDetail stored, save_bundle_detail(c, made));
                          TB_TRY_VOID(commit_workspace(c, state, stored));
                          return made;
                      }));
    } else {
        const LongWork long_work;
        std::optional<WorkspaceReading> r;
        {
            TB_TRY(auto reader, read_db(state));
            TB_TRY(auto read_now, read_workspace(reader.conn(), matter_id));
            r.emplace(std::move(read_now));
        }
        TB_TRY(d, laid_out(*r));
        hold_points::reach(kBundleMadeHold);
    }
    const BundleInstance* b = active_bundle(d);
    return BundleIndexResult{d.index_rows, b ? b->total_pages : std::nullopt};
}

Result<BundleSettings> bundle_get_settings(AppState& state) {
    TB_TRY(auto db, read_db(state));
    return load_bundle_settings(db.conn());
}

Result<BundleSettings> bundle_save_settings(AppState& state, BundleSettings settings) {
    TB_TRY(auto db, state.lock_db());
    return db::in_transaction(db.conn(), [&](db::Connection& c) -> Result<BundleSettings> {
        // The settings keep their texts as sent, the folder too (an empty text
        // stays one); every export reads it trimmed, a blank one as none.
        TB_TRY_VOID(exports::check_tool_export_folder(c, state.data_dir(), kToolId, settings.export_folder_path,
                                                      exports::FolderText::as_sent));
        return save_bundle_settings(c, settings);
    });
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
