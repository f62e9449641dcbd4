#pragma once
// The matter list as the bridge answers it: JSON text written as the rows
// are read (defined beside the other matter reads, in matters.cpp).
#include <string>

#include "base/error.hpp"
#include "db/sqlite.hpp"
#include "records/matter/matter_inputs.hpp"

namespace tb::repo {

// Appends to `out` the JSON list of the matters `list_matters_query` gives
// for `q`, byte for byte what writing its records gives, each matter written
// as its row is read: a long list is never held as records. Both of its
// reads run in the caller's snapshot, so the connection should be inside a
// read transaction.
Result<void> write_matter_list(db::Connection& c, const matter::ListMattersQuery& q, std::string& out);

}  // namespace tb::repo
