#pragma once
// The will texts every drafting library is seeded with, as template records:
// what a restore of a built-in puts back. The texts come from the catalogue
// the seeding reads (db/seed_texts.hpp), the titles from the seeded list.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "db/app_meta.hpp"
#include "db/seed_libraries.hpp"
#include "db/seed_texts.hpp"
#include "records/drafting/library_enums.hpp"
#include "records/templates/template_records.hpp"

namespace tb::drafting {

// A fresh system record of the will text of that key, sorted at its place in
// the list; none for "custom_blank", any other key, or a catalogue with no source.
template <class Template>
std::optional<Template> will_text_template(std::string_view catalogue, std::string_view key) {
    const auto& entries = db::seed::will_library_entries();
    for (std::size_t i = 0; i < entries.size(); ++i) {
        if (entries[i].first != key) continue;
        auto text = db::builtin_text(catalogue, key);
        if (!text) return std::nullopt;
        Template t;
        t.id = db::new_uuid_v4();
        t.template_key = entries[i].first;
        t.title = entries[i].second;
        t.body_template = text->body;
        t.category = category_from_text(key);
        for (const auto& [column, value] : text->extra_columns) {
            if (column == "doc_kind") {
                if (auto kind = json::parse_enum_name<WdDocKind>(value); kind.ok()) t.kind = kind.value();
            } else if (column == "matter_types_json") {
                if (auto types = json::from_text<std::vector<std::string>>(value); types.ok())
                    t.matter_types = types.value();
            }
        }
        t.letterhead_override_json = "{}";
        t.is_system = true;
        t.is_active = true;
        t.sort_order = static_cast<std::int32_t>(i);
        t.customisation_status = "default";
        return t;
    }
    return std::nullopt;
}

}  // namespace tb::drafting
