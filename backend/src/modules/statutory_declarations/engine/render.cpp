#include "modules/statutory_declarations/engine/render.hpp"

#include "base/text_trim.hpp"
#include "json/siphash.hpp"
#include "modules/statutory_declarations/engine/placeholders.hpp"
#include "services/docgen/docx_fill.hpp"
#include "services/docgen/empty_clauses.hpp"
#include "services/docgen/merge_values.hpp"
#include "services/docgen/text_render.hpp"

namespace tb::declarations {

namespace {

std::optional<std::string> present(const RenderContext& context, const std::string& key) {
    auto it = context.find(key);
    if (it == context.end() || it->second.empty()) return std::nullopt;
    return it->second;
}

}  // namespace

namespace {

// What a placeholder of the text takes: its mapped field's value, else the
// mapping's fallback; empty when it has neither. The tool's records and the
// shared tokeniser name a placeholder's parts alike.
template <class Placeholder>
std::string value_of(const Placeholder& p, const RenderContext& context, const PlaceholderMap& map) {
    std::string key = p.mapped_field_key.value_or(p.normalised_key);
    std::string fallback;
    if (auto it = map.find(p.raw_token); it != map.end()) {
        key = it->second.field_key;
        fallback = it->second.fallback;
    }
    if (auto v = present(context, key)) return *v;
    return fallback;
}

// The shared tokeniser with the declarations' field aliases.
docgen::Tokeniser sda_tokeniser() {
    return [](std::string_view t) {
        return docgen::placeholder_patterns(t, [](const std::string& k) { return resolve_sda_placeholder_alias(k); });
    };
}

// The shared one-pass fill over the tool's placeholders: a typed value is
// never filled again.
RenderedText fill_text(const std::string& source, const RenderContext& context, const PlaceholderMap& map) {
    auto filled = docgen::render_placeholders(source, context, map, std::nullopt, sda_tokeniser());
    return {std::move(filled.text), std::move(filled.unresolved)};
}

}  // namespace

RenderContext sda_printed_fields(const RenderContext& context) { return docgen::printed_place_fields(context); }

RenderedText render_sda_text(std::string_view body, const RenderContext& fields, const PlaceholderMap& map,
                             const std::optional<std::string>& draft) {
    const RenderContext context = sda_printed_fields(fields);
    const std::string source = draft ? *draft : std::string(body);
    RenderedText r = fill_text(source, context, map);
    // A declarant with no address or occupation, or a firm with no town,
    // leaves no "of , ," and no "Declared at  this": those parts go with
    // their separators, and a numbered paragraph with nothing to declare
    // ("2. My date of birth is ." with no date of birth) goes, the numbering
    // closing up. What was missing is still listed.
    const std::string kept =
        docgen::drop_empty_text(source, sda_tokeniser(), [&](const docgen::DetectedPlaceholder& p) {
            return !docgen::says_nothing(value_of(p, context, map));
        }, docgen::EmptySentences::left_out);
    if (kept != source) r.merged = fill_text(kept, context, map).merged;
    return r;
}

std::string sda_draft_text(std::string_view draft_html) { return docgen::html_to_text(draft_html); }

std::string field_snapshot_hash(const RenderContext& context) {
    return json::hash_hex(json::field_snapshot_hash(context));
}

bool sda_signature_placeholder(std::string_view merged_text) {
    return merged_text.find("signature") != std::string_view::npos;
}

std::string sda_custom_title(std::string_view title) {
    std::string t(text::trim_unicode_space(title));
    return t.empty() ? std::string("Custom declaration") : t;
}

}  // namespace tb::declarations
