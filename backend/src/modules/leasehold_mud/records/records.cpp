// The matter detail the tool stores, and its parts.
#include "modules/leasehold_mud/records/records.hpp"

#include "json/describe.hpp"

namespace tb::leasehold {

using ::tb::json::RecordOptions;

TB_JSON_RECORD_IMPL(PropertyLink, RecordOptions(), TB_F(property_address), TB_F(folio_number), TB_F(unit_number),
                    TB_F(development_name), TB_F(management_company), TB_F(owners_management_company), TB_F(tenure),
                    TB_F(lease_term), TB_F(ground_rent), TB_F(parking_space), TB_F(storage_unit))
TB_JSON_RECORD_IMPL(ChecklistItem, RecordOptions(), TB_F(key), TB_F(section), TB_F(label), TB_F(status), TB_F(notes),
                    TB_F(due_date), TB_F(document_refs), TB_F(sort_order))
TB_JSON_RECORD_IMPL(LeaseReview, RecordOptions(), TB_F(lease_date), TB_F(lessor_name), TB_F(term_years),
                    TB_F(unexpired_term), TB_F(ground_rent_amount), TB_F(ground_rent_frequency),
                    TB_F(rent_revision_clause), TB_F(assignment_restrictions), TB_F(consent_required),
                    TB_F(consent_obtained), TB_F(deed_of_covenant_required), TB_F(certificate_of_title_required),
                    TB_F(review_notes))
TB_JSON_RECORD_IMPL(TrackersState, RecordOptions(), TB_F(assignment_consent_tracker), TB_F(certificate_tracker),
                    TB_F(share_transfer_tracker), TB_F(lender_requirements_tracker),
                    TB_F(management_company_tracker))
TB_JSON_RECORD_IMPL(ComplianceStep, RecordOptions(), TB_F(key), TB_F(label), TB_F(status), TB_F(notes),
                    TB_F(evidence_refs))
TB_JSON_RECORD_IMPL(ComplianceState, RecordOptions(), TB_F(mud_act_registered), TB_F(build_mgmt_plan_filed),
                    TB_F(annual_return_filed), TB_F(sinking_fund_established), TB_F(insurance_certificate_received),
                    TB_F(service_charge_budget_received), TB_F(steps), TB_F(last_reviewed_at))
TB_JSON_RECORD_IMPL(ApportionmentLine, RecordOptions(), TB_F(key), TB_F(label), TB_F(annual_amount),
                    TB_F(vendor_days), TB_F(purchaser_days), TB_F(vendor_share), TB_F(purchaser_share),
                    TB_F(direction))
TB_JSON_RECORD_IMPL(ApportionmentState, RecordOptions(), TB_F(completion_date), TB_F(service_charge_year_end),
                    TB_F(service_charge_annual), TB_F(insurance_annual), TB_F(management_fee_annual), TB_F(lines),
                    TB_F(net_adjustment), TB_F(notes))
TB_JSON_RECORD_IMPL(RiskFlag, RecordOptions(), TB_F(key), TB_F(label), TB_F(severity), TB_F(description),
                    TB_F(mitigated), TB_F(notes))
TB_JSON_RECORD_IMPL(QueryEntry, RecordOptions(), TB_F(id), TB_F(category), TB_F(text), TB_F(status), TB_F(raised_at),
                    TB_F(reply_text), TB_F(replied_at), TB_F(assignee))
TB_JSON_RECORD_IMPL(MudExtractedClause, RecordOptions(), TB_F(category), TB_F(title), TB_F(excerpt),
                    TB_F(confidence))
TB_JSON_RECORD_IMPL(MudConstitutionUpload, RecordOptions(), TB_F(id), TB_F(file_name), TB_F(file_path),
                    TB_F(source_type), TB_F(uploaded_at), TB_F(clauses), TB_F(raw_text_preview))
TB_JSON_RECORD_IMPL(LmudMeta, RecordOptions(), TB_F(mode), TB_F(notes), TB_F(last_generated_at),
                    TB_F(catalog_version))
// The constitution is the one section a matter may have none of: left out
// of an array (a payload stored before it was added, a short detail) it is
// no constitution, and the count of a short array names what follows it.
TB_JSON_RECORD_IMPL(LmudStoredPayload, RecordOptions(), TB_F(property), TB_F(checklist), TB_F(compliance),
                    TB_F(lease_review), TB_F(apportionment), TB_F(trackers), TB_F(risks), TB_F(queries),
                    TB_F(execution_checklist), TB_F(mud_constitution).with_default())
TB_JSON_RECORD_IMPL(LmudMatterDetail, RecordOptions(), TB_F(schema_version), TB_F(matter_id), TB_F(meta),
                    TB_F(property), TB_F(checklist), TB_F(compliance), TB_F(lease_review), TB_F(apportionment),
                    TB_F(trackers), TB_F(risks), TB_F(queries), TB_F(execution_checklist),
                    TB_F(mud_constitution).with_default(), TB_F(recent_documents), TB_F(suggestions),
                    TB_F(created_at), TB_F(updated_at))
TB_JSON_RECORD_IMPL(LmudToolRecord, RecordOptions(), TB_F(checklist_count), TB_F(compliance), TB_F(meta),
                    TB_F(property), TB_F(recent_count), TB_F(schema_version))

}  // namespace tb::leasehold
