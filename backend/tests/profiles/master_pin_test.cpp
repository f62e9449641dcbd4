// The master PIN through the dispatcher: the PIN rules, the slow stored
// form, sign-in and sign-out of the session, the back-off on wrong guesses
// and the rewrite of an older stored form. Each PBKDF2 hash costs about a
// third of a second, so every test keeps its count of hashes small.
#include <linux/audit.h>
#include <linux/filter.h>
#include <linux/seccomp.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cstddef>
#include <cstdlib>
#include <future>
#include <regex>

#include "db/app_meta.hpp"
#include "profiles_fixture.hpp"
#include "base/pin_hash.hpp"
#include "support/held_point.hpp"

namespace {

using nlohmann::json;
using tbtest::ProfilesFixture;

class MasterPin : public ProfilesFixture {
protected:
    json set(const json& input) { return ok("set_master_pin", {{"input", input}}); }
    json verify(const std::string& pin) { return ok("verify_master_pin", {{"input", {{"pin", pin}}}}); }
    std::optional<std::string> column(const char* name) {
        return text(std::string("SELECT ") + name + " FROM profiles WHERE id = ?1", "profile-master");
    }
    std::optional<std::string> failures() {
        return text("SELECT value FROM app_meta WHERE key = ?1", "master_pin_failures");
    }
};

TEST_F(MasterPin, RulesAreCheckedBeforeAnythingElse) {
    struct Case {
        std::string pin;
        const char* text;
    } cases[] = {
        {"123", "Validation error: PIN must be between 4 and 12 characters"},
        {"1234567890123", "Validation error: PIN must be between 4 and 12 characters"},
        {"12a456", "Validation error: PIN must contain digits only"},
        {" 1234", "Validation error: PIN must contain digits only"},
        // Four Arabic-Indic digits: four characters, but not ASCII digits.
        {"\u0661\u0662\u0663\u0664", "Validation error: PIN must contain digits only"},
        // The length is counted in characters, not bytes: three two-byte
        // digits are too short, seven (fourteen bytes) are not too long.
        {"\u0661\u0662\u0663", "Validation error: PIN must be between 4 and 12 characters"},
        {"\u0661\u0662\u0663\u0664\u0665\u0666\u0667", "Validation error: PIN must contain digits only"},
    };
    for (const auto& c : cases) EXPECT_EQ(fail("set_master_pin", {{"input", {{"pin", c.pin}}}}), c.text) << c.pin;
    EXPECT_EQ(fail("set_master_pin", json::object()),
              "invalid args `input` for command `set_master_pin`: command set_master_pin missing required key input");
    EXPECT_EQ(fail("verify_master_pin", {{"input", json::object()}}),
              "invalid args `input` for command `verify_master_pin`: missing field `pin`");
    EXPECT_FALSE(column("pin_hash").has_value());
}

// Once a PIN is set, a new PIN that breaks a rule is answered by that rule,
// whether the current PIN is missing or wrong, and nothing is hashed or
// counted. Twelve zeros is a PIN (the longest, and only zeros).
TEST_F(MasterPin, ARuleTheNewPinBreaksIsAnsweredBeforeTheCurrentPin) {
    set({{"pin", "000000000000"}});  // 1 hash
    const auto salt = column("pin_salt");
    const auto hash = column("pin_hash");
    ASSERT_TRUE(salt && hash);
    struct Case {
        json input;
        const char* text;
    } cases[] = {
        {{{"pin", "123"}}, "Validation error: PIN must be between 4 and 12 characters"},
        {{{"pin", "0000000000000"}, {"current_pin", "9999"}}, "Validation error: PIN must be between 4 and 12 characters"},
        {{{"pin", "12a456"}}, "Validation error: PIN must contain digits only"},
        {{{"pin", "12a456"}, {"current_pin", "9999"}}, "Validation error: PIN must contain digits only"},
    };
    for (const auto& c : cases) EXPECT_EQ(fail("set_master_pin", {{"input", c.input}}), c.text) << c.input.dump();
    EXPECT_EQ(column("pin_salt"), salt);
    EXPECT_EQ(column("pin_hash"), hash);
    EXPECT_EQ(failures().value_or("0"), "0");
    EXPECT_EQ(verify("000000000000")["valid"], true);  // 1 hash
}

TEST_F(MasterPin, WithoutAPinMasterAccessIsOpenAndSignsIn) {
    EXPECT_EQ(state_->session().profile_id, std::nullopt);
    EXPECT_EQ(call("verify_master_pin", {{"input", {{"pin", ""}}}}).json,
              R"({"valid":true,"master_profile_id":"profile-master"})");
    EXPECT_TRUE(state_->session().is_master);
    EXPECT_EQ(state_->session().profile_id, "profile-master");
    EXPECT_EQ(ok("create_profile", {{"input", {{"name", "eve"}, {"display_name", "Eve"}}}})["name"], "eve");
}

TEST_F(MasterPin, SetVerifyWrongAndBackOff) {
    set({{"pin", "0012"}, {"current_pin", "ignored while no PIN is set"}});  // 1 hash

    // Stored slowly and salted: never the PIN, the iteration count on view.
    auto salt = column("pin_salt");
    auto hash = column("pin_hash");
    ASSERT_TRUE(salt && hash);
    // The salt is a version-4 UUID's text, hyphens at 9, 14, 19 and 24.
    EXPECT_TRUE(std::regex_match(*salt, std::regex("[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}")))
        << *salt;
    EXPECT_TRUE(std::regex_match(*hash, std::regex(R"(pbkdf2-sha256\$600000\$[0-9a-f]{64})"))) << *hash;
    // The digest is the PIN's slow hash under its salt (a search for "0012"
    // in it would fail now and then: random hex holds any four digits by chance).
    EXPECT_EQ(*hash, *tb::pin_hash::hash_secret("0012", *salt));
    auto master = ok("get_profile", {{"id", "profile-master"}});
    EXPECT_EQ(master["has_pin"], true);
    EXPECT_EQ(master["sync_version"], 2);

    EXPECT_EQ(fail("set_master_pin", {{"input", {{"pin", "0012"}}}}), "Validation error: Current PIN is required");

    auto good = verify("0012");  // 1 hash
    EXPECT_EQ(good["valid"], true);
    EXPECT_TRUE(state_->session().is_master);

    // A wrong PIN is no error; it signs the master out.
    auto bad = verify("12");  // 1 hash
    EXPECT_EQ(bad, json({{"valid", false}, {"master_profile_id", "profile-master"}}));
    EXPECT_EQ(state_->session().profile_id, std::nullopt);
    EXPECT_FALSE(state_->session().is_master);
    EXPECT_EQ(verify("0013")["valid"], false);  // 1 hash
    EXPECT_EQ(verify("9999")["valid"], false);  // 1 hash
    EXPECT_EQ(verify("1111")["valid"], false);  // 1 hash: four wrong guesses are still checked
    EXPECT_EQ(verify("2222")["valid"], false);  // 1 hash: the fifth in a row locks

    // The wait counts down from 30 seconds; on a busy machine a second may
    // pass between the lock and the next try, so any wait of the lock's
    // length or less is the lock's answer.
    const std::regex locked(R"(Validation error: Too many incorrect PIN attempts\. Try again in (30|[12][0-9]|[1-9]) seconds\.)");
    EXPECT_TRUE(std::regex_match(fail("verify_master_pin", {{"input", {{"pin", "0012"}}}}), locked));
    EXPECT_TRUE(std::regex_match(fail("set_master_pin", {{"input", {{"pin", "5555"}, {"current_pin", "0012"}}}}), locked));
    EXPECT_FALSE(state_->session().is_master);
    EXPECT_EQ(column("pin_hash"), hash);
}

TEST_F(MasterPin, ChangeNeedsTheCurrentPinAndStoresAFreshSalt) {
    set({{"pin", "1234"}});  // 1 hash
    auto first_salt = column("pin_salt");
    EXPECT_EQ(fail("set_master_pin", {{"input", {{"pin", "5678"}, {"current_pin", "1235"}}}}),
              "Validation error: Current PIN is incorrect");  // 1 hash
    EXPECT_EQ(column("pin_salt"), first_salt);
    set(json::array({"5678", "1234"}));  // 2 hashes
    EXPECT_NE(column("pin_salt"), first_salt);
    EXPECT_EQ(ok("get_profile", {{"id", "profile-master"}})["sync_version"], 3);
    EXPECT_EQ(verify("5678")["valid"], true);  // 1 hash
    // The same PIN set again is stored under a salt of its own, so its hash
    // differs too, and it still opens master access.
    const auto salt = column("pin_salt");
    const auto hash = column("pin_hash");
    set({{"pin", "5678"}, {"current_pin", "5678"}});  // 2 hashes
    EXPECT_NE(column("pin_salt"), salt);
    EXPECT_NE(column("pin_hash"), hash);
    EXPECT_EQ(verify("5678")["valid"], true);  // 1 hash
}

// With no live master profile neither command has a PIN to set or check;
// a new PIN that breaks a rule is still answered by the rule, as nothing is
// read before the rules.
TEST_F(MasterPin, WithNoLiveMasterProfileThereIsNoPinToSetOrCheck) {
    exec("UPDATE profiles SET deleted_at = '2025-01-01T00:00:00+00:00' WHERE id = 'profile-master'");
    struct Case {
        const char* command;
        json input;
        const char* text;
    } cases[] = {
        {"set_master_pin", {{"pin", "1234"}}, "Not found: Master profile not found"},
        {"set_master_pin", {{"pin", "1234"}, {"current_pin", "1234"}}, "Not found: Master profile not found"},
        {"set_master_pin", {{"pin", "12"}}, "Validation error: PIN must be between 4 and 12 characters"},
        {"verify_master_pin", {{"pin", "1234"}}, "Not found: Master profile not found"},
        {"verify_master_pin", {{"pin", ""}}, "Not found: Master profile not found"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(fail(c.command, {{"input", c.input}}), c.text) << c.command << " " << c.input.dump();
    EXPECT_FALSE(state_->session().is_master);
    EXPECT_FALSE(column("pin_hash").has_value());
    EXPECT_EQ(failures().value_or("0"), "0");
}

TEST_F(MasterPin, AnOlderStoredFormStillVerifiesAndIsRewritten) {
    // A single salted SHA-256 pass, as older installations stored the PIN.
    const std::string salt = tb::db::new_uuid_v4();
    const std::string legacy = tb::pin_hash::salted_sha256_hex("4321", salt);
    exec("UPDATE profiles SET pin_salt = ?1, pin_hash = ?2 WHERE id = 'profile-master'", salt, legacy);

    EXPECT_EQ(verify("4320")["valid"], false);  // cheap
    EXPECT_EQ(column("pin_hash"), legacy);
    EXPECT_EQ(verify("4321")["valid"], true);  // 1 hash to store the new form
    EXPECT_TRUE(state_->session().is_master);
    auto hash = column("pin_hash");
    ASSERT_TRUE(hash);
    EXPECT_EQ(hash->rfind("pbkdf2-sha256$600000$", 0), 0u);
    EXPECT_NE(column("pin_salt"), salt);
    // The PIN itself did not change: the profile's version stays.
    EXPECT_EQ(ok("get_profile", {{"id", "profile-master"}})["sync_version"], 1);
    auto check = tb::pin_hash::verify_secret("4321", *column("pin_salt"), *hash);  // 1 hash
    EXPECT_TRUE(check.match);
    EXPECT_FALSE(check.needs_rehash);
}

// A check counts its guess as wrong before the slow hash, and works the hash
// out with the writer free: held at that point, the guess is already counted
// and a save is answered; once let go, a right guess takes its count back.
TEST_F(MasterPin, AGuessIsCountedFirstAndNoSaveWaitsForItsHash) {
    set({{"pin", "2468"}});  // 1 hash
    struct Case {
        const char* command;
        json input;
        const char* counted_meanwhile;
        const char* error;  // nullptr: answered
        bool valid;
        const char* counted_after;
    } cases[] = {
        {"verify_master_pin", {{"pin", "1357"}}, "1", nullptr, false, "1"},                            // 1 hash
        {"set_master_pin", {{"pin", "1111"}, {"current_pin", "1357"}}, "2",
         "Validation error: Current PIN is incorrect", false, "2"},                                    // 1 hash
        {"verify_master_pin", {{"pin", "2468"}}, "3", nullptr, true, "0"},                             // 1 hash
        {"set_master_pin", {{"pin", "1111"}, {"current_pin", "2468"}}, "1", nullptr, false, "0"},      // 2 hashes
    };
    const std::string matter =
        ok("create_matter", {{"input", {{"title", "Ferris conveyance"}, {"client_name", "Aoife Ferris"},
                                        {"profile_id", "profile-master"}}}})["id"];
    int saves = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.command) + " " + c.input.dump());
        tbtest::HeldPoint held(tb::session::kPinCheckHold);
        auto pending = std::async(std::launch::async, [&] { return call(c.command, {{"input", c.input}}); });
        ASSERT_TRUE(held.wait_reached());
        EXPECT_EQ(failures(), c.counted_meanwhile);
        const std::string note = "Saved meanwhile " + std::to_string(++saves);
        EXPECT_EQ(ok("update_matter", {{"input", {{"id", matter}, {"internal_notes", note}}}})["internal_notes"], note);
        held.release();
        const tb::Answer answer = pending.get();
        EXPECT_EQ(held.log(), "reached\nreleased\n");
        if (c.error) {
            EXPECT_EQ(answer.error_text(), c.error);
        } else {
            ASSERT_TRUE(answer.ok) << answer.error_text();
            if (std::string(c.command) == "verify_master_pin") {
                EXPECT_EQ(json::parse(answer.json)["valid"], c.valid);
            }
        }
        EXPECT_EQ(failures(), c.counted_after);
    }
    EXPECT_EQ(verify("1111")["valid"], true);  // 1 hash
}

