#pragma once
// The rules by which the matter hub's facts reach a tool's document. The hub
// never loses to a blank: a missing or blank hub value changes nothing. Most
// tool fields are filled only while empty; the replace rules overwrite a
// field whose text differs from the hub's. Each rule answers 1 when it
// changed its target and 0 when not, so a filler's sum is its fields touched.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "records/matter/matter.hpp"

namespace tb::autofill {

// Blank: nothing left after trimming Unicode white space.
bool is_blank(std::string_view s);
bool absent_or_blank(const std::optional<std::string>& s);
// Equal when the case of ASCII letters is ignored.
bool same_ignoring_ascii_case(std::string_view a, std::string_view b);
// Present and not blank.
bool has_text(const std::optional<std::string>& s);

// "A, else B": B only when A is absent; a present but blank A wins (and then
// fills nothing).
std::optional<std::string> else_if_absent(const std::optional<std::string>& a, const std::optional<std::string>& b);

int fill_text_if_blank(std::string& target, const std::optional<std::string>& value);
int fill_optional_if_blank(std::optional<std::string>& target, const std::optional<std::string>& value);
// Trimmed texts compared ignoring ASCII letter case.
int replace_text_if_different(std::string& target, const std::optional<std::string>& value);
// Trimmed texts compared exactly.
int replace_optional_if_different(std::optional<std::string>& target, const std::optional<std::string>& value);
// An empty list takes A when A has text, else B when B has text.
int push_first_if_empty(std::vector<std::string>& list, const std::optional<std::string>& a,
                        const std::optional<std::string>& b);
int replace_first_item_if_different(std::vector<std::string>& list, const std::optional<std::string>& value);
// An empty list takes the value, and a list whose first item is blank has
// that item filled; a first item with text is the user's and stays.
int fill_first_item_if_blank(std::vector<std::string>& list, const std::optional<std::string>& value);
// The hub amount replaces a document amount that is absent or not above zero
// (and not already the hub's).
int fill_amount(double& target, const std::optional<double>& hub);
int fill_amount(std::optional<double>& target, const std::optional<double>& hub);


// The name lists of a party-listing document, each only into an empty list:
// the hub's vendor name (acting for the vendor, else the client) and the
// hub's purchaser name (acting for the purchaser, else, also when that is
// blank, the client). On a sale the client is never put in as purchaser.
int fill_party_names(std::vector<std::string>& vendors, std::vector<std::string>& purchasers,
                     const matter::Matter& m);

// An empty folio list takes every hub folio that is not blank, each counted.
template <class Folio, class Make>
int fill_folios(std::vector<Folio>& list, const matter::Matter& m, Make make) {
    if (!list.empty()) return 0;
    for (const auto& folio : m.case_profile.folios)
        if (!is_blank(folio)) list.push_back(make(folio));
    return static_cast<int>(list.size());
}

}  // namespace tb::autofill
