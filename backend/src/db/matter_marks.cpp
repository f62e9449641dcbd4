/*
 * Turns writes of watched rows into one version step per matter and transaction. The pre-update
 * hook runs in the middle of a statement, so it only queues the key it saw; make() later resolves
 * the queued keys to matter ids and stamps them, and settle() does the same and then hands the ids
 * not yet announced to the callback. The lists only grow at their end while a transaction runs, so
 * a savepoint is remembered as a set of lengths and undone by cutting back to them, while a whole
 * rollback clears everything. Two counters per thread let a scope switch the marking off or put it
 * off to the commit.
 */
#include "db/matter_marks.hpp"

#include <sqlite3.h>

#include <cstring>
#include <map>
#include <unordered_map>
#include <unordered_set>

#include "db/app_meta.hpp"
#include "db/sqlite.hpp"

namespace tb::db {

namespace {

// Counters rather than flags, so the end of an inner scope leaves the outer one in force. They
// belong to the thread because the hook runs on the thread that executes the statement.
thread_local int t_keeping_versions = 0;
thread_local int t_marks_at_commit = 0;

// Lets the sets and the table map be searched by string_view without building a string, which
// matters in a hook called for each row.
struct TextHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
};
using TextSet = std::unordered_set<std::string, TextHash, std::equal_to<>>;

// How one table's rows name their matter.
struct TableKey {
    // The place is what the pre-update calls take to pick a value; -1 means the schema has no such
    // column.
    int column = -1;   // the key's place among the table's columns
    int parent = -1;   // the parent table (MatterMarks::parents), or -1: the key is the matter's id
    bool matters = false;
    int version = -1, stamp = -1;  // of the matters table: sync_version, updated_at
};

struct ParentTable {
    std::string table, column;
};

// A text as a JSON string, for a list of keys handed to json_each.
void append_json_text(std::string& out, std::string_view s) {
    out += '"';
    for (unsigned char ch : s) {
        if (ch == '"' || ch == '\\') {
            out += '\\';
            out += static_cast<char>(ch);
        } else if (ch < 0x20) {
            static const char* hex = "0123456789abcdef";
            out += "\\u00";
            out += hex[ch >> 4];
            out += hex[ch & 15];
        } else {
            out += static_cast<char>(ch);
        }
    }
    out += '"';
}

// One bound parameter carries however many keys there are, so the SQL text stays the same. Two
// keys give ["a","b"], none gives [].
std::string json_list(const std::vector<std::string>& items) {
    std::string out = "[";
    for (const auto& s : items) {
        if (out.size() > 1) out += ',';
        append_json_text(out, s);
    }
    return out + "]";
}

// The text is asked for before the length, since the first call may convert the value and the
// second then counts the converted bytes. The view points into SQLite's memory and must be copied
// to outlive the hook; NULL reads as an empty view.
std::string_view value_text(sqlite3_value* v) {
    const auto* p = sqlite3_value_text(v);
    const int n = sqlite3_value_bytes(v);
    return p ? std::string_view(reinterpret_cast<const char*>(p), static_cast<std::size_t>(n)) : std::string_view();
}

// Whether the column's value differs between the row as it was and as it will be.
bool column_changes(sqlite3* db, int column) {
    sqlite3_value *before = nullptr, *after = nullptr;
    // Only an update has both an old and a new row, so on an insert or a delete this answers
    // false, as it does for a column the schema lacks.
    if (column < 0 || sqlite3_preupdate_old(db, column, &before) != SQLITE_OK ||
        sqlite3_preupdate_new(db, column, &after) != SQLITE_OK)
        return false;
    // The type is read before value_text, which may convert the value. Values of different types
    // count as changed, so an integer 1 replaced by the text '1' is a change.
    const int type = sqlite3_value_type(before);
    if (type != sqlite3_value_type(after)) return true;
    if (type == SQLITE_NULL) return false;
    if (type == SQLITE_INTEGER) return sqlite3_value_int64(before) != sqlite3_value_int64(after);
    return value_text(before) != value_text(after);
}

}  // namespace

class MatterMarks {
public:
    MatterMarks(sqlite3* db, Announce announce) : db_(db), announce_(std::move(announce)) {}
    // Gone with its connection, or replaced: the hook no longer points here.
    ~MatterMarks() {
        sqlite3_preupdate_hook(db_, nullptr, nullptr);
        sqlite3_rollback_hook(db_, nullptr, nullptr);
    }
    // SQLite holds the address of this object for its hooks, so it must not be copied.
    MatterMarks(const MatterMarks&) = delete;
    MatterMarks& operator=(const MatterMarks&) = delete;

    // Filled before the hooks are installed and only read afterwards. TableKey::parent is an index
    // into `parents`.
    std::unordered_map<std::string, TableKey, TextHash, std::equal_to<>> tables;
    std::vector<ParentTable> parents;

