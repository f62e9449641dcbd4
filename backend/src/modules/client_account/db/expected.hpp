#pragma once
// Expected entries: the money the matter's other tools published, kept in
// the ledger as suggestions until the user accepts them. A suggestion counts
// in nothing (balance, flags, light, firm figures) until it is accepted, and
// one the user removed stays dismissed: a later sync never brings it back.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "base/error.hpp"
#include "db/sqlite.hpp"
#include "modules/client_account/records/ledger.hpp"
#include "modules/client_account/records/results.hpp"

namespace tb::client_account {

// Computed afresh from the matter and what the other tools publish; nothing
// is written. A matter that is not live: NotFound; another tool whose data
// cannot be read offers nothing.
Result<std::vector<CaSuggestion>> suggest_ca_entries(db::Connection& c, const std::string& matter_id);

// Stores, as suggested rows on the default client account, the entries the
// ledger has not seen under their key (a live row, or a suggestion removed
// by the user, holds the key), in the order given; answers how many. An entry
// whose amount the ledger would refuse (past €9,999,999,999,999.99) is passed
// over and not counted. With no
// live bank account: "Not found: Bank account not found", nothing stored,
// even for no entries.
Result<std::int32_t> insert_suggested_ca_transactions(db::Connection& c, const std::string& matter_id,
                                                     const std::vector<CaSuggestion>& entries);
// The matter's entries worked out afresh, their distinct source tools, and
// the new ones stored (insert_suggested_ca_transactions).
Result<CaSyncResult> sync_expected_entries(db::Connection& c, const std::string& matter_id);
// Whether sync_expected_entries would store anything now, with its refusals;
// nothing is written.
Result<bool> expected_entries_unseen(db::Connection& c, const std::string& matter_id);

// Each key's live suggestion becomes a manual pending row, audited "accept";
// answers the live rows of the keys in key order (already manual ones too);
// a key without a live row is passed over. A suggestion whose amount a saved
// entry could not carry is refused in the ledger's words (Validation).
Result<std::vector<Transaction>> accept_ca_suggestions(db::Connection& c, const std::string& matter_id,
                                                       const std::vector<std::string>& keys,
                                                       const std::optional<std::string>& actor);

}  // namespace tb::client_account