// The PIN changed while a right guess of the old one was being checked: the
// check stores nothing and answers that the PIN given is not the master's,
// signing nobody in. (The change's own right current PIN cleared the
// back-off, the check's counted guess with it.)
TEST_F(MasterPin, APinChangedDuringACheckIsNotSignedInWithTheOldOne) {
    set({{"pin", "2468"}});  // 1 hash
    tbtest::HeldPoint held(tb::session::kPinCheckHold);
    auto pending = std::async(std::launch::async, [&] { return verify("2468"); });  // 1 hash
    ASSERT_TRUE(held.wait_reached());
    const auto changed_meanwhile = call("set_master_pin", {{"input", {{"pin", "9753"}, {"current_pin", "2468"}}}});
    held.release();
    const json answer = pending.get();
    ASSERT_TRUE(changed_meanwhile.ok) << changed_meanwhile.error_text();  // 2 hashes
    EXPECT_EQ(answer, json({{"valid", false}, {"master_profile_id", "profile-master"}}));
    EXPECT_FALSE(state_->session().is_master);
    EXPECT_EQ(failures(), "0");
    EXPECT_EQ(verify("2468")["valid"], false);  // 1 hash
    EXPECT_EQ(verify("9753")["valid"], true);   // 1 hash
}

// From here on the operating system's random source refuses every thread
// of this process; there is no way back, so only a death test's child asks.
bool refuse_random_source() {
    sock_filter filter[] = {
        BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, arch)),
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, AUDIT_ARCH_X86_64, 0, 3),
        BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, nr)),
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, __NR_getrandom, 0, 1),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ERRNO | (EIO & SECCOMP_RET_DATA)),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
    };
    sock_fprog program{static_cast<unsigned short>(std::size(filter)), filter};
    if (::prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) != 0) return false;
    return ::syscall(SYS_seccomp, SECCOMP_SET_MODE_FILTER, SECCOMP_FILTER_FLAG_TSYNC, &program) == 0;
}

