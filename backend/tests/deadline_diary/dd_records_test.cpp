// The diary records' JSON forms: times moved to UTC, the required and
// defaulted keys, the filters' array forms and their length errors.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "support/record_values.hpp"

#include "modules/deadline_diary/records/deadline.hpp"
#include "modules/deadline_diary/records/diary_settings.hpp"
#include "modules/deadline_diary/records/diary_detail.hpp"
#include "modules/deadline_diary/records/library.hpp"
#include "modules/deadline_diary/records/listing.hpp"

namespace {

using namespace tb::diary;
using nlohmann::json;
using tb::json::from_value;
using tb::json::to_text;

// Baseline record that the deadline tests copy and then alter. It holds all 28 keys, with values
// chosen to show conversion: created_at carries a +01:00 offset, updated_at is already UTC with
// milliseconds, and the one tool link leaves out its path. The result is a plain nlohmann json
// object, which keeps its keys sorted by name, so nothing may rely on the order in which they are
// written here.
json full_deadline() {
    return json::parse(R"({"id":"d1","matter_id":"m1","title":"Completion","description":"","due_date":"2025-03-10",
        "due_time":null,"category":"general","priority":"high","status":"pending","assigned_profile_id":null,
        "source_type":"auto","source_tool":"case-hub","source_ref":null,"source_key":"hub:completion",
        "recurrence_rule_json":null,"recurrence_parent_id":null,
        "tool_links_json":[{"tool_id":"case-hub","label":"Case Hub"}],"risk_level":"medium",
        "is_critical_path":true,"completed_at":null,"completed_by_profile_id":null,"postponed_to":null,
        "postpone_reason":null,"postponed_at":null,"visibility":"internal","sort_order":-5,
        "created_at":"2025-03-01T10:00:00+01:00","updated_at":"2025-03-01T09:00:00.250Z"})");
}

// Folds both outcomes into one string, so a table row needs a single expectation: the word "read"
// for success, otherwise a fragment of the error's detail. Callers search for the fragment instead
// of comparing whole messages, which leaves the rest of the wording free to change.
template <class T>
std::string read_error(const json& v) {
    auto r = from_value<T>(v);
    return r.ok() ? "read" : r.error().detail();
}

// Reads the baseline from a parsed value, writes it as text and reads that text again, so the
// value reader, the writer and the text reader have to agree on one record.
TEST(DiaryRecords, ADeadlineIsWrittenInUtcWithEveryKeyInOrder) {
    auto d = from_value<Deadline>(full_deadline());
    // The assertion ends the test here on a failed read, because the lines below take the value
    // out of the result.
    ASSERT_TRUE(d.ok()) << d.error().message();
    const std::string text = to_text(d.value());
    // 10:00 at +01:00 becomes 09:00Z, while the quarter second of updated_at survives as .250. The
    // closing brace in the pattern also pins these two keys as the last ones written.
    EXPECT_NE(text.find(R"("created_at":"2025-03-01T09:00:00Z","updated_at":"2025-03-01T09:00:00.250Z"})"),
              std::string::npos)
        << text;
    // The baseline link has no path. An optional value that is absent is written as an explicit
    // null, not dropped, so the written form has the same keys for every link.
    EXPECT_NE(text.find(R"("tool_links_json":[{"tool_id":"case-hub","label":"Case Hub","path":null}])"),
              std::string::npos);
    // The stored code is `auto`, a reserved word in C++, so the enumerator bears a different name
    // from its JSON text.
    EXPECT_EQ(d.value().source_type, SourceType::automatic);
    EXPECT_EQ(d.value().sort_order, -5);
    auto again = tb::json::from_text<Deadline>(text);
    ASSERT_TRUE(again.ok());
    EXPECT_EQ(again.value(), d.value());
}

// Snapshots and the matter document are compared and diffed as text, so a
// record that already is in the written form must come back byte for byte;
// a due date left out and one given as null are the same record.
TEST(DiaryRecords, AWrittenDeadlineReadsBackToTheSameText) {
    const std::string written =
        R"({"id":"d1","matter_id":"m1","title":"Completion","description":"Close","due_date":"2025-03-10",)"
        R"("due_time":"09:30","category":"conveyancing","priority":"critical","status":"postponed",)"
        R"("assigned_profile_id":"p1","source_type":"suggested","source_tool":"manual","source_ref":"r1",)"
        R"("source_key":"suggest:completion","recurrence_rule_json":"{\"every\":\"month\"}",)"
        R"("recurrence_parent_id":"d0","tool_links_json":[{"tool_id":"court-bundle","label":"Court Bundle",)"
        R"("path":"/bundles/1"},{"tool_id":"case-hub","label":"Case Hub","path":null}],"risk_level":"high",)"
        R"("is_critical_path":true,"completed_at":"2025-03-09T10:00:00Z","completed_by_profile_id":"p2",)"
        R"("postponed_to":"2025-03-17","postpone_reason":"Client away","postponed_at":"2025-03-08T12:00:00Z",)"
        R"("visibility":"client","sort_order":-2147483648,"created_at":"2025-03-01T09:00:00Z",)"
        R"("updated_at":"2025-03-01T09:00:00.123456Z"})";
    // The text fills every optional field of the deadline itself and uses the edges of the forms:
    // sort_order at the lowest 32-bit value, a time with six fractional digits, a rule whose own
    // quotes are escaped, and links both with and without a path. Comparing the whole text catches
    // a changed key order, a lost digit or a different escape, which comparing records would miss.
    auto d = tb::json::from_text<Deadline>(written);
    ASSERT_TRUE(d.ok()) << d.error().detail();
    EXPECT_EQ(to_text(d.value()), written);

    // Both copies start from the same baseline and differ only in how the missing date is
    // expressed, so equality of the two records isolates that one rule. The written form settles
    // on null for both.
    json without = full_deadline();
    without.erase("due_date");
    json with_null = full_deadline();
    with_null["due_date"] = nullptr;
    auto a = from_value<Deadline>(without);
    auto b = from_value<Deadline>(with_null);
    ASSERT_TRUE(a.ok() && b.ok());
    EXPECT_EQ(a.value(), b.value());
    EXPECT_NE(to_text(a.value()).find(R"("due_date":null,)"), std::string::npos);

    // The first required key missing in declaration order is the one named.
    json two_missing = full_deadline();
    // A json object iterates its keys by name, where sort_order comes before title. Naming `title`
    // therefore shows that the record's declared field order decides, not the order of the
    // incoming keys or of the two removals.
    two_missing.erase("sort_order");
    two_missing.erase("title");
    EXPECT_NE(read_error<Deadline>(two_missing).find("missing field `title`"), std::string::npos)
        << read_error<Deadline>(two_missing);
}

