#pragma once
// Which id and which unique values each arriving row takes here: its own,
// unless another matter's row holds it (then a new one, which the rows that
// point at it follow); a firm-wide row this installation holds under an id
// of its own (by a declared match or a unique key) stands for the arriving
// one; a unique value another row here holds is renewed, left to the row
// here, or refuses the work.
#include <cstdint>
#include <functional>
#include <map>
#include <set>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "base/error.hpp"
#include "db/sqlite.hpp"
#include "records/matter/matter_work.hpp"
#include "services/matter_travel/rows.hpp"
#include "services/matter_travel/schema.hpp"

namespace tb::long_work {
class UndoJournal;
}  // namespace tb::long_work

namespace tb::travel {

// The ids a work's rows bring, and those they take here instead.
struct WorkIds {
    std::string matter_id;
    // The ids of the rows checked since the last look-up, by table.
    std::map<const OwnedTable*, std::vector<std::string>> wanted;
    // An id the row cannot keep here -> the id it takes; a firm-wide row's
    // key -> the key of the row here that stands for it.
    std::map<std::string, std::string> new_ids;
    std::size_t taken = 0;  // of `new_ids`, the rows given a new id because theirs was taken
    // Ids a row of a linked table holds here: whether it is the matter's
    // is known once every parent has been seen (settle_linked_ids).
    std::vector<std::pair<const OwnedTable*, std::string>> linked;
};

// The wanted ids of the works looked up, one statement a table for all of
// them, and each settled: an id another matter's row holds here takes a new
// one, decided before any row is written, so that every row names the
// others as they arrive; an id two works of different matters both bring
// stays with the first.
Result<void> take_ids(db::Connection& c, std::span<WorkIds* const> works);

// Once every row is checked: the linked ids held here settled against the
// parents' keys the work brings (by table and column, as they arrive here).
Result<void> settle_linked_ids(db::Connection& c, WorkIds& ids,
                               const std::map<std::pair<std::string, std::string>, std::set<std::string>>& parent_keys);

// Whether the local row of this id is the matter's own (or free to take);
// `parent_keys`: the keys of the parent rows the work brings.
Result<bool> belongs_to_matter(db::Connection& c, const OwnedTable& t, const std::string& id,
                               const std::string& matter_id, const std::set<std::string>& parent_keys);

// Whether `link` names a row of the parent table that is the matter's: one
// the work brings (its ids as written here) or one already here.
Result<bool> hangs_from_matter(db::Connection& c, const OwnedTable& t, const std::string& link,
                               const std::string& matter_id, const std::set<std::string>& document_keys);

// Of the firm-wide rows the document brings (each checked as a save would),
// those this installation holds under another id (by a declared match, else
// by a unique key of their table) stand for the row here: `repointed` maps
// the document's key to the key here. The others are to be added, where
// missing (`adding`).
Result<void> match_referenced(db::Connection& c, Layout& l, const Registered& w, const std::vector<OwnedTable>& owned,
                              matter::MatterWorkDocument& doc, std::map<std::string, std::vector<Json>>& adding,
                              std::map<std::string, std::string>& repointed);

// Unique values the rows written together have taken so far, by table,
// index and values: the key of the row that took them.
using Claims = std::map<std::string, std::string>;

// The work a row being settled belongs to.
struct Settling {
    const Registered& w;
    const std::string& matter_id;
    std::vector<std::string>& renewals;  // what the matter's activity says of renewed values
    // Whether the matter's row here (its key's text, its rowid) is one the
    // work brings or has written, which never gives way.
    std::function<Result<bool>(const std::string& key, std::int64_t rowid)> arriving;
    long_work::UndoJournal* journal = nullptr;  // keeps a row that gives way
};

// A unique key another row here already holds (an invoice number, the
// running timer of a profile) never turns the row into an update of that
// one. A row of this matter that the work no longer holds gives way to
// the arriving one, as an edit where the copy was made would have it; a
// declared value is renewed (the next free number here, which the
// matter's activity records), and a row of which this installation keeps its
// own is left out. Any other clash refuses the work. Answers whether the row
// is written.
Result<bool> settle_unique_values(db::Connection& c, Layout& l, const Settling& b, const OwnedTable& t, Json& row,
                                  Claims& claimed);

}  // namespace tb::travel
