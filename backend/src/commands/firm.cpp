// The firm and its members as the settings page's "Firm & roles" panel shows them.
#include "db/seed.hpp"
#include "json/dispatch_bridge.hpp"
#include "lib/dispatch.hpp"
#include "repositories/sqlite/firm.hpp"
#include "repositories/sqlite/settings.hpp"

namespace tb {
namespace {

Result<settings::FirmOverview> get_firm_overview(AppState& state) {
    TB_TRY(auto db, state.lock_db());
    return db::in_transaction(db.conn(), [&](db::Connection& c) -> Result<settings::FirmOverview> {
        TB_TRY(auto s, repo::read_settings(c));
        TB_TRY(settings::Firm firm, repo::ensure_firm(c, s.firm.firm_name));
        TB_TRY_VOID(db::sync_firm_members(c, firm.id));
        TB_TRY(auto members, repo::list_firm_members(c, firm.id));
        return settings::FirmOverview{std::move(firm), std::move(members)};
    });
}

}  // namespace

TB_COMMANDS(firm_overview) { reg.command("get_firm_overview", get_firm_overview); }

}  // namespace tb
