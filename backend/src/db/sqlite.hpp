#pragma once
// Thin RAII layer over the SQLite C API: one connection, cached prepared
// statements handed out one use at a time, checked positional binding, typed
// column reads, nested transactions, and work deferred until the outermost
// transaction has committed. Every failure comes back as AppError::Database
// with SQLite's own message.
#include <sqlite3.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <list>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "base/error.hpp"

namespace tb::db {

using Blob = std::vector<std::uint8_t>;

// Read access to the current row of a stepping statement.
class Row {
public:
    explicit Row(sqlite3_stmt* stmt) : stmt_(stmt) {}
    int column_count() const { return sqlite3_column_count(stmt_); }
    std::string column_name(int i) const;
    bool is_null(int i) const { return sqlite3_column_type(stmt_, i) == SQLITE_NULL; }
    std::int64_t int64(int i) const { return sqlite3_column_int64(stmt_, i); }
    int int32(int i) const { return sqlite3_column_int(stmt_, i); }
    bool boolean(int i) const { return sqlite3_column_int64(stmt_, i) != 0; }
    double real(int i) const { return sqlite3_column_double(stmt_, i); }
    std::string text(int i) const;
    Blob blob(int i) const;
    std::optional<std::string> opt_text(int i) const;
    std::optional<std::int64_t> opt_int64(int i) const;
    std::optional<double> opt_real(int i) const;
    std::optional<bool> opt_bool(int i) const;
    sqlite3_stmt* raw() const { return stmt_; }

private:
    sqlite3_stmt* stmt_;
};

// Values that can be bound as positional parameters (?1, ?2, ...). Each
// answers SQLite's result code.
int bind_one(sqlite3_stmt* s, int i, std::nullptr_t);
int bind_one(sqlite3_stmt* s, int i, bool v);
int bind_one(sqlite3_stmt* s, int i, int v);
int bind_one(sqlite3_stmt* s, int i, long v);
int bind_one(sqlite3_stmt* s, int i, long long v);
int bind_one(sqlite3_stmt* s, int i, unsigned v);
int bind_one(sqlite3_stmt* s, int i, double v);
int bind_one(sqlite3_stmt* s, int i, std::string_view v);
int bind_one(sqlite3_stmt* s, int i, const std::string& v);
int bind_one(sqlite3_stmt* s, int i, const char* v);
int bind_one(sqlite3_stmt* s, int i, const Blob& v);
template <class T>
int bind_one(sqlite3_stmt* s, int i, const std::optional<T>& v) {
    return v ? bind_one(s, i, *v) : bind_one(s, i, nullptr);
}

class Connection;
class MatterMarks;

// One use of a prepared statement. The connection lends its cached statement
// for the SQL text, or, while that one is still in use further up the stack
// (a row callback running the same query again), a freshly prepared one, so
// a running statement is never reset under its user. When the handle goes,
// the statement is reset and its bindings cleared (a fresh one finalised).
class Statement {
public:
    Statement(Statement&& o) noexcept : conn_(o.conn_), stmt_(o.stmt_), in_use_(o.in_use_) {
        o.stmt_ = nullptr;
        o.in_use_ = nullptr;
    }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;
    Statement& operator=(Statement&&) = delete;
    ~Statement();

    // Binds the values to ?1, ?2, ... in order; a failed bind (a value too
    // large, no such parameter) is the error. The values must be as many as
    // the statement names, checked before anything is bound: SQLite would
    // take a parameter left out for NULL, and the statement would then read
    // or write as if the caller had asked for that.
    template <class... A>
    Result<void> bind(const A&... args) {
        TB_TRY_VOID(check_parameter_count(static_cast<int>(sizeof...(A))));
        int i = 1;
        int rc = SQLITE_OK;
        ((rc = rc == SQLITE_OK ? bind_one(stmt_, i++, args) : rc), ...);
        if (rc != SQLITE_OK) return bind_error(rc);
        return {};
    }
    // Binds one value to ?index.
    template <class T>
    Result<void> bind_at(int index, const T& v) {
        int rc = bind_one(stmt_, index, v);
        if (rc != SQLITE_OK) return bind_error(rc);
        return {};
    }
    // Steps once: true with a row ready, false when done, or the error.
    Result<bool> step();
    Row row() const { return Row(stmt_); }
    sqlite3_stmt* raw() const { return stmt_; }
    // Whether this is a fresh statement because the cached one is in use.
    bool fresh() const { return in_use_ == nullptr; }

private:
    friend class Connection;
    Statement(Connection& c, sqlite3_stmt* s, bool* in_use) : conn_(&c), stmt_(s), in_use_(in_use) {}
    AppError bind_error(int rc) const;
    // "Wrong number of parameters passed to query. Got N, needed M".
    Result<void> check_parameter_count(int given) const;

