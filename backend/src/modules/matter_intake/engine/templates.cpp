/*
 * Holds the built-in templates as one list and answers lookups by id. The property test keeps its
 * own list of ids, so a new template that involves a property has to be added in both places.
 */
#include "modules/matter_intake/engine/templates.hpp"

namespace tb::intake {

const std::vector<IntakeTemplate>& intake_template_catalogue() {
    using M = MatterType;
    using Q = IntakeMode;
    // Short names for the tool ids, which keep the rows readable. In every row the tool named on
    // its own is also in the list after it, and the intake tool comes last there.
    const char* cfs = "contract-for-sale";
    const char* rot = "requisitions-on-title";
    const char* sdd = "searches-due-diligence";
    const char* sd = "stamp-duty";
    const char* cs = "closing-statement";
    const char* pra = "pra-builder";
    const char* mi = "matter-intake";
    // Built once, on the first call, and kept for the life of the program, so references into it
    // stay valid.
    static const std::vector<IntakeTemplate> list = {
        {"residential_purchase", "Residential Purchase", M::residential_purchase, cfs, {cfs, rot, sdd, sd, cs, mi},
         Q::quick, {"conveyancing"}, 10},
        {"residential_sale", "Residential Sale", M::residential_sale, cfs, {cfs, mi}, Q::quick, {"conveyancing"}, 20},
        {"purchase_and_sale", "Purchase & Sale", M::purchase_and_sale, cfs, {cfs, rot, sdd, sd, cs, mi}, Q::quick,
         {"conveyancing"}, 30},
        {"remortgage", "Remortgage / Transfer", M::remortgage_transfer, pra, {pra, sd, cs, mi}, Q::quick,
         {"conveyancing"}, 40},
        {"probate_estate_sale", "Probate Estate Sale", M::probate_estate_sale, cfs, {cfs, rot, sdd, cs, pra, mi},
         Q::full, {"conveyancing", "probate"}, 50},
        {"probate_administration", "Probate Administration", M::probate_administration, pra, {pra, cs, mi}, Q::full,
         {"probate"}, 60},
        {"will_estate_planning", "Will / Estate Planning", M::will_estate_planning, pra, {pra, mi}, Q::full,
         {"estate_planning"}, 70},
        {"litigation", "Litigation (General)", M::litigation_general, mi, {mi}, Q::full, {"litigation"}, 80},
        {"commercial_property", "Commercial Property", M::commercial_property, cfs, {cfs, sdd, sd, cs, mi}, Q::full,
         {"conveyancing", "commercial"}, 90},
        {"family_law", "Family Law", M::family_law, mi, {mi}, Q::full, {"family"}, 100},
        {"other", "Other Matter", M::other, mi, {mi}, Q::quick, {}, 110},
    };
    return list;
}

// Gives a copy of the row. The id must match exactly, including case, and an unknown one gives
// none.
std::optional<IntakeTemplate> find_intake_template(std::string_view template_id) {
    for (const auto& t : intake_template_catalogue())
        if (t.id == template_id) return t;
    return std::nullopt;
}

// The same six rows carry "conveyancing" in the catalogue, but neither list is derived from the
// other. The probate estate sale is among them; probate administration is not.
bool is_conveyancing_template(std::string_view id) {
    return id == "residential_purchase" || id == "residential_sale" || id == "purchase_and_sale" ||
           id == "remortgage" || id == "probate_estate_sale" || id == "commercial_property";
}

}  // namespace tb::intake
