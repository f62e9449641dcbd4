/*
 * Asks for the active matters of all profiles in one query, then appends a card for each
 * conveyancing one to the column its stage maps to, so cards in a column keep the query's order.
 */
#include "services/pipeline.hpp"

#include "json/describe.hpp"
#include "repositories/sqlite/matters.hpp"

namespace tb::pipeline {

TB_JSON_RECORD_IMPL(PipelineCard, ::tb::json::RecordOptions(), TB_F(id), TB_F(reference), TB_F(title),
                    TB_F(client_name), TB_F(stage), TB_F(completion_date), TB_F(profile_display_name))
TB_JSON_RECORD_IMPL(PipelineColumn, ::tb::json::RecordOptions(), TB_F(key), TB_F(label), TB_F(matters))
TB_JSON_RECORD_IMPL(ConveyancingPipeline, ::tb::json::RecordOptions(), TB_F(columns), TB_F(total_count))

namespace {

using matter::MatterStage;

// The result indexes the column list filled in build_conveyancing_pipeline, so a column added or
// moved there needs the same change here. For example, requisitions gives 1, the "exchanged"
// column.
std::size_t column_of(MatterStage s) {
    switch (s) {
        case MatterStage::instruction: return 0;
        case MatterStage::contract:
        case MatterStage::requisitions: return 1;
        case MatterStage::completion: return 2;
        case MatterStage::post_completion:
        case MatterStage::closed: return 3;
    }
    // Reached only by a value no case names; index 0 keeps the lookup within the four columns.
    return 0;
}

}  // namespace

Result<ConveyancingPipeline> build_conveyancing_pipeline(db::Connection& c) {
    matter::ListMattersQuery q;
    q.include_all_profiles = true;
    q.status = matter::MatterStatus::active;
    TB_TRY(auto matters, repo::list_matters_query(c, q));

    ConveyancingPipeline board;
    board.columns = {{"instructed", "Instructed", {}},
                     {"exchanged", "Exchanged", {}},
                     {"completion", "Completion", {}},
                     {"closed", "Closed", {}}};
    for (const auto& m : matters) {
        // Skipped matters are not counted either, so total_count equals the number of cards.
        // Status and stage are separate: an active matter at stage closed still shows, in column
        // 3.
        if (m.status != matter::MatterStatus::active || !matter::is_conveyancing_matter_type(m.matter_type)) continue;
        board.columns[column_of(m.stage)].matters.push_back(
            PipelineCard{m.id, m.reference, m.title, m.client_name, std::string(json::enum_name(m.stage)),
                           m.key_dates.completion, m.profile_display_name});
        ++board.total_count;
    }
    return board;
}

}  // namespace tb::pipeline
