#pragma once
// Reading a tool's own stored JSON document leniently, as its publishers do:
// a member that is missing, null or of another JSON type reads as absent,
// never as an error. For the .cpp files that publish facts; include it only
// there (it brings in the whole nlohmann header).
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "base/error.hpp"
#include "db/sqlite.hpp"
#include "json/json.hpp"
#include "services/published/dated_facts.hpp"

namespace tb::published::stored {

using Json = nlohmann::json;

// The text parsed; none when it is not JSON.
std::optional<Json> parse(std::string_view text);
// The text parsed, or the serialization error "The <what> does not read as
// JSON".
Result<Json> parse_document(std::string_view text, std::string_view what);

// The tool's stored document of the matter, read with `sql` (the matter id is
// ?1, the text the first column), turned into `T` by `of(text)`: none when
// the matter has no row, the error of the read or of `of` otherwise.
template <class T, class F>
Result<std::optional<T>> from_document(db::Connection& c, std::string_view sql, const std::string& matter_id, F of) {
    TB_TRY(auto text, c.scalar_text(sql, matter_id));
    if (!text) return std::optional<T>{};
    TB_TRY(T value, of(*text));
    return std::optional<T>(std::move(value));
}
// The same for dated facts, where no row means no facts.
template <class F>
Result<DatedFacts> dated_facts_from(db::Connection& c, std::string_view sql, const std::string& matter_id, F of) {
    TB_TRY(auto facts, from_document<DatedFacts>(c, sql, matter_id, of));
    return facts ? std::move(*facts) : DatedFacts{};
}

// A stored element read by its owner's own record reader, so an enum kept in
// its one-key form ({"raised":null}) or a record kept as an array reaches the
// other tools under the names the owner's workspace shows; none when that
// reader refuses it (the caller then reads the texts it holds).
template <class Record>
std::optional<Record> as_the_tool_reads(const Json& e) {
    auto read = json::from_value<Record>(e);
    if (!read.ok()) return std::nullopt;
    return std::move(read.value());
}

// The member `key` of an object (null when `v` is no object or lacks it).
const Json& member(const Json& v, const char* key);
// The value at a JSON pointer ("/meta/deadlines/completion_date"; "/clients/0"
// is an array's first element): none when the pointer leads nowhere (a stored
// null is somewhere).
const Json* find_at(const Json& v, std::string_view pointer);
// The same, null when it leads nowhere.
const Json& at(const Json& v, std::string_view pointer);
// The member as a text or a number, when it is one.
std::optional<std::string> text(const Json& v, const char* key);
std::optional<double> number(const Json& v, const char* key);
std::optional<std::string> text_at(const Json& v, std::string_view pointer);
// The text elements of an array, in order; others skipped.
std::vector<std::string> texts(const Json& array);
// The text member `key` of each element of an array, in order; others skipped.
std::vector<std::string> member_texts(const Json& array, const char* key);
// The `fullName` texts of a party list (a contract's sellers or buyers), in
// order and unchanged, blanks kept; an element with no text there is skipped.
std::vector<std::string> collect_json_full_names(const Json& array);
// The `folioNumber` texts of a folio list, in order and unchanged, blanks
// kept; an element with no text there is skipped.
std::vector<std::string> collect_json_folio_numbers(const Json& array);

// A checklist's dated items as facts: every element whose "key" and
// "due_date" are non-empty texts, keyed `key_prefix` + key and titled
// `title_prefix` + its "label" (else its key); the tool is then listed.
void append_checklist_facts(const Json& list, const char* key_prefix, const char* title_prefix,
                            const char* description, const char* category, DatedFacts& out);

}  // namespace tb::published::stored
