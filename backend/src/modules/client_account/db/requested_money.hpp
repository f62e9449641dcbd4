#pragma once
// The ledger the client services read and write through (payment requests
// and their letters): the matter's figures, the bank clients pay into, and
// the receipt a request expects, kept as a suggestion until the money comes.
#include "services/client_services/ledger.hpp"

namespace tb::client_account {

client_services::Ledger ledger_for_client_services();

}  // namespace tb::client_account
