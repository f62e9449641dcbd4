// The lender panel: which panel bank a name denotes, the banks and their pack
// sizes, the state of a matter's lender pack, and applying a bank's pack.
#include "base/text_checks.hpp"
#include "json/dispatch_bridge.hpp"
#include "lib/dispatch.hpp"
#include "modules/requisitions_on_title/commands/commit.hpp"
#include "modules/requisitions_on_title/db/store.hpp"
#include "modules/requisitions_on_title/engine/lender_panel.hpp"
#include "repositories/sqlite/matters.hpp"
#include "services/read_db.hpp"

namespace tb::rot {
namespace {

std::optional<std::string> rot_resolve_lender(std::string name) { return resolve_lender_bank(name); }

std::vector<RotLenderBank> rot_list_lender_banks() { return list_lender_banks(); }

// Only reads: a matter with no document yet is shown the new one, not stored.
Result<RotLenderStatus> rot_lender_status(AppState& state, std::string matter_id) {
    TB_TRY(auto db, read_db(state));
    TB_TRY(matter::Matter m, repo::read_matter(db.conn(), matter_id));
    TB_TRY(RotMatterDetail d, load_rot_detail(db.conn(), matter_id));
    RotLenderStatus s;
    s.matter_id = matter_id;
    s.hub_lender = m.case_profile.lender;
    if (s.hub_lender) s.lender_id = resolve_lender_bank(*s.hub_lender);
    if (s.lender_id) {
        s.lender_name = lender_display_name(*s.lender_id);
        const std::string prefix = lender_key_prefix(*s.lender_id);
        for (const auto& i : d.checklist_items)
            if (i.key.starts_with(prefix)) ++s.lender_item_count;
    } else {
        s.lender_name = d.meta.mortgage_lender;
    }
    return s;
}

Result<RotMatterDetail> rot_apply_lender_bank(AppState& state, std::string matter_id, std::string lender_id) {
    TB_TRY_VOID(text::check_id_text("Lender id", lender_id));
    TB_TRY(auto db, state.lock_db());
    return db::in_transaction(db.conn(), [&](db::Connection& c) -> Result<RotMatterDetail> {
        TB_TRY(RotMatterDetail d, load_rot_detail(c, matter_id));
        apply_lender_bank(d, lender_id);
        return commit_rot_detail(c, state, std::move(d));
    });
}

}  // namespace

TB_COMMANDS(requisitions_lender) {
    reg.command_without_state("rot_resolve_lender", rot_resolve_lender, "name");
    reg.command_without_state("rot_list_lender_banks", rot_list_lender_banks);
    reg.command("rot_lender_status", rot_lender_status, "matterId");
    reg.command("rot_apply_lender_bank", rot_apply_lender_bank, "matterId", "lenderId");
}

}  // namespace tb::rot