    // A row of `name` is about to change (`op`: SQLITE_INSERT, _UPDATE, _DELETE).
    void row_changes(int op, const char* name) {
        auto it = tables.find(std::string_view(name));
        if (it == tables.end()) return;
        const TableKey& k = it->second;
        if (k.matters) {
            // A matter removed outright leaves nothing to mark; a new one,
            // or one whose row is stamped by the write itself, carries its own.
            if (op == SQLITE_DELETE) return;
            sqlite3_value* id = nullptr;
            if (sqlite3_preupdate_new(db_, k.column, &id) != SQLITE_OK || sqlite3_value_type(id) == SQLITE_NULL) return;
            const std::string_view matter = value_text(id);
            // A carried matter counts as marked already: the rows inserted under a new matter
            // later in the same transaction do not raise its version again.
            if (op == SQLITE_INSERT || column_changes(db_, k.version) || column_changes(db_, k.stamp)) {
                carry(matter);
                return;
            }
            touch(-1, matter);
            return;
        }
        // An update touches both the old key and the new one, so a row moved from matter A to
        // matter B marks both. With an unchanged key the second touch is dropped as a repeat. An
        // insert has only the new key, a delete only the old.
        sqlite3_value* v = nullptr;
        if (op != SQLITE_INSERT && sqlite3_preupdate_old(db_, k.column, &v) == SQLITE_OK &&
            sqlite3_value_type(v) != SQLITE_NULL)
            touch(k.parent, value_text(v));
        if (op != SQLITE_DELETE && sqlite3_preupdate_new(db_, k.column, &v) == SQLITE_OK &&
            sqlite3_value_type(v) != SQLITE_NULL)
            touch(k.parent, value_text(v));
    }

    // False while marks are being made, so the statements make() runs itself do not set off
    // another round.
    bool waiting() const { return !busy_ && made_ < touches_.size(); }

    Result<void> make(Connection& c) {
        if (busy_ || made_ >= touches_.size()) return {};
        busy_ = true;
        auto r = make_marks(c);
        busy_ = false;
        return r;
    }

    // The marks come first so that marked_ is complete. It covers the whole transaction, not just
    // the last round: with a and b marked and b announced, only a is handed over. Carried matters
    // are not handed over.
    Result<void> settle(Connection& c) {
        TB_TRY_VOID(make(c));
        std::vector<std::string> unannounced;
        for (const auto& id : marked_)
            if (!announced_set_.count(id)) unannounced.push_back(id);
        if (unannounced.empty() || !announce_) return {};
        busy_ = true;
        auto r = announce_(c, unannounced);
        busy_ = false;
        return r;
    }

    // Fixed at the first call and kept until reset(), also across a savepoint rolled back, so each
    // mark of the transaction bears the same time.
    const std::string& time() {
        if (time_.empty()) time_ = now_rfc3339();
        return time_;
    }

    // The set refuses repeats; the list keeps the order of arrival, which a savepoint needs to
    // know what came after it.
    void announced(std::string_view matter_id) {
        if (announced_set_.insert(std::string(matter_id)).second) announced_.emplace_back(matter_id);
    }
    void carry(std::string_view matter_id) {
        if (carried_set_.insert(std::string(matter_id)).second) carried_.emplace_back(matter_id);
    }

    void savepoint_begun() {
        levels_.push_back(Level{touches_.size(), made_, marked_.size(), carried_.size(), announced_.size()});
    }
    // What was queued inside the savepoint stays and now belongs to the level around it, whose
    // lengths were taken earlier.
    void savepoint_released() {
        if (!levels_.empty()) levels_.pop_back();
    }
    // The UPDATE that made a mark inside the savepoint is undone with it, so its touches must wait
    // again. With 5 touches and 3 made at the start, and 7 of 7 made since, the list is cut to 5
    // and made_ falls to 3: touches 3 and 4 are marked anew.
    void savepoint_rolled_back() {
        if (levels_.empty()) return;
        const Level l = levels_.back();
        levels_.pop_back();
        // The keys are read from the entries, so they are erased before the list is cut. A key
        // left in the set would have a later write of the same row's key taken for a repeat and
        // dropped.
        for (std::size_t i = l.touches; i < touches_.size(); ++i) touched_.erase(touch_key(touches_[i]));
        touches_.resize(l.touches);
        made_ = std::min(made_, l.made);
        truncate(marked_, marked_set_, l.marked);
        truncate(carried_, carried_set_, l.carried);
        truncate(announced_, announced_set_, l.announced);
        // The last touch may be one of those just cut; kept, it would swallow the next write of
        // the same key.
        last_ = {};
    }
    // busy_ is left alone, because a rollback can happen while make() or settle() is running, and
    // they clear it themselves.
    void reset() {
        touches_.clear();
        touched_.clear();
        made_ = 0;
        marked_.clear();
        marked_set_.clear();
        carried_.clear();
        carried_set_.clear();
        announced_.clear();
        announced_set_.clear();
        levels_.clear();
        last_ = {};
        time_.clear();
    }

