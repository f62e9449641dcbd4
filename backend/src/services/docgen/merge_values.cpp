#include "services/docgen/merge_values.hpp"

#include <cctype>
#include <cstdio>

namespace tb::docgen {

std::string money_eur(double euros) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "EUR %.2f", euros);
    return buf;
}

std::string variant_name(std::string_view snake) {
    std::string out;
    bool up = true;
    for (char ch : snake) {
        if (ch == '_') {
            up = true;
            continue;
        }
        out += up ? static_cast<char>(std::toupper(static_cast<unsigned char>(ch))) : ch;
        up = false;
    }
    return out;
}

}  // namespace tb::docgen
