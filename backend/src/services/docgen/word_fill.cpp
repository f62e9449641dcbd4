/*
 * Works out what each placeholder of a Word file is replaced with, as a map from raw token to
 * text. The detected placeholders go in first, and the two other functions then read the empty
 * values in that same map and add longer tokens around them. Both therefore need the map already
 * filled.
 */
#include "services/docgen/word_fill.hpp"

#include <vector>

#include "services/docgen/empty_clauses.hpp"
#include "services/docgen/word_files.hpp"

namespace tb::docgen {

docgen::TokenMap detected_fill_tokens(std::string_view docx, const WordFieldValues& fields,
                                      const WordFieldMapper& map_field, UnknownPlaceholders unknown) {
    docgen::TokenMap tokens;
    for (const auto& d : detect_file_placeholders(docx, map_field)) {
        std::optional<std::string> field = d.mapped_field_key;
        // With no mapping, the normalised name counts when it is itself a field, so a field
        // "client" is found without the mapper.
        if (!field && fields.count(d.normalised_key)) field = d.normalised_key;
        if (field) {
            auto it = fields.find(*field);
            // A mapped field absent from `fields` empties its token, whatever `unknown` says.
            tokens[d.raw_token] = it == fields.end() ? std::string() : it->second;
            continue;
        }
        // "[2024]" counts as a citation, "[[name]]" does not.
        const bool citation = d.raw_token.starts_with("[") && !d.raw_token.starts_with("[[");
        if (unknown == UnknownPlaceholders::Clear && !citation) tokens[d.raw_token] = "";
    }
    return tokens;
}

void drop_separators_of_empty(docgen::TokenMap& tokens) {
    // Collected first, so the map does not grow while it is being read. Tokens starting with a
    // space are skipped, so a second call does not prefix " - {{x}}" again.
    std::vector<std::string> empty;
    for (const auto& [token, value] : tokens)
        if (value.empty() && !token.empty() && !token.starts_with(" ")) empty.push_back(token);
    for (const auto& token : empty)
        for (const char* separator : {" \xE2\x80\x94 ", " - "}) tokens.try_emplace(separator + token, "");
}

void add_empty_part_tokens(docgen::TokenMap& tokens, std::string_view docx, const WordFieldMapper& map_field,
                           EmptySentences sentences) {
    const Tokeniser tokeniser = [&](std::string_view t) { return placeholder_patterns(t, map_field); };
    // A placeholder the filler leaves as written (a citation's "[2024]") is
    // the text's own and never taken for an empty field.
    const auto has_value = [&](const DetectedPlaceholder& p) {
        auto it = tokens.find(p.raw_token);
        return it == tokens.end() || !says_nothing(it->second);
    };
    for (auto& [phrase, value] : empty_text_tokens(docx, tokeniser, has_value, tokens, sentences)) tokens[phrase] = std::move(value);
}

}  // namespace tb::docgen