    Connection* conn_;
    sqlite3_stmt* stmt_;
    bool* in_use_;  // the cache entry's flag; null for a fresh statement
};

class Connection {
public:
    // Opens (creating when missing) the database file with the process-wide
    // connection settings: foreign keys on, WAL journal, synchronous NORMAL,
    // busy timeout 5000 ms, extended result codes.
    static Result<std::unique_ptr<Connection>> open(const std::filesystem::path& file);
    // An in-memory database with the same settings (tests, scratch work).
    static Result<std::unique_ptr<Connection>> open_memory();
    ~Connection();
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    // Runs a script of one or more statements.
    Result<void> exec_batch(std::string_view sql);
    // Runs one statement without parameters (BEGIN, COMMIT) from the
    // statement cache: every read and write opens and ends a transaction, and
    // parsing those words again each time is a good part of a small read.
    Result<void> exec_cached(std::string_view sql);

    // The statement for one use (see Statement).
    Result<Statement> prepare(std::string_view sql);

    // Runs one statement with parameters; answers the number of changed rows.
    template <class... A>
    Result<int> execute(std::string_view sql, const A&... args) {
        TB_TRY(Statement s, prepare(sql));
        TB_TRY_VOID(s.bind(args...));
        TB_TRY_VOID(s.step());
        return sqlite3_changes(db_);
    }

    // Calls `on_row` for every row; `on_row` may return void or Result<void>.
    template <class F, class... A>
    Result<void> query(std::string_view sql, F&& on_row, const A&... args) {
        TB_TRY(Statement s, prepare(sql));
        TB_TRY_VOID(s.bind(args...));
        while (true) {
            TB_TRY(bool has_row, s.step());
            if (!has_row) break;
            Row row = s.row();
            if constexpr (std::is_void_v<decltype(on_row(row))>) {
                on_row(row);
            } else {
                auto r = on_row(row);
                if (!r.ok()) return std::move(r).error();
            }
        }
        return {};
    }

    // Maps every row with `map` into a vector.
    template <class T, class F, class... A>
    Result<std::vector<T>> query_all(std::string_view sql, F&& map, const A&... args) {
        std::vector<T> out;
        TB_TRY_VOID(query(sql, [&](const Row& r) { out.push_back(map(r)); }, args...));
        return out;
    }

    // First row mapped, or nothing.
    template <class T, class F, class... A>
    Result<std::optional<T>> query_opt(std::string_view sql, F&& map, const A&... args) {
        TB_TRY(Statement s, prepare(sql));
        TB_TRY_VOID(s.bind(args...));
        TB_TRY(bool has_row, s.step());
        if (!has_row) return std::optional<T>{};
        return std::optional<T>(map(s.row()));
    }

    // Exactly one row: none is "Database error: Query returned no rows".
    template <class T, class F, class... A>
    Result<T> query_one(std::string_view sql, F&& map, const A&... args) {
        TB_TRY(std::optional<T> v, query_opt<T>(sql, std::forward<F>(map), args...));
        if (!v) return AppError::database("Query returned no rows");
        return std::move(*v);
    }

    // Shorthands for one scalar of the first row.
    template <class... A>
    Result<std::int64_t> scalar_int(std::string_view sql, const A&... args) {
        return query_one<std::int64_t>(sql, [](const Row& r) { return r.int64(0); }, args...);
    }
    template <class... A>
    Result<std::optional<std::string>> scalar_text(std::string_view sql, const A&... args) {
        TB_TRY(auto v, query_opt<std::optional<std::string>>(sql, [](const Row& r) { return r.opt_text(0); }, args...));
        if (!v) return std::optional<std::string>{};
        return *v;
    }

    // Runs `action` once the outermost transaction open now has committed;
    // dropped if the transaction (or the savepoint it was asked in) rolls
    // back. Outside a transaction it runs at once. For side effects that
    // must not be seen for work that is undone: events to the page.
    void after_commit(std::function<void()> action);