// A right PIN is no wrong guess when the random source fails: a sign-in
// with an older stored form signs in and keeps that form for the next
// time, and a change answers the failure with its right current PIN's
// count taken back, storing nothing.
TEST_F(MasterPin, ARightPinCountsNoWrongGuessWhenTheRandomSourceFails) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const std::string salt = tb::db::new_uuid_v4();
    const std::string legacy = tb::pin_hash::salted_sha256_hex("4321", salt);
    exec("UPDATE profiles SET pin_salt = ?1, pin_hash = ?2 WHERE id = 'profile-master'", salt, legacy);
    EXPECT_EXIT(
        {
            std::string wrong;
            auto expect = [&](bool holds, const std::string& what) {
                if (!holds) wrong += what + "\n";
            };
            if (!refuse_random_source()) {
                wrong = "the random source could not be refused\n";
            } else {
                const tb::Answer signed_in = call("verify_master_pin", {{"input", {{"pin", "4321"}}}});
                expect(signed_in.ok && json::parse(signed_in.json)["valid"] == true,
                       "sign-in answered " + (signed_in.ok ? signed_in.json : signed_in.error_text()));
                expect(state_->session().is_master, "the master is not signed in");
                expect(column("pin_hash") == legacy, "the stored form changed");
                expect(failures() == "0", "sign-in left the count at " + failures().value_or("none"));
                const tb::Answer changed =
                    call("set_master_pin", {{"input", {{"pin", "5678"}, {"current_pin", "4321"}}}});
                expect(!changed.ok && changed.error_text() == "The secure random source is not available",
                       "the change answered " + (changed.ok ? changed.json : changed.error_text()));
                expect(column("pin_hash") == legacy && column("pin_salt") == salt, "the change stored a PIN");
                expect(failures() == "0", "the change left the count at " + failures().value_or("none"));
            }
            if (!wrong.empty()) {
                // Straight to the descriptor the parent reads: std::_Exit flushes nothing.
                [[maybe_unused]] const auto written = ::write(STDERR_FILENO, wrong.data(), wrong.size());
            }
            std::_Exit(wrong.empty() ? 0 : 1);
        },
        testing::ExitedWithCode(0), "");
}

