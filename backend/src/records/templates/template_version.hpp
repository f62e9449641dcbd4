#pragma once
// A saved snapshot of one template of a tool's template library: the
// template's JSON text at that moment and its version number then.
#include <cstdint>
#include <string>

#include "json/date_time.hpp"
#include "json/json.hpp"

namespace tb::templates {

struct TemplateVersion {
    std::string id;
    std::string template_id;
    std::int32_t version_number = 1;
    std::string label;
    std::string snapshot_json;  // the template as its writer wrote it, "is_favourite" false
    json::UtcDateTime created_at;
    bool operator==(const TemplateVersion&) const = default;
};
TB_JSON_RECORD(TemplateVersion)

// The label of the snapshot taken before a template's first edit or Word
// file replacement.
inline constexpr const char* kDefaultVersionLabel = "tollbrae_default";

}  // namespace tb::templates
