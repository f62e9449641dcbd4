/*
 * Turns a call's JSON text into arguments, finds the command by name and runs its handler, which
 * yields an `Answer` holding JSON text. Static objects fill the one global table at program start;
 * after that `invoke` only reads it. Repeated keys are noted while parsing and refused later, when
 * the argument they lie in is decoded.
 */
#include "lib/dispatch.hpp"

#include <algorithm>
#include <exception>
#include <iostream>

#include <nlohmann/json.hpp>
#include <unordered_set>

#include "json/json.hpp"

#include "db/writer_trace.hpp"

namespace tb {

Answer Answer::failure(std::string_view text) {
    std::string out;
    args::write_json_string(out, text);
    return {false, std::move(out)};
}

// Text that is not a JSON string, or does not parse, comes back as it stands.
std::string Answer::error_text() const {
    try {
        auto v = nlohmann::json::parse(json);
        if (v.is_string()) return v.get<std::string>();
    } catch (...) {
    }
    return json;
}

bool parse_call_args(std::string_view text, nlohmann::json& out,
                     std::unordered_map<std::string, std::string>& repeated) {
    // One set of keys per open object, so the same key in two sibling or nested objects is no
    // repeat.
    std::vector<std::unordered_set<std::string>> keys_seen;
    std::string argument;
    auto note = [&](int depth, nlohmann::json::parse_event_t event, nlohmann::json& parsed) {
        using E = nlohmann::json::parse_event_t;
        if (event == E::object_start) {
            keys_seen.emplace_back();
        } else if (event == E::object_end) {
            if (!keys_seen.empty()) keys_seen.pop_back();
        } else if (event == E::key && !keys_seen.empty()) {
            const auto& key = parsed.get_ref<const std::string&>();
            if (depth == 1) argument = key;
            // For `{"input":{"a":1,"a":2}}` the key at depth 1 sets `argument` to `input`, and the
            // second `a` records `input` -> `a`. `try_emplace` keeps the first repeat of each
            // argument.
            if (!keys_seen.back().insert(key).second) repeated.try_emplace(argument, key);
        }
        return true;
    };
    // With `false` the parser throws nothing on bad text but leaves a discarded value, tested
    // below.
    out = nlohmann::json::parse(text.begin(), text.end(), note, false);
    return !out.is_discarded();
}

std::string repeated_key_text(const std::string& key) { return json::duplicate_field_text(key); }

Registry& Registry::global() {
    // Room for every command from the first: the table is filled at every
    // start, and growing it step by step would hash each name again.
    static Registry r = [] {
        Registry t;
        t.table_.reserve(2048);
        return t;
    }();
    return r;
}

void Registry::add(const std::string& name, std::vector<std::string> keys, Handler h, bool needs_state) {
    auto [it, added] = table_.try_emplace(name, Entry{std::move(h), needs_state, std::move(keys)});
    if (!added) {
        std::cerr << "[dispatch] command registered twice: " << name << "\n";
        std::terminate();
    }
}

std::optional<std::vector<std::string>> Registry::argument_keys(std::string_view name) const {
    auto it = table_.find(name);
    if (it == table_.end()) return std::nullopt;
    return it->second.keys;
}

std::vector<std::string> Registry::names() const {
    std::vector<std::string> out;
    for (auto& [k, v] : table_) out.push_back(k);
    std::sort(out.begin(), out.end());
    return out;
}

std::optional<Answer> Registry::invoke(AppState* state, std::string_view name, const CallArgs& args) const {
    auto it = table_.find(name);
    if (it == table_.end()) return std::nullopt;
    // Handlers added with `needs_state` dereference the pointer, so a null one must be stopped
    // here.
    if (it->second.needs_state && !state)
        return Answer::failure("state not managed for field `state` on command `" + std::string(name) + "`");
    // Uses the table's own key, which is null-terminated; `name` is a view and need not be.
    const db::writer_trace::Label label(it->first.c_str());
    try {
        return it->second.handler(state, args);
    } catch (const std::exception& e) {
        // A fault inside a command: the database guard (if held) is now
        // poisoned; the caller still gets exactly one answer.
        std::cerr << "[dispatch] command " << name << " failed: " << e.what() << "\n";
        return Answer::failure(e.what());
    }
}

}  // namespace tb
