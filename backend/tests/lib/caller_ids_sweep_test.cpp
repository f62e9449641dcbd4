// One rule for every id a caller gives a record it saves, held across the
// commands rather than by a list of a few: an id holds no control character
// of any kind and nothing that turns the text around (a right-to-left
// override shows another id than the one stored), and the entries of one
// list never share an id. Every save-like command is called with arguments
// made from what the program says of it (support/made_arguments.hpp), in a
// matter of this installation; where such a call is taken, each id its
// records carry (the record's own, and each entry's of each list, however
// deep) is then sent holding U+202E, and each list is sent with two entries
// of one id. Neither may be stored.
#include <iostream>
#include <map>
#include <regex>
#include <set>

#include "json/record_catalogue.hpp"
#include "services/session.hpp"
#include "support/command_fixture.hpp"
#include "support/made_arguments.hpp"

namespace tbtest {
namespace {

namespace cat = tb::json::catalogue;
using tb::json::RecordMeta;
using tb::json::detail::TypeOps;
using tb::json::detail::TypeShape;

// "e", a right-to-left override, "f": shown as "ef" read backwards.
const std::string kTurned = "e\xE2\x80\xAE" "f";

const RecordMeta* record_of(const TypeOps* t) {
    while (t && t->kind == TypeOps::Kind::Optional) t = t->elem;
    if (!t || t->kind != TypeOps::Kind::Leaf || !t->shape || t->shape->kind != TypeShape::Kind::Record ||
        !t->shape->record)
        return nullptr;
    return &t->shape->record();
}

// The record a list of records holds.
const RecordMeta* list_record_of(const TypeOps* t) {
    while (t && t->kind == TypeOps::Kind::Optional) t = t->elem;
    return t && t->kind == TypeOps::Kind::Vector ? record_of(t->elem) : nullptr;
}

bool has_own_id(const RecordMeta& r) {
    for (const auto& f : cat::fields(r))
        if (f.key == "id" && !f.flatten) return true;
    return false;
}

class CallerIdsSwept : public CommandFixture {
protected:
    void SetUp() override {
        CommandFixture::SetUp();
        if (HasFatalFailure()) return;
        tb::session::sign_in_master(*state_, "profile-master");
        matter_ = ok("create_matter", {{"input",
                                        {{"title", "Purchase of 4 Quay St"},
                                         {"profile_id", "profile-master"},
                                         {"matter_type", "residential_purchase"}}}})["id"];
        tables_ = text_columns();
    }

    // Every table's text columns.
    std::map<std::string, std::vector<std::string>> text_columns() {
        std::map<std::string, std::vector<std::string>> out;
        auto db = state_->lock_db();
        auto r = db.value().conn().query_all<std::pair<std::string, std::string>>(
            "SELECT m.name, p.name FROM sqlite_master m, pragma_table_info(m.name) p WHERE m.type = 'table' AND "
            "m.name NOT LIKE 'sqlite_%' AND (p.type = '' OR p.type LIKE '%TEXT%' OR p.type LIKE '%CHAR%')",
            [](const tb::db::Row& row) { return std::pair{row.text(0), row.text(1)}; });
        EXPECT_TRUE(r.ok());
        if (r.ok())
            for (auto& [t, c] : r.value()) out[t].push_back(c);
        return out;
    }
    // How many times `needle` stands in the database's texts.
    std::int64_t stored_times(const std::string& needle) {
        std::int64_t n = 0;
        auto db = state_->lock_db();
        for (const auto& [table, columns] : tables_) {
            std::string sum;
            for (const auto& c : columns)
                sum += (sum.empty() ? "" : " + ") + std::string("COALESCE((length(CAST(\"") + c +
                       "\" AS TEXT)) - length(replace(CAST(\"" + c + "\" AS TEXT), ?1, ''))) / length(?1), 0)";
            auto r = db.value().conn().scalar_int("SELECT COALESCE(SUM(" + sum + "), 0) FROM \"" + table + "\"", needle);
            if (r.ok()) n += r.value();
        }
        return n;
    }

    tb::Answer invoke(const std::string& command, const json& args) {
        return *tb::Registry::global().invoke(state_.get(), command, args);
    }

