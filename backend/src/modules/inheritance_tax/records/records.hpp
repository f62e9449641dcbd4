/*
 * Holds the tool's data as plain structs with public members, each followed by TB_JSON_RECORD
 * under the same name. No struct here checks its values, so ranges and date formats are up to the
 * code that fills them. The settings, version and gift records can be compared with ==; the
 * context, mapping and preview records cannot. Optional members keep a missing value apart from an
 * empty text or a zero.
 */
#pragma once
// The tool's records outside the estate document: its settings row, a saved
// version, an entry of a profile's gifts register, a context record other
// sources offer the estate, the CAT return mapping and the preview answer.
#include <optional>
#include <string>
#include <vector>

#include "json/date_time.hpp"
#include "json/json.hpp"
#include "modules/inheritance_tax/records/detail.hpp"

namespace tb::inheritance {

struct InheritanceTaxSettings {
    EstateMode default_mode = EstateMode::quick;
    std::string disclaimer_text;
    std::string executor_disclaimer_text;
    std::optional<std::string> export_folder_path;
    std::string payment_reference_template;
    json::UtcDateTime updated_at;
    // Compares all members, updated_at included, so two rows with the same choices saved at
    // different times are unequal.
    bool operator==(const InheritanceTaxSettings&) const = default;
};
TB_JSON_RECORD(InheritanceTaxSettings)

inline constexpr std::string_view kDefaultDisclaimer =
    "This tool assists with CAT and probate preparation only. Verify all calculations with Revenue and seek "
    "professional advice.";
inline constexpr std::string_view kDefaultExecutorDisclaimer =
    "This summary is for information only and does not constitute tax or legal advice.";
// The three escapes are the UTF-8 bytes of an em dash. The space after them ends the last one: a
// hex escape takes in every hex digit that follows, so without the space the C and A of CAT would
// be read into it.
inline constexpr std::string_view kDefaultPaymentReference = "{{matter_reference}} \xE2\x80\x94 CAT";

// The defaults, `updated_at` now.
InheritanceTaxSettings default_it_settings();

struct InheritanceTaxVersion {
    std::string id;
    std::string matter_id;
    std::string label;
    std::string snapshot_json;  // the document's text, as one string
    std::string created_at;
    bool operator==(const InheritanceTaxVersion&) const = default;
};
TB_JSON_RECORD(InheritanceTaxVersion)

struct GiftRegisterEntry {
    std::string id;
    std::string profile_id;
    std::string donor_name;
    std::optional<std::string> donor_id_hint;
    std::string beneficiary_name;
    std::optional<std::string> beneficiary_id_hint;
    std::string gift_date;
    double value = 0;
    bool small_gift_exemption_applied = false;
    std::optional<std::string> source_matter_id;
    std::optional<std::string> notes;
    std::string created_at;
    std::string updated_at;
    bool operator==(const GiftRegisterEntry&) const = default;
};
TB_JSON_RECORD(GiftRegisterEntry)

struct ItMatterContext {
    std::string source_tool;
    std::optional<std::string> deceased_name;
    std::optional<std::string> client_name;
    std::optional<std::string> reference;
    std::optional<std::string> property_address;
    // Empty when no value is held, which is not the same as a property valued at 0.
    std::optional<double> property_value;
    std::optional<std::string> folio_number;
    std::vector<std::string> beneficiaries;
};
TB_JSON_RECORD(ItMatterContext)

struct CatReturnMappingRow {
    std::string it38_field;
    std::string label;
    std::string mapped_value;
    std::string source_path;
    std::optional<std::string> notes;
};
TB_JSON_RECORD(CatReturnMappingRow)

struct CatReturnMapping {
    std::string form_code;
    std::string tax_year;
    std::vector<CatReturnMappingRow> mappings;
    std::string disclaimer;
};
TB_JSON_RECORD(CatReturnMapping)

struct ItPreview {
    std::string html;
    CatCalculationResult calculation;
};
TB_JSON_RECORD(ItPreview)

}  // namespace tb::inheritance
