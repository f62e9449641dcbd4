#pragma once
// What a tool needs to check an arriving row of one of its tables as its
// own save checks what it stores (`MatterWork::checked`): the row, one
// member per column as the table holds it, read as the record the save
// reads, so that a value the save would refuse is refused with the save's
// own words ("invalid type: string \"sixty\", expected i32"), and a JSON
// text the row stores read as the record the save stores there.
//
//     Result<void> check_entry_row(const nlohmann::json& row) {
//         TB_TRY(TimeEntry e, published::row_as<TimeEntry>(row));
//         return check_time_entry(e);  // the save's own checks
//     }
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "base/error.hpp"
#include "json/json.hpp"

namespace tb::published {

// The row's members as the record's reader takes them: a flag the table
// keeps as 0 or 1 is the record's true or false, a member the table keeps
// as JSON text in "<member>_json" is that text's value; every other value
// is as stored, so that the record's reader judges it.
nlohmann::json record_members(const json::RecordMeta& record, const nlohmann::json& row);

template <class Record>
Result<Record> row_as(const nlohmann::json& row) {
    return json::from_value<Record>(record_members(json::detail::record_meta_of<Record>(), row));
}

// A check that reads the row as the record alone, for a tool whose save
// checks no more than the record's reader does.
template <class Record>
Result<void> readable_as(const nlohmann::json& row) {
    TB_TRY_VOID(row_as<Record>(row));
    return {};
}

// The JSON text the row stores in `column`, as a value; none when the row
// holds no text there (the table's default stands). Text that is not JSON
// is refused with the reader's words.
Result<std::optional<nlohmann::json>> stored_json(const nlohmann::json& row, std::string_view column);

// The same read as the record the save stores in that column.
template <class Record>
Result<std::optional<Record>> stored_json_as(const nlohmann::json& row, std::string_view column) {
    TB_TRY(auto value, stored_json(row, column));
    if (!value) return std::optional<Record>{};
    TB_TRY(Record r, json::from_value<Record>(*value));
    return std::optional<Record>{std::move(r)};
}

// A tool's RowRead (matter_work.hpp) of the JSON text the row stores in
// `column`: the text read as the record the save stores there, put through
// `renew` (what the tool's own read does to it, in place), and written back
// as a save writes it when that changed it. A row holding no text there, or
// one that does not read, is left as it is.
//
//     void read_estate_row(nlohmann::json& row) {
//         published::read_stored_json<Estate>(row, "data_json", renew_repeated_estate_ids);
//     }
template <class Record, class Renew>
void read_stored_json(nlohmann::json& row, std::string_view column, Renew&& renew) {
    auto stored = stored_json_as<Record>(row, column);
    if (!stored.ok() || !stored.value()) return;
    Record record = std::move(*stored.value());
    const std::string before = json::to_text(record);
    renew(record);
    std::string after = json::to_text(record);
    if (after != before) row[std::string(column)] = std::move(after);
}

}  // namespace tb::published
