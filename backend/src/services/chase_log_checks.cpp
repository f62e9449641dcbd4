/*
 * Holds a chase's fields to their limits, stopping at the first refusal; a chase arriving as a
 * JSON row is first read into the same four values, so both ways in meet the same checks.
 */
#include "services/chase_log_checks.hpp"

#include <nlohmann/json.hpp>

#include "base/text_checks.hpp"
#include "db/record_ids.hpp"
#include "json/json.hpp"

namespace tb::chases {

Result<void> check_chase_for_log(const std::string& chase_type, const std::optional<std::string>& notes,
                                 const std::optional<std::string>& sent_to, std::optional<std::string>& sent_at) {
    TB_TRY_VOID(text::check_line_text("Chase type", chase_type));
    TB_TRY_VOID(text::check_note_text("Notes", notes, kMaxChaseNoteChars));
    TB_TRY_VOID(text::check_line_text("Sent to", sent_to));
    // Comes before the date check and changes the caller's own variable: a sent_at of "" is none
    // from here on, not a malformed date.
    db::empty_reference_is_none(sent_at);
    TB_TRY_VOID(text::check_date_text("Sent at", sent_at));
    return {};
}

namespace {

// The row's member as the command's argument of that name is read; absent
// as the table's default.
template <class T>
Result<T> member(const nlohmann::json& row, const char* key, T absent = {}) {
    // Only a missing key takes the default; a key holding null goes to from_value, so a null
    // chase_type does not become "general".
    auto it = row.find(key);
    if (it == row.end()) return absent;
    return json::from_value<T>(*it);
}

}  // namespace

Result<void> check_chase_row(const nlohmann::json& row) {
    TB_TRY(std::string chase_type, member<std::string>(row, "chase_type", "general"));
    TB_TRY(auto notes, member<std::optional<std::string>>(row, "notes"));
    TB_TRY(auto sent_to, member<std::optional<std::string>>(row, "sent_to"));
    TB_TRY(auto sent_at, member<std::optional<std::string>>(row, "sent_at"));
    return check_chase_for_log(chase_type, notes, sent_to, sent_at);
}

}  // namespace tb::chases
