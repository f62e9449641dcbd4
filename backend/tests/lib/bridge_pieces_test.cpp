// A long answer goes out over the bridge in pieces while it is written: the
// caller receives exactly the whole answer, a small one is sent as before, and
// a command that fails after pieces went out leaves a broken answer, never a
// part passed off as the whole.
#include <gtest/gtest.h>
#include <httplib.h>

#include <string>

#include <nlohmann/json.hpp>

#include "base/answer_pieces.hpp"
#include "json/args.hpp"
#include "lib/bridge_server.hpp"
#include "lib/dispatch.hpp"
#include "lib/startup.hpp"
#include "support/raw_client.hpp"
#include "support/temp_dir.hpp"

namespace {

// `rows` rows of some 100 bytes each: 5,000 of them run past a piece.
std::string expected_list(int rows) {
    // Written out by hand rather than with `ListText`, so the tests compare its output with an
    // independent text. A row is 95 bytes plus the digits of its number, so three rows make 3 * 96
    // + 2 commas + 2 brackets = 292 bytes and 5,000 rows make 498,891.
    std::string out = "[";
    for (int i = 0; i < rows; ++i) {
        if (i) out += ',';
        out += "{\"n\":" + std::to_string(i) + ",\"pad\":\"" + std::string(80, 'x') + "\"}";
    }
    return out + "]";
}

// The row text must stay byte for byte that of `expected_list`. The callback appends the bare
// object; brackets and commas are left to `ListText`, which is told the row count up front. A
// false `close()` becomes an error, so a command using this does not report success for a list
// that was not sent.
tb::Result<void> write_rows(int rows, std::string& out) {
    tb::answer_pieces::ListText list(out, static_cast<std::size_t>(rows));
    for (int i = 0; i < rows; ++i)
        list.row([&](std::string& text) {
            text += "{\"n\":" + std::to_string(i) + ",\"pad\":\"" + std::string(80, 'x') + "\"}";
        });
    if (!list.close()) return tb::AppError::io("not sent");
    return {};
}

tb::Result<tb::args::WrittenJson> long_list(tb::AppState&, std::int32_t rows) {
    tb::args::WrittenJson answer;
    // The rows go straight into the answer's own text, the string `ListText` was built on. An
    // error from `write_rows` leaves the command here.
    TB_TRY_VOID(write_rows(rows, answer.text));
    return answer;
}

// Fails after the whole list has been written, so `rows` decides which case is tested: with 5,000
// rows pieces have already gone out when the error is returned, with 3 nothing has.
tb::Result<tb::args::WrittenJson> list_then_fail(tb::AppState&, std::int32_t rows) {
    tb::args::WrittenJson answer;
    TB_TRY_VOID(write_rows(rows, answer.text));
    return tb::AppError::validation("The list broke off");
}

tb::Registry make_registry() {
    tb::Registry r;
    // "rows" is the key under which the request body carries the argument, as in {"rows":3}; it
    // has to match the bodies the tests send.
    r.command("long_list", long_list, "rows");
    r.command("list_then_fail", list_then_fail, "rows");
    return r;
}

class BridgePieces : public ::testing::Test {
protected:
    void SetUp() override {
        auto st = tb::setup_hook(dir.path(), std::make_shared<tb::EventBus>());
        ASSERT_TRUE(st.ok()) << st.error().message();
        state = std::move(st).value();
        // The test's own registry is passed in, which is how the bridge comes to answer
        // `long_list` and `list_then_fail`. The server works on a plain pointer to the state, so
        // the state has to exist first and outlive it.
        server = std::make_unique<tb::BridgeServer>(state.get(), "secret-token", registry);
        auto p = server->start();
        ASSERT_TRUE(p.ok());
        port = p.value();
    }
    void TearDown() override { server->stop(); }

    // Builds the raw bytes of one request for the tests that look at the wire. Content-Length is
    // taken from the body itself: 3 rows give {"rows":3}, 10 bytes. `version` lets a test speak
    // HTTP/1.0.
    std::string request(const std::string& command, int rows, const char* version = "HTTP/1.1") {
        const std::string body = "{\"rows\":" + std::to_string(rows) + "}";
        return std::string("POST /invoke/") + command + " " + version + "\r\nHost: 127.0.0.1:" + std::to_string(port) +
               "\r\nX-Tollbrae-Token: secret-token\r\nContent-Type: application/json\r\nContent-Length: " +
               std::to_string(body.size()) + "\r\n\r\n" + body;
    }

