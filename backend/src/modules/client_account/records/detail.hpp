#pragma once
// A matter's client-account document: its meta block, its live ledger, the
// balance, the traffic light and the compliance flags. Only the mode and the
// notes are stored (`ca_matter_meta`); the rest is built on every read.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "json/date_time.hpp"
#include "json/json.hpp"
#include "modules/client_account/records/enums.hpp"
#include "modules/client_account/records/ledger.hpp"

namespace tb::client_account {

struct CaMeta {
    CaMode mode = CaMode::quick;
    std::optional<std::string> default_bank_account_id;  // the firm's default client account when read
    std::optional<std::string> notes;
    std::string catalog_version;
    std::optional<std::string> last_synced_at;
    bool operator==(const CaMeta&) const = default;
};
TB_JSON_RECORD(CaMeta)

struct ComplianceFlag {
    std::string id;
    std::optional<std::string> matter_id;
    std::string flag_type;
    FlagSeverity severity = FlagSeverity::info;
    std::string title;
    std::string description;
    std::string suggested_action;
    std::string status = "open";
    json::UtcDateTime detected_at;
    std::optional<std::string> resolved_at;
    std::optional<std::string> resolved_by_profile_id;
    json::UtcDateTime created_at;
    json::UtcDateTime updated_at;
    bool operator==(const ComplianceFlag&) const = default;
};
TB_JSON_RECORD(ComplianceFlag)

struct CaMatterDetail {
    std::int32_t schema_version = 1;
    std::string matter_id;
    CaMeta meta;
    std::vector<Transaction> transactions;  // live rows, suggested ones included
    std::int64_t balance_cents = 0;         // entered money only: suggestions do not count
    TrafficLight traffic_light = TrafficLight::green;
    std::vector<ComplianceFlag> compliance_flags;
    json::UtcDateTime created_at;
    json::UtcDateTime updated_at;
    bool operator==(const CaMatterDetail&) const = default;
};
TB_JSON_RECORD(CaMatterDetail)

// The summary kept in the shared per-matter tool data for the rest of the
// system; written with sorted keys, never read back by the tool.
struct CaToolDataMirror {
    std::int32_t schema_version = 1;
    CaMeta meta;
    std::int64_t balance_cents = 0;
    std::uint64_t transaction_count = 0;
};
TB_JSON_RECORD(CaToolDataMirror)

}  // namespace tb::client_account
