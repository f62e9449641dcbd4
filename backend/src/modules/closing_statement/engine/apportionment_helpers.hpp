#pragma once
// Apportionment helpers shared by every tool that draws up a closing
// statement's outgoings (the closing statement itself, and the contract for
// sale when it prepares one): the built-in catalogue of apportionable
// outgoings, the current year's charge period, the lines a new statement
// starts with, and the amount of one line for its charge period. None of them
// touches the database.
#include <array>
#include <chrono>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "modules/closing_statement/records/apportionment.hpp"

namespace tb::closing {

struct OutgoingCatalogEntry {
    std::string_view key;        // becomes a line's `catalog_key`
    std::string_view label;      // becomes its `description`
    std::string_view help_text;  // for display only
    BillingCycle billing_cycle;
    bool quick_default;  // a new (and every quick-mode) statement carries it
    // Income the property earns (rent) rather than an outgoing it costs: the
    // party who received it accounts to the other for the other's days.
    bool income = false;
};

// The eight outgoings, in their fixed order. The front end keeps the same
// table for adding lines; the two must stay equal.
inline constexpr std::array<OutgoingCatalogEntry, 8> outgoing_catalogue{{
    {"council_rates", "Council / Local Authority Rates", "Annual local authority rates for the property.",
     BillingCycle::annual, true},
    {"service_charge", "Service Charges / Management Company", "Management company or MUD service charges.",
     BillingCycle::annual, true},
    {"ground_rent", "Ground Rent", "Annual ground rent payable under lease.", BillingCycle::annual, true},
    {"insurance", "Insurance Premium", "Building insurance premium for the charge period.", BillingCycle::annual,
     true},
    {"sinking_fund", "Maintenance / Sinking Fund", "Sinking fund or maintenance reserve contribution.",
     BillingCycle::annual, true},
    {"water", "Water / Irish Water / Group Scheme", "Water charges or group scheme contribution.",
     BillingCycle::annual, true},
    {"rent", "Rent (tenanted)", "Rent apportionment for tenanted sales.", BillingCycle::monthly, false, true},
    {"custom", "Custom Outgoing", "Other outgoing to be apportioned.", BillingCycle::annual, false},
}};

// Whether the line is income (its catalogue entry says so).
bool is_income_line(const ApportionmentLine& line);

// The first and last day of `today`'s year ("2026-01-01", "2026-12-31").
std::pair<std::string, std::string> current_year_period(std::chrono::sys_days today);
// The same for the current UTC date.
std::pair<std::string, std::string> current_year_period();

// A new line from a catalogue entry: fresh id, the entry's key, label and
// cycle, the given charge period, paid by the vendor, nothing else entered.
ApportionmentLine new_apportionment_line(const OutgoingCatalogEntry& entry,
                                         const std::pair<std::string, std::string>& period);

// One new line per default-set entry (the six first), in catalogue order,
// for the year of `today`; every call makes new ids.
std::vector<ApportionmentLine> default_cs_apportionment_lines(std::chrono::sys_days today);
std::vector<ApportionmentLine> default_cs_apportionment_lines();

// The days of the year that starts on `start`: 366 when it holds a
// 29 February, else 365.
long long days_in_year_from(std::chrono::sys_days start);

// The line's amount for its charge period, unrounded: a period amount above 0
// as it stands; else nothing without an annual amount above 0; else the
// annual amount times (days of the period, both ends counted, / the days of
// the year starting with the period) when both period dates read, so that a
// whole year, of 365 or 366 days, carries exactly the annual amount; or times
// (the billing cycle's days / 365) when they do not (365, 91, 30, 7, and 365
// for a custom period). An end before the start is not refused here (the
// count goes negative); the apportionment refuses it.
std::optional<double> line_period_amount(const ApportionmentLine& line);

}  // namespace tb::closing
