#pragma once
// What the register keeps beside a matter's document, written once: saved
// versions, attachments, chases sent and the audit trail of undertakings.
#include <optional>
#include <string>

#include "json/date_time.hpp"
#include "json/json.hpp"

namespace tb::undertakings {

struct UrVersion {
    std::string id;
    std::string matter_id;
    std::string label;
    std::string snapshot_json;  // a whole matter document, as text
    json::UtcDateTime created_at;
    bool operator==(const UrVersion&) const = default;
};
TB_JSON_RECORD(UrVersion)

struct UrAttachment {
    std::string id;
    std::string matter_id;
    std::optional<std::string> undertaking_id;
    std::string file_name;
    std::string file_path;
    std::optional<std::string> matter_file_id;
    std::optional<std::string> notes;
    json::UtcDateTime created_at;
    json::UtcDateTime updated_at;
    bool operator==(const UrAttachment&) const = default;
};
TB_JSON_RECORD(UrAttachment)

struct UrChaseEntry {
    std::string id;
    std::string matter_id;
    std::optional<std::string> undertaking_id;
    std::string chase_type;  // "reminder", "chase", "phone", "email" from the screen; free text
    std::optional<std::string> notes;
    std::optional<std::string> sent_to;
    std::optional<std::string> sent_at;  // as the caller gave it
    json::UtcDateTime created_at;
    bool operator==(const UrChaseEntry&) const = default;
};
TB_JSON_RECORD(UrChaseEntry)

struct UrAuditEntry {
    std::string id;
    std::string matter_id;
    std::optional<std::string> undertaking_id;
    std::string action;  // "create", "update", "delete"
    std::optional<std::string> actor_profile_id;
    std::optional<std::string> details_json;  // compact JSON text, carried as text
    json::UtcDateTime created_at;
    bool operator==(const UrAuditEntry&) const = default;
};
TB_JSON_RECORD(UrAuditEntry)

}  // namespace tb::undertakings
