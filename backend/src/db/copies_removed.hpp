#pragma once
// Removing rows that are copies of records kept elsewhere in the database
// (a reconciliation's outstanding list, cut from the ledger), without
// writing their freed pages over.
//
// Debian's SQLite deletes securely: every page a removed row frees is
// written again, as zeros, into the log. For a long list that doubles what
// its removal writes, and the log's disk time with it, while what those
// pages held is still in the database, in the records the copy was made
// from (a ledger entry is never removed, only marked).
#include <cstdint>

#include "db/sqlite.hpp"

namespace tb::db {

// While in scope, a removal on `c` zeroes only what costs no extra write
// (SQLite's fast secure delete); the connection's own setting comes back
// after. A connection that does not delete securely is left as it is.
class CopiesRemovedFast {
public:
    explicit CopiesRemovedFast(Connection& c);
    ~CopiesRemovedFast();
    CopiesRemovedFast(const CopiesRemovedFast&) = delete;
    CopiesRemovedFast& operator=(const CopiesRemovedFast&) = delete;

private:
    Connection& c_;
    bool changed_ = false;
};

}  // namespace tb::db
