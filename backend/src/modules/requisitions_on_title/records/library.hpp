#pragma once
// The tool's firm-wide records: its settings row and the library of common
// replies to requisitions.
#include <cstdint>
#include <optional>
#include <string>

#include "json/date_time.hpp"
#include "json/json.hpp"
#include "modules/requisitions_on_title/records/detail.hpp"

namespace tb::rot {

// The row 'default' of `rot_settings`: the letters' texts, the default mode
// and the tool's own export folder.
struct RotSettings {
    RotMode default_mode = RotMode::quick;
    std::string disclaimer_text;
    std::string rejoinder_prefix;
    std::string chase_template;         // "{{requisitions_date}}" is filled
    std::string cover_letter_template;  // "{{requisitions_date}}" is filled
    std::optional<std::string> export_folder_path;
    json::UtcDateTime updated_at;
    bool operator==(const RotSettings&) const = default;
};
TB_JSON_RECORD(RotSettings)

// One stock reply, optionally tied to one requisition key.
struct RotCommonReply {
    std::string id;  // empty: the upsert gives it a new id
    std::optional<std::string> item_key;
    std::string category = "general";
    std::string title;
    std::string reply_text;
    bool is_firm_default = false;
    std::int32_t sort_order = 0;
    json::UtcDateTime created_at;
    json::UtcDateTime updated_at;
    bool operator==(const RotCommonReply&) const = default;
};
TB_JSON_RECORD(RotCommonReply)

}  // namespace tb::rot
