/*
 * Looks up values in parsed JSON without failing on an unexpected shape. The lookups hand back
 * references or pointers into the caller's document, or one shared null when nothing is there, so
 * the typed readers built on them need a single type check to cover missing, null and wrongly
 * typed values alike. The list readers and the checklist conversion apply those typed readers to
 * each element and pass over what does not fit.
 */
#include "services/published/stored_json.hpp"

#include <algorithm>

namespace tb::published::stored {

namespace {
// One null that lives as long as the program, so lookups returning a reference have something to
// refer to when nothing is found.
const Json& null_value() {
    static const Json none;
    return none;
}
}  // namespace

std::optional<Json> parse(std::string_view text) {
    Json v = Json::parse(text, nullptr, false);
    if (v.is_discarded()) return std::nullopt;
    return v;
}

Result<Json> parse_document(std::string_view text, std::string_view what) {
    if (auto v = parse(text)) return std::move(*v);
    // A stored record that cannot be read, as the owner's own reads say it.
    return AppError::serialization("The " + std::string(what) + " does not read as JSON");
}

// The result refers into `v` or to the shared null, so `v` must outlive it.
const Json& member(const Json& v, const char* key) {
    if (!v.is_object()) return null_value();
    auto it = v.find(key);
    return it == v.end() ? null_value() : *it;
}

// Each pass cuts one step off the front. For "/clients/0" the first takes "clients" and leaves
// "/0", the second takes "0" and leaves nothing, which ends the loop. An empty pointer gives `v`
// itself; any other must begin with "/", as the first character is dropped unread.
const Json* find_at(const Json& v, std::string_view pointer) {
    const Json* cur = &v;
    while (!pointer.empty()) {
        pointer.remove_prefix(1);  // the "/"
        const auto end = pointer.find('/');
        const std::string key(pointer.substr(0, end));
        pointer = end == std::string_view::npos ? std::string_view{} : pointer.substr(end);
        if (cur->is_array()) {
            // An element by its index, written without a sign or leading zero.
            const bool index = !key.empty() && key.size() <= 9 &&
                               std::all_of(key.begin(), key.end(), [](char ch) { return ch >= '0' && ch <= '9'; }) &&
                               (key == "0" || key.front() != '0');
            // The limit of nine digits keeps `std::stoul` within range, so it cannot throw. In an
            // array of two, "1" is found, while "2", "01" and "-1" lead nowhere.
            if (!index || std::stoul(key) >= cur->size()) return nullptr;
            cur = &(*cur)[std::stoul(key)];
            continue;
        }
        if (!cur->is_object()) return nullptr;
        auto it = cur->find(key);
        if (it == cur->end()) return nullptr;
        cur = &*it;
    }
    return cur;
}

const Json& at(const Json& v, std::string_view pointer) {
    const Json* found = find_at(v, pointer);
    return found ? *found : null_value();
}

std::optional<std::string> text(const Json& v, const char* key) {
    const Json& m = member(v, key);
    if (m.is_string()) return m.get<std::string>();
    return std::nullopt;
}

// Integers and fractions both come back as a double; a number stored as text, such as "12", gives
// none.
std::optional<double> number(const Json& v, const char* key) {
    const Json& m = member(v, key);
    if (m.is_number()) return m.get<double>();
    return std::nullopt;
}

std::optional<std::string> text_at(const Json& v, std::string_view pointer) {
    const Json& m = at(v, pointer);
    if (m.is_string()) return m.get<std::string>();
    return std::nullopt;
}

std::vector<std::string> texts(const Json& array) {
    std::vector<std::string> out;
    if (array.is_array())
        for (const auto& e : array)
            if (e.is_string()) out.push_back(e.get<std::string>());
    return out;
}

std::vector<std::string> member_texts(const Json& array, const char* key) {
    std::vector<std::string> out;
    if (array.is_array())
        for (const auto& e : array)
            if (auto t = text(e, key)) out.push_back(std::move(*t));
    return out;
}

std::vector<std::string> collect_json_full_names(const Json& array) { return member_texts(array, "fullName"); }

std::vector<std::string> collect_json_folio_numbers(const Json& array) { return member_texts(array, "folioNumber"); }

void append_checklist_facts(const Json& list, const char* key_prefix, const char* title_prefix,
                            const char* description, const char* category, DatedFacts& out) {
    if (!list.is_array()) return;
    for (const auto& entry : list) {
        auto key = text(entry, "key");
        auto due = text(entry, "due_date");
        if (!key || key->empty() || !due || due->empty()) continue;
        auto label = text(entry, "label");
        // Set only once an entry qualifies, so a list with no usable entry leaves `out` as it
        // came.
        out.listed = true;
        out.facts.push_back({key_prefix + *key, *key, due, title_prefix + label.value_or(*key), description, category,
                             FactPriority::normal, FactRisk::medium, false});
    }
}

}  // namespace tb::published::stored
