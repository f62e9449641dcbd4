#pragma once
// The farm tool's records of its own: the holding's land parcels and payment
// entitlements with their validation.
#include <optional>
#include <string>
#include <vector>

#include "json/date_time.hpp"
#include "json/json.hpp"

namespace tb::farm {

struct LpisParcel {
    std::string parcel_id;
    double hectares = 0;
    std::optional<std::string> land_use;
    bool operator==(const LpisParcel&) const = default;
};
TB_JSON_RECORD(LpisParcel)

struct BpsEntitlement {
    std::string payment_id;
    std::string scheme_year;
    double hectares_claimed = 0;
    bool operator==(const BpsEntitlement&) const = default;
};
TB_JSON_RECORD(BpsEntitlement)

struct EntitlementsInfo {
    double total_hectares_declared = 0;
    std::optional<double> total_hectares_folio;
    std::vector<LpisParcel> lpis_parcels;
    std::vector<BpsEntitlement> bps_entitlements;
    std::optional<std::string> single_farm_payment_ref;
    std::optional<std::string> nitrates_zone;
    bool forestry_present = false;
    std::optional<std::string> forestry_licence_ref;
    std::optional<std::string> notes;
    bool operator==(const EntitlementsInfo&) const = default;
};
TB_JSON_RECORD(EntitlementsInfo)

struct AftValidationIssue {
    std::string code;
    std::string message;
    std::string severity;  // "error", "warning" or "info"
    std::optional<std::string> field;
    bool operator==(const AftValidationIssue&) const = default;
};
TB_JSON_RECORD(AftValidationIssue)

struct AftEntitlementsValidation {
    bool valid = true;
    std::vector<AftValidationIssue> issues;
    double lpis_total_ha = 0;
    double bps_total_ha = 0;
    double hectare_variance = 0;
    bool operator==(const AftEntitlementsValidation&) const = default;
};
TB_JSON_RECORD(AftEntitlementsValidation)

// The farm's own part of the matter detail: the entitlements, written after
// the meta.
struct AftDetailExtra {
    EntitlementsInfo entitlements;
    bool operator==(const AftDetailExtra&) const = default;
};

}  // namespace tb::farm
