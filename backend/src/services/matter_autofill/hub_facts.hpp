#pragma once
// Values derived from the matter hub the same way by every tool's filler.
#include <optional>
#include <string>

#include "records/matter/matter.hpp"

namespace tb::autofill {

// The property address, else the case subject (each only when not blank).
std::optional<std::string> property_text(const matter::Matter& m);
// The first folio when there is one and it is not blank; later folios never
// stand in for a blank first one.
std::optional<std::string> first_folio(const matter::Matter& m);
// The firm acts for the vendor: the transaction role is "vendor" (ASCII case
// ignored, untrimmed) or the matter is a residential sale.
bool acts_for_vendor(const matter::Matter& m);
// The name a tool's purchaser takes from the hub: the hub's purchaser name,
// else, when the firm acts for the purchaser, the client's. On a sale the
// client is the vendor, and putting the client in as purchaser would name the
// seller as the buyer.
std::optional<std::string> hub_purchaser_name(const matter::Matter& m);
// The name a tool's vendor takes from the hub: the hub's vendor name, else,
// when the firm acts for the vendor, the client's (on a purchase the client is
// the buyer, never the seller).
std::optional<std::string> hub_vendor_name(const matter::Matter& m);

}  // namespace tb::autofill
