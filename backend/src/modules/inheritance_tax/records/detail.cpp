/*
 * Binds the estate document's enums and records, and the tool's settings, version, gift register
 * and preview records, to their JSON form. `InheritanceTaxDetail` nests most of the others, so a
 * change to a small record such as `EstateAsset` also changes the stored estate. A member missing
 * from its record's list is not carried in the JSON, so the struct and the list must change
 * together. Later additions stand last, marked `with_default()`, while `named_length` keeps the
 * count of the original fields: 8 of 14 in `ReliefAnswers`, 9 of 10 in `EstateAsset`, 11 of 12 in
 * `BeneficiaryCatResult`.
 */
#include "modules/inheritance_tax/records/detail.hpp"

#include "json/describe.hpp"
#include "modules/inheritance_tax/records/records.hpp"

namespace tb::inheritance {

using ::tb::json::RecordOptions;

// The texts pair with the enumerators by position, so each list must keep the order of its enum in
// the header: `group_b` is second in both places. Swapping two texts would still compile but would
// give saved documents another meaning, for example reading a testate estate as intestate.
// Renaming a text leaves the old spelling in documents already stored, which then no longer
// matches. A new enumerator needs its text at the same place in the list.
TB_JSON_ENUM_IMPL(EstateMode, "quick", "full")
TB_JSON_ENUM_IMPL(EstateType, "testate", "intestate", "lifetime_gifts_only")
TB_JSON_ENUM_IMPL(RelationshipGroup, "group_a", "group_b", "group_c")
TB_JSON_ENUM_IMPL(WarningSeverity, "info", "warning", "error")
TB_JSON_ENUM_IMPL(AssetType, "property", "cash", "shares", "business", "agricultural", "foreign", "other")
TB_JSON_ENUM_IMPL(ReliefCode, "agricultural", "business", "dwelling_house", "small_gift", "surviving_spouse", "other")
TB_JSON_ENUM_IMPL(DisponerFarming, "farmed_half_working_time", "farmed_with_qualification", "leased_to_farmer",
                  "not_met")

// Members added after a record's own fields (the relief answers the law's
// conditions ask beyond the first eight, the farming answer, the gift's
// group, a result's group parts): an array without them reads, and its
// errors name the own fields.
TB_JSON_RECORD_IMPL(ReliefAnswers, RecordOptions().named_length(8), TB_F(active_farmer), TB_F(land_pct_of_estate),
                    TB_F(trading_company), TB_F(ownership_pct), TB_F(beneficiary_lived_in_dwelling),
                    TB_F(dwelling_main_residence), TB_F(spouse_inheritance), TB_F(notes),
                    TB_F(leases_to_active_farmer).with_default(), TB_F(agricultural_assets_pct).with_default(),
                    TB_F(no_other_residential_property).with_default(), TB_F(dependent_relative).with_default(),
                    TB_F(worked_in_business_five_years).with_default(), TB_F(farming_business).with_default())
TB_JSON_RECORD_IMPL(ReliefAdjustment, RecordOptions(), TB_F(relief_id), TB_F(description), TB_F(amount_reduced))
TB_JSON_RECORD_IMPL(EstateAsset, RecordOptions().named_length(9), TB_F(id), TB_F(asset_type), TB_F(description), TB_F(value),
                    TB_F(beneficiary_id), TB_F(folio_number), TB_F(jurisdiction), TB_F(valuer), TB_F(valuation_date),
                    TB_F(disponer_farming).with_default())
TB_JSON_RECORD_IMPL(LifetimeGift, RecordOptions().named_length(8), TB_F(id), TB_F(donor_name),
                    TB_F(beneficiary_id), TB_F(beneficiary_name), TB_F(gift_date), TB_F(value),
                    TB_F(small_gift_exemption_applied), TB_F(notes), TB_F(group).with_default())
TB_JSON_RECORD_IMPL(Beneficiary, RecordOptions(), TB_F(id), TB_F(full_name), TB_F(relationship), TB_F(group),
                    TB_F(residue_pct), TB_F(specific_legacy), TB_F(is_minor), TB_F(pps_number), TB_F(reliefs),
                    TB_F(relief_answers))
TB_JSON_RECORD_IMPL(BeneficiaryCatResult, RecordOptions().named_length(11), TB_F(beneficiary_id), TB_F(beneficiary_name),
                    TB_F(group), TB_F(gross_benefit), TB_F(prior_gifts), TB_F(reliefs), TB_F(taxable_benefit),
                    TB_F(threshold), TB_F(threshold_used), TB_F(cat_due), TB_F(effective_rate_pct),
                    TB_F(group_parts).with_default())
TB_JSON_RECORD_IMPL(CatGroupPart, RecordOptions(), TB_F(group), TB_F(taxable_benefit), TB_F(prior_gifts),
                    TB_F(threshold), TB_F(threshold_used), TB_F(cat_due))
TB_JSON_RECORD_IMPL(CalculationWarning, RecordOptions(), TB_F(severity), TB_F(code), TB_F(message),
                    TB_F(plain_language))
TB_JSON_RECORD_IMPL(CatCalculationResult, RecordOptions(), TB_F(gross_estate), TB_F(total_cat),
                    TB_F(beneficiary_results), TB_F(warnings), TB_F(can_export), TB_F(rules_version))
TB_JSON_RECORD_IMPL(IntestacyShare, RecordOptions(), TB_F(beneficiary_label), TB_F(share_pct), TB_F(notes))
TB_JSON_RECORD_IMPL(Scenario, RecordOptions(), TB_F(id), TB_F(name), TB_F(is_primary), TB_F(notes), TB_F(result))
TB_JSON_RECORD_IMPL(EstateMeta, RecordOptions(), TB_F(mode), TB_F(estate_type), TB_F(executor_view),
                    TB_F(wizard_completed), TB_F(professional_review_acknowledged), TB_F(foreign_assets_notes),
                    TB_F(notes), TB_F(catalog_version))
TB_JSON_RECORD_IMPL(DeceasedInfo, RecordOptions(), TB_F(full_name), TB_F(date_of_death), TB_F(date_of_birth),
                    TB_F(pps_number), TB_F(domicile))
TB_JSON_RECORD_IMPL(ProbateChecklistItem, RecordOptions(), TB_F(key), TB_F(label), TB_F(section), TB_F(required),
                    TB_F(completed), TB_F(notes), TB_F(due_date))
TB_JSON_RECORD_IMPL(InheritanceTaxDetail, RecordOptions(), TB_F(schema_version), TB_F(matter_id), TB_F(meta),
                    TB_F(deceased), TB_F(surviving_spouse), TB_F(beneficiaries), TB_F(assets), TB_F(lifetime_gifts),
                    TB_F(checklist), TB_F(intestacy_suggestion), TB_F(scenarios), TB_F(calculation),
                    TB_F(created_at), TB_F(updated_at))
TB_JSON_RECORD_IMPL(EstateEvaluation, RecordOptions(), TB_F(can_export), TB_F(warnings),
                    TB_F(checklist_complete_pct))

TB_JSON_RECORD_IMPL(InheritanceTaxSettings, RecordOptions().names_bad_times(), TB_F(default_mode), TB_F(disclaimer_text),
                    TB_F(executor_disclaimer_text), TB_F(export_folder_path), TB_F(payment_reference_template),
                    TB_F(updated_at))
TB_JSON_RECORD_IMPL(InheritanceTaxVersion, RecordOptions(), TB_F(id), TB_F(matter_id), TB_F(label),
                    TB_F(snapshot_json), TB_F(created_at))
TB_JSON_RECORD_IMPL(GiftRegisterEntry, RecordOptions(), TB_F(id), TB_F(profile_id), TB_F(donor_name),
                    TB_F(donor_id_hint), TB_F(beneficiary_name), TB_F(beneficiary_id_hint), TB_F(gift_date),
                    TB_F(value), TB_F(small_gift_exemption_applied), TB_F(source_matter_id), TB_F(notes),
                    TB_F(created_at), TB_F(updated_at))
TB_JSON_RECORD_IMPL(ItMatterContext, RecordOptions(), TB_F(source_tool), TB_F(deceased_name), TB_F(client_name),
                    TB_F(reference), TB_F(property_address), TB_F(property_value), TB_F(folio_number),
                    TB_F(beneficiaries))
TB_JSON_RECORD_IMPL(CatReturnMappingRow, RecordOptions(), TB_F(it38_field), TB_F(label), TB_F(mapped_value),
                    TB_F(source_path), TB_F(notes))
TB_JSON_RECORD_IMPL(CatReturnMapping, RecordOptions(), TB_F(form_code), TB_F(tax_year), TB_F(mappings),
                    TB_F(disclaimer))
TB_JSON_RECORD_IMPL(ItPreview, RecordOptions(), TB_F(html), TB_F(calculation))

}  // namespace tb::inheritance
