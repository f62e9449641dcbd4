/*
 * Finds where the family name starts by walking back from the last word over the particles before
 * it, then joins the words from there on with single spaces.
 */
#include "base/person_names.hpp"

#include <array>

#include "base/text_trim.hpp"

namespace tb::text {

namespace {

// Written before a family name and part of it: Irish, Scots, Norman and Dutch forms.
bool is_name_particle(std::string_view w) {
    // Matched byte for byte, so case counts: "Mac" and "mac" are listed, "MAC" is not.
    static constexpr std::array<std::string_view, 30> kParticles{
        "\xC3\x93", "\xC3\xB3", "O", "\xC3\x8D", "N\xC3\xAD", "n\xC3\xAD", "Nic", "nic", "Mac", "mac",
        "Mc", "U\xC3\xAD", "u\xC3\xAD", "Ui", "Mhic", "mhic", "Ua", "ua", "Bean", "de", "De", "du", "Du",
        "van", "Van", "von", "Von", "la", "le", "del"};
    for (auto p : kParticles)
        if (w == p) return true;
    return false;
}

}  // namespace

std::string family_name(std::string_view full_name) {
    const auto words = split_words(full_name);
    if (words.empty()) return {};
    // In "Anne de Burca" `first` goes from 2 to 1 and stops, so "Anne" is never taken. A lone word
    // is returned itself.
    std::size_t first = words.size() - 1;
    while (first > 1 && is_name_particle(words[first - 1])) --first;
    std::string out;
    for (std::size_t i = first; i < words.size(); ++i) {
        if (!out.empty()) out += ' ';
        out += words[i];
    }
    return out;
}

}  // namespace tb::text
