#include "modules/inheritance_tax/db/completion_facts.hpp"

#include "modules/inheritance_tax/db/store.hpp"
#include "modules/inheritance_tax/tool_id.hpp"
#include "services/matter_autofill/hub_facts.hpp"

namespace tb::inheritance {

Result<void> compare_with_hub(db::Connection& c, const matter::Matter& m, autofill::DriftSink& out) {
    TB_TRY(InheritanceTaxDetail d, load_it_detail(c, m.id));
    out.compare_text("client_name", "Deceased / client", m.client_name, d.deceased.full_name);
    for (const auto& asset : d.assets)
        if (asset.asset_type == AssetType::property) {
            out.compare_text("property_address", "Property address", autofill::property_text(m), asset.description);
            out.compare_price(m.case_profile.purchase_price, asset.value);
            break;
        }
    return {};
}

}  // namespace tb::inheritance
