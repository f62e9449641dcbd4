/*
 * Translates the register's enumerations to and from text, and makes new undertaking records. JSON
 * takes its names from the enum lists, while stored columns go through the lenient readers, which
 * answer a default for text they do not know. The name tables and the casts rely on the numeric
 * value of each enumerator, so enum, JSON list and table have to keep the same order. A new record
 * takes its id and times here and its other defaults from the struct.
 */
#include "modules/undertakings_register/records/undertaking.hpp"

#include <chrono>

#include "db/app_meta.hpp"
#include "json/describe.hpp"
#include "modules/undertakings_register/records/options.hpp"

namespace tb::undertakings {

// These names are listed apart from the tables further down, so a renamed or added value has to be
// changed in both, or JSON and the stored columns disagree.
TB_JSON_ENUM_IMPL(UndertakingStatus, "draft", "active", "pending_fulfilment", "fulfilled", "breached", "discharged",
                  "waived", "expired")
TB_JSON_ENUM_IMPL(UndertakingPriority, "low", "normal", "high", "critical")
TB_JSON_ENUM_IMPL(RiskLevel, "low", "medium", "high", "critical")
TB_JSON_ENUM_IMPL(UndertakingDirection, "given", "received")
TB_JSON_ENUM_IMPL(UrMode, "quick", "full")
TB_JSON_ENUM_IMPL(UrMatterStatus, "draft", "active", "monitoring", "complete", "archived")
TB_JSON_ENUM_IMPL(UrSeverity, "info", "warning", "critical")

TB_JSON_RECORD_IMPL(Undertaking, kObjectOnly, TB_F(id), TB_F(matter_id), TB_F(reference_code),
                    TB_F(title), TB_F(description), TB_F(category), TB_F(direction), TB_F(counterparty),
                    TB_F(status), TB_F(priority), TB_F(risk_level), TB_F(due_date), TB_F(reminder_date),
                    TB_F(fulfilled_date), TB_F(breach_date), TB_F(template_key), TB_F(source_tool),
                    TB_F(source_ref), TB_F(notes), TB_F(chase_required), TB_F(sort_order), TB_F(created_at),
                    TB_F(updated_at))

namespace {
// Indexed by enumerator value: pending_fulfilment is 2 and finds the third name.
constexpr std::string_view kStatus[] = {"draft",     "active",     "pending_fulfilment", "fulfilled",
                                        "breached",  "discharged", "waived",             "expired"};
constexpr std::string_view kPriority[] = {"low", "normal", "high", "critical"};
constexpr std::string_view kRisk[] = {"low", "medium", "high", "critical"};
// Same order as kRisk, since both are indexed by the same RiskLevel.
constexpr std::string_view kRiskLabel[] = {"Low", "Medium", "High", "Critical"};

// The four-level reader behind priority and risk: position 1 for anything
// but the three exact names.
int four_level(std::string_view t) {
    // The comparison is exact, so "High" with a capital gives 1, just as "medium", "normal" and
    // empty text do.
    if (t == "low") return 0;
    if (t == "high") return 2;
    if (t == "critical") return 3;
    return 1;
}
}  // namespace

// The value is used as an index without a range check, so it has to be one of the declared
// enumerators.
std::string_view status_name(UndertakingStatus s) { return kStatus[static_cast<int>(s)]; }
std::string_view priority_name(UndertakingPriority p) { return kPriority[static_cast<int>(p)]; }
std::string_view risk_name(RiskLevel r) { return kRisk[static_cast<int>(r)]; }
std::string_view direction_name(UndertakingDirection d) {
    return d == UndertakingDirection::given ? "given" : "received";
}
std::string_view mode_name(UrMode m) { return m == UrMode::full ? "full" : "quick"; }
std::string_view direction_label(UndertakingDirection d) {
    return d == UndertakingDirection::given ? "Given" : "Received";
}
std::string_view risk_label(RiskLevel r) { return kRiskLabel[static_cast<int>(r)]; }

UndertakingStatus parse_undertaking_status_text(std::string_view text) {
    // The 8 is the length of kStatus and has to grow with it, or a status added at the end would
    // read back as draft. "waived" matches at i = 6 and becomes the enumerator with value 6.
    for (int i = 0; i < 8; ++i)
        if (kStatus[i] == text) return static_cast<UndertakingStatus>(i);
    return UndertakingStatus::draft;
}
UndertakingPriority priority_from_text(std::string_view text) {
    // The shared reader works for both enums because each has four levels in matching order:
    // position 1 is normal here and medium for risk.
    return static_cast<UndertakingPriority>(four_level(text));
}
RiskLevel risk_level_from_text(std::string_view text) { return static_cast<RiskLevel>(four_level(text)); }
UndertakingDirection direction_from_text(std::string_view text) {
    // Text other than "given" reads as received, the same default the struct has.
    return text == "given" ? UndertakingDirection::given : UndertakingDirection::received;
}
UrMode mode_from_text(std::string_view text) { return text == "full" ? UrMode::full : UrMode::quick; }

json::UtcDateTime ur_now() {
    // The tick of system_clock differs between standard libraries; the cast gives from_sys
    // nanoseconds on each of them.
    return json::UtcDateTime::from_sys(
        std::chrono::time_point_cast<std::chrono::nanoseconds>(std::chrono::system_clock::now()));
}

Undertaking new_undertaking(const std::string& matter_id) {
    Undertaking u;
    // Made on each call, so two records for the same matter get different ids.
    u.id = db::new_uuid_v4();
    u.matter_id = matter_id;
    // Category and source tool are plain strings that would start empty, so their defaults are set
    // here; status, direction, priority and risk have theirs in the struct.
    u.category = "general";
    u.source_tool = "manual";
    u.created_at = ur_now();
    u.updated_at = u.created_at;
    return u;
}

}  // namespace tb::undertakings
