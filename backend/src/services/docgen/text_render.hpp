#pragma once
// Text templates: rendering placeholders into a finished text, the merge-field
// fingerprint stored with generated documents, and the preview page.
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "json/json.hpp"
#include "records/templates/placeholder_mapping.hpp"
#include "services/docgen/docx_fill.hpp"

namespace tb::docgen {

using ValueMap = std::map<std::string, std::string>;  // field key -> value

struct RenderResult {
    std::string text;
    std::vector<std::string> unresolved;  // raw tokens, in the order found
};

// Renders `draft` when present (even empty), else `body`. Each placeholder the
// tokeniser reports takes its mapped field's value, else the mapping's
// fallback, else is removed and listed as unresolved. Mapped tokens that the
// tokeniser missed but that occur in the text are handled the same way. The
// text is read once: what a value puts in is never searched again.
// The default tokeniser is `placeholder_patterns` without a field mapper.
RenderResult render_placeholders(std::string_view body, const ValueMap& values, const PlaceholderMap& placeholder_map,
                                 const std::optional<std::string>& draft, const Tokeniser& tokeniser = {});

// A tool's own text template ("Matter: {{matter_reference}}") filled from
// named fields in one pass over the template: each "{{key}}" takes its
// value, and a value is never searched again, so a typed "{{other}}" in it
// stays as typed; first what a field without a value leaves
// with nothing to say goes (`drop_empty_parts`: the line "Matter:" for a
// matter with no reference, "dated" before no date). A placeholder not named
// stays as written.
using NamedFields = std::vector<std::pair<std::string, std::string>>;
std::string fill_named_fields(std::string_view tmpl, const NamedFields& fields);
// The same without leaving anything out: each "{{key}}" takes its value as it
// is (an empty one leaves its line in place, "Re: " for a matter with no
// reference), for a document whose lines are fixed by its own layout.
std::string replace_named_fields(std::string_view tmpl, const NamedFields& fields);
// "<label>: <value>": a particulars line as the document's own layout gives
// it ("Property: 4 Main Street"), which stands with its label even while
// the value is not yet known ("Property: "), so that every copy of the
// document has the same lines in the same places.
std::string labelled_line(std::string_view label, std::string_view value);

// The text a placeholder takes: its mapped field's value (the map's field,
// else the tokeniser's, else its own name), else the map's fallback; empty
// when it has neither.
std::string placeholder_value(const DetectedPlaceholder& p, const ValueMap& values,
                              const PlaceholderMap& placeholder_map);

// SipHash-1-3 over key, 0xFF, value, 0xFF for every key in byte order; hex.
std::string compute_field_snapshot_hash(const ValueMap& values);

// "pre_action_wp" letters open with "WITHOUT PREJUDICE SAVE AS TO COSTS".
std::string without_prejudice_heading(std::string_view template_key, std::string_view body);

// How the preview page shows a body line written wholly in bold marks
// ("**Heading**"): as written, escaped like any other text, or bold without
// its marks, for the tools whose own texts write their headings that way.
enum class MarkedLines { as_written, shown_bold };

// The nine-line preview page; header, body and footer are escaped.
std::string build_preview_page(std::string_view body, std::string_view header, std::string_view footer,
                               MarkedLines marked = MarkedLines::as_written);

}  // namespace tb::docgen
