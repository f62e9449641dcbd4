#include "services/read_db.hpp"

#include <cctype>
#include <cstdio>
#include <iostream>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

namespace tb {

struct ReaderPool {
    std::string uri;  // the database file, opened read-only
    bool on_writer = false;  // `read_through_writer`
    std::mutex m;
    std::vector<std::unique_ptr<db::Connection>> idle;
};

namespace {

// Idle readers kept for the next read; more are opened while many reads run
// at once, and closed again once they are done.
constexpr std::size_t kIdleReaders = 8;

std::mutex g_pools_mutex;
std::unordered_map<const AppState*, std::shared_ptr<ReaderPool>> g_pools;

std::shared_ptr<ReaderPool> pool_of(const AppState& state) {
    std::lock_guard lk(g_pools_mutex);
    auto it = g_pools.find(&state);
    return it == g_pools.end() ? nullptr : it->second;
}

}  // namespace

std::string read_only_uri(const std::string& path) {
    std::string out = "file:";
    for (unsigned char ch : path) {
        if (std::isalnum(ch) || ch == '/' || ch == '-' || ch == '_' || ch == '.' || ch == '~') {
            out += static_cast<char>(ch);
        } else {
            char buf[4];
            std::snprintf(buf, sizeof buf, "%%%02X", ch);
            out += buf;
        }
    }
    return out + "?mode=ro";
}

namespace {

// The pool goes when the writer's connection closes, that is with its state;
// SQLite calls this when it drops the marker function below.
void forget_pool(void* key) {
    std::lock_guard lk(g_pools_mutex);
    g_pools.erase(static_cast<const AppState*>(key));
}

void marker(sqlite3_context* ctx, int, sqlite3_value**) { sqlite3_result_null(ctx); }

}  // namespace

ReadGuard::ReadGuard(std::shared_ptr<ReaderPool> pool, std::unique_ptr<db::Connection> own)
    : pool_(std::move(pool)), own_(std::move(own)) {}
ReadGuard::ReadGuard(DbGuard writer, bool snapshot) : writer_(std::move(writer)), snapshot_(snapshot) {}
ReadGuard::ReadGuard(ReadGuard&& o) noexcept
    : pool_(std::move(o.pool_)), own_(std::move(o.own_)), writer_(std::move(o.writer_)), snapshot_(o.snapshot_) {
    o.writer_.reset();
    o.snapshot_ = false;
}

ReadGuard::~ReadGuard() {
    if (writer_ && snapshot_) {
        // The writer must leave with no transaction open, whatever happened.
        if (!writer_->conn().exec_cached("COMMIT").ok()) (void)writer_->conn().exec_cached("ROLLBACK");
        return;
    }
    if (!own_) return;
    // Ends the snapshot; a connection that cannot end it is not reused.
    if (!own_->exec_cached("COMMIT").ok()) return;
    std::lock_guard lk(pool_->m);
    if (pool_->idle.size() < kIdleReaders) pool_->idle.push_back(std::move(own_));
}

void close_idle_readers(AppState& state) {
    auto pool = pool_of(state);
    if (!pool) return;
    std::vector<std::unique_ptr<db::Connection>> closing;
    {
        std::lock_guard lk(pool->m);
        closing.swap(pool->idle);
    }
}

void enable_readers(AppState& state) {
    auto guard = state.lock_db();
    if (!guard.ok()) return;
    sqlite3* writer = guard.value().conn().raw();
    const char* file = sqlite3_db_filename(writer, "main");
    if (!file || !*file) return;  // in memory
    auto pool = std::make_shared<ReaderPool>();
    pool->uri = read_only_uri(file);
    {
        std::lock_guard lk(g_pools_mutex);
        g_pools[&state] = pool;
    }
    if (sqlite3_create_function_v2(writer, "tb_reader_pool_marker", 0, SQLITE_UTF8, &state, marker, nullptr, nullptr,
                                   forget_pool) != SQLITE_OK) {
        forget_pool(&state);
    }
}

void read_through_writer(AppState& state) {
    if (auto pool = pool_of(state)) pool->on_writer = true;
}

Result<ReadGuard> read_db(AppState& state) {
    if (state.db_poisoned()) return AppError::other("Database lock poisoned");
    auto pool = pool_of(state);
    if (!pool) {
        TB_TRY(auto writer, state.lock_db());
        return ReadGuard(std::move(writer));
    }
    if (pool->on_writer) {
        TB_TRY(auto writer, state.lock_db());
        TB_TRY_VOID(writer.conn().exec_cached("BEGIN"));
        return ReadGuard(std::move(writer), true);
    }
    std::unique_ptr<db::Connection> conn;
    {
        std::lock_guard lk(pool->m);
        if (!pool->idle.empty()) {
            conn = std::move(pool->idle.back());
            pool->idle.pop_back();
        }
    }
    if (!conn) {
        TB_TRY(conn, db::Connection::open(pool->uri));
        // Room for the pages of a whole long list (SQLite's default is 2 MB):
        // a list of ten thousand matters reads each page once instead of
        // reading them again from the file as the cache turns over, and a
        // reader kept idle keeps them for the next list while nothing was
        // written. The cache only grows as far as reads take it.
        TB_TRY_VOID(conn->exec_batch("PRAGMA cache_size = -32768"));
    }
    // Deferred: the snapshot is taken at the first read and held until the
    // command is done.
    TB_TRY_VOID(conn->exec_cached("BEGIN"));
    return ReadGuard(std::move(pool), std::move(conn));
}

}  // namespace tb