// Each row changes one thing in a valid record, so a refusal can only come from that change. The
// later parts cover what a single changed key cannot show: the array form, unknown keys and
// repeated keys.
TEST(DiaryRecords, DeadlineReadingCases) {
    // A row works in one of three ways: with a key and erase set, the key is removed; with a key
    // alone, its value is replaced or added; with no key, the value stands for the entire input.
    struct Case {
        const char* what;
        const char* key;  // nullptr: the value below is the whole record
        json value;       // null with erase: the key left out
        bool erase;
        const char* expect;  // "read" or a fragment of the error
    };
    // Several rows form pairs that mark a boundary. A null link list is refused while an absent
    // one is read, since the default covers only a missing key. 2147483648 is one past the 32-bit
    // maximum and gives "invalid value", whereas 1.0 is refused by kind, "invalid type", although
    // it is a whole number. Free texts such as due_date and visibility are not checked for
    // meaning, but the four codes are.
    const Case cases[] = {
        {"time without offset", "created_at", "2025-03-01T10:00:00", false, "premature end of input"},
        {"plain date as time", "created_at", "2025-03-01", false, "premature end of input"},
        {"critical path as a number", "is_critical_path", 0, false, "invalid type"},
        {"links null", "tool_links_json", nullptr, false, "invalid type"},
        {"links absent", "tool_links_json", nullptr, true, "read"},
        {"sort order out of range", "sort_order", 2147483648LL, false, "invalid value"},
        {"sort order with fraction", "sort_order", 1.0, false, "invalid type"},
        {"unknown priority", "priority", "urgent", false, "unknown variant `urgent`"},
        {"priority object form", "priority", json{{"high", nullptr}}, false, "read"},
        {"title missing", "title", nullptr, true, "missing field `title`"},
        {"front-end label as source type", "source_type", "Auto-synced", false, "unknown variant"},
        {"a link without its label", "tool_links_json", json::parse(R"([{"tool_id":"court-bundle"}])"), false,
         "missing field `label`"},
        {"a link of two values", "tool_links_json", json::parse(R"([["court-bundle","Court Bundle"]])"), false,
         "struct ToolLink with 3 elements"},
        {"an empty id", "id", "", false, "read"},
        {"a status outside the three", "status", "overdue", false,
         "unknown variant `overdue`, expected one of `pending`, `completed`, `postponed`"},
        {"the source type by another name", "source_type", "automatic", false,
         "expected one of `manual`, `auto`, `suggested`"},
        {"a risk level in another case", "risk_level", "Medium", false, "unknown variant `Medium`"},
        {"a number as an optional text", "due_date", 20250310, false, "invalid type"},
        {"a due date that is no date", "due_date", "next week", false, "read"},
        {"a visibility the editor does not offer", "visibility", "public", false, "read"},
        {"a link of three values", "tool_links_json", json::parse(R"([["court-bundle","Court Bundle",null]])"), false,
         "read"},
        {"a link of four values", "tool_links_json", json::parse(R"([["court-bundle","Court Bundle",null,"x"]])"),
         false, "fewer elements in array"},
        {"a link as text", "tool_links_json", json::parse(R"(["court-bundle"])"), false, "expected struct ToolLink"},
        {"a link with a key it does not know", "tool_links_json",
         json::parse(R"([{"tool_id":"court-bundle","label":"Court Bundle","colour":[1]}])"), false, "read"},
        // The four codes have no default: a deadline without one is refused.
        {"no priority", "priority", nullptr, true, "missing field `priority`"},
        {"no status", "status", nullptr, true, "missing field `status`"},
        {"no source type", "source_type", nullptr, true, "missing field `source_type`"},
        {"no risk level", "risk_level", nullptr, true, "missing field `risk_level`"},
        {"a deadline as text", nullptr, "Completion", false, "expected struct Deadline"},
        {"a deadline of null", nullptr, nullptr, false, "expected struct Deadline"},
    };
    for (const auto& c : cases) {
        // A row with a key starts from a new baseline, so no change carries over into the next
        // row. The null-key rows skip the baseline, because they test input that is not an object
        // at all.
        json v = c.key ? full_deadline() : c.value;
        // The key is tested first in both branches because a null key must never reach erase or
        // the index operator.
        if (c.key && c.erase) v.erase(c.key);
        else if (c.key) v[c.key] = c.value;
        // The error is computed again for the message, so a failing row prints its label together
        // with the whole answer and not just the missing fragment.
        EXPECT_NE(read_error<Deadline>(v).find(c.expect), std::string::npos) << c.what << ": " << read_error<Deadline>(v);
    }
    // The table shows only that a record without links is read. This checks what the default
    // holds: an empty list.
    auto links = from_value<Deadline>([] {
        json v = full_deadline();
        v.erase("tool_links_json");
        return v;
    }());
    ASSERT_TRUE(links.ok());
    EXPECT_TRUE(links.value().tool_links_json.empty());

    // The array form takes exactly the 28 values in key order; the links'
    // fallback does not rescue a short array, since required keys follow.
    const json object = full_deadline();
    // The keys are spelled out because iterating the json object would give them in alphabetical
    // order, while the array form is positional. Looking each one up with at() throws on a
    // misspelt name instead of slipping in a null.
    json values = json::array();
    for (const char* key : {"id", "matter_id", "title", "description", "due_date", "due_time", "category", "priority",
                            "status", "assigned_profile_id", "source_type", "source_tool", "source_ref", "source_key",
                            "recurrence_rule_json", "recurrence_parent_id", "tool_links_json", "risk_level",
                            "is_critical_path", "completed_at", "completed_by_profile_id", "postponed_to",
                            "postpone_reason", "postponed_at", "visibility", "sort_order", "created_at", "updated_at"})
        values.push_back(object.at(key));
    auto as_array = from_value<Deadline>(values);
    ASSERT_TRUE(as_array.ok()) << as_array.error().detail();
    // Both forms must give the same record, so a value read into a neighbouring field of the same
    // type would show up here.
    EXPECT_EQ(as_array.value(), from_value<Deadline>(object).value());
    // The lengths sit around the edges: 16 stops just before tool_links_json, the 17th value, 27
    // lacks only updated_at, and 29 has one null too many. The array is first cut down and then
    // padded, and only one of the two loops runs for a given length.
    for (std::size_t n : {16u, 27u, 29u}) {
        json v = values;
        while (v.size() > n) v.erase(v.size() - 1);
        while (v.size() < n) v.push_back(nullptr);
        EXPECT_NE(read_error<Deadline>(v).find("invalid length"), std::string::npos) << n << ": " << read_error<Deadline>(v);
    }

    // An unknown key is skipped and not written back; in text a key given
    // twice is refused by its name.
    json extra = object;
    // The unknown value is nested, an object holding an array of mixed kinds, so skipping it means
    // passing over a whole subtree and not just one token.
    extra["notes"] = json::parse(R"({"any":[1,"two"]})");
    auto skipped = from_value<Deadline>(extra);
    ASSERT_TRUE(skipped.ok());
    EXPECT_EQ(to_text(skipped.value()).find("notes"), std::string::npos);
    // Repeated keys can be tested only through text, since a json object holds one value per key.
    // Position 1 lies just after the opening brace, so the inserted status comes first and the
    // record's own status is the repeat.
    std::string twice = object.dump();
    twice.insert(1, R"("status":"completed",)");
    auto dup = tb::json::from_text<Deadline>(twice);
    ASSERT_FALSE(dup.ok());
    EXPECT_NE(dup.error().detail().find("duplicate field `status`"), std::string::npos) << dup.error().detail();
    // The record's own link list is removed first. Otherwise the list itself would be the repeated
    // key, and the error would name `tool_links_json` instead of the `label` inside the link.
    json link_twice = object;
    link_twice.erase("tool_links_json");
    std::string text = link_twice.dump();
    text.insert(1, R"("tool_links_json":[{"tool_id":"case-hub","label":"Case Hub","label":"Hub"}],)");
    auto dup_link = tb::json::from_text<Deadline>(text);
    ASSERT_FALSE(dup_link.ok());
    EXPECT_NE(dup_link.error().detail().find("duplicate field `label`"), std::string::npos) << dup_link.error().detail();
}

