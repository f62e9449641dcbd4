#pragma once
// The rows the tool needs from the first start: its settings row and a
// default client bank account, each written only when missing.
#include <string_view>

#include "base/error.hpp"
#include "db/database.hpp"
#include "db/sqlite.hpp"
#include "modules/client_account/records/settings.hpp"

namespace tb::client_account {

// The settings of a new installation, `updated_at` now.
CaSettings default_ca_settings();

Result<void> seed_client_account(db::Connection& c);

// The schema change that replaces the disclaimer citing the 2014
// Regulations, where the firm never changed it, by the 2023 one.
db::Migration regulations_2023_migration();

// The schema change that gives a ledger statement template left as first
// seeded the client's name and the balance.
db::Migration ledger_template_migration();

}  // namespace tb::client_account
