#pragma once
// The conveyancing pipeline board of the home page: every active conveyancing
// matter of the firm in one of four columns by how far the transaction has gone.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "base/error.hpp"
#include "db/sqlite.hpp"
#include "json/json.hpp"

namespace tb::pipeline {

struct PipelineCard {
    std::string id;
    std::optional<std::string> reference;
    std::string title;
    std::optional<std::string> client_name;
    std::string stage;
    std::optional<std::string> completion_date;
    std::optional<std::string> profile_display_name;
    bool operator==(const PipelineCard&) const = default;
};
TB_JSON_RECORD(PipelineCard)
using PipelineMatter = PipelineCard;

struct PipelineColumn {
    std::string key;
    std::string label;
    std::vector<PipelineMatter> matters;
    bool operator==(const PipelineColumn&) const = default;
};
TB_JSON_RECORD(PipelineColumn)

struct ConveyancingPipeline {
    std::vector<PipelineColumn> columns;  // always the four columns, in board order
    std::int32_t total_count = 0;
    bool operator==(const ConveyancingPipeline&) const = default;
};
TB_JSON_RECORD(ConveyancingPipeline)

// The board, read under the caller's database lock: live active matters of a
// conveyancing type, most recently changed first within each column.
Result<ConveyancingPipeline> build_conveyancing_pipeline(db::Connection& c);

}  // namespace tb::pipeline
