/*
 * Works out which placeholders of a Word file can be filled, and with what, from the values given.
 * A token without a value is left out of the map.
 */
#include "services/tool_templates/word_fill.hpp"

#include "services/tool_templates/template_library.hpp"

namespace tb::tool_templates {

docgen::TokenMap detected_fill_tokens(std::string_view docx, const WordFieldValues& fields,
                                      const WordFieldMapper& map_field) {
    auto value = [&](const std::string& key) -> std::string {
        auto it = fields.find(key);
        return it == fields.end() ? std::string() : it->second;
    };
    docgen::TokenMap tokens;
    for (const auto& d : detect_file_placeholders(docx, map_field)) {
        std::optional<std::string> field = d.mapped_field_key;
        // The mapper's field wins; the token's own normalised name serves only when the mapper
        // gave none.
        if (!field && fields.count(d.normalised_key)) field = d.normalised_key;
        if (!field) continue;
        if (std::string v = value(*field); !v.empty()) tokens[d.raw_token] = std::move(v);
    }
    return tokens;
}

}  // namespace tb::tool_templates
