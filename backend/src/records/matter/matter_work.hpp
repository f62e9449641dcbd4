#pragma once
// A tool's whole work on one matter as it travels between installations (the
// hand-off package's "tool-data/<tool id>.json", the sync folder's matter
// copy): the tool's summary in the per-matter tool store and every row of its
// own tables that belongs to the matter, with the firm-wide rows those rows
// point at (a bank account, a fee earner, a template) so that the receiving
// installation can hold them too.
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "json/json.hpp"

namespace tb::matter {

struct MatterWorkDocument {
    // Marks the document apart from the bare summary older packages carry.
    std::int64_t matter_work_format = 1;
    std::string tool_id;
    std::string matter_id;
    std::optional<std::string> summary_json;  // the per-matter tool store's text, when the tool keeps one
    // Rows by table, each an object of column names and stored values.
    std::map<std::string, std::vector<nlohmann::json>> tables;
    // Rows of other tables that the rows above point at; added where missing, never overwritten.
    std::map<std::string, std::vector<nlohmann::json>> referenced;
    // The matter's documents the rows point at, by id: their file names, by
    // which the other side finds its own copy of each.
    std::map<std::string, std::string> document_names;
};
TB_JSON_RECORD(MatterWorkDocument)

}  // namespace tb::matter
