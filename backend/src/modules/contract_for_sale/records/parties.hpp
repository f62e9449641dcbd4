#pragma once
// Who takes part in a contract for sale: the vendors and purchasers (one
// record for both sides) and both sides' firms of solicitors. The keys are
// camelCase and part of the stored document that other tools read by key
// (`fullName`, `firmName`).
#include <optional>
#include <string>

#include "json/json.hpp"

namespace tb::cfs {

struct Party {
    std::string id;
    std::string full_name;
    std::string address;
    std::string phone;
    std::string email;
    std::optional<std::string> pps_number;
    std::optional<std::string> capacity;  // sellers: "beneficial owner", "trustee", ...
    bool operator==(const Party&) const = default;
};
TB_JSON_RECORD(Party)

struct FirmDetails {
    std::string firm_name;
    std::string address;
    std::optional<std::string> dx;
    std::string phone;
    std::string email;
    bool operator==(const FirmDetails&) const = default;
};
TB_JSON_RECORD(FirmDetails)

struct SolicitorDetails {
    FirmDetails vendor;
    FirmDetails purchaser;
    std::optional<std::string> handling_solicitor;
    bool operator==(const SolicitorDetails&) const = default;
};
TB_JSON_RECORD(SolicitorDetails)

}  // namespace tb::cfs
