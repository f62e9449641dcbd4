/*
 * Supplies the JSON field lists for a matter's client-account document, its parts and the summary
 * kept for other tools. The lists name struct members directly, so renaming a member means
 * changing both places.
 */
#include "modules/client_account/records/detail.hpp"

#include "json/describe.hpp"

namespace tb::client_account {

// CaMeta is nested in both the full document and the summary, so a change to its fields shows in
// the two outputs.
TB_JSON_RECORD_IMPL(CaMeta, ::tb::json::RecordOptions(), TB_F(mode), TB_F(default_bank_account_id), TB_F(notes),
                    TB_F(catalog_version), TB_F(last_synced_at))
TB_JSON_RECORD_IMPL(ComplianceFlag, ::tb::json::RecordOptions(), TB_F(id), TB_F(matter_id), TB_F(flag_type),
                    TB_F(severity), TB_F(title), TB_F(description), TB_F(suggested_action), TB_F(status),
                    TB_F(detected_at), TB_F(resolved_at), TB_F(resolved_by_profile_id), TB_F(created_at),
                    TB_F(updated_at))
TB_JSON_RECORD_IMPL(CaMatterDetail, ::tb::json::RecordOptions(), TB_F(schema_version), TB_F(matter_id), TB_F(meta),
                    TB_F(transactions), TB_F(balance_cents), TB_F(traffic_light), TB_F(compliance_flags),
                    TB_F(created_at), TB_F(updated_at))
TB_JSON_RECORD_IMPL(CaToolDataMirror, ::tb::json::RecordOptions(), TB_F(schema_version), TB_F(meta),
                    TB_F(balance_cents), TB_F(transaction_count))

}  // namespace tb::client_account
