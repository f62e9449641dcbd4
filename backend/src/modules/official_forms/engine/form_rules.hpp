#pragma once
// The small decisions of the official forms, kept apart from any file or
// table: the format of a downloaded form, its version label, when a form
// reads as stale, the token values of a Word fill, the listings of a form's
// fields, and which new matters get an engagement notice.
#include <chrono>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "modules/official_forms/records/official_form.hpp"
#include "records/templates/placeholder_mapping.hpp"
#include "services/docgen/docx_fill.hpp"

namespace tb::official_forms {

// "pdf", "docx" or "doc" from the answer's content type (lower-cased), the
// download address and the format the row had.
std::string detect_form_format(std::string_view fetch_url, std::string_view content_type_lower,
                               std::string_view stored_format);

// The format of a file the firm uploads as its own copy of a form, judged
// from its bytes: "pdf" for a PDF, "docx" for a Word package, none for
// anything else (the form then keeps the format it had).
std::optional<std::string> uploaded_file_format(std::string_view bytes);

// "LR_17_3 — fetched <Last-Modified>", or with `today` ("%Y-%m-%d") when the
// answer had no Last-Modified, or an empty one.
std::string fetched_version_label(std::string_view short_code, const std::optional<std::string>& last_modified,
                                  std::string_view today);

// More than 365 days since a readable RFC 3339 `last_fetched`.
bool is_stale(const std::optional<std::string>& last_fetched, std::chrono::system_clock::time_point now);

// The token values of a Word form's fill: each mapped token takes its field's
// value or else its fallback; then every merge field as "{{key}}" and "{key}",
// which win over a mapping of the same token.
docgen::TokenMap build_word_fill_values(const PlaceholderMap& map, const MergeFields& merge);

// The form's placeholder map as the shared text and Word fills read one.
docgen::PlaceholderMap fill_placeholder_map(const PlaceholderMap& map);

// A field's label: its key with "_" as spaces.
std::string field_label(std::string_view key);

// The fields as a listing of the matter's particulars prints them for the
// solicitor to copy onto a form: the matter type and stage by their labels
// ("Residential purchase", "Post-completion"), not the variant names a
// template's merge fields take; every other field, and a value no variant
// names, as it is.
MergeFields shown_fields(const MergeFields& merge);

// The twelve keys listed first on the particulars page and block.
const std::vector<std::string>& particulars_keys();

// "label: value" of every field with a value (as `shown_fields` shows it):
// the particulars keys in their order, then the others by label.
std::vector<std::string> particulars_lines(const MergeFields& merge);
// The same fields in key order (the schedule document).
std::vector<std::string> schedule_lines(const MergeFields& merge);

// The text of a form that is not read from its file (legacy Word, PDF):
// "Official form: <name> (<version>)", then "label: value" per field with a
// value, in key order.
std::string form_listing_text(std::string_view display_name, std::string_view version_label,
                              const MergeFields& merge);

// Whether a new matter of this type (its stored name) gets an engagement notice.
bool matter_type_gets_engagement_notice(std::string_view matter_type);

// Whether a format text is this one, ASCII letters in either case.
bool format_is(std::string_view format, std::string_view wanted);

}  // namespace tb::official_forms
