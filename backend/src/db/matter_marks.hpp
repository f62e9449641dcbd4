#pragma once
// A matter is marked changed in one place, for every write to any of its
// rows: the writer's connection watches each row a statement inserts,
// updates or removes (SQLite's pre-update hook), and the first write to a
// row of a matter in a transaction moves the matter's `sync_version` on and
// its `updated_at` to now, once for the transaction however many of its
// rows it writes. Sync, the hand-off's check of a matter read earlier and
// the holds of long work then see every write, whichever command made it,
// and no command has to remember to stamp its matter.
//
// Which rows are a matter's is told once, from the schema: the tables whose
// rows carry the matter's id, and those whose rows name a row of such a
// table (`MatterKey`). A write of the matter's own row that stamps it
// itself (its version or its time changed, a new matter) is its own mark.
//
// The mark is made before the transaction's next statement runs, so that
// what it reads afterwards (the matter it answers, the stamp of what a
// document is made from) is the matter as it now stands, and at the latest
// as it commits; a matter is marked once however many statements write its
// rows. Work that checks document after document against stamps read
// before its transaction (a batch's stores) has its marks made as the
// transaction commits instead (`MarksAsItCommits`). The matters marked are
// handed to `Announce` as the transaction commits (the vault and the sync
// outbox hear of them), except those whose change the transaction
// announced itself (`matter_announced`). A savepoint rolled back takes its
// marks with it; a write outside any transaction is marked at once, in a
// transaction of its own.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "base/error.hpp"

namespace tb::db {

class Connection;

struct MatterKey {
    std::string table;
    std::string column;  // the matter's id, or the key of the parent row
    // Empty: `column` holds the matter's id; else it names the row of
    // `parent_table` whose `parent_column` it holds, and that row's
    // `matter_id` is the matter.
    std::string parent_table, parent_column;
};

// Run inside the transaction before it commits, for the matters it marked
// and did not announce itself.
using Announce = std::function<Result<void>(Connection&, const std::vector<std::string>& matter_ids)>;

// Installs the marks on the writer's connection (again: replaces them).
// A key naming a table or column the schema lacks is passed over.
Result<void> mark_matters_on(Connection& c, const std::vector<MatterKey>& keys, Announce announce);

// The change of this matter was announced by the transaction itself (its
// matter or a tool's work recorded): it is not announced again.
void matter_announced(Connection& c, std::string_view matter_id);

// The time the marks of the transaction open on `c` give the matters they
// mark (their `updated_at`), the same for all of them and fixed once asked
// for: work that notes when it last brought rows of its own in line with a
// matter (the diary's deadlines taken from the matter's dates) notes this
// time, so that the mark its own write leaves is no later change of the
// matter. The time now outside a transaction.
std::string mark_time(Connection& c);

// While in scope, the writes made on this thread keep the versions they
// carry and mark nothing: a sync run or an import bringing a matter in line
// with another installation's copy, or long work taken back to what was
// there, whose writes are no change made here. Scopes nest.
class KeepingVersions {
public:
    KeepingVersions();
    ~KeepingVersions();
    KeepingVersions(const KeepingVersions&) = delete;
    KeepingVersions& operator=(const KeepingVersions&) = delete;
};

// While in scope, the marks of the writes made on this thread are made as
// their transaction commits, not before its next statement: for work that
// stores one document after another in one transaction, each checked
// against what it was made from as read before the transaction began, so
// that the rows of one do not read as a change to the next.
class MarksAsItCommits {
public:
    MarksAsItCommits();
    ~MarksAsItCommits();
    MarksAsItCommits(const MarksAsItCommits&) = delete;
    MarksAsItCommits& operator=(const MarksAsItCommits&) = delete;
};

// ---- for the connection (db/sqlite.cpp) ---------------------------------------------

class MatterMarks;
struct MarksAccess {
    static void savepoint_begun(MatterMarks& m);
    static void savepoint_released(MatterMarks& m);
    static void savepoint_rolled_back(MatterMarks& m);
    static void discarded(MatterMarks& m);
    // Whether a mark waits to be made.
    static bool waiting(const MatterMarks& m);
    // Whether this thread's marks wait for the commit (MarksAsItCommits).
    static bool at_commit();
    // Makes the marks waiting (not yet the announcements).
    static Result<void> make(MatterMarks& m, Connection& c);
    // Makes the marks and announces them: the transaction is about to commit.
    static Result<void> settle(MatterMarks& m, Connection& c);
    static void destroy(MatterMarks* m);
};

}  // namespace tb::db