    bool busy() const { return busy_; }

private:
    struct Touch {
        int parent;  // -1: `value` is the matter's id
        std::string value;
    };
    // The lengths of the lists, and made_, as a savepoint began.
    struct Level {
        std::size_t touches, made, marked, carried, announced;
    };

    // The parent's index goes in front, so the same key under two parent tables makes two touches.
    static std::string touch_key(const Touch& t) {
        return t.parent < 0 ? t.value : std::to_string(t.parent) + '\x1f' + t.value;
    }
    static void truncate(std::vector<std::string>& list, TextSet& set, std::size_t size) {
        for (std::size_t i = size; i < list.size(); ++i) set.erase(list[i]);
        // Guarded, since resize on a shorter list would fill it up with empty ids.
        if (list.size() > size) list.resize(size);
    }

    void touch(int parent, std::string_view value) {
        // A long run of rows of one matter asks once.
        if (last_.parent == parent && last_.value == value && !touches_.empty()) return;
        // Only a matter's own id can be checked here; which matter a parent's key leads to is
        // known once make_marks has asked the database.
        if (parent < 0 && (marked_set_.count(value) || carried_set_.count(value))) return;
        Touch t{parent, std::string(value)};
        last_ = t;
        // Touches already made stay in the set too, so a later write under the same key queues
        // nothing more in this transaction.
        if (!touched_.insert(touch_key(t)).second) return;
        touches_.push_back(std::move(t));
    }

    Result<void> make_marks(Connection& c) {
        std::vector<std::string> direct;
        std::map<int, std::vector<std::string>> by_parent;
        for (std::size_t i = made_; i < touches_.size(); ++i) {
            const Touch& t = touches_[i];
            if (t.parent < 0) direct.push_back(t.value);
            else by_parent[t.parent].push_back(t.value);
        }
        made_ = touches_.size();
        // One query for each parent table, whatever the number of keys. A key whose parent row is
        // gone, or has no matter, yields nothing.
        for (const auto& [parent, keys] : by_parent) {
            const ParentTable& p = parents[static_cast<std::size_t>(parent)];
            TB_TRY_VOID(c.query("SELECT DISTINCT matter_id FROM " + sql_identifier(p.table) + " WHERE " +
                                    sql_identifier(p.column) +
                                    " IN (SELECT value FROM json_each(?1)) AND matter_id IS NOT NULL",
                                [&](const Row& r) { direct.push_back(r.text(0)); }, json_list(keys)));
        }
        std::vector<std::string> marks;
        for (auto& id : direct) {
            // One matter can come up several times, by its own id and through several parents; the
            // first entry marks it and the rest are passed over.
            if (marked_set_.count(id) || carried_set_.count(id)) continue;
            marked_set_.insert(id);
            // Copied here before the id is moved from on the next line.
            marked_.push_back(id);
            marks.push_back(std::move(id));
        }
        if (marks.empty()) return {};
        const std::string now = time();
        if (marks.size() == 1)
            TB_TRY_VOID(c.execute("UPDATE matters SET sync_version = sync_version + 1, updated_at = ?1 WHERE id = ?2",
                                  now, marks.front()));
        else
            TB_TRY_VOID(c.execute("UPDATE matters SET sync_version = sync_version + 1, updated_at = ?1 WHERE id IN "
                                  "(SELECT value FROM json_each(?2))",
                                  now, json_list(marks)));
        return {};
    }

    sqlite3* db_;
    Announce announce_;
    bool busy_ = false;  // making marks or announcing them: those writes mark nothing
    std::vector<Touch> touches_;
    TextSet touched_;
    std::size_t made_ = 0;  // touches_ before this are marked
    // -2 is neither a parent's index nor the -1 of a matter's own id, so the first touch never
    // equals it.
    Touch last_{-2, {}};
    std::vector<std::string> marked_, carried_, announced_;
    TextSet marked_set_, carried_set_, announced_set_;
    std::vector<Level> levels_;
    std::string time_;  // the marks' time for the transaction, once asked for
};

