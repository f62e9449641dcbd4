#pragma once
// The reliefs a stamp duty calculation may claim. The inheritance tax tool has
// its own ReliefCode with other values; this one lives in the stamp duty
// namespace so the two never meet.
#include <string_view>

#include "base/error.hpp"
#include "json/json.hpp"

namespace tb::stamp_duty {

// Declared order is the order of the names in every error text.
enum class ReliefCode {
    consanguinity,
    young_trained_farmer,
    farm_consolidation,
    farmland_lease,
    spouse_transfer,
    partition,
    charitable,
    first_time_buyer_vacant,
};
TB_JSON_ENUM(ReliefCode)

// The code of exactly that name (byte for byte), or "unknown variant `<name>`,
// expected one of ..." listing every code.
Result<ReliefCode> match_relief_code(std::string_view name);

// One relief code as a calculation input lists it: `value` is the member's
// value when the code came as a one-member object ({"charitable":null}) and
// null pointer when it came as a plain string. The name is checked first; a
// given value must be null ("invalid type: <found>, expected unit").
Result<ReliefCode> sd_parse_relief_code_variant(std::string_view name, const nlohmann::json* value = nullptr);

}  // namespace tb::stamp_duty