// A code read both ways: from stored text and from a command's parsed value.
// "=name" when both give that variant, else what each side answered.
template <class E>
std::string read_code(std::string_view text) {
    // The leading "=" keeps a successfully read variant apart from error wording, so a caller can
    // tell the two by the first character.
    const auto shown = [](const tb::Result<E>& r) {
        return r.ok() ? "=" + std::string(tb::json::enum_name(*r)) : r.error().detail();
    };
    // The text reader gets the raw input, including its whitespace and escapes, while the value
    // reader sees them already resolved by json::parse. That parse throws on malformed input, so
    // each case has to be valid JSON even where the code itself is refused.
    const auto by_text = tb::json::from_text<E>(text);
    const auto by_value = from_value<E>(json::parse(text));
    // The short form appears only when both readers succeed with the same variant. If one side
    // accepts and the other refuses, or they differ, both answers are reported, so a disagreement
    // cannot pass for agreement.
    if (by_text.ok() && by_value.ok() && *by_text == *by_value) return shown(by_text);
    return "text: " + shown(by_text) + " | value: " + shown(by_value);
}

// The diary's codes are their exact lower-case texts: no trimming, no other
// case, no label, no number and no default; the one-key object form holding
// null is read as the plain text and never written.
TEST(DiaryRecords, EachCodeReadsByItsExactTextAlone) {
    // The lists are matched in full and in order. Priority and risk level share `low`, `high` and
    // `critical`, so the list in the message is what shows which enum did the refusing.
    const char* const priorities = "expected one of `low`, `normal`, `high`, `critical`";
    const char* const risks = "expected one of `low`, `medium`, `high`, `critical`";
    const char* const statuses = "expected one of `pending`, `completed`, `postponed`";
    const char* const diaries = "expected one of `draft`, `active`, `monitoring`, `complete`, `archived`";
    // Every instance of read_code has the same signature whatever its enum, so a plain function
    // pointer lets one table hold rows for different types. The rows cross the near misses on
    // purpose: `medium` is refused as a priority and `normal` as a risk level, while `complete`
    // belongs to the matter status and `completed` to the deadline status.
    const struct {
        std::string (*read)(std::string_view);
        const char* text;
        std::string want;  // "=variant", or what both refusals say ("" for any refusal)
    } cases[] = {
        {read_code<DeadlinePriority>, R"("high")", "=high"},
        {read_code<RiskLevel>, R"("high")", "=high"},
        {read_code<DeadlinePriority>, R"("High")", std::string("unknown variant `High`, ") + priorities},
        {read_code<DeadlinePriority>, R"("HIGH")", std::string("unknown variant `HIGH`, ") + priorities},
        {read_code<RiskLevel>, R"(" high")", std::string("unknown variant ` high`, ") + risks},
        {read_code<RiskLevel>, R"("high ")", std::string("unknown variant `high `, ") + risks},
        {read_code<DeadlinePriority>, R"("medium")", std::string("unknown variant `medium`, ") + priorities},
        {read_code<RiskLevel>, R"("normal")", std::string("unknown variant `normal`, ") + risks},
        {read_code<DeadlineStatus>, R"("complete")", std::string("unknown variant `complete`, ") + statuses},
        {read_code<DdMatterStatus>, R"("completed")", std::string("unknown variant `completed`, ") + diaries},
        {read_code<DdMatterStatus>, R"("complete")", "=complete"},
        {read_code<SourceType>, R"("Auto-synced")",
         "unknown variant `Auto-synced`, expected one of `manual`, `auto`, `suggested`"},
        {read_code<SourceType>, R"("auto")", "=auto"},
        {read_code<DeadlinePriority>, R"({"critical":null})", "=critical"},
        {read_code<RiskLevel>, " { \"critical\" :\tnull }\n", "=critical"},
        {read_code<RiskLevel>, R"({"urgent":null})", std::string("unknown variant `urgent`, ") + risks},
        {read_code<DeadlinePriority>, "{}", ""},
        {read_code<DeadlinePriority>, R"({"critical":{}})", ""},
        {read_code<DeadlinePriority>, R"({"critical":1})", ""},
        {read_code<DeadlinePriority>, R"({"critical":"x"})", ""},
        {read_code<DeadlinePriority>, R"({"critical":null,"low":null})", ""},
        {read_code<DeadlineStatus>, "null", ""},
        {read_code<DeadlineStatus>, "0", ""},
        {read_code<RiskLevel>, R"(["low"])", ""},
        {read_code<DeadlinePriority>, R"("\u0068igh")", "=high"},
    };
    for (const auto& c : cases) {
        const std::string got = c.read(c.text);
        // An accepted code is compared whole. A disagreement between the readers begins with
        // "text: " and so fails here instead of being taken for a match.
        if (c.want.starts_with("=")) {
            EXPECT_EQ(got, c.want) << c.text;
            continue;
        }
        // Both markers must be present before the string is cut, since the offsets below assume
        // them. "text: " is 6 characters and " | value: " is 10: in "text: A | value: B" the bar
        // marker is found at 7, so the text side is the 1 character from 6 and the value side
        // starts at 17.
        const auto bar = got.find(" | value: ");
        ASSERT_TRUE(got.starts_with("text: ") && bar != std::string::npos) << c.text << ": " << got;
        const std::string text_side = got.substr(6, bar - 6), value_side = got.substr(bar + 10);
        // This check carries the rows whose wanted text is empty. An empty fragment is found in
        // any string, so without it a row meaning "any refusal" would also accept a side that was
        // read successfully.
        EXPECT_FALSE(text_side.starts_with("=") || value_side.starts_with("=")) << c.text << ": " << got;
        EXPECT_NE(text_side.find(c.want), std::string::npos) << c.text << ": " << got;
        EXPECT_NE(value_side.find(c.want), std::string::npos) << c.text << ": " << got;
        // A stored text's refusal says where its reading stopped.
        EXPECT_NE(text_side.find(" at line "), std::string::npos) << c.text << ": " << got;
    }

    // Every variant writes its text as a JSON string and reads back as itself.
    EXPECT_EQ(to_text(DeadlineStatus::pending), R"("pending")");
    // to_value has to give a JSON string holding the code's text, the same content that to_text
    // writes with its quotes.
    EXPECT_EQ(tb::json::to_value(RiskLevel::critical), json("critical"));
    // The pointer parameter serves only to let the compiler deduce the enum type; it is null in
    // each call and is never read through.
    const auto round_trips = []<class E>(const E*) {
        // The loop turns 0 up to count - 1 into enumerators, which relies on each enum being
        // numbered from zero without gaps. The count comes from the enum's JSON table, so a
        // variant added to that table is covered without a change here.
        for (std::size_t i = 0; i < tb::json::enum_meta<E>().count; ++i) {
            const E e = static_cast<E>(i);
            // The text path and the value path are checked separately, because each has its own
            // reader and writer call. A variant that worked in only one of them would fail on its
            // own line.
            EXPECT_EQ(tb::json::from_text<E>(to_text(e)).value(), e) << to_text(e);
            EXPECT_EQ(from_value<E>(tb::json::to_value(e)).value(), e) << to_text(e);
        }
    };
    round_trips(static_cast<const DeadlinePriority*>(nullptr));
    round_trips(static_cast<const DeadlineStatus*>(nullptr));
    round_trips(static_cast<const SourceType*>(nullptr));
    round_trips(static_cast<const RiskLevel*>(nullptr));
    round_trips(static_cast<const DdMatterStatus*>(nullptr));
}