TEST(PinThrottle, LocksAfterFiveWrongGuessesAndDoublesUpToTheCap) {
    using tb::session::PinThrottle;
    using std::chrono::milliseconds;
    using std::chrono::seconds;
    PinThrottle t;
    auto t0 = PinThrottle::Clock::time_point{} + seconds(1000);
    for (int i = 0; i < 4; ++i) {
        t.record_failure(t0);
        EXPECT_TRUE(t.check(t0).ok()) << "after " << (i + 1) << " wrong guesses";
    }
    t.record_failure(t0);
    EXPECT_EQ(t.check(t0 + milliseconds(29500)).error().message(),
              "Validation error: Too many incorrect PIN attempts. Try again in 1 second.");
    EXPECT_TRUE(t.check(t0 + seconds(30)).ok());
    t.record_failure(t0 + seconds(30));
    EXPECT_FALSE(t.check(t0 + seconds(89)).ok());
    EXPECT_TRUE(t.check(t0 + seconds(90)).ok());
    for (int i = 0; i < 20; ++i) t.record_failure(t0);
    EXPECT_FALSE(t.check(t0 + seconds(899)).ok());
    EXPECT_TRUE(t.check(t0 + seconds(900)).ok());
    t.record_success();
    EXPECT_EQ(t.failures(), 0);
    EXPECT_TRUE(t.check(t0).ok());
}

