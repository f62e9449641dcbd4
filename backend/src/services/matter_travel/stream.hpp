#pragma once
// A document carrying tools' rows (a hand-off package's tool record, a sync
// folder's matter copy) read as its text arrives, so that memory holds a
// piece of its rows, never the whole document: the rows of each table are
// handed on a piece at a time, in the order they come, and the rest of the
// document (its header, the firm-wide rows, the summaries: small) is kept
// whole, each streamed table in it an empty list.
#include <cstddef>
#include <functional>
#include <iosfwd>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "base/error.hpp"

namespace tb::travel {

// The text, pulled a slice at a time: up to `n` bytes into `out`, 0 at its end.
using TextSource = std::function<Result<std::size_t>(char* out, std::size_t n)>;

// A source over text held whole (a small document, a test's).
TextSource text_source(std::string_view text);
// A source over a stream read as it goes (a file); a failed read is an Io error.
TextSource stream_source(std::istream& in);

// Where the tables lie: the keys from the document's root to the object
// whose members are tables, "*" standing for any key ({"tables"} in a work
// document, {"tools", "*", "tables"} in a sync file).
using TablesAt = std::vector<std::string>;
inline const TablesAt kWorkTables{"tables"};

// A piece of one table's rows; `wild` holds the keys the "*"s of TablesAt
// stood for (the tool's id in a sync file).
using RowsSink = std::function<Result<void>(const std::vector<std::string>& wild, const std::string& table,
                                            std::vector<nlohmann::json>& rows)>;

// Reads the whole text: answers the document without the rows it handed to
// `sink`. Text that is not JSON, and an object holding a key twice, are
// refused (Serialization) with the place where reading stopped; the sink's
// first failure ends the read with its error.
//
// `marked`: the member the object holding the tables must have before them
// (a work document's "matter_work_format", first in every copy this program
// writes); tables of an object without it are kept in the document whole,
// as any other member is.
Result<nlohmann::json> read_streaming(const TextSource& source, const TablesAt& tables_at, std::size_t piece_rows,
                                      const RowsSink& sink, std::string_view marked = "matter_work_format");

}  // namespace tb::travel