// The two filters take overlapping keys but differ in what they require and in how long their
// arrays are. Giving the same input to both shows that each applies its own rules.
TEST(DiaryRecords, FiltersAndTheirArrayForms) {
    // One input carries two expectations, each either "read" or an error fragment, as in the other
    // tables.
    struct Case {
        const char* what;
        json value;
        const char* diary;     // reading as DiaryFilter
        const char* calendar;  // reading as CalendarFilter
    };
    // The diary filter has 10 positions but accepts 9, so its last one may be left out. The
    // calendar filter needs all 5, even though its object form requires only include_reminders.
    // Values are checked by position before the length is known: eight nulls fail in the calendar
    // filter at the fourth value, where a boolean is expected, and never reach a length error.
    // Likewise the false in fourth place stops the diary filter with "invalid type".
    const Case cases[] = {
        {"empty object", json::object(), "read", "missing field `include_reminders`"},
        {"window without include_reminders", {{"start_date", "2025-01-01"}, {"end_date", "2025-01-31"}}, "read",
         "missing field `include_reminders`"},
        {"nine nulls", json(std::vector<json>(9, nullptr)), "read", "expected a boolean"},
        {"eight values", json(std::vector<json>(8, nullptr)), "struct DiaryFilter with 10 elements",
         "expected a boolean"},
        {"calendar array", json::array({nullptr, nullptr, nullptr, false, nullptr}), "invalid type",
         "read"},
        {"include_completed null", {{"include_completed", nullptr}, {"include_reminders", true}}, "invalid type",
         "read"},
        {"status a number", {{"status", 3}, {"include_reminders", true}}, "invalid type", "invalid type"},
        {"status null and a key neither knows", {{"status", nullptr}, {"colour", 3}}, "read",
         "missing field `include_reminders`"},
        {"a text", "pending", "expected struct DiaryFilter", "expected struct CalendarFilter"},
        {"four values", json::array({nullptr, nullptr, nullptr, false}), "invalid type",
         "struct CalendarFilter with 5 elements"},
        {"six values", json::array({nullptr, nullptr, nullptr, false, nullptr, nullptr}),
         "invalid type", "fewer elements in array"},
        {"eleven values", json::array({nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                                       false, nullptr}),
         "fewer elements in array", "expected a boolean"},
    };
    for (const auto& c : cases) {
        // An unknown key matters to one reader only. include_completed as null is refused by the
        // diary filter, which knows the key, and skipped by the calendar filter.
        EXPECT_NE(read_error<DiaryFilter>(c.value).find(c.diary), std::string::npos)
            << c.what << ": " << read_error<DiaryFilter>(c.value);
        EXPECT_NE(read_error<CalendarFilter>(c.value).find(c.calendar), std::string::npos)
            << c.what << ": " << read_error<CalendarFilter>(c.value);
    }
}

// Covers the two ways a document can begin without stored content: an empty stored object, which
// is filled with defaults, and a default document built for a matter id.
TEST(DiaryRecords, TheEmptyStoredDocumentAndTheDefaultDocument) {
    auto empty = read_stored_matter_data("{}");
    ASSERT_TRUE(empty.ok());
    // The whole text is compared, so a change to a default value, to the key order or to the
    // writing of empty fields as null shows up here.
    EXPECT_EQ(to_text(empty.value()),
              R"({"schema_version":1,"meta":{"status":"draft","notes":null,"catalog_version":"2026.1",)"
              R"("last_synced_at":null,"simple_view":false},"property":{"address":"","county":null,"eircode":null}})");
    // The defaults stand in only for the fully empty object. As soon as one key is present the
    // ordinary rules apply, so a document with a version but no meta is refused and not completed.
    auto partial = read_stored_matter_data(R"({"schema_version":1})");
    ASSERT_FALSE(partial.ok());
    EXPECT_NE(partial.error().detail().find("missing field `meta`"), std::string::npos);
    // The default document must also pass its own reader, with its creation and update times
    // unchanged by the trip through text.
    DdMatterDetail d = default_dd_meta("m1");
    auto back = tb::json::from_text<DdMatterDetail>(to_text(d));
    ASSERT_TRUE(back.ok());
    EXPECT_EQ(back.value(), d);
}

