#pragma once
// The tool's billing templates, the archive search and the audit log.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "json/date_time.hpp"
#include "json/json.hpp"
#include "modules/time_billing/records/invoice.hpp"
#include "records/matter/matter.hpp"
#include "records/templates/placeholder_mapping.hpp"

namespace tb::billing {

enum class TemplateCategory { invoice, fee_note, credit_note, report };
TB_JSON_ENUM(TemplateCategory)

enum class TemplateSourceType { builtin_text, uploaded_docx, builtin_docx };
TB_JSON_ENUM(TemplateSourceType)

struct TrbTemplate {
    std::string id;
    std::string template_key;
    TemplateCategory category = TemplateCategory::invoice;
    std::string title;
    TemplateSourceType source_type = TemplateSourceType::builtin_text;
    std::string body_template;  // "{{invoice_number}}" and the like
    std::optional<std::string> file_path;
    std::optional<std::string> file_hash;
    docgen::PlaceholderMap placeholder_map;
    std::vector<matter::DetectedPlaceholder> detected_placeholders;
    std::vector<std::string> matter_types;
    std::string letterhead_override_json = "{}";  // JSON carried as text
    bool is_system = false;
    bool is_active = true;
    std::int32_t version_number = 1;
    std::optional<std::string> parent_template_id;
    std::int32_t sort_order = 0;
    std::int32_t usage_count = 0;
    bool is_favourite = false;
    bool is_customised = false;
    std::string customisation_status = "default";
    json::UtcDateTime created_at;
    json::UtcDateTime updated_at;
    bool operator==(const TrbTemplate&) const = default;
};
TB_JSON_RECORD(TrbTemplate)

// Every field optional; an empty text sets no condition.
struct ArchiveFilter {
    std::optional<std::string> matter_id;
    std::optional<std::string> status;     // an invoice status name
    std::optional<std::string> search;     // within the number, matter title or reference, client; any case
    std::optional<std::string> date_from;  // created on or after ("%Y-%m-%d")
    std::optional<std::string> date_to;    // created on or before
    bool operator==(const ArchiveFilter&) const = default;
};
TB_JSON_RECORD(ArchiveFilter)

struct InvoiceArchiveHit {
    Invoice invoice;
    std::string matter_title;
    std::optional<std::string> matter_reference;
    std::optional<std::string> client_name;
    std::optional<std::string> profile_id;
    bool operator==(const InvoiceArchiveHit&) const = default;
};
TB_JSON_RECORD(InvoiceArchiveHit)
using TrbArchiveEntry = InvoiceArchiveHit;

struct TrbAuditEntry {
    std::string id;
    std::optional<std::string> matter_id;
    std::optional<std::string> invoice_id;
    std::optional<std::string> time_entry_id;
    std::string action;
    std::optional<std::string> actor_profile_id;
    std::optional<std::string> details_json;  // JSON carried as text
    json::UtcDateTime created_at;
    bool operator==(const TrbAuditEntry&) const = default;
};
TB_JSON_RECORD(TrbAuditEntry)

}  // namespace tb::billing
