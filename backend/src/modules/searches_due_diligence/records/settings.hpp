/*
 * Holds the firm-wide defaults and texts of the searches tool and the shape of one reusable issue,
 * built on the mode and risk scales that the matter's document also uses.
 */
#pragma once
// The tool's firm-wide settings row and one entry of its common-issues
// library. Both are read only from command arguments.
#include <cstdint>
#include <optional>
#include <string>

#include "json/date_time.hpp"
#include "json/json.hpp"
#include "modules/searches_due_diligence/records/finding.hpp"
#include "modules/searches_due_diligence/records/meta.hpp"

namespace tb::sdd {

struct SddSettings {
    // Starts as quick, the same as SddMeta; new_sdd_meta() takes no settings, so a different
    // choice here does not reach a new header through it.
    SddMode default_mode = SddMode::quick;
    std::int32_t default_reminder_days = 14;
    std::optional<std::string> export_folder_path;
    std::string status_certificate_template;
    std::string cover_note_template;
    std::string chase_letter_template;
    json::UtcDateTime updated_at;
    // Compares updated_at as well, so two rows with the same settings but different times are
    // unequal.
    bool operator==(const SddSettings&) const = default;
};
TB_JSON_RECORD(SddSettings)

struct SddCommonIssue {
    std::string id;
    std::string category;
    std::string title;
    std::string description;
    std::string suggested_action;
    // Amber until set, the same starting level as a Finding.
    RiskLevel risk_level = RiskLevel::amber;
    std::int32_t sort_order = 0;
    json::UtcDateTime created_at;
    json::UtcDateTime updated_at;
    bool operator==(const SddCommonIssue&) const = default;
};
TB_JSON_RECORD(SddCommonIssue)

}  // namespace tb::sdd