TEST(PinHash, StoredFormsAndComparisons) {
    // Known answer: SHA-256("abc").
    EXPECT_EQ(tb::pin_hash::salted_sha256_hex("bc", "a"),
              "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
    // Known answer of PBKDF2-HMAC-SHA256 (RFC 7914 test vector, 1 iteration).
    EXPECT_EQ(*tb::pin_hash::hash_secret("passwd", "salt", 1),
              "pbkdf2-sha256$1$55ac046e56e3089fec1691c22544b605f94185216dde0465e68b9d57c20dacbc");
    auto weak = *tb::pin_hash::hash_secret("1234", "s", 1000);
    EXPECT_TRUE(tb::pin_hash::verify_secret("1234", "s", weak).needs_rehash);
    EXPECT_FALSE(tb::pin_hash::verify_secret("1235", "s", weak).match);
    for (const char* stored : {"", "pbkdf2-sha256$0$00", "pbkdf2-sha256$x$00", "md5$1$00", "ABCDEF"})
        EXPECT_FALSE(tb::pin_hash::verify_secret("1234", "s", stored).match) << stored;
    EXPECT_TRUE(tb::pin_hash::constant_time_equal("abc", "abc"));
    EXPECT_FALSE(tb::pin_hash::constant_time_equal("abc", "abd"));
    EXPECT_FALSE(tb::pin_hash::constant_time_equal("abc", "abcd"));
}

}  // namespace
