#pragma once
// Text assembly of a declaration: the placeholders of the template (or of
// the draft the user edited) replaced by the matter's merge-field values,
// the snapshot hash of those values, and the small rules generation applies
// to what it stores. Pure: no database, no files.
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "modules/statutory_declarations/records/templates.hpp"

namespace tb::declarations {

using RenderContext = std::map<std::string, std::string>;  // merge-field key -> value

struct RenderedText {
    std::string merged;
    std::vector<std::string> unresolved;  // raw tokens (or map keys) left without a value
};

// The draft when one is given (even empty), else the body; every placeholder
// the tokeniser finds takes its mapped field's value, else the mapping's
// fallback, else nothing (and is reported); map entries whose key is still in
// the text are applied after.
RenderedText render_sda_text(std::string_view body, const RenderContext& context, const PlaceholderMap& map,
                             const std::optional<std::string>& draft);

// The fields as a document prints them: the firm's place joins its town and
// county with ", " even when one is blank (the execution record keeps it
// so), and printed, a lone town or county stands without that join.
RenderContext sda_printed_fields(const RenderContext& context);

// The editor's HTML as the plain text a declaration is laid out from: block
// ends and "<br>" become line breaks, markup goes.
std::string sda_draft_text(std::string_view draft_html);

// Lower-case hexadecimal SipHash-1-3 of the context (keys in byte order).
std::string field_snapshot_hash(const RenderContext& context);

// Whether the stored text carries a signature line: "signature", lower case.
bool sda_signature_placeholder(std::string_view merged_text);

// A free declaration's title: trimmed, "Custom declaration" when blank.
std::string sda_custom_title(std::string_view title);

}  // namespace tb::declarations
