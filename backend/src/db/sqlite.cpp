#include "db/sqlite.hpp"

#include <chrono>
#include <cmath>
#include <iostream>
#include <limits>
#include <thread>

#include "base/case_fold.hpp"
#include "base/euro_text.hpp"
#include "base/iso_date.hpp"
#include "db/matter_marks.hpp"

namespace tb::db {

namespace {
constexpr std::size_t kStatementCacheSize = 64;

// Unless told otherwise, SQLite counts every allocation it makes under one
// mutex for the whole process: a long read on one thread then makes a save
// on another wait at that mutex again and again, each wait a sleep and a
// wake-up. Nothing here reads the counts (sqlite3_memory_used, a soft heap
// limit), so they are switched off, once, before SQLite starts.
const bool g_allocations_uncounted = sqlite3_config(SQLITE_CONFIG_MEMSTATUS, 0) == SQLITE_OK;

thread_local const std::string* t_writing_as = nullptr;

void writing_as_sql(sqlite3_context* ctx, int, sqlite3_value**) {
    if (t_writing_as) sqlite3_result_text(ctx, t_writing_as->c_str(), static_cast<int>(t_writing_as->size()), SQLITE_TRANSIENT);
    else sqlite3_result_null(ctx);
}

// tb_fold(text): the searches' case fold (base/case_fold.hpp), on both the
// column and the typed text. tb_name_fold(text): the key names are ordered
// by, the fadas taken to their plain letters. NULL stays NULL; a number
// folds as its text.
template <Result<std::string> (*Fold)(std::string_view)>
void fold_sql(sqlite3_context* ctx, int, sqlite3_value** argv) {
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL) return sqlite3_result_null(ctx);
    const auto* p = sqlite3_value_text(argv[0]);
    const int n = sqlite3_value_bytes(argv[0]);
    if (!p && n > 0) return sqlite3_result_error_nomem(ctx);
    if (!p) return sqlite3_result_text(ctx, "", 0, SQLITE_STATIC);
    auto folded = Fold(std::string_view(reinterpret_cast<const char*>(p), static_cast<std::size_t>(n)));
    if (!folded.ok()) {
        const std::string why = folded.error().detail();
        return sqlite3_result_error(ctx, why.c_str(), static_cast<int>(why.size()));
    }
    sqlite3_result_text(ctx, folded.value().data(), static_cast<int>(folded.value().size()), SQLITE_TRANSIENT);
}

// tb_sum_cents(cents): SUM over amounts in cents, added row by row through
// money::add_cents as every total of money in C++ is, so rows whose sum
// passes the 64-bit range give its end where SUM fails the whole statement
// with "integer overflow". NULLs are passed over and no row at all is NULL,
// as with SUM. A real is taken to the nearest whole cent in range, as CAST
// takes it: a held figure an older build let past the range is one.
struct CentsSum {
    std::int64_t sum;
    bool any;
};

void sum_cents_step(sqlite3_context* ctx, int, sqlite3_value** argv) {
    auto* acc = static_cast<CentsSum*>(sqlite3_aggregate_context(ctx, sizeof(CentsSum)));
    if (!acc) return sqlite3_result_error_nomem(ctx);
    std::int64_t cents = 0;
    switch (sqlite3_value_numeric_type(argv[0])) {
    case SQLITE_NULL: return;
    case SQLITE_INTEGER: cents = sqlite3_value_int64(argv[0]); break;
    case SQLITE_FLOAT: {
        const double d = sqlite3_value_double(argv[0]);
        if (std::isnan(d)) return sqlite3_result_error(ctx, "tb_sum_cents: not a number of cents", -1);
        cents = d >= 9223372036854775808.0    ? std::numeric_limits<std::int64_t>::max()
                : d <= -9223372036854775808.0 ? std::numeric_limits<std::int64_t>::min()
                                              : static_cast<std::int64_t>(d);
        break;
    }
    default: return sqlite3_result_error(ctx, "tb_sum_cents: not a number of cents", -1);
    }
    acc->sum = money::add_cents(acc->sum, cents);
    acc->any = true;
}

void sum_cents_final(sqlite3_context* ctx) {
    auto* acc = static_cast<CentsSum*>(sqlite3_aggregate_context(ctx, 0));
    if (!acc || !acc->any) return sqlite3_result_null(ctx);
    sqlite3_result_int64(ctx, acc->sum);
}

// tb_day(text): a stored date as the day it names, written "%Y-%m-%d" with
// leading zeros, so that dates kept as typed ("2026-3-1") order and compare
// as days beside padded ones. A text the shared reader does not take as a
// date (a timestamp, a word, "") and any other value come back unchanged, so
// they keep the text order they always had.
void day_sql(sqlite3_context* ctx, int, sqlite3_value** argv) {
    if (sqlite3_value_type(argv[0]) == SQLITE_TEXT) {
        const auto* p = sqlite3_value_text(argv[0]);
        const int n = sqlite3_value_bytes(argv[0]);
        if (!p && n > 0) return sqlite3_result_error_nomem(ctx);
        const std::string_view stored(p ? reinterpret_cast<const char*>(p) : "", static_cast<std::size_t>(n));
        if (auto day = dates::parse_iso_date(stored)) {
            const std::string written = dates::format_iso_date(*day);
            return sqlite3_result_text(ctx, written.data(), static_cast<int>(written.size()), SQLITE_TRANSIENT);
        }
    }
    sqlite3_result_value(ctx, argv[0]);
}

AppError error_of(sqlite3* db, int rc) {
    const char* msg = db ? sqlite3_errmsg(db) : nullptr;
    if (msg && db && sqlite3_extended_errcode(db) == SQLITE_CONSTRAINT_TRIGGER &&
        std::string_view(msg).starts_with(kRefusedInWords))
        return AppError::validation(std::string(std::string_view(msg).substr(kRefusedInWords.size())));
    if (msg && *msg && !(db && sqlite3_errcode(db) == SQLITE_OK)) return AppError::database(msg);
    return AppError::database(sqlite3_errstr(rc));
}
}  // namespace

