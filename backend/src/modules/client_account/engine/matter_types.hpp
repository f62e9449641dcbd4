#pragma once
// Which new matters take the client account by themselves.
#include <string_view>

#include "records/matter/matter.hpp"

namespace tb::client_account {

// The conveyancing types: their deposits, purchase money and mortgage funds
// pass through the client account. A name that is no matter type is none of
// them, never an error.
bool is_client_account_matter_type(std::string_view matter_type);
bool is_client_account_matter_type(matter::MatterType matter_type);

}  // namespace tb::client_account
