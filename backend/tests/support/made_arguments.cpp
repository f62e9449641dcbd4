/*
 * Builds a command's arguments by trial: it invokes the command, reads the refusal text, mends the
 * one argument that text names, and invokes it again until the answer is no longer an argument
 * refusal or no mend is known. Records come from two mutually recursive helpers that walk the
 * catalogue's fields and choose a value by type and key name. Where several records share a name,
 * the loop remembers which it has tried for each argument and moves to the next when one is
 * refused. The parsing depends on the exact wording of the dispatcher's refusals, so a change
 * there must be followed here.
 */
#include "support/made_arguments.hpp"

#include <map>
#include <vector>

#include "json/args.hpp"
#include "json/record_catalogue.hpp"

namespace tbtest {

namespace {

using nlohmann::json;
namespace cat = tb::json::catalogue;
using tb::json::RecordMeta;
using tb::json::detail::TypeOps;
using tb::json::detail::TypeShape;

// The length is compared first because the subtraction would wrap round for a text shorter than
// the tail.
bool ends_with(const std::string& s, std::string_view tail) {
    return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

// A record member that names another row: `matter_id`, `templateId`; the
// record's own `id` is not one.
bool member_names_a_row(const std::string& key) { return key != "id" && (ends_with(key, "_id") || ends_with(key, "Id")); }
// No key is both a row and a list of rows: `matter_ids` does not end in `_id`, nor `matterIds` in
// `Id`.
bool member_names_rows(const std::string& key) { return ends_with(key, "_ids") || ends_with(key, "Ids"); }

// Null for an optional, vector or map, so a vector of vectors of strings is not taken for a list
// of ids.
const TypeShape* shape_of(const TypeOps& t) { return t.kind == TypeOps::Kind::Leaf ? t.shape : nullptr; }

json sample_record(const RecordMeta& r, const IdFor& id, int depth);

// The depth passes through unchanged, as containers are made null, empty or with one id; only a
// record inside a record deepens it.
json sample_of(const TypeOps& t, const std::string& key, const IdFor& id, int depth) {
    switch (t.kind) {
        case TypeOps::Kind::Optional: {
            // An optional string `matter_id` is given an id, while an optional `notes` stays null.
            const TypeShape* inner = t.elem ? shape_of(*t.elem) : nullptr;
            if (member_names_a_row(key) && inner && inner->kind == TypeShape::Kind::String) return id(key);
            return nullptr;
        }
        case TypeOps::Kind::Vector:
            if (member_names_rows(key) && t.elem && shape_of(*t.elem) &&
                shape_of(*t.elem)->kind == TypeShape::Kind::String)
                return json::array({id(key)});
            return json::array();
        case TypeOps::Kind::Map: return json::object();
        case TypeOps::Kind::Leaf: break;
    }
    if (!t.shape) return nullptr;
    switch (t.shape->kind) {
        case TypeShape::Kind::String: return member_names_a_row(key) ? json(id(key)) : json("");
        case TypeShape::Kind::Number: return 0;
        case TypeShape::Kind::Boolean: return false;
        case TypeShape::Kind::BooleanList: return json::array();
        case TypeShape::Kind::Record:
            // The limit ends a record type that holds itself: the outermost record is depth 0, and
            // a record member of one at depth 12 becomes an empty object.
            return depth < 12 && t.shape->record ? sample_record(t.shape->record(), id, depth + 1) : json::object();
        case TypeShape::Kind::Enum: {
            const auto& e = t.shape->enumeration();
            return e.count ? json(std::string(e.names[0])) : json(nullptr);
        }
        case TypeShape::Kind::Unknown: return nullptr;
    }
    return nullptr;
}

json sample_record(const RecordMeta& r, const IdFor& id, int depth) {
    json out = json::object();
    for (const cat::Field& f : cat::fields(r)) {
        if (!f.ops) continue;
        json v = sample_of(*f.ops, std::string(f.key), id, depth);
        // A flattened field's members are lifted into this record and its own key is not written.
        // A null one adds nothing.
        if (f.flatten) {
            if (v.is_object())
                for (auto& [k, member] : v.items()) out[k] = member;
            continue;
        }
        out[std::string(f.key)] = std::move(v);
    }
    return out;
}

// The described records of a name (records of one name may differ by namespace).
const std::map<std::string, std::vector<const RecordMeta*>>& records_by_name() {
    // Built once, on first use, and never changed afterwards, so the places counted into its
    // vectors stay right between rounds.
    static const auto by_name = [] {
        std::map<std::string, std::vector<const RecordMeta*>> out;
        for (const RecordMeta* r : cat::records()) out[std::string(r->name)].push_back(r);
        return out;
    }();
    return by_name;
}

}  // namespace

nlohmann::json made_record(const tb::json::RecordMeta& record, const IdFor& id) { return sample_record(record, id, 0); }

// Argument keys follow another rule than record members: `id` itself counts here, and the endings
// with an underscore do not.
bool names_an_id(const std::string& key) { return key == "id" || key == "ids" || ends_with(key, "Id") || ends_with(key, "Ids"); }

MadeCall call_with_made_arguments(tb::AppState& state, const std::string& command, const IdFor& id,
                                  bool every_argument, const json& given) {
    const auto& registry = tb::Registry::global();
    MadeCall made;
    const auto keys = registry.argument_keys(command);
    if (!keys) {
        made.unmade = "no such command";
        return made;
    }
    auto id_value = [&](const std::string& key) -> json {
        return key == "ids" || ends_with(key, "Ids") ? json::array({id(key)}) : json(id(key));
    };
    // Only the command's own keys are walked, so a key in `given` that the command does not have
    // is not sent. A given value wins over a made id.
    for (const auto& key : *keys)
        if (given.contains(key)) made.args[key] = given[key];
        else if (names_an_id(key)) made.args[key] = id_value(key);
    // A value no argument but a flag takes: the dispatcher's refusal of it
    // names the type of every other.
    if (every_argument)
        for (const auto& key : *keys)
            if (!made.args.contains(key)) made.args[key] = true;

    // The record candidate tried for each key, by its place among the records of its name.
    std::map<std::string, std::size_t> candidate;
    // The record name last made for each key, needed because later refusals of that record's
    // insides need not name it.
    std::map<std::string, std::string> tried_names;
    const std::string prefix = "invalid args `";
    // A key can need several mends, such as missing, then null refused, then a variant refused.
    // The bound ends a call whose refusals go in circles: three keys allow 20 rounds.
    for (int round = 0; round < 4 * static_cast<int>(keys->size()) + 8; ++round) {
        tb::Answer answer = *registry.invoke(&state, command, made.args);
        const std::string text = answer.ok ? std::string() : answer.error_text();
        // Any other error is the command's own answer and counts as success here. `unmade` may
        // still hold an earlier refusal by then, so `answer` is what tells the outcome.
        if (answer.ok || text.rfind(prefix, 0) != 0) {
            made.answer = std::move(answer);
            return made;
        }
        made.unmade = text;
        // From "invalid args `invoice` for command `save`: invalid type: null, expected struct
        // Invoice" the key is `invoice` and the reason starts at "invalid type". A missing closing
        // quote is caught below, before its position is used.
        const auto key_end = text.find('`', prefix.size());
        const std::string key = text.substr(prefix.size(), key_end - prefix.size());
        const std::string lead = "` for command `" + command + "`: ";
        if (key_end == std::string::npos || text.compare(key_end, lead.size(), lead) != 0) return made;
        const std::string reason = text.substr(key_end + lead.size());
        // A made record the reader refuses inside: the next record of its
        // name, if there is one.
        auto next_record = [&]() -> bool {
            const auto tried = candidate.find(key);
            if (tried == candidate.end()) return false;
            const std::string name = made.args[key].is_object() ? tried_names[key] : std::string();
            const auto it = records_by_name().find(name);
            if (it == records_by_name().end() || tried->second >= it->second.size()) return false;
            // With two records of one name, the first refusal inside takes place 1 and moves the
            // count to 2, and the next finds none left.
            made.records[key] = it->second[tried->second];
            made.args[key] = sample_record(*it->second[tried->second++], id, 0);
            return true;
        };

        // An explicit null is either accepted or draws a refusal that names the expected type,
        // which the next round reads.
        if (reason == "command " + command + " missing required key " + key) {
            made.args[key] = nullptr;
            continue;
        }
        // Only a refusal of the key's value as a whole is mended here: one
        // of a member inside a made record means the record is not made right.
        // An enumeration read from a text: its first variant.
        const std::string variant = "unknown variant `";
        const std::string one_of = "`, expected one of `";
        // For "unknown variant ``, expected one of `draft`, `sent`" the argument becomes "draft".
        if (reason.rfind(variant, 0) == 0 && reason.find(one_of) != std::string::npos && made.args[key].is_string()) {
            const auto first = reason.find(one_of) + one_of.size();
            made.args[key] = reason.substr(first, reason.find('`', first) - first);
            continue;
        }
        const std::string invalid = "invalid type: ";
        const auto expected_at = reason.find(", expected ");
        if (reason.rfind(invalid, 0) != 0 || expected_at == std::string::npos) {
            if (next_record()) continue;
            return made;
        }
        const std::string found = reason.substr(invalid.size(), expected_at - invalid.size());
        const std::string expected = reason.substr(expected_at + std::string(", expected ").size());
        // When the value found is not the argument's own, say null where the argument is an
        // object, the refusal is about a member inside it.
        if (tb::args::describe_found(made.args[key]) != found) {
            if (next_record()) continue;
            return made;
        }

        json value;
        // An enumeration may announce itself as "string or map"; it gets an empty text, whose
        // refusal then lists the variants.
        if (expected == "a string") value = names_an_id(key) ? json(id(key)) : json("");
        else if (expected == "a boolean") value = false;
        else if (expected == "i32" || expected == "i64" || expected == "u8" || expected == "u32" ||
                 expected == "u64" || expected == "f64")
            value = 0;
        else if (expected == "a sequence") value = names_an_id(key) ? id_value(key) : json::array();
        else if (expected == "a map") value = json::object();
        else if (expected == "string or map") value = "";
        else if (expected.rfind("struct ", 0) == 0) {
            const auto it = records_by_name().find(expected.substr(7));
            if (it == records_by_name().end()) return made;
            tried_names[key] = it->first;
            // Place 0 is used just below, so 1 is the next to try.
            candidate[key] = 1;
            made.records[key] = it->second[0];
            value = sample_record(*it->second[0], id, 0);
        } else {
            return made;
        }
        // Sending the refused value again would only bring the same refusal.
        if (value == made.args[key]) return made;
        made.args[key] = std::move(value);
    }
    return made;
}

}  // namespace tbtest
