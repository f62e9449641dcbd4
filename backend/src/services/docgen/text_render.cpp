#include "services/docgen/text_render.hpp"

#include "json/describe.hpp"
#include "json/siphash.hpp"

#include "base/text_trim.hpp"
#include "services/docgen/empty_clauses.hpp"
#include "services/docgen/escape.hpp"
#include "services/docgen/html_text.hpp"

namespace tb::docgen {


namespace {
std::string_view value_of(const ValueMap& values, const std::string& key) {
    auto it = values.find(key);
    return it == values.end() ? std::string_view{} : std::string_view(it->second);
}
}  // namespace

std::string placeholder_value(const DetectedPlaceholder& p, const ValueMap& values,
                              const PlaceholderMap& placeholder_map) {
    std::string field, fallback;
    if (auto it = placeholder_map.find(p.raw_token); it != placeholder_map.end()) {
        field = it->second.field_key;
        fallback = it->second.fallback;
    } else {
        field = p.mapped_field_key ? *p.mapped_field_key : p.normalised_key;
    }
    if (auto v = value_of(values, field); !v.empty()) return std::string(v);
    return fallback;
}

RenderResult render_placeholders(std::string_view body, const ValueMap& values, const PlaceholderMap& placeholder_map,
                                 const std::optional<std::string>& draft, const Tokeniser& tokeniser) {
    RenderResult r;
    const std::string source = draft ? *draft : std::string(body);
    // Each token's text is settled first, then the source is read once: a
    // value goes in as typed and is never searched again, so a client's
    // "{{other}}" in a name stays as typed wherever the tokens stand.
    TokenMap fills;
    TokenMap marks;
    for (const auto& p : tokeniser ? tokeniser(source) : placeholder_patterns(source)) {
        std::string replacement = placeholder_value(p, values, placeholder_map);
        if (replacement.empty()) r.unresolved.push_back(p.raw_token);
        fills.emplace(p.raw_token, std::move(replacement));
        marks.emplace(p.raw_token, std::string(1, '\0'));
    }
    // A map entry counts only where its name is left once the found tokens
    // are filled: a name met only inside one of them (an entry "client"
    // beside "{{client}}") is gone from the text, so it is neither filled nor
    // reported as open. Each filled token stands as a mark no name holds.
    const std::string left = fill_text_tokens(source, marks);
    for (const auto& [token, mapping] : placeholder_map) {
        if (token.empty() || fills.contains(token) || left.find(token) == std::string::npos) continue;
        std::string replacement;
        if (auto v = value_of(values, mapping.field_key); !v.empty()) replacement = v;
        else if (!mapping.fallback.empty()) replacement = mapping.fallback;
        else r.unresolved.push_back(token);
        fills.emplace(token, std::move(replacement));
    }
    r.text = fill_text_tokens(source, fills);
    return r;
}

std::string fill_named_fields(std::string_view tmpl, const NamedFields& fields) {
    std::string out = drop_empty_parts(tmpl, {}, [&](const DetectedPlaceholder& p) {
        for (const auto& [key, value] : fields)
            if (p.raw_token == "{{" + key + "}}") return !text::is_blank_text(value);
        return true;
    });
    return replace_named_fields(out, fields);
}

// One pass over the template: a value goes in as typed and is never searched
// again, so an address holding "{{purchasers}}" stays as the client typed it.
std::string replace_named_fields(std::string_view tmpl, const NamedFields& fields) {
    TokenMap tokens;
    for (const auto& [key, value] : fields) tokens.emplace("{{" + key + "}}", value);
    return fill_text_tokens(tmpl, tokens);
}

std::string labelled_line(std::string_view label, std::string_view value) {
    return std::string(label) + ": " + std::string(value);
}

std::string compute_field_snapshot_hash(const ValueMap& values) {
    return json::hash_hex(json::field_snapshot_hash(values));
}

std::string without_prejudice_heading(std::string_view template_key, std::string_view body) {
    if (template_key == "pre_action_wp" && !body.starts_with("WITHOUT PREJUDICE"))
        return "WITHOUT PREJUDICE SAVE AS TO COSTS\n\n" + std::string(body);
    return std::string(body);
}

std::string build_preview_page(std::string_view body, std::string_view header, std::string_view footer,
                               MarkedLines marked) {
    std::string out;
    out += "<!DOCTYPE html><html><head><meta charset=\"utf-8\"><style>\n";
    out += "body { font-family: Georgia, serif; margin: 2rem; white-space: pre-wrap; line-height: 1.6; }\n";
    out += ".header { font-weight: bold; margin-bottom: 1rem; }\n";
    out += ".footer { margin-top: 2rem; font-size: 0.8rem; color: #666; }\n";
    out += "</style></head><body>\n";
    out += "<div class=\"header\">" + escape_html_text(header) + "</div>\n";
    out += "<div>";
    if (marked == MarkedLines::as_written) out += escape_html_text(body);
    // A bold line shows bold, without its marks; every line break stays.
    for (std::size_t start = 0; marked == MarkedLines::shown_bold && start <= body.size();) {
        const std::size_t e = body.find('\n', start);
        std::string line(body.substr(start, (e == std::string_view::npos ? body.size() : e) - start));
        const bool bold = take_bold_marks(line);
        out += bold ? "<strong>" + escape_html_text(line) + "</strong>" : escape_html_text(line);
        if (e == std::string_view::npos) break;
        out += '\n';
        start = e + 1;
    }
    out += "</div>\n";
    out += "<div class=\"footer\">" + escape_html_text(footer) + "</div>\n";
    out += "</body></html>";
    return out;
}

}  // namespace tb::docgen