    // The marks of the matters this connection's writes change
    // (db/matter_marks.hpp), which it then owns; none until installed.
    void install_marks(MatterMarks* owned);
    MatterMarks* marks() const { return marks_; }

    std::int64_t last_insert_rowid() const { return sqlite3_last_insert_rowid(db_); }
    int changes() const { return sqlite3_changes(db_); }
    bool in_transaction() const { return depth_ > 0; }
    sqlite3* raw() const { return db_; }

    AppError fail(sqlite3_stmt* s);
    AppError last_error() const;

private:
    friend class Transaction;
    friend class Statement;
    explicit Connection(sqlite3* db) : db_(db) {}
    Result<void> configure();
    // Around each statement: the marks a write left waiting are made before
    // the next statement runs inside a transaction (db/matter_marks.hpp),
    // and outside one (a write in autocommit) at once, in a transaction of
    // their own.
    Result<void> marks_before(sqlite3_stmt* s);
    Result<void> marks_after();

    struct CachedStatement {
        sqlite3_stmt* stmt = nullptr;
        std::list<std::string>::iterator lru;
        bool in_use = false;
    };

    sqlite3* db_;
    int depth_ = 0;
    std::uint64_t savepoint_seq_ = 0;
    // Small LRU of prepared statements keyed by their SQL text.
    std::list<std::string> lru_;
    std::unordered_map<std::string, CachedStatement> cache_;
    // Deferred actions, one list per open transaction level.
    std::vector<std::vector<std::function<void()>>> after_commit_;
    MatterMarks* marks_ = nullptr;
};

// A transaction that nests: the outermost level is BEGIN IMMEDIATE/COMMIT,
// inner levels are savepoints. Anything not committed rolls back when the
// object goes out of scope, so an early `return error` undoes the work.
class Transaction {
public:
    static Result<Transaction> begin(Connection& c);
    Transaction(Transaction&& o) noexcept : c_(o.c_), name_(std::move(o.name_)), open_(o.open_) { o.open_ = false; }
    Transaction(const Transaction&) = delete;
    ~Transaction();
    Result<void> commit();
    void rollback();

private:
    Transaction(Connection& c, std::string name) : c_(&c), name_(std::move(name)), open_(true) {}
    Connection* c_;
    std::string name_;  // empty for the outermost level
    bool open_;
};

// Runs `body(conn)` inside a transaction; commits when it succeeds.
template <class F>
auto in_transaction(Connection& c, F&& body) -> decltype(body(c)) {
    TB_TRY(auto tx, Transaction::begin(c));
    auto r = body(c);
    if (!r.ok()) return r;
    TB_TRY_VOID(tx.commit());
    return r;
}

// Writes "[<area>] step undone: <error>" on standard error.
void report_contained_error(std::string_view area, const AppError& error);

// A trigger of the program's own that refuses a write says why in words:
// its RAISE message starts with this mark, and the error the caller gets is
// the words after it, not a database failure.
inline constexpr std::string_view kRefusedInWords = "tb-refused: ";

// Who writes on this thread, as SQL reads it (`tb_writing_as()`, NULL when
// no one says): long work sets it for the whole of its run, so that a
// trigger guarding the rows it has written tells its own pieces from another
// command's write slipping in between them. Scopes nest.
class WritingAs {
public:
    explicit WritingAs(std::string who);
    ~WritingAs();
    WritingAs(const WritingAs&) = delete;
    WritingAs& operator=(const WritingAs&) = delete;

private:
    std::string who_;
    const std::string* previous_;
};

// A name of this database's own schema (a table, a column) as one SQL
// identifier, and a text as an SQL string literal, for statements made from
// the schema: each between its quote marks, any quote mark inside doubled.
std::string sql_identifier(std::string_view name);
std::string sql_literal(std::string_view text);

// Runs `body(conn)` in a savepoint that contains its failure: a failing
// body is rolled back, its error written to standard error under `area`
// ("[matters] step undone: ..."), and answered false; the caller goes on.
// Only failing to open or commit the savepoint itself is an error.
template <class F>
Result<bool> in_contained_savepoint(Connection& c, std::string_view area, F&& body) {
    TB_TRY(auto sp, Transaction::begin(c));
    auto r = body(c);
    if (!r.ok()) {
        sp.rollback();
        report_contained_error(area, r.error());
        return false;
    }
    TB_TRY_VOID(sp.commit());
    return true;
}

}  // namespace tb::db
