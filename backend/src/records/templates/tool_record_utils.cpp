#include "records/templates/tool_record_utils.hpp"

#include <cctype>
#include <nlohmann/json.hpp>

#include "base/text_fold.hpp"
#include "json/describe.hpp"

namespace tb::templates {

TB_JSON_RECORD_IMPL(ImportedChecklistItem, ::tb::json::RecordOptions(), TB_F(item_key), TB_F(title), TB_F(status),
                    TB_F(section))

std::vector<std::string> collect_json_full_names(const std::vector<nlohmann::json>& values) {
    std::vector<std::string> out;
    for (const auto& v : values) {
        if (!v.is_object()) continue;
        auto it = v.find("fullName");
        if (it != v.end() && it->is_string()) out.push_back(it->get<std::string>());
    }
    return out;
}

std::vector<ImportedChecklistItem> collect_raised_requisitions(const std::vector<RequisitionView>& items) {
    std::vector<ImportedChecklistItem> out;
    for (const auto& i : items) {
        if (!i.raised && i.status != "Raised") continue;
        out.push_back({i.key, i.text, text::lower_ascii(i.status), i.section});
    }
    return out;
}

std::string_view overall_risk_level_display(OverallRiskLevel level) {
    switch (level) {
        case OverallRiskLevel::low: return "Low";
        case OverallRiskLevel::medium: return "Medium";
        case OverallRiskLevel::high: return "High";
        case OverallRiskLevel::critical: return "Critical";
    }
    return "";
}

std::string_view source_type_name(TemplateSourceType t) { return json::enum_name(t); }

std::string placeholder_field_keys_json(const std::vector<std::pair<std::string, std::string>>& map) {
    std::string out = "{";
    for (std::size_t i = 0; i < map.size(); ++i) {
        if (i) out += ',';
        json::write_string(out, map[i].first);
        out += ':';
        json::write_string(out, map[i].second);
    }
    out += '}';
    return out;
}

}  // namespace tb::templates
