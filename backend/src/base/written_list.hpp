#pragma once
// A firm-wide list written as a command's answer: each record as a JSON row,
// in pieces when the transport takes them (base/answer_pieces.hpp), and read
// ahead on a second thread when it is long as well (base/read_ahead.hpp).
#include <string>
#include <string_view>
#include <utility>

#include "base/answer_pieces.hpp"
#include "base/error.hpp"
#include "base/read_ahead.hpp"

namespace tb::answer_pieces {

// `for_each(on_record)` runs the list's query, calling `on_record(T&)` for each
// record; `write_json(text, record)` appends one record's JSON. `expected_rows`
// bounds the count; `what` names the list in the error a caller that stopped
// reading leaves behind.
template <class T, class ForEach, class WriteJson>
Result<void> write_records(std::string& out, std::size_t expected_rows, ForEach&& for_each, WriteJson&& write_json,
                           std::string_view what) {
    ListText list(out, expected_rows);
    auto write_one = [&](const T& record) {
        list.row([&](std::string& text) { write_json(text, record); });
        return !list.failed();
    };
    if (in_pieces() && expected_rows >= read_ahead::kWorthReadingAhead) {
        TB_TRY_VOID(read_ahead::run_emitting<T>(
            read_ahead::kBatchRows, [&](auto& emit) { return for_each([&](T& record) { emit(std::move(record)); }); },
            write_one));
    } else {
        TB_TRY_VOID(for_each([&](T& record) { write_one(record); }));
    }
    if (!list.close()) return AppError::io(std::string(what) + " could not be sent: the caller stopped reading");
    return {};
}

}  // namespace tb::answer_pieces
