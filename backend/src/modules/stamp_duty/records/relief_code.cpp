/*
 * Turns relief names into ReliefCode values and checks the value that may accompany a name.
 */
#include "modules/stamp_duty/records/relief_code.hpp"

#include <nlohmann/json.hpp>

#include "json/describe.hpp"

namespace tb::stamp_duty {

// Names pair with the enumerators by position, so both lists must change together.
TB_JSON_ENUM_IMPL(ReliefCode, "consanguinity", "young_trained_farmer", "farm_consolidation", "farmland_lease",
                  "spouse_transfer", "partition", "charitable", "first_time_buyer_vacant")

Result<ReliefCode> match_relief_code(std::string_view name) { return json::parse_enum_name<ReliefCode>(name); }

Result<ReliefCode> sd_parse_relief_code_variant(std::string_view name, const nlohmann::json* value) {
    TB_TRY(ReliefCode code, match_relief_code(name));
    // {"charitable":null} passes and gives charitable; {"charitable":true} is refused.
    if (value && !value->is_null())
        return AppError::serialization(json::invalid_type_text(json::describe_found(*value), "unit"));
    return code;
}

}  // namespace tb::stamp_duty
