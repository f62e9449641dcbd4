/*
 * Shortens a value for an error message: shown_start picks the cut, shown_value adds the length
 * note, and the three named forms put a placeholder for an empty one.
 */
#include "base/shown_value.hpp"

namespace tb::text {

std::string_view shown_start(std::string_view value, bool& clipped) {
    clipped = value.size() > kShownBytes;
    if (!clipped) return value;
    // Steps back while the first byte left out continues a character: with "é" at bytes 63 and 64,
    // cut goes to 63.
    std::size_t cut = kShownBytes;
    while (cut > 0 && (static_cast<unsigned char>(value[cut]) & 0xC0) == 0x80) --cut;
    return value.substr(0, cut);
}

std::string clipped_note(std::size_t size) { return "... (" + std::to_string(size) + " bytes)"; }

std::string shown_value(std::string_view value) {
    bool clipped = false;
    std::string out(shown_start(value, clipped));
    if (clipped) out += clipped_note(value.size());
    return out;
}

std::string shown_id(std::string_view id) { return id.empty() ? "(no id)" : shown_value(id); }

std::string shown_path(std::string_view path) { return path.empty() ? "(no path)" : shown_value(path); }

std::string shown_key(std::string_view key) { return key.empty() ? "(no key)" : shown_value(key); }

}  // namespace tb::text
