#pragma once
// The property a contract sells: address, folios, classification and the
// lease, energy-rating and planning particulars. Texts are kept exactly as
// typed; the classification values carry behaviour only where the contract's
// checks and documents compare them exactly ("leasehold", "Commercial", ...).
#include <optional>
#include <string>
#include <vector>

#include "json/json.hpp"

namespace tb::cfs {

struct Folio {
    std::string id;
    std::string folio_number;
    bool operator==(const Folio&) const = default;
};
TB_JSON_RECORD(Folio)

struct LeaseholdDetails {
    std::optional<std::string> lease_date;
    std::optional<std::string> lessor_name;
    std::optional<std::string> term_of_lease;
    std::optional<double> ground_rent_amount;  // whole currency units
    std::optional<std::string> ground_rent_frequency;
    std::optional<std::string> unexpired_term;
    bool operator==(const LeaseholdDetails&) const = default;
};
TB_JSON_RECORD(LeaseholdDetails)

struct PlanningDetails {
    std::optional<std::string> planning_permission_ref;
    std::optional<std::string> compliance_certificate;
    std::optional<std::string> fire_safety_certificate;
    bool operator==(const PlanningDetails&) const = default;
};
TB_JSON_RECORD(PlanningDetails)

struct BerDetails {
    std::optional<std::string> rating;
    std::optional<std::string> ber_number;
    std::optional<std::string> date_of_issue;
    std::optional<std::string> assessor;
    bool operator==(const BerDetails&) const = default;
};
TB_JSON_RECORD(BerDetails)

struct PropertyDetails {
    std::string address;
    std::vector<Folio> folios;
    std::vector<std::string> registered_owners;
    std::string description;
    std::string property_type;  // "House", "Apartment", "Site", "Commercial", "Agricultural", "Other"
    std::string tenure;         // "freehold", "leasehold"
    std::optional<LeaseholdDetails> leasehold;
    std::optional<BerDetails> ber;
    std::optional<PlanningDetails> planning;
    std::string build_type;  // "second_hand", "new"
    std::string fixtures_fittings;
    std::string title_type;  // "registered", "unregistered"
    bool operator==(const PropertyDetails&) const = default;
};
TB_JSON_RECORD(PropertyDetails)

}  // namespace tb::cfs
