#include "db/sqlite.hpp"

#include <iostream>

namespace tb::db {

namespace {
constexpr std::size_t kStatementCacheSize = 64;

AppError error_of(sqlite3* db, int rc) {
    const char* msg = db ? sqlite3_errmsg(db) : nullptr;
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

void bind_one(sqlite3_stmt* s, int i, std::nullptr_t) { sqlite3_bind_null(s, i); }
void bind_one(sqlite3_stmt* s, int i, bool v) { sqlite3_bind_int64(s, i, v ? 1 : 0); }
void bind_one(sqlite3_stmt* s, int i, int v) { sqlite3_bind_int64(s, i, v); }
void bind_one(sqlite3_stmt* s, int i, long v) { sqlite3_bind_int64(s, i, v); }
void bind_one(sqlite3_stmt* s, int i, long long v) { sqlite3_bind_int64(s, i, v); }
void bind_one(sqlite3_stmt* s, int i, unsigned v) { sqlite3_bind_int64(s, i, v); }
void bind_one(sqlite3_stmt* s, int i, double v) { sqlite3_bind_double(s, i, v); }
void bind_one(sqlite3_stmt* s, int i, std::string_view v) {
    sqlite3_bind_text(s, i, v.data(), static_cast<int>(v.size()), SQLITE_TRANSIENT);
}
void bind_one(sqlite3_stmt* s, int i, const std::string& v) { bind_one(s, i, std::string_view(v)); }
void bind_one(sqlite3_stmt* s, int i, const char* v) {
    if (v) bind_one(s, i, std::string_view(v));
    else sqlite3_bind_null(s, i);
}
void bind_one(sqlite3_stmt* s, int i, const Blob& v) {
    sqlite3_bind_blob(s, i, v.data(), static_cast<int>(v.size()), SQLITE_TRANSIENT);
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

Result<void> Connection::configure() {
    sqlite3_extended_result_codes(db_, 1);
    sqlite3_busy_timeout(db_, 5000);
    return exec_batch("PRAGMA foreign_keys = ON; PRAGMA journal_mode = WAL; PRAGMA synchronous = NORMAL;");
}

Connection::~Connection() {
    for (auto& [sql, entry] : cache_) sqlite3_finalize(entry.first);
    sqlite3_close_v2(db_);
}

Result<void> Connection::exec_batch(std::string_view sql) {
    std::string text(sql);
    char* err = nullptr;
    int rc = sqlite3_exec(db_, text.c_str(), nullptr, nullptr, &err);
    if (rc != SQLITE_OK) {
        std::string msg = err ? err : sqlite3_errstr(rc);
        sqlite3_free(err);
        return AppError::database(msg);
    }
    return {};
}

Result<sqlite3_stmt*> Connection::prepare(std::string_view sql) {
    std::string key(sql);
    auto it = cache_.find(key);
    if (it != cache_.end()) {
        lru_.splice(lru_.begin(), lru_, it->second.second);
        sqlite3_stmt* s = it->second.first;
        sqlite3_reset(s);
        sqlite3_clear_bindings(s);
        return s;
    }
    sqlite3_stmt* s = nullptr;
    int rc = sqlite3_prepare_v2(db_, key.data(), static_cast<int>(key.size()), &s, nullptr);
    if (rc != SQLITE_OK) return error_of(db_, rc);
    if (cache_.size() >= kStatementCacheSize) {
        const std::string& oldest = lru_.back();
        auto old = cache_.find(oldest);
        sqlite3_finalize(old->second.first);
        cache_.erase(old);
        lru_.pop_back();
    }
    lru_.push_front(key);
    cache_.emplace(std::move(key), std::make_pair(s, lru_.begin()));
    return s;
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
        TB_TRY_VOID(c.exec_batch("BEGIN IMMEDIATE"));
        ++c.depth_;
        return Transaction(c, "");
    }
    std::string name = "tb_sp_" + std::to_string(++c.savepoint_seq_);
    TB_TRY_VOID(c.exec_batch("SAVEPOINT " + name));
    ++c.depth_;
    return Transaction(c, name);
}

Result<void> Transaction::commit() {
    if (!open_) return {};
    auto r = c_->exec_batch(name_.empty() ? std::string("COMMIT") : "RELEASE " + name_);
    if (!r.ok()) {
        rollback();
        return r;
    }
    open_ = false;
    --c_->depth_;
    return {};
}

void Transaction::rollback() {
    if (!open_) return;
    if (name_.empty()) {
        (void)c_->exec_batch("ROLLBACK");
    } else {
        (void)c_->exec_batch("ROLLBACK TO " + name_ + "; RELEASE " + name_);
    }
    open_ = false;
    --c_->depth_;
}

Transaction::~Transaction() { rollback(); }

void report_contained_error(std::string_view area, const AppError& error) {
    // Error texts name records and files, never a secret.
    std::cerr << "[" << area << "] step undone: " << error.message() << "\n";
}

}  // namespace tb::db
