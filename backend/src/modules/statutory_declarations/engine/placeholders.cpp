#include "modules/statutory_declarations/engine/placeholders.hpp"

#include <array>
#include <utility>

#include "base/text_fold.hpp"
#include "modules/statutory_declarations/tool_id.hpp"
#include "services/tool_templates/customisation.hpp"
#include "services/tool_templates/template_library.hpp"

namespace tb::declarations {

namespace {

constexpr std::array<std::pair<std::string_view, std::string_view>, 37> kAliases{{
    {"date", "date"},
    {"today", "date"},
    {"body", "declaration_body"},
    {"narrative", "declaration_body"},
    {"declaration_body", "declaration_body"},
    {"firm", "firm_name"},
    {"firm_name", "firm_name"},
    {"loan", "loan_amount"},
    {"loan_amount", "loan_amount"},
    {"place", "place"},
    {"signed_place", "place"},
    {"jurat", "jurat"},
    {"buyer", "buyer_names"},
    {"buyer_names", "buyer_names"},
    {"folio", "folio_numbers"},
    {"folio_numbers", "folio_numbers"},
    {"client", "declarant_name"},
    {"declarant", "declarant_name"},
    {"client_name", "declarant_name"},
    {"declarant_name", "declarant_name"},
    {"seller", "seller_names"},
    {"seller_names", "seller_names"},
    {"lender", "mortgage_lender"},
    {"mortgage_lender", "mortgage_lender"},
    {"address", "declarant_address"},
    {"declarant_address", "declarant_address"},
    {"witness", "witness_name"},
    {"witness_name", "witness_name"},
    {"property", "property_address"},
    {"property_address", "property_address"},
    {"deceased", "deceased_name"},
    {"deceased_name", "deceased_name"},
    {"reference", "matter_reference"},
    {"matter_ref", "matter_reference"},
    {"matter_reference", "matter_reference"},
    {"occupation", "declarant_occupation"},
    {"declarant_occupation", "declarant_occupation"},
}};

std::optional<std::string> map_field(const std::string& normalised_key) {
    return resolve_sda_placeholder_alias(normalised_key);
}

}  // namespace

std::optional<std::string> resolve_sda_placeholder_alias(std::string_view key) {
    std::string k = text::lower_unicode(key);
    for (char& ch : k)
        if (ch == ' ') ch = '_';
    for (const auto& [alias, field] : kAliases)
        if (alias == k) return std::string(field);
    return std::nullopt;
}

std::vector<DetectedPlaceholder> placeholder_patterns(std::string_view text) {
    return docgen::detect_text_placeholders(text, map_field);
}

PlaceholderMap build_sda_placeholder_map(const std::vector<DetectedPlaceholder>& detected) {
    return docgen::build_placeholder_map(detected, map_field);
}

// The library keeps no record of which text a stored body started from, so
// the status goes by the source and whether there is a body at all: a
// built-in as seeded or restored already reads as the firm's text, and only
// an empty body (the once-off slot) is "default". Worked out afresh on every
// read, whatever the record carried before.
void apply_sda_customisation_status(SdaTemplate& t) {
    t.is_customised = false;
    tool_templates::derive_text_customisation(t);
}

}  // namespace tb::declarations
