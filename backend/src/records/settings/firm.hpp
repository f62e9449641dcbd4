#pragma once
// The firm record, its members and the onboarding flag's answer.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "json/json.hpp"

namespace tb::settings {

enum class FirmRole { master, solicitor, paralegal, readonly };
TB_JSON_ENUM(FirmRole)
// The role a stored text stands for: any text but the three others is a solicitor.
FirmRole firm_role_from_text(std::string_view s);

struct Firm {
    std::string id;
    std::string name;
    std::string slug;
    std::string created_at;
    std::string updated_at;
    std::int64_t sync_version = 1;
    bool operator==(const Firm&) const = default;
};
TB_JSON_RECORD(Firm)

struct FirmMember {
    std::string id;
    std::string firm_id;
    std::string profile_id;
    FirmRole role = FirmRole::solicitor;
    std::optional<std::string> profile_display_name;
    std::string created_at;
    std::string updated_at;
    std::int64_t sync_version = 1;
    bool operator==(const FirmMember&) const = default;
};
TB_JSON_RECORD(FirmMember)

struct FirmOverview {
    Firm firm;
    std::vector<FirmMember> members;
};
TB_JSON_RECORD(FirmOverview)

struct OnboardingStatus {
    bool complete = false;
};
TB_JSON_RECORD(OnboardingStatus)

}  // namespace tb::settings
