#include "services/defect_register/placeholders.hpp"

#include <cctype>
#include <string_view>
#include <utility>
#include <vector>

namespace tb::defect_register {

std::optional<std::string> placeholder_field(const std::string& placeholder) {
    // Lower-cased as Unicode does it, as far as it can reach these ASCII
    // keys: A to Z, and the Kelvin sign, whose lower case is "k". Every other
    // letter lowers to something outside ASCII ("İ" to "i" and a combining
    // dot), which matches no key whether lowered or not.
    std::string k;
    constexpr std::string_view kKelvin = "\u212A";
    for (std::size_t i = 0; i < placeholder.size(); ++i) {
        const char ch = placeholder[i];
        if (std::string_view(placeholder).substr(i, kKelvin.size()) == kKelvin) {
            k += 'k';
            i += kKelvin.size() - 1;
        } else {
            k += ch == ' ' ? '_' : static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
        }
    }
    static const std::vector<std::pair<std::string_view, std::string_view>> table = {
        {"date", "date"}, {"today", "date"}, {"firm", "firm_name"}, {"firm_name", "firm_name"},
        {"client", "client_name"}, {"client_name", "client_name"}, {"address", "property_address"},
        {"property", "property_address"}, {"property_address", "property_address"},
        {"reference", "matter_reference"}, {"matter_ref", "matter_reference"},
        {"matter_reference", "matter_reference"}, {"defects", "defects_list"}, {"defects_list", "defects_list"},
        {"defect_title", "defect_title"}, {"resolution", "resolution_text"}, {"resolution_text", "resolution_text"},
        {"requisitions", "requisitions_text"}, {"requisitions_text", "requisitions_text"},
        {"risk_level", "risk_level"}, {"open_defect_count", "open_defect_count"},
        {"critical_defect_count", "critical_defect_count"}, {"recommended_actions", "recommended_actions"},
        {"investigation_status", "investigation_status"}, {"investigation_summary", "investigation_summary"},
    };
    for (const auto& [from, to] : table)
        if (from == k) return std::string(to);
    return std::nullopt;
}

}  // namespace tb::defect_register