// The stored blocks by their own rules: the meta in four or five values
// (four leave the simple view off), the property in exactly three, a
// status by its exact name, the layout version within 32 bits.
TEST(DiaryRecords, TheMetaAndPropertyBlocksReadByTheirOwnRules) {
    // The simple view is left out on purpose, so each case that uses this block also relies on
    // that key being optional. The tests below copy it before changing anything.
    const json meta = {{"status", "active"}, {"notes", nullptr}, {"catalog_version", "2026.1"},
                       {"last_synced_at", nullptr}};
    // The whole document's seven values in key order, cut short or padded.
    const json document = json::parse(to_text(default_dd_meta("m1")));
    // Builds the positional form at any length. Padding repeats the last value, so the extra
    // eighth value is itself a well-formed time and the refusal can come only from the count.
    auto document_values = [&](std::size_t n) {
        json out = json::array();
        for (const char* k : {"schema_version", "matter_id", "meta", "property", "deadlines", "created_at", "updated_at"})
            out.push_back(document[k]);
        while (out.size() > n) out.erase(out.size() - 1);
        while (out.size() < n) out.push_back(out.back());
        return out;
    };
    // In object form the address alone is enough. The array form has no such leniency, and two
    // values are refused even though the third is optional by key.
    const json property = {{"address", ""}};
    struct Case {
        const char* what;
        // The answer is computed while the table is built, which lets rows of different record
        // types share one table: by then each is only a string.
        std::string got;
        const char* expect;
    } cases[] = {
        {"meta of four values", read_error<DdMeta>(json::array({"active", nullptr, "2026.1", nullptr})), "read"},
        {"meta of five values", read_error<DdMeta>(json::array({"active", nullptr, "2026.1", nullptr, true})), "read"},
        {"meta of three values", read_error<DdMeta>(json::array({"active", nullptr, "2026.1"})),
         "invalid length 3, expected struct DdMeta with 5 elements"},
        {"meta of six values", read_error<DdMeta>(json::array({"active", nullptr, "2026.1", nullptr, true, 1})),
         "fewer elements in array"},
        {"meta without its simple view", read_error<DdMeta>(meta), "read"},
        {"status in another case", read_error<DdMeta>(json::array({"Active", nullptr, "2026.1", nullptr})),
         "unknown variant `Active`, expected one of `draft`, `active`, `monitoring`, `complete`, `archived`"},
        {"property of three values", read_error<DdPropertyInfo>(json::array({"", nullptr, nullptr})), "read"},
        {"property of two values", read_error<DdPropertyInfo>(json::array({"", nullptr})),
         "struct DdPropertyInfo with 3 elements"},
        {"a null address", read_error<DdPropertyInfo>(json{{"address", nullptr}}), "invalid type: null"},
        {"version at the top of 32 bits",
         read_error<StoredMatterData>({{"schema_version", 2147483647}, {"meta", meta}, {"property", {{"address", ""}}}}),
         "read"},
        {"version past 32 bits",
         read_error<StoredMatterData>({{"schema_version", 2147483648LL}, {"meta", meta}, {"property", {{"address", ""}}}}),
         "invalid value"},
        {"version 1.0",
         read_error<StoredMatterData>({{"schema_version", 1.0}, {"meta", meta}, {"property", {{"address", ""}}}}),
         "invalid type"},
        {"meta without its status", read_error<DdMeta>(json{{"catalog_version", "2026.1"}}), "missing field `status`"},
        {"meta without its catalogue version", read_error<DdMeta>(json{{"status", "draft"}}),
         "missing field `catalog_version`"},
        {"a simple view of 1", read_error<DdMeta>(json::array({"active", nullptr, "2026.1", nullptr, 1})),
         "invalid type"},
        {"meta as text", read_error<DdMeta>("draft"), "expected struct DdMeta"},
        {"property of four values", read_error<DdPropertyInfo>(json::array({"", nullptr, nullptr, nullptr})),
         "fewer elements in array"},
        {"property as a number", read_error<DdPropertyInfo>(3), "expected struct DdPropertyInfo"},
        {"stored form of three values", read_error<StoredMatterData>(json::array({1, meta, property})), "read"},
        {"stored form of two values", read_error<StoredMatterData>(json::array({1, meta})),
         "struct StoredMatterData with 3 elements"},
        {"stored form as text", read_error<StoredMatterData>("{}"), "expected struct StoredMatterData"},
        {"document of seven values", read_error<DdMatterDetail>(document_values(7)), "read"},
        {"document of six values", read_error<DdMatterDetail>(document_values(6)),
         "struct DdMatterDetail with 7 elements"},
        {"document of eight values", read_error<DdMatterDetail>(document_values(8)), "fewer elements in array"},
        {"document as text", read_error<DdMatterDetail>("m1"), "expected struct DdMatterDetail"},
        {"deadlines as one object", read_error<DdMatterDetail>([&] {
             // The change is made on a copy inside the lambda, since the document is constant and
             // shared by the other rows. An empty object in place of the deadline list is refused
             // and not treated as an empty list.
             json d = document;
             d["deadlines"] = json::object();
             return d;
         }()),
         "invalid type"},
        {"a null matter id", read_error<DdMatterDetail>([&] {
             // An id of null is refused by kind. It is not the same as a missing key, nor as an
             // empty text.
             json d = document;
             d["matter_id"] = nullptr;
             return d;
         }()),
         "invalid type: null"},
    };
    for (const auto& c : cases) EXPECT_NE(c.got.find(c.expect), std::string::npos) << c.what << ": " << c.got;
    // The table shows only that four values are accepted; this shows that the missing fifth is
    // taken as false.
    auto four = from_value<DdMeta>(json::array({"active", nullptr, "2026.1", nullptr}));
    ASSERT_TRUE(four.ok());
    EXPECT_FALSE(four.value().simple_view);
    // An empty county is a value in its own right. Folding it into "none" would write null where
    // the stored record held an empty text, and the two would no longer match.
    auto county = from_value<DdPropertyInfo>(json{{"address", "a"}, {"county", ""}});
    ASSERT_TRUE(county.ok());
    EXPECT_EQ(county.value().county, std::optional<std::string>(""));

    // Notes left out and notes of null read alike and go back as null.
    json no_notes = meta;
    // Comparing the written texts covers both halves of the rule at once: the two inputs read to
    // the same state, and that state has a single written form.
    no_notes.erase("notes");
    EXPECT_EQ(to_text(from_value<DdMeta>(no_notes).value()), to_text(from_value<DdMeta>(meta).value()));
    EXPECT_NE(to_text(from_value<DdMeta>(no_notes).value()).find(R"("notes":null)"), std::string::npos);

    // A time given an hour ahead of UTC is held and written in UTC.
    json ahead = document;
    // Only the hour moves: 10:00 at +01:00 is 09:00Z on the same day. The offset itself is not
    // kept, so it cannot be recovered from the written document.
    ahead["created_at"] = "2025-03-01T10:00:00+01:00";
    auto moved = from_value<DdMatterDetail>(ahead);
    ASSERT_TRUE(moved.ok()) << moved.error().detail();
    EXPECT_NE(to_text(moved.value()).find(R"("created_at":"2025-03-01T09:00:00Z")"), std::string::npos)
        << to_text(moved.value());
}

