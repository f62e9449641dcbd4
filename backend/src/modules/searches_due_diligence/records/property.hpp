#pragma once
// The facts the searches checklist depends on: the property (its flags and
// tenure feed the catalogue's rules) and the parties (whether the vendor is a
// company does too). Other tools keep property and party records of their
// own with other keys.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/text_trim.hpp"
#include "json/json.hpp"

namespace tb::sdd {

struct SddPropertyInfo {
    std::string address;
    std::optional<std::string> county;
    std::optional<std::string> eircode;
    std::vector<std::string> folios;
    std::optional<std::string> tenure;
    std::optional<std::string> property_type;
    bool is_apartment = false;
    bool is_leasehold = false;
    bool is_agricultural = false;
    bool is_commercial = false;
    bool operator==(const SddPropertyInfo&) const = default;
};
TB_JSON_RECORD(SddPropertyInfo)

// The one white-space rule for the document's texts: the sample takes a
// matter's fact only when this holds of it, so an address it writes always
// names the property for every later load.
inline bool holds_more_than_white_space(std::string_view text) { return !text::is_blank_text(text); }

// Whether the document names its property yet: an address of white space
// alone names none, so both the sample and an imported address may fill it.
inline bool has_address(const SddPropertyInfo& p) { return holds_more_than_white_space(p.address); }

struct SddParties {
    std::vector<std::string> vendor_names;
    std::vector<std::string> purchaser_names;
    std::optional<std::string> vendor_type;
    bool vendor_is_company = false;
    bool operator==(const SddParties&) const = default;
};
TB_JSON_RECORD(SddParties)

}  // namespace tb::sdd
