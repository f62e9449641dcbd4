// The matter's land registry record: read (with the hub's facts filled in),
// saved whole, filled with the sample registration, and the export folders.
// Each command is one transaction; a change of the record stamps the matter,
// is announced to the data-safety vault and keeps the deadline diary's
// lodgement date in step.
#include "base/file_names.hpp"
#include "json/dispatch_bridge.hpp"
#include "lib/dispatch.hpp"
#include "modules/pra_builder/db/firm_store.hpp"
#include "modules/pra_builder/db/sample.hpp"
#include "modules/pra_builder/db/store.hpp"
#include "modules/pra_builder/engine/hub_autofill.hpp"
#include "modules/pra_builder/tool_id.hpp"
#include "services/data_safety/record_change.hpp"
#include "services/deadline_sync.hpp"
#include "services/exports_folder.hpp"
#include "services/read_first.hpp"
#include "repositories/sqlite/matters.hpp"

namespace tb::pra {
namespace {

// The store's writes have marked the matter changed already (time and version).
Result<void> after_change(db::Connection& c, AppState& state, const MatterDetail& d) {
    TB_TRY_VOID(record_tool_document_change(c, d.matter.id, kToolId, write_pra_matter_detail(d), state.sync_events()));
    return deadline_sync::sync_from(c, d.matter.id, kToolId);
}

// An open that fills nothing from the hub is answered from a reader; one
// that fills takes the writer and reads everything again there.
Result<MatterDetail> pra_get_detail(AppState& state, std::string matter_id) {
    return read_unless_storing(
        state,
        [&](db::Connection& c) -> Result<std::optional<MatterDetail>> {
            TB_TRY(auto stored, read_pra_matter_meta(c, matter_id));
            if (!stored) return std::optional<MatterDetail>{};
            TB_TRY(MatterDetail d, load_pra_detail(c, matter_id));
            TB_TRY(matter::Matter m, repo::read_matter(c, matter_id));
            if (apply_hub_to_pra_builder(d, m) > 0) return std::optional<MatterDetail>{};
            return std::optional(std::move(d));
        },
        [&](db::Connection& c) -> Result<MatterDetail> {
            TB_TRY(MatterDetail d, load_pra_detail(c, matter_id));
            TB_TRY(int filled, autofill_pra_builder_detail(c, matter_id, d));
            if (filled > 0) TB_TRY_VOID(after_change(c, state, d));
            return d;
        });
}

Result<MatterDetail> pra_save_detail(AppState& state, MatterDetail detail) {
    TB_TRY(auto db, state.lock_db());
    return db::in_transaction(db.conn(), [&](db::Connection& c) -> Result<MatterDetail> {
        TB_TRY(MatterDetail stored, save_pra_detail(c, detail));
        TB_TRY_VOID(after_change(c, state, stored));
        return stored;
    });
}

Result<MatterDetail> pra_load_sample_data(AppState& state, std::string matter_id) {
    TB_TRY(auto db, state.lock_db());
    return db::in_transaction(db.conn(), [&](db::Connection& c) -> Result<MatterDetail> {
        bool changed = false;
        TB_TRY(MatterDetail d, build_pra_sample_data(c, matter_id, &changed));
        if (changed) TB_TRY_VOID(after_change(c, state, d));
        return d;
    });
}

// Reads the record and the settings (the folder it makes is on disk); only
// a matter whose record was never opened needs the writer, to create it.
Result<std::string> pra_get_export_folder(AppState& state, std::string matter_id) {
    auto folder_of = [&](db::Connection& c) -> Result<std::string> {
        TB_TRY(MatterDetail d, load_pra_detail(c, matter_id));
        TB_TRY(PraFirmSettings firm, get_pra_settings(c, state.data_dir()));
        TB_TRY(auto folder, pra_exports_dir(state.data_dir(), firm.export_folder_path, matter_id, d.matter.title));
        return files::path_text(folder);
    };
    return read_unless_storing(
        state,
        [&](db::Connection& c) -> Result<std::optional<std::string>> {
            TB_TRY(auto stored, read_pra_matter_meta(c, matter_id));
            if (!stored) return std::optional<std::string>{};
            TB_TRY(std::string folder, folder_of(c));
            return std::optional(std::move(folder));
        },
        folder_of);
}

}  // namespace

TB_COMMANDS(pra_builder_detail) {
    reg.command("pra_get_detail", pra_get_detail, "matterId");
    reg.command("pra_save_detail", pra_save_detail, "detail");
    reg.command("pra_load_sample_data", pra_load_sample_data, "matterId");
    reg.command("pra_get_export_folder", pra_get_export_folder, "matterId");
    reg.command("pra_get_default_exports_path", exports::resolve_default_exports_path);
}

}  // namespace tb::pra
