#pragma once
// The texts the register's letters and documents are made of: the line lists
// of undertakings, the placeholder filling of the settings' templates, the
// export file names, and the cut of an over-long title.
#include <optional>
#include <string>
#include <string_view>

#include "modules/undertakings_register/records/detail.hpp"
#include "modules/undertakings_register/records/settings.hpp"

namespace tb::undertakings {

// "- {title} ({status in words})" for each active or pending_fulfilment undertaking.
std::string format_outstanding_undertakings(const UrMatterDetail& d);
// Whether any undertaking is active or pending fulfilment: what a chase letter chases.
bool has_outstanding_undertakings(const UrMatterDetail& d);
// "- {title}" for each fulfilled undertaking.
std::string format_fulfilled_undertakings(const UrMatterDetail& d);
// "- {title}" for each discharged undertaking.
std::string format_discharged_undertakings(const UrMatterDetail& d);
// "- {title} [{status}] — {due or "no due date"}" for every undertaking.
std::string format_undertakings_summary(const UrMatterDetail& d);

// Replaces the nine placeholders, in a fixed order, each in the text the
// previous replacement produced; values go in unescaped; other tokens stay.
std::string fill_ur_template(std::string_view tmpl, const UrMatterDetail& d, const UrSettings& s,
                             std::string_view matter_title, const std::optional<std::string>& matter_reference);

// "Undertakings_Register.pdf", "Undertaking_Chase_Letter.docx", ... ("Export."
// for a kind it does not know).
std::string ur_export_file_name(std::string_view kind, std::string_view extension);

// "Title (REF)", or the title alone without a (non-empty) reference.
std::string matter_line(std::string_view title, const std::optional<std::string>& reference);

// At most 120 bytes stay whole; a longer text keeps its first 117 bytes (fewer
// when the 117th falls inside a character, so no character is split) and "…".
std::string truncate_undertaking_title(std::string_view text);

// The twenty requisition keys that call for an undertaking, and the category
// an undertaking raised from one gets ("general" for any other key).
bool is_undertaking_requisition_key(std::string_view key);
std::string requisition_key_category(std::string_view key);

}  // namespace tb::undertakings
