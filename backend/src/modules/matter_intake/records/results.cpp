/*
 * Lists, record by record, which members go to and come from JSON, and builds the starting
 * settings. The codecs declared in results.hpp get their member lists here, and the shared
 * kIntakeRecord options hold the records to one way of reading. A record nested in another, such
 * as the evaluation inside a preview, goes through its own list, so a change to that list shows
 * wherever the record is embedded.
 */
#include "modules/matter_intake/records/results.hpp"

#include "json/describe.hpp"
#include "modules/matter_intake/records/record_options.hpp"

namespace tb::intake {

// The texts stand in the enumerators' order, low to high. A score added to the enumeration needs
// its text at the same place here and a case in risk_score_display.
TB_JSON_ENUM_IMPL(RiskScore, "low", "medium", "high")

std::string_view risk_score_display(RiskScore s) {
    // These texts are for display and differ from the JSON names in case: "High" is shown where
    // "high" is sent. With no default label, a compiler that warns about unhandled enumerators can
    // point at a score left out.
    switch (s) {
        case RiskScore::low: return "Low";
        case RiskScore::medium: return "Medium";
        case RiskScore::high: return "High";
    }
    // Reached only by a value that is none of the three enumerators, such as one made by a cast;
    // it reads as "Low".
    return "Low";
}

// A member added to a struct must be added to its list by hand: the defaulted comparison takes it
// in by itself, the JSON form does not.
TB_JSON_RECORD_IMPL(RiskFactor, kIntakeRecord, TB_F(code), TB_F(label), TB_F(weight),
                    TB_F(explanation))

TB_JSON_RECORD_IMPL(IntakeEvaluation, kIntakeRecord, TB_F(score), TB_F(numeric_score),
                    TB_F(factors), TB_F(aml_blockers), TB_F(conflict_blockers), TB_F(missing_required_fields),
                    TB_F(can_finalize), TB_F(cdd_recommendation))

TB_JSON_RECORD_IMPL(DuplicateMatch, kIntakeRecord, TB_F(matter_id), TB_F(title),
                    TB_F(reference), TB_F(client_name), TB_F(match_reason), TB_F(similarity_score))

TB_JSON_RECORD_IMPL(IntakeTemplate, kIntakeRecord, TB_F(id), TB_F(label),
                    TB_F(matter_type), TB_F(primary_tool_id), TB_F(default_tool_ids), TB_F(mode_default),
                    TB_F(conditional_packs), TB_F(sort_order))

TB_JSON_RECORD_IMPL(ToolPropagation, kIntakeRecord, TB_F(tool_id),
                    TB_F(fields_prefilled), TB_F(status))

TB_JSON_RECORD_IMPL(IntakeFinalizeResult, kIntakeRecord, TB_F(matter_id),
                    TB_F(reference), TB_F(propagation_manifest))

TB_JSON_RECORD_IMPL(IntakePreviewResult, kIntakeRecord, TB_F(html), TB_F(evaluation))

TB_JSON_RECORD_IMPL(IntakeExportResult, kIntakeRecord, TB_F(path), TB_F(files))

TB_JSON_RECORD_IMPL(TemplateRef, kIntakeRecord, TB_F(template_name).rename("template"))

TB_JSON_RECORD_IMPL(IntakeBundleManifest, kIntakeRecord, TB_F(export_type), TB_F(files),
                    TB_F(template_id))

TB_JSON_RECORD_IMPL(IntakeDraftSummary, kIntakeRecord, TB_F(id), TB_F(profile_id),
                    TB_F(mode), TB_F(template_id), TB_F(current_step), TB_F(status), TB_F(client_name),
                    TB_F(matter_description), TB_F(created_at), TB_F(updated_at))

TB_JSON_RECORD_IMPL(IntakeVersion, kIntakeRecord, TB_F(id), TB_F(draft_id),
                    TB_F(matter_id), TB_F(label), TB_F(snapshot_json), TB_F(created_at))

TB_JSON_RECORD_IMPL(IntakeClientRecord, kIntakeRecord, TB_F(id), TB_F(display_name),
                    TB_F(client_type), TB_F(email), TB_F(phone), TB_F(address), TB_F(company_number),
                    TB_F(last_matter_id), TB_F(last_intake_at), TB_F(snapshot))

TB_JSON_RECORD_IMPL(IntakeHubSyncResult, kIntakeRecord, TB_F(matter_id), TB_F(synced),
                    TB_F(keys_updated), TB_F(fields_touched))

TB_JSON_RECORD_IMPL(IntakeSettings, kIntakeRecord, TB_F(default_mode),
                    TB_F(engagement_letter_template), TB_F(terms_of_business_template),
                    TB_F(client_info_sheet_template), TB_F(file_opening_checklist_template), TB_F(disclaimer_text),
                    TB_F(export_folder_path), TB_F(updated_at))

IntakeSettings default_intake_settings() {
    IntakeSettings s;
    s.default_mode = IntakeMode::quick;
    // Taken from the clock at each call, so two calls normally give settings that compare unequal
    // though their texts are the same.
    s.updated_at = utc_now();
    // The double-brace markers are kept as plain text; nothing is filled in here.
    s.engagement_letter_template =
        "Dear {{client_name}},\n\nWe are pleased to act for you in connection with {{matter_description}} (Ref: "
        "{{matter_reference}}).\n\n{{fee_summary}}\n\nYours faithfully,\n{{firm_name}}";
    s.terms_of_business_template =
        "TERMS OF BUSINESS\n\nMatter: {{matter_description}}\nReference: {{matter_reference}}\n\n{{payment_terms}}";
    s.client_info_sheet_template =
        "MATTER INFORMATION SHEET\n\nClient: {{client_name}}\nProperty: {{property_address}}\nMatter type: "
        "{{matter_type}}";
    s.file_opening_checklist_template =
        "INTERNAL FILE OPENING CHECKLIST\n\n[ ] Client ID verified\n[ ] AML risk: {{aml_risk_level}}";
    s.disclaimer_text =
        "This tool assists with matter intake and document drafting only. It does not constitute legal advice, AML "
        "compliance certification, or conflict checking.";
    // export_folder_path is the one member not set above, so it stays none.
    return s;
}

}  // namespace tb::intake
