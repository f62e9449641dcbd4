#include "modules/title_defects_resolver/engine/render.hpp"

#include "modules/title_defects_resolver/engine/catalogue.hpp"
#include "services/tool_templates/template_library.hpp"

namespace tb::title {

std::vector<firm_templates::FieldCatalogEntry> tdr_available_fields() {
    auto f = [](const char* key, const char* label, const char* source, const char* group) {
        return firm_templates::FieldCatalogEntry{key, label, "", source, group};
    };
    return {
        f("firm_name", "Firm name", "Settings", "Firm"),
        f("matter_reference", "Matter reference", "Case Hub", "Matter"),
        f("client_name", "Client name", "Case Hub", "Matter"),
        f("property_address", "Property address", "Case Hub", "Matter"),
        f("date", "Date", "System", "General"),
        f("investigation_status", "Investigation status", "TDR", "Investigation"),
        f("defects_list", "Defects list", "TDR", "Investigation"),
        f("defect_title", "Primary defect title", "TDR", "Investigation"),
        f("resolution_text", "Resolution text", "TDR", "Resolution"),
        f("requisitions_text", "Requisitions text", "TDR", "Resolution"),
        f("recommended_actions", "Recommended actions", "TDR", "Investigation"),
        f("open_defect_count", "Open defect count", "TDR", "Investigation"),
        f("critical_defect_count", "Critical defect count", "TDR", "Investigation"),
        f("risk_level", "Risk level", "TDR", "Investigation"),
    };
}

void add_defect_fields(RenderContext& ctx, const std::vector<TitleDefect>& defects) {
    std::vector<const TitleDefect*> open;
    for (const auto& d : defects)
        if (is_open(d.status)) open.push_back(&d);
    int critical = 0;
    std::string list, actions;
    for (std::size_t i = 0; i < open.size(); ++i) {
        const TitleDefect& d = *open[i];
        if (d.risk_level == DefectRiskLevel::critical) ++critical;
        if (i) {
            list += "\n";
            actions += "\n";
        }
        list += std::to_string(i + 1) + ". " + d.title + " [" + std::string(json::enum_name(d.risk_level)) + "] — " +
                d.description;
        actions += "Resolve: " + d.title + " (" + std::string(json::enum_name(d.status)) + ")";
    }
    ctx["open_defect_count"] = std::to_string(open.size());
    ctx["critical_defect_count"] = std::to_string(critical);
    ctx["defects_list"] = list;
    ctx["investigation_summary"] = list;
    ctx["recommended_actions"] = actions;
    if (!open.empty()) {
        ctx["defect_title"] = open.front()->title;
        ctx["risk_level"] = std::string(json::enum_name(open.front()->risk_level));
    } else {
        ctx.erase("defect_title");
        ctx.erase("risk_level");
    }
}

std::vector<templates::DetectedPlaceholder> tdr_detect_text_placeholders(std::string_view text) {
    return tool_templates::detect_text_placeholders(text, map_placeholder_to_field);
}

RenderResult merge_template_text(std::string_view text, const std::optional<std::string>& override_text,
                                 const RenderContext& ctx, const templates::PlaceholderMap& map) {
    auto tokeniser = [](std::string_view t) { return docgen::placeholder_patterns(t, map_placeholder_to_field); };
    return docgen::render_placeholders(text, ctx, map, override_text, tokeniser);
}

docgen::TokenMap docx_tokens(const RenderContext& ctx, const templates::PlaceholderMap& map,
                             const std::vector<templates::DetectedPlaceholder>& detected) {
    auto value = [&](const std::string& key) -> std::string {
        auto it = ctx.find(key);
        return it == ctx.end() ? std::string() : it->second;
    };
    docgen::TokenMap tokens;
    for (const auto& [key, v] : ctx) tokens["{{" + key + "}}"] = v;
    // A placeholder the file holds fills from its mapped field, else the
    // field its name stands for; an unknown one is emptied, as in the text
    // merge, so no raw token is left in a client's letter.
    for (const auto& d : detected) {
        const std::string field = d.mapped_field_key ? *d.mapped_field_key : d.normalised_key;
        tokens[d.raw_token] = value(field);
    }
    for (const auto& [token, m] : map) {
        if (token.empty()) continue;
        std::string v = value(m.field_key);
        tokens[token] = v.empty() ? m.fallback : v;
    }
    return tokens;
}

}  // namespace tb::title
