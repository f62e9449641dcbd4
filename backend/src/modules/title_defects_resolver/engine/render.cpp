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

std::vector<templates::DetectedPlaceholder> tdr_detect_text_placeholders(std::string_view text) {
    return tool_templates::detect_text_placeholders(text, map_placeholder_to_field);
}

}  // namespace tb::title
