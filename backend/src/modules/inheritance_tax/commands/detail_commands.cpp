// A matter's estate document: read (with the hub's facts filled in, and
// recalculated), saved, versioned, restored and filled with the sample
// estate; and the tool's settings. Each command is one transaction: a failure
// part-way leaves the document as it was.
#include <chrono>

#include "base/text_checks.hpp"
#include "db/app_meta.hpp"
#include "json/dispatch_bridge.hpp"
#include "lib/dispatch.hpp"
#include "modules/inheritance_tax/commands/caller_input.hpp"
#include "modules/inheritance_tax/db/store.hpp"
#include "modules/inheritance_tax/engine/calculate.hpp"
#include "modules/inheritance_tax/engine/fill.hpp"
#include "modules/inheritance_tax/tool_id.hpp"
#include "repositories/sqlite/matters.hpp"
#include "services/data_safety/record_change.hpp"
#include "services/export_places.hpp"
#include "services/exports_folder.hpp"
#include "services/read_db.hpp"
#include "services/read_first.hpp"

namespace tb::inheritance {
namespace {

json::UtcDateTime utc_now() {
    return json::UtcDateTime::from_sys(
        std::chrono::time_point_cast<std::chrono::nanoseconds>(std::chrono::system_clock::now()));
}

Result<void> announce(db::Connection& c, AppState& state, const InheritanceTaxDetail& d) {
    return record_tool_document_change(c, d.matter_id, kToolId, json::to_text(d), state.sync_events());
}

// The one way a read stores: the hub had a fact the document lacked. An
// open the hub adds nothing to is answered from a reader.
Result<InheritanceTaxDetail> it_get_detail(AppState& state, std::string matter_id) {
    struct Opened {
        InheritanceTaxDetail d;
        int filled = 0;
    };
    const auto open = [&](db::Connection& c) -> Result<Opened> {
        TB_TRY(InheritanceTaxDetail d, load_it_detail(c, matter_id));
        TB_TRY(bool stored, it_detail_stored(c, matter_id));
        TB_TRY(matter::Matter m, repo::read_matter(c, matter_id));
        const int filled = apply_hub_to_inheritance_tax(d, m, stored);
        return Opened{std::move(d), filled};
    };
    return read_unless_storing(
        state,
        [&](db::Connection& c) -> Result<std::optional<InheritanceTaxDetail>> {
            TB_TRY(Opened o, open(c));
            if (o.filled > 0) return std::optional<InheritanceTaxDetail>{};
            calculate_estate(o.d);
            return std::optional(std::move(o.d));
        },
        [&](db::Connection& c) -> Result<InheritanceTaxDetail> {
            TB_TRY(Opened o, open(c));
            InheritanceTaxDetail& d = o.d;
            if (o.filled > 0) {
                calculate_estate(d);
                TB_TRY(d, save_it_detail(c, d));
                TB_TRY_VOID(announce(c, state, d));
            }
            calculate_estate(d);
            return std::move(d);
        });
}

Result<InheritanceTaxDetail> it_save_detail(AppState& state, InheritanceTaxDetail detail) {
    TB_TRY_VOID(prepare_estate_for_save(detail));
    calculate_estate(detail);
    detail.updated_at = utc_now();
    TB_TRY(auto db, state.lock_db());
    return db::in_transaction(db.conn(), [&](db::Connection& c) -> Result<InheritanceTaxDetail> {
        TB_TRY(InheritanceTaxDetail stored, save_it_detail(c, detail));
        TB_TRY_VOID(announce(c, state, stored));
        return stored;
    });
}

// The versions stored under the id: a matter that does not exist has none,
// and lists as empty rather than failing.
Result<std::vector<InheritanceTaxVersion>> it_list_versions(AppState& state, std::string matter_id) {
    TB_TRY(auto db, read_db(state));
    return list_it_versions(db.conn(), matter_id);
}

Result<InheritanceTaxVersion> it_save_version(AppState& state, std::string matter_id, std::string label) {
    TB_TRY_VOID(text::check_title_text("Label", label));
    TB_TRY(auto db, state.lock_db());
    return db::in_transaction(db.conn(), [&](db::Connection& c) { return insert_it_version(c, matter_id, label); });
}

Result<InheritanceTaxDetail> it_restore_version(AppState& state, std::string version_id) {
    TB_TRY(auto db, state.lock_db());
    return db::in_transaction(db.conn(), [&](db::Connection& c) -> Result<InheritanceTaxDetail> {
        TB_TRY(InheritanceTaxDetail d, restore_it_version(c, version_id));
        TB_TRY_VOID(announce(c, state, d));
        return d;
    });
}

// The sample replaces the estate's people, assets and gifts: an estate the
// user has begun is first kept as a version they can restore.
Result<InheritanceTaxDetail> it_load_sample_data(AppState& state, std::string matter_id) {
    TB_TRY(auto db, state.lock_db());
    return db::in_transaction(db.conn(), [&](db::Connection& c) {
        return load_it_sample_data(c, matter_id, BegunEstate::replace, state.sync_events());
    });
}

Result<InheritanceTaxSettings> it_get_settings(AppState& state) {
    TB_TRY(auto db, read_db(state));
    return read_it_settings(db.conn());
}

Result<InheritanceTaxSettings> it_save_settings(AppState& state, InheritanceTaxSettings settings) {
    TB_TRY(auto db, state.lock_db());
    return db::in_transaction(db.conn(), [&](db::Connection& c) -> Result<InheritanceTaxSettings> {
        // The folder is kept as typed, as every other text of these settings;
        // exports read it trimmed, a blank one standing for none.
        TB_TRY_VOID(exports::check_tool_export_folder(c, state.data_dir(), kToolId, settings.export_folder_path,
                                                      exports::FolderText::as_sent));
        return write_it_settings(c, settings);
    });
}

}  // namespace

TB_COMMANDS(inheritance_tax_detail) {
    reg.command("it_get_detail", it_get_detail, "matterId");
    reg.command("it_save_detail", it_save_detail, "detail");
    reg.command("it_get_settings", it_get_settings);
    reg.command("it_save_settings", it_save_settings, "settings");
    reg.command("it_get_default_exports_path", exports::resolve_default_exports_path);
    reg.command("it_list_versions", it_list_versions, "matterId");
    reg.command("it_save_version", it_save_version, "matterId", "label");
    reg.command("it_restore_version", it_restore_version, "versionId");
    reg.command("it_load_sample_data", it_load_sample_data, "matterId");
}

}  // namespace tb::inheritance
