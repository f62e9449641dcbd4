#include "modules/inheritance_tax/db/completion_facts.hpp"

#include "modules/inheritance_tax/db/store.hpp"
#include "modules/inheritance_tax/tool_id.hpp"
#include "services/matter_autofill/fill_rules.hpp"
#include "services/matter_autofill/hub_facts.hpp"

namespace tb::inheritance {

Result<void> compare_with_hub(db::Connection& c, const matter::Matter& m, autofill::DriftSink& out) {
    TB_TRY(InheritanceTaxDetail d, load_it_detail(c, m.id));
    // A deceased's name that was typed is no drift from the client's: the
    // client is most often the executor, and the hub fills only a blank name.
    if (autofill::is_blank(d.deceased.full_name))
        out.compare_text_fact("client_name", "Deceased / client", m.client_name, d.deceased.full_name);
    for (const auto& asset : d.assets)
        if (asset.asset_type == AssetType::property) {
            out.compare_text_fact("property_address", "Property address", autofill::property_text(m), asset.description);
            out.compare_price_fact(m.case_profile.purchase_price, asset.value);
            break;
        }
    return {};
}

}  // namespace tb::inheritance