    // The order of these members matters: they are destroyed from the last to the first, so the
    // server goes before the state and the registry it was given, and the folder holding the data
    // goes last.
    tbtest::TempDir dir;
    tb::Registry registry = make_registry();
    std::unique_ptr<tb::AppState> state;
    std::unique_ptr<tb::BridgeServer> server;
    int port = 0;
};

TEST_F(BridgePieces, ALongAnswerArrivesWholeInPiecesAndTheConnectionServesOn) {
    httplib::Client c("127.0.0.1", port);
    c.set_keep_alive(true);
    c.set_read_timeout(10);
    c.set_default_headers({{"X-Tollbrae-Token", "secret-token"}});
    // The short list comes last on purpose: after two chunked answers, the same client must still
    // get an ordinary one with a Content-Length. The client undoes the chunking, so the body can
    // be compared directly.
    for (int rows : {5000, 12000, 3}) {
        auto r = c.Post("/invoke/long_list", "{\"rows\":" + std::to_string(rows) + "}", "application/json");
        ASSERT_TRUE(r) << rows;
        EXPECT_EQ(r->status, 200);
        EXPECT_EQ(r->body, expected_list(rows)) << rows;
        EXPECT_EQ(r->get_header_value("Transfer-Encoding"), rows > 3 ? "chunked" : "") << rows;
        EXPECT_EQ(r->has_header("Content-Length"), rows == 3) << rows;
        // Every answer carries the bridge's headers, a long one too.
        EXPECT_EQ(r->get_header_value("X-Content-Type-Options"), "nosniff") << rows;
        EXPECT_EQ(r->get_header_value("Cache-Control"), "no-store") << rows;
        EXPECT_EQ(r->get_header_value("Content-Type"), "application/json") << rows;
    }
}

TEST_F(BridgePieces, TheNextRequestOnTheConnectionIsAnsweredAfterALongAnswer) {
    tbtest::RawClient raw(port, std::chrono::seconds(10));
    ASSERT_TRUE(raw.connected());
    std::string last = request("long_list", 3);
    // The first blank line ends the headers, so inserting in front of it adds one more header.
    // Closing after this second answer is what lets `read_until_closed` return before its timeout.
    last.insert(last.find("\r\n\r\n"), "\r\nConnection: close");
    // Both requests go out in one send, so the second may already be waiting while the first
    // answer is still being written in pieces.
    ASSERT_TRUE(raw.send(request("long_list", 5000) + last));
    bool closed = false;
    const std::string reply = raw.read_until_closed(closed);
    ASSERT_TRUE(closed);
    // Two answers, one to each request, and nothing between them.
    std::size_t answers = 0;
    // Rows hold only digits, the letter x and the keys, so this text cannot occur in a body and
    // each match is the start of an answer.
    for (auto at = reply.find("HTTP/1.1 "); at != std::string::npos; at = reply.find("HTTP/1.1 ", at + 1)) ++answers;
    EXPECT_EQ(answers, 2u);
    // Searching from 1 skips the first answer's status line at 0. The five bytes before the second
    // one must be the empty chunk that ends a chunked body; stray bytes between the answers would
    // show here.
    const auto second = reply.find("HTTP/1.1 200 OK", 1);
    ASSERT_NE(second, std::string::npos);
    EXPECT_EQ(reply.substr(second - 5, 5), "0\r\n\r\n");
    EXPECT_EQ(reply.substr(reply.size() - expected_list(3).size()), expected_list(3));
}

// Chunked coding does not exist in HTTP/1.0, so for such a caller the answer has to be held back
// until its full length is known, however long it is.
TEST_F(BridgePieces, AnHttp10CallerGetsTheWholeAnswerWithItsLength) {
    tbtest::RawClient raw(port, std::chrono::seconds(10));
    ASSERT_TRUE(raw.connected());
    ASSERT_TRUE(raw.send(request("long_list", 5000, "HTTP/1.0")));
    bool closed = false;
    const std::string reply = raw.read_until_closed(closed);
    ASSERT_TRUE(closed);
    EXPECT_NE(reply.find("Content-Length: " + std::to_string(expected_list(5000).size())), std::string::npos);
    EXPECT_EQ(reply.find("chunked"), std::string::npos);
    EXPECT_EQ(reply.substr(reply.find("\r\n\r\n") + 4), expected_list(5000));
}

TEST_F(BridgePieces, AFailureAfterPiecesWentOutBreaksTheAnswerOff) {
    {
        httplib::Client c("127.0.0.1", port);
        c.set_default_headers({{"X-Tollbrae-Token", "secret-token"}});
        // Either outcome is accepted, a failed call or an incomplete body; what must not happen is
        // a 200 with the full 498,891 bytes.
        auto r = c.Post("/invoke/list_then_fail", "{\"rows\":5000}", "application/json");
        // The caller never gets a complete answer to take for the list.
        EXPECT_FALSE(r && r->status == 200 && r->body.size() == expected_list(5000).size());
    }
    // Seen on the wire: the pieces, then the connection closes without the
    // chunked answer's end.
    tbtest::RawClient raw(port, std::chrono::seconds(10));
    ASSERT_TRUE(raw.connected());
    ASSERT_TRUE(raw.send(request("list_then_fail", 5000)));
    bool closed = false;
    const std::string reply = raw.read_until_closed(closed);
    EXPECT_TRUE(closed);
    // The status line left with the first piece, before the command failed, so it says 200 and can
    // no longer be changed. The missing end is the caller's sign of failure, and the error's text
    // must not turn up among the rows.
    EXPECT_EQ(reply.rfind("HTTP/1.1 200 OK\r\n", 0), 0u);
    // Starting five bytes before the end, this five-byte text can match only if the reply ends
    // with it.
    EXPECT_EQ(reply.find("0\r\n\r\n", reply.size() - 5), std::string::npos);
    EXPECT_EQ(reply.find("The list broke off"), std::string::npos);

    // A failure before any piece is an ordinary refusal.
    httplib::Client c("127.0.0.1", port);
    c.set_default_headers({{"X-Tollbrae-Token", "secret-token"}});
    // Three rows stay below a piece, so no status has been sent when the command fails and the
    // bridge can still answer 400 with the message.
    auto r = c.Post("/invoke/list_then_fail", "{\"rows\":3}", "application/json");
    ASSERT_TRUE(r);
    EXPECT_EQ(r->status, 400);
    EXPECT_NE(r->body.find("The list broke off"), std::string::npos);
}

// The real firm-wide lists, long enough to be read ahead on a second thread
// and sent in pieces: byte for byte the lists the dispatcher answers whole.
TEST(BridgeLongLists, AreTheSameListsSentInPieces) {
    tbtest::TempDir dir;
    auto st = tb::setup_hook(dir.path(), std::make_shared<tb::EventBus>());
    ASSERT_TRUE(st.ok()) << st.error().message();
    auto state = std::move(st).value();
    // Runs a command on the same state without the bridge, giving the whole text that the sent
    // pieces are later compared with.
    auto in_process = [&](const char* command, const std::string& args) {
        return tb::Registry::global().invoke(state.get(), command, nlohmann::json::parse(args));
    };
    {
        // The block ends the database handle's life before the commands below run on the same
        // state. One transaction holds all the inserts, which spares SQLite a commit for each row.
        auto db = state->lock_db();
        ASSERT_TRUE(db.ok());
        auto& c = db.value().conn();
        ASSERT_TRUE(c.exec_batch("BEGIN").ok());
        for (int i = 0; i < 4500; ++i) {
            const std::string id = "matter-" + std::to_string(i);
            ASSERT_TRUE(c.execute("INSERT INTO matters (id, title, primary_tool_id, profile_id, case_profile_json, "
                                  "created_at, updated_at) VALUES (?1, ?2, 'contract-for-sale', 'profile-velmor', ?3, "
                                  "'2025-01-01T00:00:00+00:00', ?4)",
                                  id, "Sale of " + std::to_string(i) + " Quay Street",
                                  "{\"folios\":[\"DN" + std::to_string(i) + "F\"],\"lender\":\"AIB\"}",
                                  "2025-02-" + std::to_string(10 + i % 18) + "T09:00:00+00:00")
                            .ok());
            // Every third matter gets an attached tool, 1,500 of the 4,500, so the list mixes
            // matters with and without one.
            if (i % 3 == 0) {
                ASSERT_TRUE(c.execute("INSERT INTO matter_attached_tools (id, matter_id, tool_id, attached_at) VALUES "
                                      "(?1, ?2, 'deadline-diary', '2025-01-02T00:00:00+00:00')",
                                      "t" + id, id)
                                .ok());
            }
        }
        ASSERT_TRUE(c.exec_batch("COMMIT").ok());
    }
    // One deadline and one undertaking made as the screens make them, then
    // copied 2,500 times under other ids, titles and dates.
    auto deadline = in_process("dd_create_deadline",
                               R"({"deadline":{"id":"","matter_id":"matter-7","title":"Closing","description":"",)"
                               R"("due_date":"2026-05-01","category":"general","priority":"normal","status":"pending",)"
                               R"("source_type":"manual","source_tool":"manual","risk_level":"medium",)"
                               R"("is_critical_path":false,"visibility":"internal","sort_order":0,)"
                               R"("created_at":"2020-01-01T00:00:00Z","updated_at":"2020-01-01T00:00:00Z"},)"
                               R"("actorProfileId":null})");
    ASSERT_TRUE(deadline && deadline->ok) << (deadline ? deadline->json : "");
    auto undertaking = in_process(
        "ur_create_undertaking",
        R"({"undertaking":{"id":"","matter_id":"matter-7","reference_code":null,"title":"Discharge the mortgage",)"
        R"("description":"","category":"general","direction":"given","counterparty":null,"status":"active",)"
        R"("priority":"normal","risk_level":"medium","due_date":"2026-05-01","reminder_date":null,)"
        R"("fulfilled_date":null,"breach_date":null,"template_key":null,"source_tool":"manual","source_ref":null,)"
        R"("notes":null,"chase_required":false,"sort_order":0,"created_at":"2026-03-01T10:00:00+01:00",)"
        R"("updated_at":"2026-03-01T10:00:00+01:00"}})");
    ASSERT_TRUE(undertaking && undertaking->ok) << (undertaking ? undertaking->json : "");
    {
        auto db = state->lock_db();
        ASSERT_TRUE(db.ok());
        // For deadlines the second text also gives each copy its own `source_key` by adding the
        // row number; a key that is NULL stays NULL, since joining text to NULL gives NULL in
        // SQLite.
        for (const auto& [table, also] : {std::pair<std::string, std::string>{"dd_deadlines", ", source_key = source_key || '-' || rowid"},
                                          {"ur_undertakings", ""}}) {
            const std::string& t = table;
            // Joining the table to the numbers 1 to 2,500 repeats its row that often, and the
            // temporary table's `rowid` then tells the copies apart. Row 299 becomes copy-299,
            // "Closing 299", due 2026-10-27; row 300 wraps round to 2026-01-01, so copies share
            // due dates. A table name cannot be a bound parameter, hence the joined text.
            auto copied = db.value().conn().exec_batch("CREATE TEMP TABLE copies AS SELECT x.* FROM " + t +
                                        " x, (WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < "
                                        "2500) SELECT i FROM n); UPDATE copies SET id = 'copy-' || rowid, title = "
                                        "title || ' ' || rowid, due_date = date('2026-01-01', '+' || (rowid % 300) || "
                                        "' days')" + also + "; INSERT INTO " + t + " SELECT * FROM copies; DROP TABLE copies;");
            ASSERT_TRUE(copied.ok()) << t << ": " << (copied.ok() ? "" : copied.error().message());
        }
    }
    tb::BridgeServer server(state.get(), "secret-token");
    auto port = server.start();
    ASSERT_TRUE(port.ok());
    httplib::Client c("127.0.0.1", port.value());
    c.set_read_timeout(30);
    c.set_default_headers({{"X-Tollbrae-Token", "secret-token"}});
    const std::string pin = R"({"input":{"pin":"4321"}})";
    // The PIN has to be set before it can be verified. Both happen before the loop, so the
    // in-process lists and the bridge's are asked for in the same signed-in state.
    ASSERT_TRUE(c.Post("/invoke/set_master_pin", pin, "application/json"));
    auto signed_in = c.Post("/invoke/verify_master_pin", pin, "application/json");
    ASSERT_TRUE(signed_in && signed_in->status == 200);
    const std::string viewer = R"("filter":{},"viewerProfileId":"profile-master","viewerIsMaster":true)";
    for (const auto& [command, args] : {std::pair<const char*, std::string>{"list_matters", R"({"query":{"include_all_profiles":true}})"},
                                        {"dd_list_diary", "{" + viewer + "}"},
                                        {"ur_list_register", "{" + viewer + "}"}}) {
        auto whole = in_process(command, args);
        ASSERT_TRUE(whole && whole->ok) << command << ": " << (whole ? whole->json : "");
        // Guards the test itself: a list of three pieces or less would no longer show that long
        // answers are put together correctly.
        ASSERT_GT(whole->json.size(), 3 * tb::answer_pieces::kPieceBytes) << command;
        for (int round = 0; round < 2; ++round) {
            auto r = c.Post((std::string("/invoke/") + command).c_str(), args, "application/json");
            ASSERT_TRUE(r) << command;
            ASSERT_EQ(r->status, 200) << command;
            EXPECT_EQ(r->get_header_value("Transfer-Encoding"), "chunked") << command;
            // Compared inside `EXPECT_TRUE` so that a mismatch prints the two sizes instead of
            // both lists in full.
            EXPECT_TRUE(r->body == whole->json) << command << ", round " << round << ": " << r->body.size()
                                                << " bytes against " << whole->json.size();
        }
    }
    server.stop();
}

}  // namespace
