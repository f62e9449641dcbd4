/*
 * Describes the statement's smaller blocks to JSON and supplies the header a new statement starts
 * with. The order of the fields matters as well as their names, since a block can also be read
 * from an array, where a value is known only by its place.
 */
#include "modules/closing_statement/records/parts.hpp"

#include "json/describe.hpp"

namespace tb::closing {

// The values come from the member initialisers of CsMeta. A change to kCsRulesVersion or the
// standard notice therefore reaches new headers, while a stored header keeps the texts it was
// written with.
CsMeta default_cs_meta() { return CsMeta{}; }

// An array of five values is a meta too: the view switch may be left off.
TB_JSON_RECORD_IMPL(CsMeta, ::tb::json::RecordOptions(), TB_F(completion_date), TB_F(property_address),
                    TB_F(currency), TB_F(rules_version), TB_F(vendor_liable_notice), TB_F(simple_view).with_default())
TB_JSON_RECORD_IMPL(CsParties, ::tb::json::RecordOptions(), TB_F(purchaser), TB_F(vendor), TB_F(vendor_solicitor))
TB_JSON_RECORD_IMPL(CsPurchase, ::tb::json::RecordOptions(), TB_F(price), TB_F(deposit_paid), TB_F(deposit_holder))
TB_JSON_RECORD_IMPL(CsFees, ::tb::json::RecordOptions(), TB_F(legal_fee), TB_F(vat_rate), TB_F(disbursements))
TB_JSON_RECORD_IMPL(StampDutyRef, ::tb::json::RecordOptions(), TB_F(amount), TB_F(source), TB_F(manual_override),
                    TB_F(notes), TB_F(execution_date))
TB_JSON_RECORD_IMPL(ChecklistItem, ::tb::json::RecordOptions(), TB_F(key), TB_F(label), TB_F(status),
                    TB_F(required), TB_F(notes))
TB_JSON_RECORD_IMPL(WhatIfScenario, ::tb::json::RecordOptions(), TB_F(id), TB_F(label), TB_F(completion_date),
                    TB_F(snapshot))

}  // namespace tb::closing
