#pragma once
// A matter's closing statement as one document: `CsDetail` as the commands
// exchange it with the workspace (and as a saved version keeps it), and
// `StoredMatterData`, the same document less its matter id and times, as the
// store keeps it in `cs_matter_data`.data_json.
#include <cstdint>
#include <string>
#include <vector>

#include "json/date_time.hpp"
#include "json/json.hpp"
#include "base/error.hpp"
#include "modules/closing_statement/records/apportionment.hpp"
#include "modules/closing_statement/records/mortgage.hpp"
#include "modules/closing_statement/records/parts.hpp"
#include "modules/closing_statement/records/statement.hpp"

namespace tb::closing {

struct CsDetail {
    std::int32_t schema_version = 1;
    std::string matter_id;
    CsMode mode = CsMode::quick;
    CsMeta meta;
    CsParties parties;
    CsPurchase purchase;
    std::vector<ApportionmentLine> apportionments;
    std::vector<MortgageRedemption> mortgages;
    StampDutyRef stamp_duty;
    CsFees fees;
    std::optional<StatementSnapshot> statement;  // derived: replaced by every calculation
    std::vector<ChecklistItem> checklist;
    std::vector<WhatIfScenario> what_if;
    json::UtcDateTime created_at;
    json::UtcDateTime updated_at;
    bool operator==(const CsDetail&) const = default;
};
TB_JSON_RECORD(CsDetail)

struct StoredMatterData {
    std::int32_t schema_version = 1;
    CsMode mode = CsMode::quick;
    CsMeta meta;
    CsParties parties;
    CsPurchase purchase;
    std::vector<ApportionmentLine> apportionments;
    std::vector<MortgageRedemption> mortgages;
    StampDutyRef stamp_duty;
    CsFees fees;
    std::optional<StatementSnapshot> statement;
    std::vector<ChecklistItem> checklist;
    std::vector<WhatIfScenario> what_if;
    bool operator==(const StoredMatterData&) const = default;
};
TB_JSON_RECORD(StoredMatterData)

// The bare document of a matter: default meta, nothing entered, empty lists,
// both times now. The store's new statement adds the default outgoings and
// checklist to it (engine/new_statement.hpp).
CsDetail new_cs_detail(const std::string& matter_id);

StoredMatterData stored_form(const CsDetail& d);
CsDetail from_stored(StoredMatterData s, const std::string& matter_id, json::UtcDateTime created_at,
                     json::UtcDateTime updated_at);

// The shared per-tool copy: the twelve stored members as one value, its keys
// in byte order at every level.
std::string mirror_text(const StoredMatterData& s);

// Reads a stored text as this release writes it; a text missing one of the
// twelve members (`statement` apart) is refused with the reader's message.
Result<StoredMatterData> read_stored_matter_data(std::string_view text);

}  // namespace tb::closing
