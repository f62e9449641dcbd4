/*
 * Defines the JSON form of what the contract commands answer, one field list for each record
 * declared in the header. Member names become camelCase keys, so `completion_pct` is sent as
 * `completionPct`. `CfsMatterResponse` nests the summary and the whole payload, whose own field
 * lists stand with their records.
 */
#include "modules/contract_for_sale/records/command_results.hpp"

#include "json/describe.hpp"

namespace tb::cfs {

// The list is kept by hand beside the struct: a member added there needs a `TB_F` entry here to
// appear in the answer, and renaming a member changes the key the screens read.
TB_JSON_RECORD_IMPL(CfsSpecialCondition, ::tb::json::RecordOptions().camel_case(), TB_F(id), TB_F(profile_id),
                    TB_F(title), TB_F(body_text), TB_F(category), TB_F(is_system), TB_F(is_archived),
                    TB_F(created_at), TB_F(updated_at))
TB_JSON_RECORD_IMPL(CfsExportRecord, ::tb::json::RecordOptions().camel_case(), TB_F(id), TB_F(matter_id),
                    TB_F(export_type), TB_F(file_path), TB_F(created_at))
TB_JSON_RECORD_IMPL(ContractValidationIssue, ::tb::json::RecordOptions().camel_case(), TB_F(field), TB_F(message),
                    TB_F(severity))
TB_JSON_RECORD_IMPL(CfsPreview, ::tb::json::RecordOptions().camel_case(), TB_F(html), TB_F(warnings))
TB_JSON_RECORD_IMPL(CfsDiffRow, ::tb::json::RecordOptions().camel_case(), TB_F(key), TB_F(label), TB_F(section),
                    TB_F(vendor_value), TB_F(firm_value))
TB_JSON_RECORD_IMPL(CfsDocumentComparison, ::tb::json::RecordOptions().camel_case(), TB_F(vendor_label),
                    TB_F(firm_label), TB_F(vendor_html), TB_F(firm_html), TB_F(diffs), TB_F(diff_count))
TB_JSON_RECORD_IMPL(CfsMatterSummary, ::tb::json::RecordOptions().camel_case(), TB_F(id), TB_F(reference_number),
                    TB_F(status), TB_F(title), TB_F(completion_pct), TB_F(seller_names), TB_F(buyer_names),
                    TB_F(property_address), TB_F(purchase_price), TB_F(completion_date))
TB_JSON_RECORD_IMPL(CfsMatterResponse, ::tb::json::RecordOptions().camel_case(), TB_F(summary), TB_F(data))
TB_JSON_RECORD_IMPL(PlaceholderHelpEntry, ::tb::json::RecordOptions().camel_case(), TB_F(key), TB_F(description))

}  // namespace tb::cfs
