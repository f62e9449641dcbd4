/*
 * Passes the document's address to the shared fill rule by reference, so the caller's record
 * changes in place.
 */
#include "modules/deadline_diary/engine/hub_autofill.hpp"

#include "services/matter_autofill/fill_rules.hpp"
#include "services/matter_autofill/hub_facts.hpp"

namespace tb::diary {

int apply_hub_to_deadline_diary(DdMatterDetail& d, const matter::Matter& m) {
    return autofill::replace_text_if_different(d.property.address, autofill::property_text(m));
}

}  // namespace tb::diary
