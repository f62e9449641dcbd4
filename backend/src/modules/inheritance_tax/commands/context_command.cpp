// What other sources know of the matter that an empty estate can start from:
// the case profile, the intake, the contract for sale and the land registry
// application (as those tools publish them), else the matter itself. Only
// reads.
#include "json/dispatch_bridge.hpp"
#include "lib/dispatch.hpp"
#include "modules/inheritance_tax/records/records.hpp"
#include "repositories/sqlite/matters.hpp"
#include "services/published/context.hpp"
#include "services/read_db.hpp"

namespace tb::inheritance {
namespace {

Result<std::vector<ItMatterContext>> it_get_matter_context(AppState& state, std::string matter_id) {
    TB_TRY(auto db, read_db(state));
    auto& c = db.conn();
    TB_TRY(matter::Matter m, repo::read_matter(c, matter_id));
    std::vector<ItMatterContext> out;
    const auto& cp = m.case_profile;
    if (cp.property_address || cp.purchase_price) {
        // The case profile's folios reach the estate through the hub's own
        // pass (it_get_detail); the register's folio comes with its property.
        ItMatterContext x{"case-hub", std::nullopt, m.client_name, m.reference, cp.property_address, cp.purchase_price,
                          std::nullopt, {}};
        if (cp.purchaser_name) x.beneficiaries.push_back(*cp.purchaser_name);
        out.push_back(std::move(x));
    }
    // Another tool's trouble means it offers nothing here.
    if (auto offer = published::offered(published::intake(c, matter_id))) {
        const auto& f = offer->facts;
        out.push_back({offer->tool_id, f.first_client, f.first_client, std::nullopt, f.property_address, f.purchase_price, std::nullopt, {}});
    }
    if (auto offer = published::offered(published::contract(c, matter_id))) {
        const auto& f = offer->facts;
        out.push_back({offer->tool_id, std::nullopt, std::nullopt, std::nullopt, f.property_address, f.purchase_price,
                       f.folios.empty() ? std::nullopt : std::optional(f.folios.front()), {}});
    }
    if (auto offer = published::offered(published::land_registry(c, matter_id))) {
        const auto& f = offer->facts;
        out.push_back({offer->tool_id, std::nullopt, std::nullopt, std::nullopt, f.property_address, std::nullopt,
                       f.folios.empty() ? std::nullopt : std::optional(f.folios.front()), {}});
    }
    if (out.empty()) out.push_back({"core", std::nullopt, m.client_name, m.reference, std::nullopt, std::nullopt,
                                    std::nullopt, {}});
    return out;
}

}  // namespace

TB_COMMANDS(inheritance_tax_context) { reg.command("it_get_matter_context", it_get_matter_context, "matterId"); }

}  // namespace tb::inheritance
