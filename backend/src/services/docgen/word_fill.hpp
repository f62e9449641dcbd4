#pragma once
// The tokens a firm's own Word template is filled with, shared by every tool
// that generates from one: what the placeholder panel showed is what the
// document gets, whatever the delimiters ("[key]", "{key}", "{{key}}",
// "<<key>>").
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "records/templates/template_records.hpp"
#include "services/docgen/docx_fill.hpp"
#include "services/docgen/empty_clauses.hpp"

namespace tb::docgen {

// Field key -> value, as every tool's merge context holds its fields.
using WordFieldValues = std::map<std::string, std::string>;
// The tool's merge field for a normalised placeholder name, if any.
using WordFieldMapper = std::function<std::optional<std::string>(const std::string& normalised_key)>;

// What becomes of a placeholder of the file that stands for no field.
enum class UnknownPlaceholders {
    // Emptied, as the text merge empties it, so that no raw token reaches a
    // client's document; a single square-bracketed text ("[2024] IEHC 1",
    // "[sic]") is the law's own notation and stays as written.
    Clear,
    // Left as written, for a caller that refuses what is left (the firm
    // template export).
    Keep,
};

// Each placeholder found in the file's text parts that stands for a field
// (the detector's own mapping, else `map_field`'s, else its name when that
// is a field) with the field's value, also when that value is empty, whatever
// its delimiters; one that stands for no field as `unknown` says.
docgen::TokenMap detected_fill_tokens(std::string_view docx, const WordFieldValues& fields,
                                      const WordFieldMapper& map_field,
                                      UnknownPlaceholders unknown = UnknownPlaceholders::Clear);

// A field left empty takes the separator before it along ("Re: 2026/0001 —
// {{property_address}}" on a matter without a property reads "Re:
// 2026/0001"): for each token with an empty value, " — <token>" and
// " - <token>" are emptied too. The filler takes the longest token at a
// place, so these win over the token alone.
void drop_separators_of_empty(docgen::TokenMap& tokens);

// The file's texts that lose an empty clause, sentence or part (see
// `empty_text_tokens`), each as a token filled from `tokens`; a placeholder
// is empty when `tokens` fills it with blanks (one it does not fill stays as
// written). Added over `tokens`.
void add_empty_part_tokens(docgen::TokenMap& tokens, std::string_view docx, const WordFieldMapper& map_field,
                           EmptySentences sentences = EmptySentences::stay);

// Over `tokens`, a later entry replacing an earlier one: the template's saved
// map (its field's value, else its fallback); then every field under
// "{{key}}" and "{key}", which win over the map as they always have. `Map` is
// a raw token -> mapping map whose mappings have `field_key` and `fallback`.
template <class Map>
void add_map_and_fields(docgen::TokenMap& tokens, const Map& map, const WordFieldValues& fields) {
    for (const auto& [token, mapping] : map) {
        if (token.empty()) continue;
        auto it = fields.find(mapping.field_key);
        tokens[token] = it != fields.end() && !it->second.empty() ? it->second : mapping.fallback;
    }
    for (const auto& [key, value] : fields) {
        tokens["{{" + key + "}}"] = value;
        tokens["{" + key + "}"] = value;
    }
}

// The tokens a firm's Word file is filled with: the detected placeholders,
// then the saved map and the fields over them.
template <class Map>
docgen::TokenMap word_fill_tokens(std::string_view docx, const Map& map, const WordFieldValues& fields,
                                  const WordFieldMapper& map_field,
                                  UnknownPlaceholders unknown = UnknownPlaceholders::Clear) {
    docgen::TokenMap tokens = detected_fill_tokens(docx, fields, map_field, unknown);
    add_map_and_fields(tokens, map, fields);
    drop_separators_of_empty(tokens);
    return tokens;
}

}  // namespace tb::docgen
