#pragma once
// What a caller sends the inheritance tax tool, made fit to store before
// anything is calculated or written: each new entry of the estate's lists
// (beneficiaries, assets, lifetime gifts, scenarios) and of the gifts
// register gets an id of its own, no id could be read as a path, a link
// sent as "" names nobody, and no amount or share is negative. A failure
// names the field; nothing has been stored.
#include <nlohmann/json_fwd.hpp>

#include "base/error.hpp"
#include "modules/inheritance_tax/records/detail.hpp"
#include "modules/inheritance_tax/records/records.hpp"

namespace tb::inheritance {

Result<void> prepare_estate_for_save(InheritanceTaxDetail& d);
Result<void> prepare_gift_for_save(GiftRegisterEntry& e);
// A gift of the register arriving with a matter (published::RowCheck): read
// as the gift a save reads, then checked as above.
Result<void> check_gift_row(const nlohmann::json& row);
// The estate a matter's row stores (its `data_json`), arriving with the
// matter: held to the save's checks, so that no list comes in with two
// entries of one id, which the page would draw as one and remove together.
Result<void> check_estate_row(const nlohmann::json& row);

}  // namespace tb::inheritance
