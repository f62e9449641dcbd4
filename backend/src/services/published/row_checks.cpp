/*
 * Fits a table row to the record that will read it, and reads the JSON text held in a single
 * column. One function walks the record's field catalogue over a copy of the row and rewrites only
 * what the table stores in another form; the other keeps an absent or null column apart from text
 * that does not parse. Both parse without exceptions and test for a discarded value instead.
 */
#include "services/published/row_checks.hpp"

#include <nlohmann/json.hpp>

#include "json/free_value.hpp"
#include "json/record_catalogue.hpp"

namespace tb::published {

namespace {

// Looks through one Optional layer, so an optional boolean counts as a flag too.
bool is_flag(const json::detail::TypeOps* ops) {
    if (ops && ops->kind == json::detail::TypeOps::Kind::Optional) ops = ops->elem;
    return ops && ops->kind == json::detail::TypeOps::Kind::Leaf && ops->shape &&
           ops->shape->kind == json::detail::TypeShape::Kind::Boolean;
}

}  // namespace

nlohmann::json record_members(const json::RecordMeta& record, const nlohmann::json& row) {
    nlohmann::json out = row;
    if (!out.is_object()) return out;
    for (const auto& f : json::catalogue::fields(record)) {
        if (f.flatten) continue;
        const std::string key(f.key);
        auto it = out.find(key);
        if (it == out.end()) {
            // A list or a record kept as JSON text in "<member>_json".
            auto text = row.find(key + "_json");
            if (text == row.end() || !text->is_string()) continue;
            nlohmann::json value = nlohmann::json::parse(text->get<std::string>(), nullptr, false);
            // Text that does not parse goes in as a plain string, for the record's reader to
            // judge. `text` points into `row`, not `out`, so this insertion cannot invalidate it.
            out[key] = value.is_discarded() ? *text : std::move(value);
            continue;
        }
        if (!is_flag(f.ops) || !it->is_number_integer()) continue;
        const auto v = it->get<std::int64_t>();
        // 1 becomes true and 0 false; a 2 stays a number.
        if (v == 0 || v == 1) *it = v == 1;
    }
    return out;
}

Result<std::optional<nlohmann::json>> stored_json(const nlohmann::json& row, std::string_view column) {
    auto it = row.find(std::string(column));
    if (it == row.end() || it->is_null()) return std::optional<nlohmann::json>{};
    if (!it->is_string()) return AppError::serialization(json::invalid_type_text(json::describe_found(*it), "a string"));
    const std::string& text = it->get_ref<const std::string&>();
    nlohmann::json value = nlohmann::json::parse(text, nullptr, false);
    if (value.is_discarded()) {
        // The program's own reader says where the text stops being JSON.
        auto read = json::from_text<json::FreeValue>(text);
        return AppError::serialization(read.ok() ? std::string("not JSON") : read.error().detail());
    }
    return std::optional<nlohmann::json>{std::move(value)};
}

}  // namespace tb::published
