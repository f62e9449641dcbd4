/*
 * Both overloads rest on the conveyancing test of the matter records; a name is parsed first, and
 * one that fails gives false.
 */
#include "modules/client_account/engine/matter_types.hpp"

namespace tb::client_account {

bool is_client_account_matter_type(std::string_view matter_type) {
    const auto type = matter::parse_matter_type_name(matter_type);
    return type.ok() && is_client_account_matter_type(type.value());
}

bool is_client_account_matter_type(matter::MatterType matter_type) {
    return matter::is_conveyancing_matter_type(matter_type);
}

}  // namespace tb::client_account