// An issue of the library and a proposed deadline: every key required but the
// suggestion's two optional ones, values of their exact kinds only, the array
// forms at their exact lengths, and times moved to UTC.
TEST(DiaryRecords, AnIssueAndASuggestionReadByTheirOwnRules) {
    // The two times name the same instant, one an hour ahead and one in UTC, so they must come out
    // identical when written. The empty id shows that no minimum length is applied.
    const json issue = json::parse(R"({"id":"","issue_key":"missing_completion","category":"conveyancing",
        "title":"No completion date","description":"d","suggested_action":"a","risk_level":"high","is_system":false,
        "sort_order":3,"created_at":"2024-05-01T10:00:00+01:00","updated_at":"2024-05-01T09:00:00Z"})");
    const json suggestion = json::parse(R"({"template_key":"requisitions_due","title":"Requisitions due",
        "description":"d","category":"conveyancing","priority":"high","default_offset_days":-7,
        "source_tool":"case-hub","reason":"Triggered by contract date","suggested_due_date":"2025-06-09"})");
    // The record's values in declaration order, cut short or padded with a repeat of the last.
    auto in_order = [](const json& record, std::initializer_list<const char*> keys, std::size_t n) {
        json out = json::array();
        // The record is constant here, so the index operator cannot add a missing key. Each listed
        // name has to exist in the record.
        for (const char* k : keys) out.push_back(record[k]);
        while (out.size() > n) out.erase(out.size() - 1);
        while (out.size() < n) out.push_back(out.back());
        return out;
    };
    // An issue has 11 values. The list fixes their positions, and the json object cannot supply
    // them because it sorts its keys.
    auto issue_values = [&](std::size_t n) {
        return in_order(issue, {"id", "issue_key", "category", "title", "description", "suggested_action",
                                "risk_level", "is_system", "sort_order", "created_at", "updated_at"}, n);
    };
    // A suggestion has 9 values, the last being suggested_due_date. That key may be absent from an
    // object, yet an array of 8 is refused, so the optional keys do not shorten the array form.
    auto suggestion_values = [&](std::size_t n) {
        return in_order(suggestion, {"template_key", "title", "description", "category", "priority",
                                     "default_offset_days", "source_tool", "reason", "suggested_due_date"}, n);
    };
    struct Case {
        const char* what;
        // Selects both the baseline record to alter and the type to read it as. The two must go
        // together, or a row would test one record's keys against the other's rules.
        bool is_issue;
        const char* key;  // nullptr: the value below is the whole record
        json value;       // null with erase: the key left out
        bool erase;
        const char* expect;  // "read" or a fragment of the error
    };
    // The numeric rows mark the 32-bit range from both ends: -2147483648 is read, while 2147483648
    // is one too large and gives "invalid value". A fraction gives "invalid type" instead, whether
    // it is 7.5 or the whole-valued 1.0. is_system takes only a real boolean, so the number 1 is
    // refused.
    const Case cases[] = {
        {"issue without created_at", true, "created_at", nullptr, true, "missing field `created_at`"},
        {"sort order 1.0", true, "sort_order", 1.0, false, "invalid type"},
        {"sort order past the range", true, "sort_order", 2147483648LL, false, "invalid value"},
        {"sort order at the bottom of the range", true, "sort_order", -2147483648LL, false, "read"},
        {"is_system the number 1", true, "is_system", 1, false, "invalid type"},
        {"a title of null", true, "title", nullptr, false, "invalid type"},
        {"a time without offset", true, "created_at", "2024-05-01T10:00:00", false, "premature end of input"},
        {"an unknown key", true, "colour", "red", false, "read"},
        {"an issue as text", true, nullptr, "x", false, "expected struct DiaryIssue"},
        {"ten values", true, nullptr, issue_values(10), false, "struct DiaryIssue with 11 elements"},
        {"eleven values", true, nullptr, issue_values(11), false, "read"},
        {"twelve values", true, nullptr, issue_values(12), false, "fewer elements in array"},
        {"suggestion without its offset", false, "default_offset_days", nullptr, true, "read"},
        {"suggestion without reason", false, "reason", nullptr, true, "missing field `reason`"},
        {"eight values", false, nullptr, suggestion_values(8), false, "struct DeadlineSuggestion with 9 elements"},
        {"nine values", false, nullptr, suggestion_values(9), false, "read"},
        {"ten suggestion values", false, nullptr, suggestion_values(10), false, "fewer elements in array"},
        {"a risk level outside the four", true, "risk_level", "severe", false,
         "unknown variant `severe`, expected one of `low`, `medium`, `high`, `critical`"},
        {"an issue without its risk level", true, "risk_level", nullptr, true, "missing field `risk_level`"},
        {"a priority in another case", false, "priority", "High", false, "unknown variant `High`"},
        {"a suggestion without its priority", false, "priority", nullptr, true, "missing field `priority`"},
        {"an offset with a fraction", false, "default_offset_days", 7.5, false, "invalid type"},
        {"an offset past the range", false, "default_offset_days", 2147483648LL, false, "invalid value"},
        {"a due date of null", false, "suggested_due_date", nullptr, false, "read"},
        {"a suggestion as a number", false, nullptr, 3, false, "expected struct DeadlineSuggestion"},
    };
    for (const auto& c : cases) {
        // The baseline is copied for each row. With no key the row's own value is used, and
        // is_issue then only decides which reader receives it.
        json v = c.key ? (c.is_issue ? issue : suggestion) : c.value;
        if (c.key && c.erase) v.erase(c.key);
        else if (c.key) v[c.key] = c.value;
        const std::string got = c.is_issue ? read_error<DiaryIssue>(v) : read_error<DeadlineSuggestion>(v);
        EXPECT_NE(got.find(c.expect), std::string::npos) << c.what << ": " << got;
    }

    auto read = from_value<DiaryIssue>(issue);
    ASSERT_TRUE(read.ok()) << read.error().detail();
    // created_at moves from 10:00+01:00 to 09:00Z and everything else returns as given. The full
    // comparison also fixes the key order, which differs from the sorted order of the json value
    // that was read.
    EXPECT_EQ(to_text(read.value()),
              R"({"id":"","issue_key":"missing_completion","category":"conveyancing","title":"No completion date",)"
              R"("description":"d","suggested_action":"a","risk_level":"high","is_system":false,"sort_order":3,)"
              R"("created_at":"2024-05-01T09:00:00Z","updated_at":"2024-05-01T09:00:00Z"})");
    // Both optional keys are removed together, and the written suggestion still carries each of
    // them as null. A consumer of the text can therefore count on the keys being present.
    json bare = suggestion;
    bare.erase("default_offset_days");
    bare.erase("suggested_due_date");
    auto plain = from_value<DeadlineSuggestion>(bare);
    ASSERT_TRUE(plain.ok()) << plain.error().detail();
    EXPECT_EQ(to_text(plain.value()),
              R"({"template_key":"requisitions_due","title":"Requisitions due","description":"d",)"
              R"("category":"conveyancing","priority":"high","default_offset_days":null,"source_tool":"case-hub",)"
              R"("reason":"Triggered by contract date","suggested_due_date":null})");
}

