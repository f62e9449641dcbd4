#include "services/chase_log_checks.hpp"

#include "base/text_checks.hpp"
#include "db/record_ids.hpp"

namespace tb::chases {

Result<void> check_chase_for_log(const std::string& chase_type, const std::optional<std::string>& notes,
                                 const std::optional<std::string>& sent_to, std::optional<std::string>& sent_at) {
    TB_TRY_VOID(text::check_line_text("Chase type", chase_type));
    TB_TRY_VOID(text::check_note_text("Notes", notes, kMaxChaseNoteChars));
    TB_TRY_VOID(text::check_line_text("Sent to", sent_to));
    db::empty_reference_is_none(sent_at);
    TB_TRY_VOID(text::check_date_text("Sent at", sent_at));
    return {};
}

}  // namespace tb::chases
