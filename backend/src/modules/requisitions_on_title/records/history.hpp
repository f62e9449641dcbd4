#pragma once
// What the tool keeps beside a matter's document, only ever appended: saved
// versions of the whole document and the log of chases for replies.
#include <optional>
#include <string>

#include "json/date_time.hpp"
#include "json/json.hpp"

namespace tb::rot {

struct RotVersion {
    std::string id;
    std::string matter_id;
    std::string label;
    std::string snapshot_json;  // the whole document, compact
    json::UtcDateTime created_at;
    bool operator==(const RotVersion&) const = default;
};
TB_JSON_RECORD(RotVersion)

struct RotChaseLogEntry {
    std::string id;
    std::string matter_id;
    std::string chase_type;  // free text: "email", "phone", "letter", "other"
    std::optional<std::string> notes;
    std::optional<std::string> sent_to;
    std::optional<std::string> sent_at;  // as the caller gave it
    json::UtcDateTime created_at;
    bool operator==(const RotChaseLogEntry&) const = default;
};
TB_JSON_RECORD(RotChaseLogEntry)

}  // namespace tb::rot