// Uses the default settings as the baseline instead of a literal, so the refusals are tested
// against the record the code itself produces.
TEST(DiaryRecords, TheSettingsAndTheirVacationDaysReadByTheirOwnRules) {
    // The default record goes out with every key in order and comes back equal.
    const DdSettings fresh = default_diary_settings();
    const std::string written = to_text(fresh);
    // rfind with a start of 0 can match only at the beginning, which makes this a prefix test. The
    // pattern stops partway into the disclaimer, so the key order and first defaults are fixed but
    // the rest of that wording is not.
    EXPECT_EQ(written.rfind(R"({"restrict_diary_by_profile":true,"auto_attach_to_new_matters":true,)"
                            R"("default_reminder_offsets":[7,3,1],"disclaimer_text":"This deadline diary)",
                            0),
              0u)
        << written;
    // In a raw string \n stays as two characters, which is how a line break looks inside JSON
    // text. permissions_json is a text that holds "{}", not a nested object, hence the quotes
    // around the braces.
    EXPECT_NE(written.find(R"("default_exports_path":null,"outlook_sync_enabled":false,"google_sync_enabled":false,)"
                           R"("permissions_json":"{}","summary_report_template":"DEADLINE DIARY SUMMARY\n\nMatter:)"),
              std::string::npos)
        << written;
    // The pattern ends at the opening quote of updated_at, so it checks that the key follows an
    // empty day list without fixing the time itself.
    EXPECT_NE(written.find(R"(\n\nYours faithfully,","court_vacation_days":[],"updated_at":")"), std::string::npos);
    auto back = tb::json::from_text<DdSettings>(written);
    ASSERT_TRUE(back.ok()) << back.error().detail();
    EXPECT_EQ(back.value(), fresh);

    json settings = json::parse(written);
    // The two days use the two accepted shapes, an object without its preset key and a positional
    // array with all three values. Most of the rows below alter a copy of this record.
    settings["court_vacation_days"] = json::parse(R"([{"date":"2026-12-24","label":"Christmas vacation"},
        ["2026-12-29","Christmas vacation","christmas"]])");
    settings["updated_at"] = "2026-03-01T10:00:00+01:00";
    // The positions of the array form, listed by hand because the parsed settings sort their keys.
    // There are 13, with court_vacation_days the 12th and updated_at the last.
    const char* order[] = {"restrict_diary_by_profile", "auto_attach_to_new_matters", "default_reminder_offsets",
                           "disclaimer_text", "default_exports_path", "outlook_sync_enabled", "google_sync_enabled",
                           "permissions_json", "summary_report_template", "chase_letter_template",
                           "critical_path_template", "court_vacation_days", "updated_at"};
    // Reads the settings at the time of the call, so the day list and the time must be set before
    // this is first used. It cuts or pads in the same way as the helpers in the other tests,
    // repeating the time as the extra value.
    auto values = [&](std::size_t n) {
        json out = json::array();
        for (const char* k : order) out.push_back(settings[k]);
        while (out.size() > n) out.erase(out.size() - 1);
        while (out.size() < n) out.push_back(out.back());
        return out;
    };
    struct Case {
        const char* what;
        const char* key;  // nullptr: the value below is the whole record
        json value;       // null with erase: the key left out
        bool erase;
        const char* expect;  // "read" or a fragment of the error
    };
    // A vacation day has the same split as the other records: by key its preset may be absent or
    // null, but as an array it must be given, if only as null, so two values are refused and three
    // are read. Reminder offsets are bounded only by the 32-bit range; negative numbers and an
    // empty list are accepted.
    const Case cases[] = {
        {"no day list", "court_vacation_days", nullptr, true, "read"},
        {"a day list of null", "court_vacation_days", nullptr, false, "invalid type: null"},
        {"no exports path", "default_exports_path", nullptr, true, "read"},
        {"a flag given as 1", "restrict_diary_by_profile", 1, false, "invalid type"},
        {"an offset with a fraction", "default_reminder_offsets", json::parse("[7.5]"), false, "invalid type"},
        {"an offset past the range", "default_reminder_offsets", json::parse("[2147483648]"), false, "invalid value"},
        {"negative offsets", "default_reminder_offsets", json::parse("[-1,-2147483648]"), false, "read"},
        {"no offsets at all", "default_reminder_offsets", json::array(), false, "read"},
        {"a day of two values", "court_vacation_days", json::parse(R"([["2026-12-24","Christmas vacation"]])"), false,
         "invalid length 2, expected struct CourtVacationDay with 3 elements"},
        {"a day of three values, the key null", "court_vacation_days",
         json::parse(R"([["2026-12-24","Christmas vacation",null]])"), false, "read"},
        {"a day with a key of null", "court_vacation_days",
         json::parse(R"([{"date":"2026-12-24","label":"Christmas vacation","preset_key":null}])"), false, "read"},
        {"a day without its label", "court_vacation_days", json::parse(R"([{"date":"2026-12-24"}])"), false,
         "missing field `label`"},
        {"a time without offset", "updated_at", "2026-03-01T10:00:00", false, "premature end of input"},
        {"settings as text", nullptr, "x", false, "expected struct DdSettings"},
        {"twelve values", nullptr, values(12), false, "invalid length 12, expected struct DdSettings with 13 elements"},
        {"thirteen values", nullptr, values(13), false, "read"},
        {"fourteen values", nullptr, values(14), false, "invalid length 14, expected fewer elements in array"},
    };
    for (const auto& c : cases) {
        // Each row works on its own copy, so the settings stay intact for the checks after the
        // loop.
        json v = c.key ? settings : c.value;
        if (c.key && c.erase) v.erase(c.key);
        else if (c.key) v[c.key] = c.value;
        EXPECT_NE(read_error<DdSettings>(v).find(c.expect), std::string::npos)
            << c.what << ": " << read_error<DdSettings>(v);
    }
    // A key in the wrong case is skipped, so the field it meant is missing.
    json miscased = settings;
    // The right key has to go as well. With both spellings present the record would simply be read
    // and the other one skipped.
    miscased.erase("restrict_diary_by_profile");
    miscased["Restrict_diary_by_profile"] = true;
    // The message is compared whole, not searched. An error from an already parsed value carries
    // no line or column, unlike one from text.
    EXPECT_EQ(read_error<DdSettings>(miscased), "missing field `restrict_diary_by_profile`");
    // The first missing field in field order is the one named.
    json short_of_two = settings;
    // updated_at is the last field and auto_attach_to_new_matters the second, so the second is the
    // one reported.
    short_of_two.erase("updated_at");
    short_of_two.erase("auto_attach_to_new_matters");
    EXPECT_EQ(read_error<DdSettings>(short_of_two), "missing field `auto_attach_to_new_matters`");
    // The original key is removed so that the two inserted entries are the only ones. They hold
    // different values, and the text is refused without choosing between them.
    json repeated = settings;
    repeated.erase("disclaimer_text");
    std::string twice = repeated.dump();
    twice.insert(1, R"("disclaimer_text":"a","disclaimer_text":"b",)");
    auto dup = tb::json::from_text<DdSettings>(twice);
    ASSERT_FALSE(dup.ok());
    EXPECT_NE(dup.error().detail().find("duplicate field `disclaimer_text`"), std::string::npos) << dup.error().detail();

    // Absent and null exports paths are none; the empty text stays a text.
    json path = settings;
    // The two checks share one copy, with the second assignment replacing the first. An empty path
    // must stay distinct from no path at all, as the two are written differently.
    path["default_exports_path"] = "";
    EXPECT_EQ(from_value<DdSettings>(path).value().default_exports_path, std::optional<std::string>(""));
    path["default_exports_path"] = nullptr;
    EXPECT_EQ(from_value<DdSettings>(path).value().default_exports_path, std::nullopt);

    auto read = from_value<DdSettings>(settings);
    ASSERT_TRUE(read.ok()) << read.error().detail();
    // Both shapes of a day end as the same kind of record. The one without a preset key holds
    // none, and the positional one keeps its three values in place.
    EXPECT_EQ(read.value().court_vacation_days,
              (std::vector<CourtVacationDay>{{"2026-12-24", "Christmas vacation", std::nullopt},
                                             {"2026-12-29", "Christmas vacation", "christmas"}}));
    const std::string out = to_text(read.value());
    // The day that arrived as an array is written as an object, so the array form is accepted on
    // input but does not survive a save. The time given an hour ahead is written as 09:00Z.
    EXPECT_NE(out.find(R"("court_vacation_days":[{"date":"2026-12-24","label":"Christmas vacation","preset_key":null},)"
                       R"({"date":"2026-12-29","label":"Christmas vacation","preset_key":"christmas"}],)"
                       R"("updated_at":"2026-03-01T09:00:00Z"})"),
              std::string::npos)
        << out;
}

