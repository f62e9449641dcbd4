#pragma once
// The firm, branding and bank details every stamp duty document prints,
// gathered once per export through the connection the export already holds.
#include <filesystem>
#include <optional>
#include <string>

#include "db/sqlite.hpp"
#include "json/date_time.hpp"
#include "base/error.hpp"

namespace tb::stamp_duty {

struct StampDutyDocumentContext {
    std::string firm_name;
    std::string address_line1;
    std::optional<std::string> address_line2;  // absent when empty
    std::string city;
    std::string county;
    std::string eircode;
    std::string phone;
    std::string email;
    std::string logo_path;
    std::string primary_color;
    std::string bank_name;
    std::string account_name;
    std::string iban;
    std::string bic;
    std::string payment_reference_template;  // may hold "{{matter_reference}}"
    json::UtcDateTime bank_details_updated_at;
    std::string export_folder;
};

// Reads the settings, the branding and the bank details, in that order; the
// first failure is answered unchanged.
Result<StampDutyDocumentContext> load_sd_document_context(db::Connection& c, const std::filesystem::path& data_dir);

// The payment reference: the template with every "{{matter_reference}}"
// replaced by the reference (by nothing when the matter has none).
std::string payment_reference(const StampDutyDocumentContext& ctx, const std::optional<std::string>& reference);

}  // namespace tb::stamp_duty
