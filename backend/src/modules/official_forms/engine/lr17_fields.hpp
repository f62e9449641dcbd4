#pragma once
// The land registry's transfer form (LR Form 17) as a field map: which of
// its AcroForm fields take which matter data, how a purchaser text is split
// into applicants, and the dry run that reports the mapping without a PDF.
#include <array>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "modules/official_forms/records/official_form.hpp"

namespace tb::official_forms {

struct ApplicantName {
    std::string forename;
    std::string surname;
    bool operator==(const ApplicantName&) const = default;
};

// "Nora Anne Teal" -> (Nora, Teal); "Teal" -> (Teal, Teal); blank -> ("", "").
ApplicantName split_person_name(std::string_view name);
// "John and Nora Teal" -> (John, Teal), (Nora, Teal); a single name gives one.
std::vector<ApplicantName> split_joint_names(std::string_view names);

// AcroForm field partial name -> text. Never holds an empty value.
using FieldValueMap = std::map<std::string, std::string>;

struct Lr17FieldMap {
    FieldValueMap fields;
    std::vector<std::string> notes;
};
Lr17FieldMap build_lr17_field_map(const MergeFields& merge);

// The seven report rows of the dry run: label, field.
struct Lr17ReportRow {
    std::string_view label;
    std::string_view field;
};
inline constexpr std::array<Lr17ReportRow, 7> LR17_REPORT_ROWS = {{
    {"purchaser_name/client_name", "Text_FirstApplicant_Name"},
    {"property_address", "Text_FirstApplicant_Address"},
    {"folio_number", "Text Field_2_Folio_1"},
    {"matter_reference", "Text_LodgedByReference"},
    {"solicitor_name", "Text_LogdgeBySolicitor"},
    {"firm_name", "Text_7_NameOfFirm"},
    {"purchase_price", "Text_Sale_Consideration1"},
}};

// The mapping as a report (tier "acroform"), without touching a PDF.
FormFillReport plan_acroform_fill(const MergeFields& merge);

}  // namespace tb::official_forms
