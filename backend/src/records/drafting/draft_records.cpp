// The descriptors of the drafted document's records shared by every tool.
#include "records/drafting/draft_records.hpp"

#include "json/describe.hpp"
#include "records/templates/library_records_impl.hpp"

namespace tb::drafting {

using ::tb::json::RecordOptions;

// Ties each shared enum and record to its JSON form. Enum texts are matched by position, as no
// enumerator is named: ExecutionStatus::signed_ comes second and so takes the second text,
// "signed". Inserting or reordering enumerators therefore needs the same change in the list here.
// Records list their fields by member name, and the _AS forms give a record a message name unlike
// its C++ name, as "WdMeta" for DraftMeta. In CatEstimate, seven fields are listed with
// named_length(6): beneficiary_estimates may be absent on reading but, unlike tax_groups, has no
// skip_if_none.
TB_JSON_ENUM_IMPL(DraftMode, "simple", "mirror", "full_planning")
TB_JSON_ENUM_IMPL(WizardStep, "testator", "executors", "guardians", "specific_gifts", "residuary", "funeral",
                  "additional", "review")
TB_JSON_ENUM_IMPL(MaritalStatus, "single", "married", "civil_partnership", "widowed", "divorced", "separated")
TB_JSON_ENUM_IMPL(WarningSeverity, "info", "warning", "error", "critical")
TB_JSON_ENUM_IMPL(ExecutionStepStatus, "pending", "complete", "na")
TB_JSON_ENUM_IMPL(ExecutionStatus, "pending", "signed", "witnessed", "registered", "complete")
TB_JSON_ENUM_IMPL(TaxGroup, "spouse_or_civil_partner", "group_a", "group_b", "group_c")

TB_JSON_RECORD_IMPL(TestatorInfo, RecordOptions(), TB_F(full_name), TB_F(address), TB_F(date_of_birth),
                    TB_F(occupation), TB_F(pps_number_hint), TB_F(is_married), TB_F(spouse_name))
TB_JSON_RECORD_IMPL(ExecutorEntry, RecordOptions(), TB_F(id), TB_F(full_name), TB_F(address), TB_F(relationship),
                    TB_F(is_primary), TB_F(is_substitute), TB_F(is_professional))
TB_JSON_RECORD_IMPL(GuardianEntry, RecordOptions(), TB_F(id), TB_F(full_name), TB_F(address), TB_F(relationship),
                    TB_F(for_minor_names))
TB_JSON_RECORD_IMPL(SpecificGift, RecordOptions(), TB_F(id), TB_F(description), TB_F(beneficiary_name),
                    TB_F(beneficiary_address), TB_F(fails_if_predeceases), TB_F(notes))
// The residue's tax groups and the estimate's per-beneficiary lines came after
// the records' own fields: an array without them reads, and its errors name
// the own fields. A residue whose groups were never asked is written with its
// five own keys alone, as every reader of the record expects.
TB_JSON_RECORD_IMPL(ResiduaryClause, RecordOptions().named_length(5), TB_F(primary_beneficiaries), TB_F(shares),
                    TB_F(substitute_clause), TB_F(per_stirpes), TB_F(notes),
                    TB_F(tax_groups).with_default().skip_if_none())
TB_JSON_RECORD_IMPL(FuneralWishes, RecordOptions(), TB_F(burial_or_cremation), TB_F(location_preference),
                    TB_F(service_wishes), TB_F(organ_donation), TB_F(prepaid_plan_reference))
TB_JSON_RECORD_IMPL(TrustConfig, RecordOptions(), TB_F(discretionary_trust_enabled),
                    TB_F(discretionary_trust_beneficiaries), TB_F(discretionary_trust_trustees),
                    TB_F(life_interest_enabled), TB_F(life_tenant_name), TB_F(remainder_beneficiaries),
                    TB_F(trust_duration_years), TB_F(notes))
TB_JSON_RECORD_IMPL(AssetEntry, RecordOptions(), TB_F(id), TB_F(description), TB_F(asset_type),
                    TB_F(estimated_value), TB_F(ownership), TB_F(notes))
TB_JSON_RECORD_IMPL(LifetimeGift, RecordOptions(), TB_F(id), TB_F(recipient_name), TB_F(gift_date), TB_F(amount),
                    TB_F(description), TB_F(uses_small_gift_exemption), TB_F(notes))
TB_JSON_RECORD_IMPL(CatEstimateShare, RecordOptions(), TB_F(beneficiary_name), TB_F(tax_group), TB_F(share_value),
                    TB_F(prior_gifts), TB_F(threshold), TB_F(cat_due))
TB_JSON_RECORD_IMPL(CatEstimate, RecordOptions().named_length(6), TB_F(estimated_estate_value),
                    TB_F(estimated_taxable_gifts), TB_F(estimated_cat_liability), TB_F(small_gift_exemption_used),
                    TB_F(source), TB_F(notes), TB_F(beneficiary_estimates).with_default())
TB_JSON_RECORD_IMPL(IntestacyShare, RecordOptions(), TB_F(beneficiary_label), TB_F(relationship),
                    TB_F(share_fraction), TB_F(share_percent), TB_F(notes))
TB_JSON_RECORD_IMPL(ExecutionChecklistItem, RecordOptions(), TB_F(key), TB_F(label), TB_F(status),
                    TB_F(responsible_party), TB_F(completed_at), TB_F(notes))
TB_JSON_RECORD_IMPL(ExecutionRecord, RecordOptions(), TB_F(id), TB_F(generated_document_id),
                    TB_F(executing_party_name), TB_F(executing_party_address), TB_F(counterpart_party_name),
                    TB_F(signed_at), TB_F(signed_place), TB_F(witness_name), TB_F(witness_address),
                    TB_F(witness_occupation), TB_F(authorised_signatory), TB_F(document_executed_at), TB_F(notes),
                    TB_F(status), TB_F(created_at), TB_F(updated_at))
TB_JSON_RECORD_IMPL_AS(DraftMeta, "WdMeta", RecordOptions(), TB_F(mode), TB_F(notes), TB_F(last_generated_at),
                       TB_F(catalog_version))
TB_JSON_RECORD_IMPL(DraftToolSummary, RecordOptions(), TB_F(executor_count), TB_F(gift_count), TB_F(meta),
                    TB_F(recent_count), TB_F(schema_version), TB_F(testator))
TB_JSON_RECORD_IMPL(WizardState, RecordOptions(), TB_F(current_step), TB_F(completed_steps), TB_F(step_valid),
                    TB_F(last_saved_at))
TB_JSON_RECORD_IMPL(DraftVersionSummary, RecordOptions(), TB_F(id), TB_F(version_number), TB_F(label),
                    TB_F(wizard_step), TB_F(created_at), TB_F(actor_profile_id))
TB_JSON_RECORD_IMPL_AS(DraftVersion, "WdDraftVersion", RecordOptions(), TB_F(id), TB_F(matter_id),
                       TB_F(version_number), TB_F(label), TB_F(snapshot_json), TB_F(wizard_step), TB_F(created_at),
                       TB_F(actor_profile_id))
TB_JSON_RECORD_IMPL_AS(StoredPayload, "WdStoredPayload", RecordOptions(), TB_F(testator), TB_F(mirror_testator),
                       TB_F(marital_status), TB_F(executors), TB_F(guardians), TB_F(specific_gifts), TB_F(residuary),
                       TB_F(funeral_wishes), TB_F(additional_clauses), TB_F(assets), TB_F(lifetime_gifts),
                       TB_F(trusts), TB_F(planning_notes), TB_F(execution_checklist))
TB_JSON_RECORD_IMPL_AS(GiftCalculation, "WdGiftCalculation", RecordOptions(), TB_F(gifts),
                       TB_F(total_exemption_used), TB_F(annual_limit), TB_F(notes))
TB_JSON_RECORD_IMPL_AS(PlanningSummary, "WdPlanningSummary", RecordOptions(), TB_F(total_assets),
                       TB_F(total_lifetime_gifts), TB_F(small_gift_exemption_total), TB_F(net_estate_estimate),
                       TB_F(trust_clauses_preview), TB_F(notes))
TB_JSON_RECORD_IMPL(PushResult, RecordOptions(), TB_F(success), TB_F(message))

TB_JSON_RECORD_IMPL(LibraryAuditEntry, RecordOptions(), TB_F(id), TB_F(matter_id), TB_F(generated_document_id),
                    TB_F(template_id), TB_F(action), TB_F(actor_profile_id), TB_F(details_json), TB_F(created_at))
TB_JSON_RECORD_IMPL(ArchiveFilter, RecordOptions(), TB_F(matter_id), TB_F(category), TB_F(search), TB_F(date_from),
                    TB_F(date_to))

}  // namespace tb::drafting

// These two are class templates from the template library, so they are bound for one traits type,
// DraftLibrary, instead of being described field by field above. The traits carry the names used
// for them, "WdDocumentSuggestion" and "MatterTypeDefault". Because DraftLibrary is not any single
// tool, the types aliased as DraftSuggestion and MatterTypeDefault are the same for all drafting
// tools, and the `suggestions` list of every ToolDraftDetail relies on the first of them. The
// lines stand after the namespace closes, which is why the traits type is written with its full
// path.
TB_LIBRARY_RECORD(ToolDocumentSuggestion, tb::drafting::DraftLibrary)
TB_LIBRARY_RECORD(ToolMatterTypeDefault, tb::drafting::DraftLibrary)