std::string Row::column_name(int i) const {
    const char* n = sqlite3_column_name(stmt_, i);
    return n ? n : "";
}

std::string Row::text(int i) const {
    const auto* p = sqlite3_column_text(stmt_, i);
    int n = sqlite3_column_bytes(stmt_, i);
    return p ? std::string(reinterpret_cast<const char*>(p), static_cast<std::size_t>(n)) : std::string();
}

Blob Row::blob(int i) const {
    const auto* p = static_cast<const std::uint8_t*>(sqlite3_column_blob(stmt_, i));
    int n = sqlite3_column_bytes(stmt_, i);
    return p ? Blob(p, p + n) : Blob();
}

std::optional<std::string> Row::opt_text(int i) const {
    if (is_null(i)) return std::nullopt;
    return text(i);
}
std::optional<std::int64_t> Row::opt_int64(int i) const {
    if (is_null(i)) return std::nullopt;
    return int64(i);
}
std::optional<double> Row::opt_real(int i) const {
    if (is_null(i)) return std::nullopt;
    return real(i);
}
std::optional<bool> Row::opt_bool(int i) const {
    if (is_null(i)) return std::nullopt;
    return boolean(i);
}

int bind_one(sqlite3_stmt* s, int i, std::nullptr_t) { return sqlite3_bind_null(s, i); }
int bind_one(sqlite3_stmt* s, int i, bool v) { return sqlite3_bind_int64(s, i, v ? 1 : 0); }
int bind_one(sqlite3_stmt* s, int i, int v) { return sqlite3_bind_int64(s, i, v); }
int bind_one(sqlite3_stmt* s, int i, long v) { return sqlite3_bind_int64(s, i, v); }
int bind_one(sqlite3_stmt* s, int i, long long v) { return sqlite3_bind_int64(s, i, v); }
int bind_one(sqlite3_stmt* s, int i, unsigned v) { return sqlite3_bind_int64(s, i, v); }
int bind_one(sqlite3_stmt* s, int i, double v) { return sqlite3_bind_double(s, i, v); }
int bind_one(sqlite3_stmt* s, int i, std::string_view v) {
    // A text beyond SQLite's int range is refused rather than cut short.
    if (v.size() > static_cast<std::size_t>(std::numeric_limits<int>::max())) return SQLITE_TOOBIG;
    return sqlite3_bind_text(s, i, v.data(), static_cast<int>(v.size()), SQLITE_TRANSIENT);
}
int bind_one(sqlite3_stmt* s, int i, const std::string& v) { return bind_one(s, i, std::string_view(v)); }
int bind_one(sqlite3_stmt* s, int i, const char* v) {
    return v ? bind_one(s, i, std::string_view(v)) : sqlite3_bind_null(s, i);
}
int bind_one(sqlite3_stmt* s, int i, const Blob& v) {
    if (v.size() > static_cast<std::size_t>(std::numeric_limits<int>::max())) return SQLITE_TOOBIG;
    return sqlite3_bind_blob(s, i, v.data(), static_cast<int>(v.size()), SQLITE_TRANSIENT);
}