    // Each id a caller gives inside `value` (a record `r` at `at` in
    // `args`), checked as the file's header says; `taken` are the arguments
    // as a call took them.
    void sweep(const std::string& command, const json& taken, const RecordMeta& r, const json::json_pointer& at,
               int depth) {
        if (depth > 6) return;
        const json value = taken.at(at);
        if (!value.is_object()) return;
        for (const auto& f : cat::fields(r)) {
            if (!f.ops || f.flatten) continue;
            const json::json_pointer member = at / std::string(f.key);
            if (f.key == "id" && value.contains("id") && value["id"].is_string()) {
                json sent = taken;
                sent[member] = kTurned;
                const std::int64_t before = stored_times(kTurned);
                invoke(command, sent);
                if (stored_times(kTurned) != before) {
                    ADD_FAILURE() << command << " stored the id at " << member.to_string() << " holding U+202E";
                    return;
                }
                ++checked_;
            }
            if (const RecordMeta* inner = record_of(f.ops); inner && value.contains(std::string(f.key)))
                sweep(command, taken, *inner, member, depth + 1);
            const RecordMeta* entry = list_record_of(f.ops);
            if (!entry || !has_own_id(*entry) || !value.contains(std::string(f.key))) continue;
            auto entries = [&](const std::string& first, const std::string& second) {
                json sent = taken;
                json a = tbtest::made_record(*entry, ids_), b = a;
                a["id"] = first;
                b["id"] = second;
                sent[member] = second.empty() ? json::array({a}) : json::array({a, b});
                return sent;
            };
            const std::string n = std::to_string(++lists_);
            const std::string one = "swept-one-" + n, other = "swept-other-" + n, twice = "swept-twice-" + n;
            const json two_entries = entries(one, other);
            const tb::Answer taken_two = invoke(command, two_entries);
            if (!taken_two.ok) {
                untried_.insert(command + " " + member.to_string() + ": " + taken_two.error_text().substr(0, 160));
                continue;
            }
            lists_taken_.insert(command + " " + member.to_string());
            const std::int64_t once = stored_times(one);
            invoke(command, entries(twice, twice));
            if (stored_times(twice) > once)
                ADD_FAILURE() << command << " stored two entries of " << member.to_string() << " under one id";
            const std::int64_t before = stored_times(kTurned);
            invoke(command, entries(kTurned, ""));
            if (stored_times(kTurned) != before)
                ADD_FAILURE() << command << " stored an entry's id in " << member.to_string() << " holding U+202E";
            ++checked_;
            // The entries' own lists, in an entry the command takes.
            sweep(command, two_entries, *entry, member / 0, depth + 1);
        }
    }

    std::string matter_;
    std::map<std::string, std::vector<std::string>> tables_;
    // A row of the matter where a member names the matter, else no row.
    const IdFor ids_ = [this](const std::string& key) {
        return key == "matterId" || key == "matter_id" ? matter_ : std::string();
    };
    int checked_ = 0, lists_ = 0;
    std::set<std::string> lists_taken_, untried_;
};

TEST_F(CallerIdsSwept, NoSaveKeepsAnIdHoldingAControlCharacterOrTwoEntriesUnderOneId) {
    const std::regex saves("(^|_)(save|upsert|create|add|update|import|record|set|apply|duplicate|copy)(_|$)");
    for (const auto& name : tb::Registry::global().names()) {
        if (!std::regex_search(name, saves)) continue;
        SCOPED_TRACE(name);
        const MadeCall made = call_with_made_arguments(*state_, name, ids_);
        if (!made.answer || !made.answer->ok) continue;
        // An id the command takes as an argument of its own (an upsert's).
        for (const auto& [key, value] : made.args.items()) {
            if (!names_an_id(key) || !(value.is_string() || value.is_null())) continue;
            json sent = made.args;
            sent[key] = kTurned;
            const std::int64_t before = stored_times(kTurned);
            invoke(name, sent);
            if (stored_times(kTurned) != before) ADD_FAILURE() << name << " stored its argument `" << key << "` holding U+202E";
            ++checked_;
        }
        for (const auto& [key, record] : made.records)
            if (record) sweep(name, made.args, *record, json::json_pointer("/" + key), 0);
    }
    // A list whose made entries the reader refuses is named (the client
    // account's compliance flags, which the back end works out on every
    // read and never takes from the page, are one).
    std::string taken, left;
    for (const auto& l : lists_taken_) taken += "\n  " + l;
    for (const auto& l : untried_) left += "\n  " + l;
    if (!left.empty()) std::cout << "lists whose made entries were refused:" << left << "\n";
    EXPECT_TRUE(lists_taken_.count("bundle_save_detail /detail/bundles")) << taken;
    EXPECT_GT(checked_, 0);
}

// The two the firm met: bundles under one id, and a special condition's id
// holding a right-to-left override. Each refused in words, nothing stored.
TEST_F(CallerIdsSwept, TwoBundlesOfOneIdAndATurnedIdAreRefusedInWords) {
    json detail = ok("bundle_get_detail", {{"matterId", matter_}});
    ASSERT_FALSE(detail["bundles"].empty());
    const json bundle = detail["bundles"][0];
    json twice = detail;
    twice["bundles"] = json::array({bundle, bundle});
    EXPECT_EQ(fail("bundle_save_detail", {{"detail", twice}}), "Validation error: Two entries of one list have the same id");
    json turned = detail;
    turned["bundles"][0]["id"] = kTurned;
    EXPECT_EQ(fail("bundle_save_detail", {{"detail", turned}}), "Validation error: Id must not contain control characters");
    EXPECT_EQ(ok("bundle_get_detail", {{"matterId", matter_}})["bundles"].size(), detail["bundles"].size());

    // The override, and a right-to-left mark, an isolate, a C1 control and
    // a line separator.
    for (const std::string& id : {kTurned, std::string("a\xE2\x80\x8F" "b"), std::string("a\xE2\x81\xA6" "b"),
                                  std::string("a\xC2\x85" "b"), std::string("a\xE2\x80\xA8" "b")})
        EXPECT_EQ(fail("cfs_upsert_special_condition",
                       {{"id", id}, {"title", "Vacant possession"}, {"bodyText", "On completion."}, {"category", nullptr}}),
                  "Validation error: Id must not contain control characters")
            << json(id).dump();
    EXPECT_EQ(stored_times(kTurned), 0);
}

}  // namespace
}  // namespace tbtest
