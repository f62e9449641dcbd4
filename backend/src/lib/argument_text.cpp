#include "lib/argument_text.hpp"

#include <nlohmann/json.hpp>

#include "json/json.hpp"

namespace tb {

std::string argument_text_fault(std::string_view text) {
    auto read = json::from_text<nlohmann::json>(text);
    if (!read.ok()) return read.error().detail();
    // A text the program's reader takes but the parser does not: the
    // parser's own words.
    try {
        const auto parsed = nlohmann::json::parse(text.begin(), text.end());
        (void)parsed;
    } catch (const nlohmann::json::exception& e) {
        return e.what();
    }
    return "the text does not parse as JSON";
}

}  // namespace tb