Result<std::unique_ptr<Connection>> Connection::open(const std::filesystem::path& file) {
    sqlite3* raw = nullptr;
    int rc = sqlite3_open_v2(file.string().c_str(), &raw,
                             SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_URI | SQLITE_OPEN_NOMUTEX,
                             nullptr);
    if (rc != SQLITE_OK) {
        AppError e = error_of(raw, rc);
        sqlite3_close_v2(raw);
        return e;
    }
    std::unique_ptr<Connection> c(new Connection(raw));
    TB_TRY_VOID(c->configure());
    return c;
}

Result<std::unique_ptr<Connection>> Connection::open_memory() { return open(":memory:"); }

WritingAs::WritingAs(std::string who) : who_(std::move(who)), previous_(t_writing_as) { t_writing_as = &who_; }
WritingAs::~WritingAs() { t_writing_as = previous_; }

Result<void> Connection::configure() {
    sqlite3_extended_result_codes(db_, 1);
    sqlite3_busy_timeout(db_, 5000);
    if (int rc = sqlite3_create_function_v2(db_, "tb_writing_as", 0, SQLITE_UTF8, nullptr, writing_as_sql, nullptr,
                                            nullptr, nullptr);
        rc != SQLITE_OK)
        return error_of(db_, rc);
    if (int rc = sqlite3_create_function_v2(db_, "tb_fold", 1, SQLITE_UTF8 | SQLITE_DETERMINISTIC | SQLITE_INNOCUOUS,
                                            nullptr, fold_sql<text::fold_case>, nullptr, nullptr, nullptr);
        rc != SQLITE_OK)
        return error_of(db_, rc);
    if (int rc = sqlite3_create_function_v2(db_, "tb_name_fold", 1, SQLITE_UTF8 | SQLITE_DETERMINISTIC | SQLITE_INNOCUOUS,
                                            nullptr, fold_sql<text::fold_for_name_order>, nullptr, nullptr, nullptr);
        rc != SQLITE_OK)
        return error_of(db_, rc);
    if (int rc = sqlite3_create_function_v2(db_, "tb_day", 1, SQLITE_UTF8 | SQLITE_DETERMINISTIC | SQLITE_INNOCUOUS,
                                            nullptr, day_sql, nullptr, nullptr, nullptr);
        rc != SQLITE_OK)
        return error_of(db_, rc);
    if (int rc = sqlite3_create_function_v2(db_, "tb_sum_cents", 1, SQLITE_UTF8 | SQLITE_DETERMINISTIC | SQLITE_INNOCUOUS,
                                            nullptr, nullptr, sum_cents_step, sum_cents_final, nullptr);
        rc != SQLITE_OK)
        return error_of(db_, rc);
    TB_TRY_VOID(exec_batch("PRAGMA foreign_keys = ON;"));
    // A new file is switched to WAL by whichever start opens it first; a
    // second start opening it meanwhile finds the file held for that moment,
    // and the switch, unlike a statement, does not wait for it.
    for (auto waited = std::chrono::milliseconds(0);; waited += std::chrono::milliseconds(10)) {
        const int rc = sqlite3_exec(db_, "PRAGMA journal_mode = WAL", nullptr, nullptr, nullptr);
        if (rc == SQLITE_OK) break;
        if ((rc & 0xff) != SQLITE_BUSY || waited >= std::chrono::milliseconds(5000)) return error_of(db_, rc);
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return exec_batch("PRAGMA synchronous = NORMAL;");
}

Connection::~Connection() {
    if (marks_) MarksAccess::destroy(marks_);
    for (auto& [sql, entry] : cache_) sqlite3_finalize(entry.stmt);
    sqlite3_close_v2(db_);
}

void Connection::install_marks(MatterMarks* owned) {
    if (marks_) MarksAccess::destroy(marks_);
    marks_ = owned;
}

namespace {
// The connection is making the marks of an autocommit write in a
// transaction of their own: the statements of that transaction do not ask again.
thread_local bool t_settling_alone = false;

Result<void> settle_alone(Connection& c) {
    t_settling_alone = true;
    auto r = [&]() -> Result<void> {
        TB_TRY(auto tx, Transaction::begin(c));
        return tx.commit();
    }();
    t_settling_alone = false;
    return r;
}
}  // namespace

// Whether another statement than `s` is part-way through its rows: a mark
// made now would change rows it is still reading.
static bool another_running(sqlite3* db, sqlite3_stmt* s) {
    for (sqlite3_stmt* p = sqlite3_next_stmt(db, nullptr); p; p = sqlite3_next_stmt(db, p))
        if (p != s && sqlite3_stmt_busy(p)) return true;
    return false;
}

Result<void> Connection::marks_before(sqlite3_stmt* s) {
    if (t_settling_alone || !MarksAccess::waiting(*marks_) || sqlite3_stmt_busy(s)) return {};
    // An autocommit write whose statement was left before its end.
    if (sqlite3_get_autocommit(db_)) return settle_alone(*this);
    if (MarksAccess::at_commit() || another_running(db_, s)) return {};
    return MarksAccess::make(*marks_, *this);
}

Result<void> Connection::marks_after() {
    if (t_settling_alone || depth_ > 0 || !sqlite3_get_autocommit(db_)) return {};
    if (MarksAccess::waiting(*marks_)) return settle_alone(*this);
    // A transaction begun and ended by hand (BEGIN ... COMMIT as text)
    // leaves nothing behind for the next.
    MarksAccess::discarded(*marks_);
    return {};
}

Result<void> Connection::exec_batch(std::string_view sql) {
    std::string text(sql);
    char* err = nullptr;
    int rc = sqlite3_exec(db_, text.c_str(), nullptr, nullptr, &err);
    if (rc != SQLITE_OK) {
        std::string msg = err ? err : sqlite3_errstr(rc);
        sqlite3_free(err);
        if (sqlite3_extended_errcode(db_) == SQLITE_CONSTRAINT_TRIGGER && msg.starts_with(kRefusedInWords))
            return AppError::validation(msg.substr(kRefusedInWords.size()));
        return AppError::database(msg);
    }
    if (marks_) return marks_after();
    return {};
}

Result<void> Connection::exec_cached(std::string_view sql) {
    TB_TRY(Statement s, prepare(sql));
    TB_TRY_VOID(s.step());
    return {};
}

Statement::~Statement() {
    if (!stmt_) return;
    if (in_use_) {
        // Back to the cache, clean for its next use.
        sqlite3_reset(stmt_);
        sqlite3_clear_bindings(stmt_);
        *in_use_ = false;
    } else {
        sqlite3_finalize(stmt_);
    }
}

Result<bool> Statement::step() {
    if (conn_->marks_) TB_TRY_VOID(conn_->marks_before(stmt_));
    const int rc = sqlite3_step(stmt_);
    if (rc == SQLITE_ROW) return true;
    if (rc == SQLITE_DONE) {
        if (conn_->marks_) TB_TRY_VOID(conn_->marks_after());
        return false;
    }
    return conn_->fail(stmt_);
}

AppError Statement::bind_error(int rc) const { return error_of(conn_->db_, rc); }

Result<void> Statement::check_parameter_count(int given) const {
    const int needed = sqlite3_bind_parameter_count(stmt_);
    if (needed != given)
        return AppError::database("Wrong number of parameters passed to query. Got " + std::to_string(given) +
                                  ", needed " + std::to_string(needed));
    return {};
}

Result<Statement> Connection::prepare(std::string_view sql) {
    std::string key(sql);
    auto it = cache_.find(key);
    if (it != cache_.end() && !it->second.in_use) {
        lru_.splice(lru_.begin(), lru_, it->second.lru);
        it->second.in_use = true;
        return Statement(*this, it->second.stmt, &it->second.in_use);
    }
    sqlite3_stmt* s = nullptr;
    int rc = sqlite3_prepare_v2(db_, key.data(), static_cast<int>(key.size()), &s, nullptr);
    if (rc != SQLITE_OK) return error_of(db_, rc);
    // The cached statement is running further up (a nested use of the same
    // text): this use gets a statement of its own, finalised after it.
    if (it != cache_.end()) return Statement(*this, s, nullptr);
    if (cache_.size() >= kStatementCacheSize) {
        // Room is made by the least recently used statement that is not running.
        for (auto lit = lru_.rbegin(); lit != lru_.rend(); ++lit) {
            auto old = cache_.find(*lit);
            if (old->second.in_use) continue;
            sqlite3_finalize(old->second.stmt);
            cache_.erase(old);
            lru_.erase(std::next(lit).base());
            break;
        }
        if (cache_.size() >= kStatementCacheSize) return Statement(*this, s, nullptr);
    }
    lru_.push_front(key);
    auto [pos, inserted] = cache_.emplace(std::move(key), CachedStatement{s, lru_.begin(), true});
    (void)inserted;
    return Statement(*this, s, &pos->second.in_use);
}

void Connection::after_commit(std::function<void()> action) {
    if (after_commit_.empty()) {
        action();
        return;
    }
    after_commit_.back().push_back(std::move(action));
}

AppError Connection::fail(sqlite3_stmt* s) {
    int rc = sqlite3_errcode(db_);
    AppError e = error_of(db_, rc);
    sqlite3_reset(s);
    return e;
}

AppError Connection::last_error() const { return error_of(db_, sqlite3_errcode(db_)); }

Result<Transaction> Transaction::begin(Connection& c) {
    if (c.depth_ == 0) {
        TB_TRY_VOID(c.exec_cached("BEGIN IMMEDIATE"));
        ++c.depth_;
        c.after_commit_.emplace_back();
        return Transaction(c, "");
    }
    std::string name = "tb_sp_" + std::to_string(++c.savepoint_seq_);
    TB_TRY_VOID(c.exec_batch("SAVEPOINT " + name));
    ++c.depth_;
    c.after_commit_.emplace_back();
    if (c.marks_) MarksAccess::savepoint_begun(*c.marks_);
    return Transaction(c, name);
}

Result<void> Transaction::commit() {
    if (!open_) return {};
    // The matters the transaction wrote rows of are marked and announced
    // inside it, so that they commit with the rows.
    if (name_.empty() && c_->marks_)
        if (auto settled = MarksAccess::settle(*c_->marks_, *c_); !settled.ok()) {
            rollback();
            return settled;
        }
    auto r = name_.empty() ? c_->exec_cached("COMMIT") : c_->exec_batch("RELEASE " + name_);
    if (!r.ok()) {
        rollback();
        return r;
    }
    if (c_->marks_) {
        if (name_.empty()) MarksAccess::discarded(*c_->marks_);
        else MarksAccess::savepoint_released(*c_->marks_);
    }
    open_ = false;
    --c_->depth_;
    auto actions = std::move(c_->after_commit_.back());
    c_->after_commit_.pop_back();
    if (!c_->after_commit_.empty()) {
        // A savepoint's actions wait for the levels around it.
        auto& outer = c_->after_commit_.back();
        outer.insert(outer.end(), std::make_move_iterator(actions.begin()), std::make_move_iterator(actions.end()));
        return {};
    }
    for (auto& action : actions) action();
    return {};
}

void Transaction::rollback() {
    if (!open_) return;
    if (name_.empty()) {
        if (c_->marks_) MarksAccess::discarded(*c_->marks_);
        (void)c_->exec_cached("ROLLBACK");
    } else {
        if (c_->marks_) MarksAccess::savepoint_rolled_back(*c_->marks_);
        (void)c_->exec_batch("ROLLBACK TO " + name_ + "; RELEASE " + name_);
    }
    open_ = false;
    --c_->depth_;
    c_->after_commit_.pop_back();  // what was asked for in this level never happens
}

Transaction::~Transaction() { rollback(); }

namespace {
std::string between(std::string_view text, char quote) {
    std::string out(1, quote);
    for (char ch : text) {
        if (ch == quote) out += quote;
        out += ch;
    }
    return out + quote;
}
}  // namespace

std::string sql_identifier(std::string_view name) { return between(name, '"'); }
std::string sql_literal(std::string_view text) { return between(text, '\''); }

void report_contained_error(std::string_view area, const AppError& error) {
    // Error texts name records and files, never a secret.
    std::cerr << "[" << area << "] step undone: " << error.message() << "\n";
}

}  // namespace tb::db
