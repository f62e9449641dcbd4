/*
 * Holds completion state as plain values that compare member by member through defaulted equality.
 * CompletionDashboard gathers the stage, check, checklist and chain records into one answer, and
 * the three Set inputs each address a single entry by matter_id plus its key. Results such as
 * funds_all_met are stored, not computed, so whoever fills a record must keep them in step with
 * the lists. Vector comparison depends on order: the same stages in another sequence make two
 * dashboards unequal.
 */
#pragma once
// The completion picture of a conveyancing matter: its stages, the funds
// checks before completion, the certificate-of-title checklist, the matters
// chained to it, and the setters' inputs.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "json/json.hpp"

namespace tb::completion {

struct CompletionStage {
    std::string stage_key;
    std::string label;
    std::string status;  // manual_status when set, else auto_status
    std::optional<std::string> auto_status;
    // Empty means no manual choice, so the automatic value stands; an empty string would still
    // count as a value that is set.
    std::optional<std::string> manual_status;
    std::string note;
    bool operator==(const CompletionStage&) const = default;
};
TB_JSON_RECORD(CompletionStage)

struct FundsCheck {
    std::string check_key;
    std::string label;
    bool met = false;  // the user's answer once given, else the suggestion
    // Three states: suggested yes, suggested no, and no suggestion at all. Test has_value() before
    // reading it, as a bare truth test on the optional only tells whether a suggestion exists.
    std::optional<bool> auto_met;
    std::string note;
    bool user_set = false;  // false: `met` is only the suggestion
    bool operator==(const FundsCheck&) const = default;
};
TB_JSON_RECORD(FundsCheck)

struct CotChecklistItem {
    std::string item_key;
    std::string label;
    bool completed = false;
    std::string note;
    std::int32_t sort_order = 0;
    bool operator==(const CotChecklistItem&) const = default;
};
TB_JSON_RECORD(CotChecklistItem)

struct ChainMatter {
    std::string matter_id;
    std::optional<std::string> reference;
    std::string title;
    std::string link_type;
    std::uint32_t stages_green = 0;
    // Starts at 11, not 0, so a record whose counts are left untouched reads as 0 of 11 green.
    std::uint32_t stages_total = 11;
    bool operator==(const ChainMatter&) const = default;
};
TB_JSON_RECORD(ChainMatter)

struct CompletionDashboard {
    std::string matter_id;
    std::optional<std::string> completion_date;
    // Signed, so the type can also hold a negative count. Empty is distinct from 0.
    std::optional<std::int32_t> days_to_completion;
    std::vector<CompletionStage> stages;
    std::vector<FundsCheck> funds_checks;
    std::vector<CotChecklistItem> cot_items;
    std::vector<ChainMatter> chain_matters;
    // This flag and the two below start as false, so a dashboard that is only partly filled does
    // not claim to be ready.
    bool funds_all_met = false;
    bool cot_all_complete = false;
    bool ready_for_completion = false;
    std::optional<std::string> lender_panel;
    bool operator==(const CompletionDashboard&) const = default;
};
TB_JSON_RECORD(CompletionDashboard)

struct SetCompletionStageInput {
    std::string matter_id;
    std::string stage_key;
    std::optional<std::string> status;
    std::optional<std::string> note;
    bool operator==(const SetCompletionStageInput&) const = default;
};
TB_JSON_RECORD(SetCompletionStageInput)

struct SetFundsCheckInput {
    std::string matter_id;
    std::string check_key;
    // A plain bool has no third state, so this input can say met or not met but cannot ask to go
    // back to the suggestion. Left untouched, it says not met.
    bool met = false;
    std::optional<std::string> note;
    bool operator==(const SetFundsCheckInput&) const = default;
};
TB_JSON_RECORD(SetFundsCheckInput)

struct SetCotItemInput {
    std::string matter_id;
    std::string item_key;
    bool completed = false;
    std::optional<std::string> note;
    bool operator==(const SetCotItemInput&) const = default;
};
TB_JSON_RECORD(SetCotItemInput)

}  // namespace tb::completion

namespace tb::autofill {

// One tool field that no longer agrees with the matter hub.
struct AutofillMismatch {
    std::string key;
    std::string label;
    std::string hub_value;
    std::string tool_id;
    std::string tool_value;
    bool operator==(const AutofillMismatch&) const = default;
};
TB_JSON_RECORD(AutofillMismatch)

struct AutofillDriftReport {
    std::string matter_id;
    std::vector<std::string> tools_checked;
    std::vector<AutofillMismatch> mismatches;
    // Kept separately from mismatches and not derived from it: after adding two entries the count
    // still reads 0 until it is set to 2. Equality compares both.
    std::uint32_t mismatch_count = 0;
    bool operator==(const AutofillDriftReport&) const = default;
};
TB_JSON_RECORD(AutofillDriftReport)

}  // namespace tb::autofill
