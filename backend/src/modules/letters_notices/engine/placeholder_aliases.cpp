/*
 * Pairs each word a letter may use with the merge field that fills it; plugin.cpp registers the
 * table while the program starts.
 */
#include "modules/letters_notices/engine/placeholder_aliases.hpp"

namespace tb::letters {

// Runs during static initialisation, so it builds its result from literals alone and must not come
// to depend on another file's globals.
letters_context::PlaceholderAliases letter_placeholder_aliases() {
    // Several words may lead to one field: "vendor", "seller" and "seller_names" all give
    // seller_names. Each field named on the right also has an entry under its own name, a pattern
    // to keep when adding a new word.
    return {
        {"date", "date"},
        {"today", "date"},
        {"firm", "firm_name"},
        {"firm_name", "firm_name"},
        {"sign", "signature"},
        {"signature", "signature"},
        {"client", "client_name"},
        {"client_name", "client_name"},
        {"reference", "matter_reference"},
        {"matter_ref", "matter_reference"},
        {"matter_reference", "matter_reference"},
        {"address", "property_address"},
        {"property", "property_address"},
        {"property_address", "property_address"},
        {"vendor", "seller_names"},
        {"seller", "seller_names"},
        {"seller_names", "seller_names"},
        {"buyer", "buyer_names"},
        {"purchaser", "buyer_names"},
        {"buyer_names", "buyer_names"},
        {"lender", "mortgage_lender"},
        {"mortgage_lender", "mortgage_lender"},
        {"completion", "completion_date"},
        {"completion_date", "completion_date"},
        {"stamp_duty", "stamp_duty_amount"},
        {"stamp_duty_amount", "stamp_duty_amount"},
        {"undertakings", "outstanding_undertakings"},
        {"outstanding_undertakings", "outstanding_undertakings"},
        {"requisitions", "requisitions_summary"},
        {"requisitions_summary", "requisitions_summary"},
        {"deposit", "deposit"},
        {"balance_due", "balance_due"},
        {"purchase_price", "purchase_price"},
        {"overdue_deadlines", "overdue_deadlines"},
        {"upcoming_deadlines", "upcoming_deadlines"},
    };
}

}  // namespace tb::letters