namespace {

// A transaction rolled back whole (by hand, or by SQLite on a failure)
// takes every mark it left waiting with it.
void on_rollback(void* self) { static_cast<MatterMarks*>(self)->reset(); }

void on_row_change(void* self, sqlite3*, int op, const char* db_name, const char* table, sqlite3_int64,
                   sqlite3_int64) {
    if (t_keeping_versions > 0) return;
    auto* marks = static_cast<MatterMarks*>(self);
    // Tables of the temp schema or an attached database may share a name with a watched one, so
    // only "main" counts.
    if (marks->busy() || std::strcmp(db_name, "main") != 0) return;
    marks->row_changes(op, table);
}

// Every table's columns, by name: their places (one statement for the schema).
Result<std::map<std::string, std::map<std::string, int>, std::less<>>> columns_of_tables(Connection& c) {
    // cid counts from 0 in the table's column order, the number the pre-update calls expect.
    std::map<std::string, std::map<std::string, int>, std::less<>> out;
    TB_TRY_VOID(c.query("SELECT m.name, p.name, p.cid FROM sqlite_master AS m JOIN pragma_table_info(m.name) AS p "
                        "WHERE m.type = 'table'",
                        [&](const Row& r) { out[r.text(0)].emplace(r.text(1), static_cast<int>(r.int64(2))); }));
    return out;
}

}  // namespace

Result<void> mark_matters_on(Connection& c, const std::vector<MatterKey>& keys, Announce announce) {
    TB_TRY(const auto tables, columns_of_tables(c));
    auto place = [&](const std::string& table, const std::string& column) {
        auto t = tables.find(table);
        if (t == tables.end()) return -1;
        auto col = t->second.find(column);
        return col == t->second.end() ? -1 : col->second;
    };
    auto marks = std::make_unique<MatterMarks>(c.raw(), std::move(announce));
    {
        TableKey k;
        k.matters = true;
        k.column = place("matters", "id");
        k.version = place("matters", "sync_version");
        k.stamp = place("matters", "updated_at");
        if (k.column >= 0) marks->tables.emplace("matters", k);
    }
    std::map<std::pair<std::string, std::string>, int> parent_at;
    for (const auto& key : keys) {
        // The entry made above, with its version and stamp columns, must not be replaced by a
        // plain key.
        if (key.table == "matters") continue;
        TableKey k;
        k.column = place(key.table, key.column);
        if (k.column < 0) continue;
        if (!key.parent_table.empty()) {
            const std::string parent_column = key.parent_column.empty() ? "id" : key.parent_column;
            // Checked now, because make_marks names both columns in its query, which would fail if
            // one were missing.
            if (place(key.parent_table, parent_column) < 0 || place(key.parent_table, "matter_id") < 0) continue;
            // Tables that name the same parent column share one entry, and so one query. The size
            // is taken before the push and is therefore the new entry's index: 0 for the first, 1
            // for the next.
            auto [at, fresh] = parent_at.try_emplace({key.parent_table, parent_column},
                                                     static_cast<int>(marks->parents.size()));
            if (fresh) marks->parents.push_back(ParentTable{key.parent_table, parent_column});
            k.parent = at->second;
        }
        // A table has one key; of several given for it, the last holds.
        marks->tables.insert_or_assign(key.table, k);
    }
    MatterMarks* raw = marks.release();
    c.install_marks(raw);
    // Set after install_marks: the destructor of a MatterMarks clears both hooks of the
    // connection, so an earlier one going away after this point would unhook the new one.
    sqlite3_preupdate_hook(c.raw(), on_row_change, raw);
    sqlite3_rollback_hook(c.raw(), on_rollback, raw);
    return {};
}

std::string mark_time(Connection& c) {
    // Outside a transaction the time is not asked of the marks, which would hold on to it until
    // their next reset.
    if (MatterMarks* m = c.marks(); m && c.in_transaction()) return m->time();
    return now_rfc3339();
}

void matter_announced(Connection& c, std::string_view matter_id) {
    if (MatterMarks* m = c.marks()) m->announced(matter_id);
}

MarksAsItCommits::MarksAsItCommits() { ++t_marks_at_commit; }
MarksAsItCommits::~MarksAsItCommits() { --t_marks_at_commit; }

KeepingVersions::KeepingVersions() { ++t_keeping_versions; }
KeepingVersions::~KeepingVersions() { --t_keeping_versions; }

// The header only declares MatterMarks, so the connection reaches it through these calls.
void MarksAccess::savepoint_begun(MatterMarks& m) { m.savepoint_begun(); }
void MarksAccess::savepoint_released(MatterMarks& m) { m.savepoint_released(); }
void MarksAccess::savepoint_rolled_back(MatterMarks& m) { m.savepoint_rolled_back(); }
void MarksAccess::discarded(MatterMarks& m) { m.reset(); }
bool MarksAccess::waiting(const MatterMarks& m) { return m.waiting(); }
bool MarksAccess::at_commit() { return t_marks_at_commit > 0; }
Result<void> MarksAccess::make(MatterMarks& m, Connection& c) { return m.make(c); }
Result<void> MarksAccess::settle(MatterMarks& m, Connection& c) { return m.settle(c); }
// Deleted here, where the type is complete and its destructor, which takes the hooks off, is
// known.
void MarksAccess::destroy(MatterMarks* m) { delete m; }

}  // namespace tb::db