// A short array's length error gives the number of values sent, though a
// defaulted key (the tool links, the vacation days) lies before the end and
// the reader goes past it to the first value it cannot do without.
template <class T>
std::string first_values(const T& whole, std::size_t n) {
    // The record is written and then parsed into ordered_json, which keeps the written key order;
    // plain json would sort the keys and put the values in the wrong positions. The result is
    // returned as text so that the same array can be read directly or parsed first.
    return tbtest::values_in_order(nlohmann::ordered_json::parse(to_text(whole)), n).dump();
}

template <class T>
std::string text_error(const std::string& text) {
    // The counterpart of read_error for stored text. It gives the same "read" or error detail, but
    // goes through the text reader, whose messages may also say where the reading stopped.
    auto r = tb::json::from_text<T>(text);
    return r.ok() ? "read" : r.error().detail();
}

// Checks the reported count through both readers, since each must track the number of values by
// itself.
TEST(DiaryRecords, AShortArrayNamesTheValuesItHolds) {
    const Deadline deadline = from_value<Deadline>(full_deadline()).value();
    const DdSettings settings = default_diary_settings();
    struct Case {
        const char* what;
        std::string array;
        // The two function pointers hold the value reader and the text reader for the row's type.
        // They are filled from the same record type, so one row compares like with like.
        std::string (*from_args)(const json&);
        std::string (*from_store)(const std::string&);
        const char* expect;
    };
    // Sixteen values stop just before the tool links, the 17th, which have a default. The first
    // value that cannot be done without is risk_level, the 18th, yet the error must say 16 and not
    // 17. With 17 values the links are present and the count is plain. The settings repeat the
    // trap: 11 values stop before the vacation days, the 12th, and the message must still say 11.
    const Case cases[] = {
        {"deadline of 16", first_values(deadline, 16), &read_error<Deadline>, &text_error<Deadline>,
         "invalid length 16, expected struct Deadline with 28 elements"},
        {"deadline of 17", first_values(deadline, 17), &read_error<Deadline>, &text_error<Deadline>,
         "invalid length 17, expected struct Deadline with 28 elements"},
        {"settings of 11", first_values(settings, 11), &read_error<DdSettings>, &text_error<DdSettings>,
         "invalid length 11, expected struct DdSettings with 13 elements"},
    };
    for (const auto& c : cases) {
        // One string feeds both paths, parsed here and raw on the next line, so any difference
        // between the answers comes from the readers and not from the input.
        const std::string from_args = c.from_args(json::parse(c.array));
        const std::string from_store = c.from_store(c.array);
        EXPECT_NE(from_args.find(c.expect), std::string::npos) << c.what << ": " << from_args;
        EXPECT_NE(from_store.find(c.expect), std::string::npos) << c.what << ": " << from_store;
    }
}

}  // namespace
