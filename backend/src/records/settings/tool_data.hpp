#pragma once
// One matter's document of one tool in the shared `matter_tool_data` table,
// kept as opaque JSON text.
#include <cstdint>
#include <optional>
#include <string>

#include "json/json.hpp"

namespace tb::settings {

struct ToolDataRecord {
    std::string id;
    std::string matter_id;
    std::string tool_id;
    std::string data_json;
    std::string created_at;
    std::string updated_at;
    std::optional<std::string> deleted_at;
    std::int64_t sync_version = 1;
    bool operator==(const ToolDataRecord&) const = default;
};
TB_JSON_RECORD(ToolDataRecord)

struct UpsertToolDataInput {
    std::string matter_id;
    std::string tool_id;
    std::string data_json;
};
TB_JSON_RECORD(UpsertToolDataInput)

}  // namespace tb::settings
