// Facts the requisitions document takes from the rest of the matter: the
// case profile, and what the contract for sale and the land registry builder
// publish, and the contract's searches imported as search results. A matter
// whose contract offers nothing (or cannot be read) simply offers nothing.
#include "db/record_ids.hpp"
#include "json/dispatch_bridge.hpp"
#include "lib/dispatch.hpp"
#include "modules/requisitions_on_title/commands/commit.hpp"
#include "modules/requisitions_on_title/db/store.hpp"
#include "modules/requisitions_on_title/engine/context.hpp"
#include "repositories/sqlite/matters.hpp"
#include "services/published/context.hpp"
#include "services/read_db.hpp"

namespace tb::rot {
namespace {

std::optional<MatterContextImport> case_hub_record(const matter::Matter& m) {
    const auto& cp = m.case_profile;
    if (!cp.property_address && cp.folios.empty() && !cp.purchase_price && !cp.vendor_solicitor) return std::nullopt;
    MatterContextImport r;
    r.source_tool = "case-hub";
    r.client_name = m.client_name;
    r.reference = m.reference;
    r.property_address = cp.property_address;
    r.consideration = cp.purchase_price;
    r.folios = cp.folios;
    if (cp.purchaser_name) r.buyers = {*cp.purchaser_name};
    if (cp.vendor_name) r.sellers = {*cp.vendor_name};
    r.vendor_solicitor = cp.vendor_solicitor;
    r.completion_date = m.key_dates.completion;
    return r;
}

std::optional<MatterContextImport> contract_context(db::Connection& c, const std::string& matter_id) {
    auto offer = published::offered(published::contract(c, matter_id));
    if (!offer) return std::nullopt;
    return context_from_contract(offer->tool_id, offer->facts);
}

std::optional<MatterContextImport> registry_context(db::Connection& c, const std::string& matter_id) {
    auto offer = published::offered(published::land_registry(c, matter_id));
    if (!offer) return std::nullopt;
    MatterContextImport r;
    r.source_tool = offer->tool_id;
    r.property_address = offer->facts.property_address;
    r.county = offer->facts.county;
    return r;
}

Result<std::vector<MatterContextImport>> rot_get_matter_context(AppState& state, std::string matter_id) {
    TB_TRY(auto db, read_db(state));
    auto& c = db.conn();
    TB_TRY(matter::Matter m, repo::read_matter(c, matter_id));
    std::vector<MatterContextImport> out;
    for (auto record : {case_hub_record(m), contract_context(c, matter_id), registry_context(c, matter_id)})
        if (record) out.push_back(std::move(*record));
    if (out.empty()) {
        MatterContextImport core;
        core.source_tool = "core";
        core.client_name = m.client_name;
        core.reference = m.reference;
        out.push_back(std::move(core));
    }
    return out;
}

Result<RotMatterDetail> rot_apply_context(AppState& state, std::string matter_id, MatterContextImport import) {
    // The searches become rows under their ids, by the rule every save keeps:
    // two of one id would be one row, the second written over the first.
    TB_TRY_VOID(db::ids_for_save(import.searches));
    TB_TRY(auto db, state.lock_db());
    return db::in_transaction(db.conn(), [&](db::Connection& c) -> Result<RotMatterDetail> {
        TB_TRY(RotMatterDetail d, load_rot_detail(c, matter_id));
        apply_context_import(d, import);
        return commit_rot_detail(c, state, std::move(d));
    });
}

// Stores every search the contract lists as a new search result, positions
// counted from 0; each call imports them again (the user may have removed or
// changed earlier ones). A contract that cannot be read from the database
// is, to this import, no contract to take searches from; one that is read
// but is not JSON is reported as the reader's fault.
Result<std::vector<RotSearchResult>> rot_import_cfs_searches(AppState& state, std::string matter_id) {
    TB_TRY(auto db, state.lock_db());
    return db::in_transaction(db.conn(), [&](db::Connection& c) -> Result<std::vector<RotSearchResult>> {
        TB_TRY(auto offer, published::contract_to_import(c, matter_id));
        std::vector<RotSearchResult> stored;
        std::int32_t position = 0;
        for (const auto& search : offer.facts.searches) {
            TB_TRY(RotSearchResult saved,
                   upsert_rot_search_result(c, matter_id, imported_contract_search(search, position++)));
            stored.push_back(std::move(saved));
        }
        if (stored.empty()) return stored;
        TB_TRY(RotMatterDetail d, load_rot_detail(c, matter_id));
        TB_TRY_VOID(announce_rot_detail(c, state, d));
        return stored;
    });
}

}  // namespace

TB_COMMANDS(requisitions_context) {
    reg.command("rot_get_matter_context", rot_get_matter_context, "matterId");
    reg.command("rot_apply_context", rot_apply_context, "matterId", "import");
    reg.command("rot_import_cfs_searches", rot_import_cfs_searches, "matterId");
}

}  // namespace tb::rot
