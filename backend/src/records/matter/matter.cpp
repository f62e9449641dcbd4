/*
 * Ties the matter enumerations and records to their JSON names, and answers what follows from a
 * matter's type or stage: its default tools, whether it is conveyancing, and the label a person
 * reads. Tool identifiers and defaults are read from the tool registry on each call, so no second
 * list has to be kept in step here. The labels are separate from the JSON names: rewording a label
 * leaves the JSON alone, while changing a name alters what is read and written.
 */
#include "records/matter/matter.hpp"

#include <algorithm>

#include "json/describe.hpp"
#include "records/tools/tools.hpp"

namespace tb::matter {

// Names pair with enumerators by position, so a new enumerator needs its name at the same place in
// this list. For example "requisitions" stands third among the stages, as
// MatterStage::requisitions does.
TB_JSON_ENUM_IMPL(MatterType, "residential_purchase", "residential_sale", "purchase_and_sale", "remortgage_transfer",
                  "probate_estate_sale", "probate_administration", "will_estate_planning", "litigation_general",
                  "commercial_property", "family_law", "other")
TB_JSON_ENUM_IMPL(MatterStage, "instruction", "contract", "requisitions", "completion", "post_completion", "closed")
TB_JSON_ENUM_IMPL(MatterStatus, "active", "archived", "completed")

TB_JSON_RECORD_IMPL(KeyDates, ::tb::json::RecordOptions(), TB_F(instruction_date), TB_F(contract_signed),
                    TB_F(receipt_of_title), TB_F(requisitions_due), TB_F(requisitions_replied), TB_F(completion),
                    TB_F(registration_lodged), TB_F(stamp_duty_due))

TB_JSON_RECORD_IMPL(CaseProfile, ::tb::json::RecordOptions(), TB_F(case_subject), TB_F(case_summary),
                    TB_F(opposing_party), TB_F(other_party_contact), TB_F(property_address), TB_F(folios),
                    TB_F(purchase_price), TB_F(vendor_name), TB_F(vendor_solicitor), TB_F(vendor_solicitor_email),
                    TB_F(purchaser_name), TB_F(estate_agent), TB_F(lender), TB_F(transaction_role),
                    TB_F(client_email), TB_F(client_phone), TB_F(client_address), TB_F(client_type),
                    TB_F(fee_estimate_eur), TB_F(aml_risk_level), TB_F(conflict_check_status),
                    TB_F(intake_risk_score), TB_F(fee_earner_profile_id), TB_F(vulnerable_client).with_default())

TB_JSON_RECORD_IMPL(Matter, ::tb::json::RecordOptions(), TB_F(id), TB_F(title), TB_F(reference), TB_F(client_name),
                    TB_F(client_id), TB_F(primary_tool_id), TB_F(profile_id), TB_F(profile_display_name),
                    TB_F(matter_type), TB_F(stage), TB_F(case_profile), TB_F(key_dates), TB_F(internal_notes),
                    TB_F(attached_tool_ids), TB_F(status), TB_F(created_at), TB_F(updated_at), TB_F(deleted_at),
                    TB_F(sync_version))

TB_JSON_RECORD_IMPL(MatterFile, ::tb::json::RecordOptions(), TB_F(id), TB_F(matter_id), TB_F(file_name),
                    TB_F(file_path), TB_F(mime_type), TB_F(file_size), TB_F(category), TB_F(document_date),
                    TB_F(direction), TB_F(version), TB_F(version_group_id), TB_F(is_current), TB_F(source_tool),
                    TB_F(source_export_id), TB_F(notes), TB_F(profile_id), TB_F(created_at), TB_F(updated_at))

TB_JSON_RECORD_IMPL(UpdateMatterInput, ::tb::json::RecordOptions(), TB_F(id), TB_F(title), TB_F(reference),
                    TB_F(client_name), TB_F(client_id), TB_F(status), TB_F(stage), TB_F(matter_type),
                    TB_F(case_profile), TB_F(key_dates), TB_F(internal_notes), TB_F(profile_id))

TB_JSON_RECORD_IMPL(DetectedPlaceholder, ::tb::json::RecordOptions(), TB_F(raw_token), TB_F(normalised_key),
                    TB_F(mapped_field_key), TB_F(confidence))

std::vector<std::string> all_tool_ids() {
    std::vector<std::string> ids;
    for (const auto& t : tools::registered_tools()) ids.push_back(t.id);
    return ids;
}

// Each registered tool states which matter types it is a default for and at what position. The
// method gathers the entries for this type and orders them by position. A type that no tool names
// gives an empty list, and a tool that names the type twice appears twice.
std::vector<std::string> default_tools_for_matter_type(MatterType type) {
    std::vector<std::pair<int, std::string>> ranked;
    for (const auto& t : tools::registered_tools())
        for (const auto& [for_type, position] : t.default_for)
            if (for_type == type) ranked.emplace_back(position, t.id);
    // Stable, so tools sharing a position stay in registry order. With A at 2, B at 1 and C at 2,
    // registered in that order, the result is B, A, C.
    std::stable_sort(ranked.begin(), ranked.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<std::string> out;
    // The binding must not be const, or the move would quietly become a copy. The identifiers in
    // ranked are spent after this loop.
    for (auto& [position, id] : ranked) out.push_back(std::move(id));
    return out;
}

bool is_conveyancing_matter_type(MatterType t) {
    switch (t) {
        case MatterType::residential_purchase:
        case MatterType::residential_sale:
        case MatterType::purchase_and_sale:
        case MatterType::remortgage_transfer:
        case MatterType::probate_estate_sale:
        // Of the two probate types only the estate sale counts; probate_administration falls to
        // the default.
        case MatterType::commercial_property: return true;
        // A matter type added later lands here and counts as not conveyancing until it is listed
        // above, and this default keeps the compiler from pointing it out.
        default: return false;
    }
}

// The view points at a string literal, so it stays valid for the whole run and the caller need not
// copy it.
std::string_view matter_type_label(MatterType t) {
    // There is no default case, so a compiler that checks enum switches can warn when a new type
    // has no label.
    switch (t) {
        case MatterType::residential_purchase: return "Residential purchase";
        case MatterType::residential_sale: return "Residential sale";
        case MatterType::purchase_and_sale: return "Purchase & sale";
        case MatterType::remortgage_transfer: return "Remortgage / transfer";
        case MatterType::probate_estate_sale: return "Probate / estate sale";
        case MatterType::probate_administration: return "Probate administration";
        case MatterType::will_estate_planning: return "Will & estate planning";
        case MatterType::litigation_general: return "Litigation";
        case MatterType::commercial_property: return "Commercial property";
        case MatterType::family_law: return "Family law";
        case MatterType::other: return "General";
    }
    // Reached only by a value outside the enumerators, such as one cast from a bad number; it
    // reads the same as MatterType::other.
    return "General";
}

std::string_view matter_stage_label(MatterStage s) {
    switch (s) {
        case MatterStage::instruction: return "Instruction";
        case MatterStage::contract: return "Contract";
        case MatterStage::requisitions: return "Requisitions";
        case MatterStage::completion: return "Completion";
        case MatterStage::post_completion: return "Post-completion";
        case MatterStage::closed: return "Closed";
    }
    // A value outside the enumerators reads as the first stage, which is also the stage a new
    // Matter record starts with.
    return "Instruction";
}

}  // namespace tb::matter
