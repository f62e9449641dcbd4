#pragma once
// A realistic book of business for the benches: 5,000 clients and 10,000
// matters (two tools attached to each), every profile's, in a fresh data
// folder set up as the program sets one up. Filled once per process.
#include <cstdio>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "db/app_meta.hpp"
#include "db/matter_marks.hpp"
#include "lib/startup.hpp"
#include "services/app_state.hpp"
#include "private_profile.hpp"
#include "set_up.hpp"

namespace tbbench {

namespace fs = std::filesystem;

constexpr int kMatters = 10000;
constexpr int kClients = 5000;

inline const char* kSurnames[] = {"Murphy", "Kelly", "O'Sullivan", "Walsh", "Smith", "O'Brien", "Byrne", "Ryan",
                           "O'Connor", "O'Neill", "Reilly", "Doyle", "McCarthy", "Gallagher", "Doherty", "Kennedy"};
inline const char* kTypes[] = {"residential_purchase", "residential_sale", "probate_administration", "family_law",
                        "commercial_property"};

struct Book {
    fs::path dir;
    std::unique_ptr<tb::AppState> state;
    std::string error;
};

// One installation, filled once and shared by every benchmark of the run.
inline Book& book() {
    static Book b = [] {
        Book out;
        // The book is filled as rows that were there already: no matter is
        // marked changed by the filling (db/matter_marks.hpp).
        const tb::db::KeepingVersions as_found;
        out.dir = fs::temp_directory_path() / ("tb-bench-matters-" + tb::db::new_uuid_v4());
        keep_profile_inside(out.dir);
        auto st = tb::setup_hook(out.dir, std::make_shared<tb::EventBus>());
        if (!st.ok()) {
            out.error = st.error().message();
            return out;
        }
        out.state = std::move(st).value();
        // Listing every profile's matters is the Master's view.
        out.state->set_session(tb::Session{"profile-master", true});
        auto db = out.state->lock_db();
        if (!db.ok()) {
            out.error = db.error().message();
            return out;
        }
        auto& c = db.value().conn();
        auto fail = [&](const tb::AppError& e) { out.error = e.message(); };
        if (auto r = c.exec_batch("BEGIN"); !r.ok()) fail(r.error());
        for (int i = 0; i < kClients && out.error.empty(); ++i) {
            std::string name = std::string(i % 3 ? "Aoife " : "Seán ") + kSurnames[i % 16] + " " + std::to_string(i);
            auto r = c.execute(
                "INSERT INTO clients (id, display_name, email, phone, address, created_at, updated_at) "
                "VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?6)",
                "client-" + std::to_string(i), name, "client" + std::to_string(i) + "@example.ie",
                "+353 1 555 " + std::to_string(1000 + i), std::to_string(i) + " Main Street, Dublin",
                tb::db::now_rfc3339());
            if (!r.ok()) fail(r.error());
        }
        for (int i = 0; i < kMatters && out.error.empty(); ++i) {
            std::string id = "matter-" + std::to_string(i);
            std::string profile = R"({"folios":["DN)" + std::to_string(i) + R"(F"],"purchase_price":)" +
                                  std::to_string(150000 + i * 7) + R"(,"vendor_name":"Vendor )" + std::to_string(i) +
                                  R"(","lender":"AIB","vulnerable_client":false})";
            std::string stamp = "2025-" + std::string(i % 12 < 9 ? "0" : "") + std::to_string(i % 12 + 1) + "-" +
                                std::to_string(10 + i % 18) + "T09:" + std::to_string(10 + i % 50) + ":00+00:00";
            auto r = c.execute(
                "INSERT INTO matters (id, title, reference, client_name, client_id, primary_tool_id, status, "
                "created_at, updated_at, profile_id, matter_type, stage, case_profile_json, key_dates_json, "
                "internal_notes) VALUES (?1, ?2, ?3, ?4, ?5, 'contract-for-sale', 'active', ?6, ?6, ?7, ?8, "
                "'contract', ?9, '{\"completion\":\"2025-09-30\"}', 'Call the lender')",
                id, "Sale of " + std::to_string(i) + " Main Street", "2025/" + std::to_string(10000 + i),
                std::string("Client ") + kSurnames[i % 16], i % 2 ? std::optional<std::string>("client-" + std::to_string(i % kClients)) : std::nullopt,
                stamp, i % 2 ? "profile-master" : "profile-velmor", kTypes[i % 5], profile);
            if (!r.ok()) {
                fail(r.error());
                break;
            }
            for (const char* tool : {"contract-for-sale", "deadline-diary"}) {
                auto t = c.execute(
                    "INSERT INTO matter_attached_tools (id, matter_id, tool_id, attached_at) VALUES (?1, ?2, ?3, ?4)",
                    tb::db::new_uuid_v4(), id, std::string(tool), stamp);
                if (!t.ok()) fail(t.error());
            }
        }
        if (auto r = c.exec_batch(out.error.empty() ? "COMMIT" : "ROLLBACK"); !r.ok() && out.error.empty())
            fail(r.error());
        (void)c.exec_batch("PRAGMA wal_checkpoint(TRUNCATE)");
        return out;
    }();
    return b;
}

inline fs::path database_file() { return book().dir / "tollbrae.db"; }

// The book, filled; nothing (the reason on standard error) when it could not be.
inline Book* filled_book() {
    Book& b = book();
    if (b.error.empty()) return &b;
    std::fprintf(stderr, "cannot fill the book: %s\n", b.error.c_str());
    return nullptr;
}

// The same, for a bench that writes more rows into the book itself behind
// the served program's back: those stand for rows that were there already,
// and mark no matter changed (db/matter_marks.hpp), for the rest of the run.
inline Book* filled_book_as_found() {
    static const tb::db::KeepingVersions as_found;
    return filled_book();
}

// Rows written into the book by `fill` (on the book's own connection, in
// one transaction, taken back when a check failed), the log checkpointed
// and the book's own state let go, so that a served process has the
// database; answers the bench's own connection to it for the work each
// round sets up, or nothing (the reason on standard error).
template <class Fill>
std::unique_ptr<tb::db::Connection> fill_and_let_go(Book& b, const char* what, Fill fill) {
    {
        auto db = b.state->lock_db();
        auto& c = db.value().conn();
        check(c.exec_batch("BEGIN"));
        fill(c);
        check(c.exec_batch(first_failure().empty() ? "COMMIT" : "ROLLBACK"));
        check(c.exec_batch("PRAGMA wal_checkpoint(TRUNCATE)"));
    }
    if (!first_failure().empty()) {
        std::fprintf(stderr, "cannot fill %s: %s\n", what, first_failure().c_str());
        return nullptr;
    }
    b.state.reset();
    const fs::path file = database_file();
    auto opened = tb::db::Connection::open(file);
    if (!opened.ok()) {
        std::fprintf(stderr, "cannot open %s\n", file.c_str());
        return nullptr;
    }
    return std::move(opened.value());
}

}  // namespace tbbench
