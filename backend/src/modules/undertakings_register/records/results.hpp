/*
 * Holds the plain value types in which the register gives its answers. Warnings and action items
 * feed the readiness of a matter, which the preview carries beside its HTML, while the evaluation
 * of one undertaking has its own list of warnings. The practice-wide rows and calendar events copy
 * a whole undertaking and add the matter details needed to show it without a second lookup. The
 * types compute nothing: whoever fills them keeps the figures consistent.
 */
#pragma once
// What the register answers and never reads back: the readiness of a matter,
// the evaluation of one undertaking, the practice register's rows, counters
// and calendar events, and the preview.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "json/json.hpp"
#include "modules/undertakings_register/records/undertaking.hpp"

namespace tb::undertakings {

struct UrWarning {
    std::optional<std::string> undertaking_id;  // none: about the matter as a whole
    std::string code;
    std::string message;
    // Starts at the mildest level, so a more serious warning has to set its severity; an action
    // item starts at warning instead.
    UrSeverity severity = UrSeverity::info;
    bool operator==(const UrWarning&) const = default;
};
TB_JSON_RECORD(UrWarning)

struct UrProgress {
    // The counters are independent members and nothing here ties them together, so a change to how
    // one is counted does not adjust total or pct_complete.
    std::int32_t total = 0;
    std::int32_t active = 0;
    std::int32_t fulfilled = 0;
    std::int32_t overdue = 0;
    std::int32_t breached = 0;
    double pct_complete = 0;
    bool operator==(const UrProgress&) const = default;
};
TB_JSON_RECORD(UrProgress)

struct UrActionItem {
    // Required, unlike the id in UrWarning: an action points at one undertaking and cannot be
    // about the matter as a whole.
    std::string undertaking_id;
    std::string title;
    std::string message;
    UrSeverity severity = UrSeverity::warning;
    std::optional<std::string> due_date;
    bool operator==(const UrActionItem&) const = default;
};
TB_JSON_RECORD(UrActionItem)

struct UrReadiness {
    UrProgress progress;
    std::vector<UrActionItem> action_required;
    std::vector<UrWarning> warnings;
    double readiness_pct = 0;
    bool suggest_full_mode = false;
    bool operator==(const UrReadiness&) const = default;
};
TB_JSON_RECORD(UrReadiness)
// The scored view of a matter's whole register, as `ur_evaluate` and the
// preview answer it (one undertaking's is `UndertakingEvaluation`).
using UrEvaluation = UrReadiness;

struct UndertakingEvaluation {
    std::string undertaking_id;
    UndertakingStatus status = UndertakingStatus::draft;
    bool is_overdue = false;
    // None is distinct from 0: an undertaking has an optional due date, and without one there are
    // no days to count.
    std::optional<std::int32_t> days_until_due;
    std::vector<UrWarning> warnings;
    bool chase_recommended = false;
    bool operator==(const UndertakingEvaluation&) const = default;
};
TB_JSON_RECORD(UndertakingEvaluation)

struct UrRegisterStats {
    std::int32_t total = 0;
    std::int32_t active = 0;
    std::int32_t pending_fulfilment = 0;
    std::int32_t overdue = 0;
    std::int32_t due_this_week = 0;
    std::int32_t fulfilled = 0;
    std::int32_t breached = 0;
    std::int32_t chase_required = 0;
    bool operator==(const UrRegisterStats&) const = default;
};
TB_JSON_RECORD(UrRegisterStats)

struct UrRegisterEntry {
    Undertaking undertaking;
    // Repeats the matter_id the undertaking already carries, so code filling a row has to give
    // both the same value.
    std::string matter_id;
    std::string matter_title;
    std::optional<std::string> matter_reference;
    std::optional<std::string> profile_id;
    std::optional<std::string> property_address;
    std::optional<std::string> client_name;
    bool operator==(const UrRegisterEntry&) const = default;
};
TB_JSON_RECORD(UrRegisterEntry)
using UrRegisterRow = UrRegisterEntry;

struct UrCalendarEvent {
    Undertaking undertaking;
    std::string matter_id;
    std::string matter_title;
    std::optional<std::string> matter_reference;
    std::optional<std::string> profile_id;
    std::optional<std::string> property_address;
    // Plain text where the undertaking's own due and reminder dates are optional: an event needs a
    // date to stand on, and event_kind tells which of the two it is.
    std::string event_date;
    std::string event_kind;  // "due" or "reminder"
    bool operator==(const UrCalendarEvent&) const = default;
};
TB_JSON_RECORD(UrCalendarEvent)

struct UrPreview {
    std::string html;
    UrEvaluation evaluation;
    bool operator==(const UrPreview&) const = default;
};
TB_JSON_RECORD(UrPreview)

}  // namespace tb::undertakings
