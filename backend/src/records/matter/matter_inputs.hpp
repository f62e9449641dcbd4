#pragma once
// The arguments of the matter commands that take one record: creating a
// matter, listing matters, and attaching or detaching a tool. (The update
// input sits with the matter record itself.) Reading follows the record
// layer: an object keyed by member name, or an array of every member's value.
#include <optional>
#include <string>
#include <vector>

#include "json/json.hpp"
#include "records/matter/matter.hpp"

namespace tb::matter {

// The argument of `create_matter`.
struct CreateMatterInput {
    std::string title;
    std::optional<std::string> reference;
    std::optional<std::string> client_name;
    std::optional<std::string> client_id;
    std::optional<std::string> primary_tool_id;
    std::string profile_id;
    std::optional<MatterType> matter_type;
    std::optional<MatterStage> stage;
    std::optional<std::vector<std::string>> tool_ids;
    bool operator==(const CreateMatterInput&) const = default;
};
TB_JSON_RECORD(CreateMatterInput)

// The argument of `list_matters`: whose matters, and the list's filters.
struct ListMattersQuery {
    std::optional<std::string> profile_id;
    bool include_all_profiles = false;
    std::optional<MatterStatus> status;
    std::optional<MatterStage> stage;
    std::optional<std::string> search;
    bool operator==(const ListMattersQuery&) const = default;
};
TB_JSON_RECORD(ListMattersQuery)

// The arguments of `attach_matter_tool` and `detach_matter_tool`; two records
// so that each refusal names its own command's record.
struct AttachToolInput {
    std::string matter_id;
    std::string tool_id;
    bool operator==(const AttachToolInput&) const = default;
};
TB_JSON_RECORD(AttachToolInput)

struct DetachToolInput {
    std::string matter_id;
    std::string tool_id;
    bool operator==(const DetachToolInput&) const = default;
};
TB_JSON_RECORD(DetachToolInput)

}  // namespace tb::matter
