#pragma once
// The firm's closing statement settings (row 'default' of `cs_settings`) and a
// matter's saved versions (`cs_versions`).
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "json/date_time.hpp"
#include "json/json.hpp"
#include "modules/closing_statement/records/statement.hpp"

namespace tb::closing {

inline constexpr std::string_view kCsDefaultDisclaimer =
    "Indicative calculation only \xE2\x80\x94 subject to completion agreement, lender redemption statement, and "
    "solicitor verification.";

struct CsSettings {
    std::optional<double> default_legal_fee;
    double default_vat_rate = 23.0;
    std::vector<DisbursementLine> disbursements_template;
    std::optional<std::string> export_folder_path;
    std::string cover_note_template;
    std::string disclaimer_text = std::string(kCsDefaultDisclaimer);
    json::UtcDateTime updated_at;
    bool operator==(const CsSettings&) const = default;
};
TB_JSON_RECORD(CsSettings)

// The settings of a firm that has stored none, stamped now.
CsSettings default_cs_settings();

struct CsVersion {
    std::string id;
    std::string matter_id;
    std::string label;
    std::string snapshot_json;  // the whole CsDetail as compact text
    json::UtcDateTime created_at;
    bool operator==(const CsVersion&) const = default;
};
TB_JSON_RECORD(CsVersion)

}  // namespace tb::closing
