// A matter's contract: reading (with the matter hub's facts carried in),
// saving, the sample contract, validation and completion, the preview and
// the comparison. Every command that writes does so in one transaction.
#include "base/text_checks.hpp"
#include "db/app_meta.hpp"
#include "db/record_ids.hpp"
#include "json/dispatch_bridge.hpp"
#include "lib/dispatch.hpp"
#include "modules/contract_for_sale/db/contract_store.hpp"
#include "modules/contract_for_sale/docgen/preview_html.hpp"
#include "modules/contract_for_sale/engine/hub_autofill.hpp"
#include "modules/contract_for_sale/engine/summary.hpp"
#include "modules/contract_for_sale/engine/validation.hpp"
#include "repositories/sqlite/matters.hpp"
#include "repositories/sqlite/settings.hpp"
#include "repositories/sqlite/tool_data.hpp"
#include "services/read_first.hpp"

namespace tb::cfs {
namespace {

// An open that stores nothing (the contract exists and the hub adds nothing
// to it) is answered from a reader; otherwise the writer reads it all again.
Result<CfsMatterResponse> cfs_get_matter(AppState& state, std::string matter_id) {
    return read_unless_storing(
        state,
        [&](db::Connection& c) -> Result<std::optional<CfsMatterResponse>> {
            TB_TRY(auto loaded, read_contract_data(c, matter_id));
            if (!loaded) return std::optional<CfsMatterResponse>{};
            TB_TRY(matter::Matter m, repo::read_matter(c, matter_id));
            if (apply_hub_to_contract_for_sale(loaded->data, m) > 0) return std::optional<CfsMatterResponse>{};
            return loaded;
        },
        [&](db::Connection& c) -> Result<CfsMatterResponse> {
            TB_TRY(CfsMatterResponse loaded, load_contract_data(c, matter_id, state.sync_events()));
            TB_TRY_VOID(autofill_contract_for_sale_detail(c, matter_id, loaded, state.sync_events()));
            return loaded;
        });
}

Result<CfsMatterResponse> cfs_save_matter(AppState& state, std::string matter_id, MatterPayload data,
                                          std::optional<std::string> reference_number, std::optional<std::string> status) {
    TB_TRY_VOID(db::ids_for_save(data.sellers));
    TB_TRY_VOID(db::ids_for_save(data.buyers));
    TB_TRY_VOID(db::ids_for_save(data.property.folios));
    TB_TRY_VOID(db::ids_for_save(data.optional.apportionments));
    TB_TRY_VOID(db::ids_for_save(data.searches));
    // A chosen condition names the library row it came from; that name is an
    // id, and its title a title, however the page sends them.
    for (const auto& chosen : data.special_conditions.selected) {
        if (chosen.condition_id) TB_TRY_VOID(text::check_id_text("Special condition id", *chosen.condition_id));
        TB_TRY_VOID(text::check_title_text("Special condition title", chosen.title));
    }
    TB_TRY(auto db, state.lock_db());
    return db::in_transaction(db.conn(), [&](db::Connection& c) -> Result<CfsMatterResponse> {
        const std::string workflow = status ? *status : std::string(kDraft);
        return save_contract_data(c, matter_id, data, workflow, state.sync_events(),
                                  MatterRowChange{reference_number, matter_status_for_workflow(workflow)});
    });
}

Result<CfsMatterResponse> cfs_load_sample_data(AppState& state, std::string matter_id) {
    TB_TRY(auto db, state.lock_db());
    return db::in_transaction(db.conn(), [&](db::Connection& c) {
        return load_contract_sample_data(c, matter_id, state.sync_events());
    });
}

std::vector<ContractValidationIssue> cfs_validate_matter_data(MatterPayload data) { return validate_contract(data); }

std::int32_t cfs_compute_completion(MatterPayload data) { return compute_completion(data); }

// The stored contract, read on a reader; only a first load, which stores
// the contract, takes the writer. The documents are then built without either.
Result<CfsMatterResponse> load_cfs_matter_locked(AppState& state, const std::string& matter_id) {
    return read_unless_storing(
        state, [&](db::Connection& c) { return read_contract_data(c, matter_id); },
        [&](db::Connection& c) { return load_contract_data(c, matter_id, state.sync_events()); });
}

Result<CfsPreview> cfs_get_contract_preview(AppState& state, std::string matter_id) {
    TB_TRY(CfsMatterResponse contract, load_cfs_matter_locked(state, matter_id));
    return contract_preview_html(contract.data);
}

Result<CfsDocumentComparison> cfs_compare_documents(AppState& state, std::string matter_id) {
    TB_TRY(CfsMatterResponse contract, load_cfs_matter_locked(state, matter_id));
    return compare_contract_documents(contract.data);
}

}  // namespace

TB_COMMANDS(contract_for_sale_contract) {
    reg.command("cfs_get_matter", cfs_get_matter, "matterId");
    reg.command("cfs_save_matter", cfs_save_matter, "matterId", "data", "referenceNumber", "status");
    reg.command("cfs_load_sample_data", cfs_load_sample_data, "matterId");
    reg.command_without_state("cfs_validate_matter_data", cfs_validate_matter_data, "data");
    reg.command_without_state("cfs_compute_completion", cfs_compute_completion, "data");
    reg.command("cfs_get_contract_preview", cfs_get_contract_preview, "matterId");
    reg.command("cfs_compare_documents", cfs_compare_documents, "matterId");
}

}  // namespace tb::cfs
