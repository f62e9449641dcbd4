#pragma once
// The checks of a holding's land parcels and payment entitlements: a fixed
// sequence of rules, each finding with its code, message, severity and the
// field it concerns, with the parcel and entitlement totals. Pure.
#include "modules/agricultural_farm/records/records.hpp"

namespace tb::farm {

AftEntitlementsValidation validate_aft_entitlements(const EntitlementsInfo& record);

}  // namespace tb::farm
