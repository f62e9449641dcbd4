#pragma once
// The firm's fee earners and the rules that give their time its hourly rate.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "json/date_time.hpp"
#include "json/json.hpp"
#include "modules/time_billing/records/arrangement.hpp"

namespace tb::billing {

enum class StaffRole { solicitor, partner, trainee, legal_executive, secretary, other };
TB_JSON_ENUM(StaffRole)

struct StaffMember {
    std::string id;
    std::string display_name;
    StaffRole role = StaffRole::solicitor;
    std::optional<std::string> profile_id;  // the profile whose automatic entries are this member's
    std::int64_t default_hourly_rate_cents = 0;  // below 1: the firm's default rate applies
    std::optional<std::int64_t> cost_rate_cents;
    bool is_active = true;
    std::int32_t sort_order = 0;
    std::optional<std::string> notes;
    json::UtcDateTime created_at;
    json::UtcDateTime updated_at;
    bool operator==(const StaffMember&) const = default;
};
TB_JSON_RECORD(StaffMember)

enum class RateType { hourly, fixed, blended, capped, staged };
TB_JSON_ENUM(RateType)

// A rate for a staff member, a matter type, or the pair. Only the hourly
// (else blended) rate takes part in pricing; the other figures are kept.
struct RateRule {
    std::string id;
    std::string label;
    std::optional<std::string> staff_id;     // none: any staff member
    std::optional<std::string> matter_type;  // none: any matter type
    RateType rate_type = RateType::hourly;
    std::optional<std::int64_t> hourly_rate_cents;
    std::optional<std::int64_t> fixed_fee_cents;
    std::optional<std::int64_t> cap_cents;
    std::optional<std::int64_t> blended_rate_cents;
    std::vector<StagedMilestone> staged_milestones;  // empty when absent
    // The same milestones as JSON text; when not empty it is what is stored.
    // Empty when absent from the record read; always written.
    std::string staged_milestones_json;
    std::optional<std::string> effective_from;
    std::optional<std::string> effective_to;
    bool is_active = true;
    std::int32_t sort_order = 0;
    json::UtcDateTime created_at;
    json::UtcDateTime updated_at;
    bool operator==(const RateRule&) const = default;
};
TB_JSON_RECORD(RateRule)

}  // namespace tb::billing
