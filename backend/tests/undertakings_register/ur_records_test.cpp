// The register's records read by key from a JSON object, from stored text and
// from a command's parsed argument alike; the positional form the record
// layer knows for other tools' records is refused here, but for the settings,
// which read in either form.
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "json/json.hpp"
#include "modules/undertakings_register/records/detail.hpp"
#include "modules/undertakings_register/records/settings.hpp"
#include "modules/undertakings_register/records/undertaking.hpp"

namespace tb::undertakings {
namespace {

struct RecordCase {
    std::string name;    // as the reader names the record it expected
    std::string object;  // a record written by the program
    std::function<std::string(const std::string&)> from_text, from_value;  // "" when it reads
};

template <class T>
RecordCase record_case(std::string name, const T& sample) {
    auto said = [](const auto& r) { return r.ok() ? std::string() : r.error().message(); };
    return {std::move(name), json::to_text(sample),
            [said](const std::string& t) { return said(json::from_text<T>(t)); },
            [said](const std::string& t) { return said(json::from_value<T>(nlohmann::json::parse(t))); }};
}

// The same values in the order they were written, as one array.
std::string positional(const std::string& object) {
    const nlohmann::ordered_json record = nlohmann::ordered_json::parse(object);
    nlohmann::ordered_json values = nlohmann::ordered_json::array();
    for (const auto& value : record) values.push_back(value);
    return values.dump();
}

// Each input read from stored text and from a parsed value: it reads, or both
// fail with the piece of error given (a parsed value cannot hold a repeated
// key, its last value wins, so a duplicate is checked from text alone).
struct ReadCase {
    std::string input;
    const char* expected;  // "" when it reads; else a piece of the error
};

template <class T>
void expect_reads(const std::vector<ReadCase>& cases) {
    for (const auto& c : cases) {
        SCOPED_TRACE(c.input);
        auto r = json::from_text<T>(c.input);
        if (*c.expected == '\0') {
            EXPECT_TRUE(r.ok()) << r.error().message();
        } else {
            ASSERT_FALSE(r.ok());
            EXPECT_NE(r.error().message().find(c.expected), std::string::npos) << r.error().message();
        }
        if (std::string(c.expected).starts_with("duplicate")) continue;
        auto v = json::from_value<T>(nlohmann::json::parse(c.input));
        ASSERT_EQ(v.ok(), *c.expected == '\0');
        if (!v.ok()) {
            EXPECT_NE(v.error().message().find(c.expected), std::string::npos) << v.error().message();
        }
    }
}

TEST(UrRecords, EachRecordReadsFromAnObjectAndRefusesTheSameValuesAsAnArray) {
    UrTemplate t;
    t.id = "seed_x";
    const std::vector<RecordCase> cases = {
        record_case("Undertaking", new_undertaking("m1")),
        record_case("UrParties", UrParties{}),
        record_case("UrPropertyInfo", UrPropertyInfo{}),
        record_case("UrDeadlines", UrDeadlines{}),
        record_case("UrMeta", new_ur_detail("m1").meta),
        record_case("UrMatterDetail", new_ur_detail("m1")),
        record_case("StoredMatterData", UrStoredMatterData{}),
        record_case("UrTemplate", t),
        record_case("RegisterFilter", RegisterFilter{}),
        record_case("CalendarFilter", CalendarFilter{}),
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.from_text(c.object), "");
        EXPECT_EQ(c.from_value(c.object), "");
        const std::string array = positional(c.object);
        for (const std::string& error : {c.from_text(array), c.from_value(array)}) {
            EXPECT_NE(error.find("invalid type"), std::string::npos) << error;
            EXPECT_NE(error.find("expected struct " + c.name), std::string::npos) << error;
        }
    }
}

// The parties, property and deadline blocks test only their values' JSON
// types: each row reads from stored text and from a parsed value alike, and
// either reads back to the same block or fails with the same words.
TEST(UrRecords, TheMatterBlocksReadByTheirKeysAndRefuseTheWrongTypes) {
    struct Case {
        const char* input;
        std::function<std::string(const std::string&, bool)> read;  // "" or the error
        const char* expected;  // "" when it reads; else a piece of the error
    };
    auto reader = [](auto sample) {
        using T = decltype(sample);
        return std::function<std::string(const std::string&, bool)>([](const std::string& t, bool text) {
            auto r = text ? json::from_text<T>(t) : json::from_value<T>(nlohmann::json::parse(t));
            return r.ok() ? std::string() : r.error().message();
        });
    };
    const auto parties = reader(UrParties{});
    const auto property = reader(UrPropertyInfo{});
    const auto deadlines = reader(UrDeadlines{});
    const std::vector<Case> cases = {
        {R"({"vendor_names":[],"purchaser_names":[]})", parties, ""},
        {R"({})", parties, "missing field `vendor_names`"},
        {R"({"vendor_names":[]})", parties, "missing field `purchaser_names`"},
        {R"({"vendor_names":null,"purchaser_names":[]})", parties, "invalid type: null"},
        {R"({"vendor_names":[],"purchaser_names":[],"acting_for":3})", parties, "invalid type"},
        {R"({"vendor_names":["A"],"purchaser_names":[],"side":"vendor"})", parties, ""},
        {R"({"address":"1 Main St","folios":[]})", property, ""},
        {R"({"folios":[]})", property, "missing field `address`"},
        {R"({"address":null,"folios":[]})", property, "invalid type: null"},
        {R"({"address":"","folios":["DN1",null]})", property, "invalid type: null"},
        {R"({"address":"","folios":[],"county":"Cork","county":"Kerry"})", property, "duplicate field `county`"},
        {R"({})", deadlines, ""},
        {R"({"completion_date":"after the harvest"})", deadlines, ""},
        {R"(null)", parties, "expected struct UrParties"},
        {R"("x")", property, "expected struct UrPropertyInfo"},
        {R"(true)", deadlines, "expected struct UrDeadlines"},
    };
    for (const auto& c : cases) {
        for (const bool text : {true, false}) {
            // A parsed value cannot hold a repeated key: its last value wins.
            if (!text && std::string(c.expected).starts_with("duplicate")) continue;
            SCOPED_TRACE(std::string(c.input) + (text ? " (text)" : " (value)"));
            const std::string error = c.read(c.input, text);
            if (*c.expected == '\0') {
                EXPECT_EQ(error, "");
            } else {
                EXPECT_NE(error.find(c.expected), std::string::npos) << error;
            }
        }
    }

    // Absent values are written as null under every key, in the listed order
    // as text and in key order as a value; a key the block does not know is
    // gone after the next write, and a date that is no date stays as given.
    EXPECT_EQ(json::to_text(UrParties{}),
              R"({"vendor_names":[],"purchaser_names":[],"vendor_solicitor":null,"purchaser_solicitor":null,"acting_for":null})");
    EXPECT_EQ(json::to_value(UrParties{}).dump(),
              R"({"acting_for":null,"purchaser_names":[],"purchaser_solicitor":null,"vendor_names":[],"vendor_solicitor":null})");
    EXPECT_EQ(json::to_text(UrPropertyInfo{}),
              R"({"address":"","county":null,"eircode":null,"folios":[],"tenure":null,"property_type":null})");
    EXPECT_EQ(json::to_value(UrPropertyInfo{}).dump(),
              R"({"address":"","county":null,"eircode":null,"folios":[],"property_type":null,"tenure":null})");
    EXPECT_EQ(json::to_text(UrDeadlines{}),
              R"({"contract_date":null,"completion_date":null,"undertaking_review_date":null})");
    EXPECT_EQ(json::to_value(UrDeadlines{}).dump(),
              R"({"completion_date":null,"contract_date":null,"undertaking_review_date":null})");
    auto extra = json::from_text<UrParties>(R"({"vendor_names":["A"],"purchaser_names":[],"side":"vendor"})");
    ASSERT_TRUE(extra.ok());
    EXPECT_EQ(json::to_text(extra.value()).find("side"), std::string::npos);
    auto odd = json::from_text<UrDeadlines>(R"({"completion_date":"after the harvest"})");
    ASSERT_TRUE(odd.ok());
    EXPECT_EQ(odd.value().completion_date, "after the harvest");
    EXPECT_EQ(json::to_text(odd.value()),
              R"({"contract_date":null,"completion_date":"after the harvest","undertaking_review_date":null})");

    // Both forms give back the block written, list order, repeats and empty texts kept.
    UrPropertyInfo p;
    p.address = "Unit 4, Quay Road";
    p.folios = {"CK2", "", "CK1", "CK2"};
    p.tenure = "Freehold";
    auto from_text = json::from_text<UrPropertyInfo>(json::to_text(p));
    ASSERT_TRUE(from_text.ok());
    EXPECT_EQ(from_text.value(), p);
    auto from_value = json::from_value<UrPropertyInfo>(json::to_value(p));
    ASSERT_TRUE(from_value.ok());
    EXPECT_EQ(from_value.value(), p);
    // The name lists too: two sellers of one name and an empty entry stay as sent.
    UrParties names;
    names.vendor_names = {"Mary Byrne", "", "Mary Byrne"};
    names.purchaser_names = {"Seán Ó Néill"};
    names.acting_for = "both, for now";
    auto parties_text = json::from_text<UrParties>(json::to_text(names));
    ASSERT_TRUE(parties_text.ok());
    EXPECT_EQ(parties_text.value(), names);
    auto parties_value = json::from_value<UrParties>(json::to_value(names));
    ASSERT_TRUE(parties_value.ok());
    EXPECT_EQ(parties_value.value(), names);
    // And the dates: an empty text and one that is no date come back as given.
    UrDeadlines dates;
    dates.contract_date = "";
    dates.undertaking_review_date = "before Christmas";
    auto dates_text = json::from_text<UrDeadlines>(json::to_text(dates));
    ASSERT_TRUE(dates_text.ok());
    EXPECT_EQ(dates_text.value(), dates);
    auto dates_value = json::from_value<UrDeadlines>(json::to_value(dates));
    ASSERT_TRUE(dates_value.ok());
    EXPECT_EQ(dates_value.value(), dates);
}

// A library template's due days are a 32-bit whole number or none, its flag
// and place required; the filters take only their own keys, letter case
// included, and the calendar must say whether reminders are listed.
TEST(UrRecords, TemplatesAndFiltersReadByTheirOwnKeysAndTypes) {
    UrTemplate sample;
    sample.id = "seed_keys";
    sample.default_due_days = 14;
    const nlohmann::json whole = nlohmann::json::parse(json::to_text(sample));
    auto with = [&](const nlohmann::json& changes, std::initializer_list<const char*> removed = {}) {
        nlohmann::json o = whole;
        for (const char* k : removed) o.erase(k);
        for (const auto& [k, v] : changes.items()) o[k] = v;
        return o.dump();
    };
    expect_reads<UrTemplate>({
        {with(nlohmann::json::object(), {"default_due_days"}), ""},
        {with({{"default_due_days", nullptr}}), ""},
        {with({{"default_due_days", 2.5}}), "invalid type: floating point `2.5`"},
        {with({{"default_due_days", "14"}}), "invalid type: string \"14\""},
        {with({{"default_due_days", 3000000000LL}}), "invalid value: integer `3000000000`"},
        {with(nlohmann::json::object(), {"is_system"}), "missing field `is_system`"},
        {with(nlohmann::json::object(), {"sort_order"}), "missing field `sort_order`"},
        {with({{"risk_level", "severe"}}), "unknown variant `severe`"},
    });
    auto absent = json::from_text<UrTemplate>(with(nlohmann::json::object(), {"default_due_days"}));
    ASSERT_TRUE(absent.ok());
    EXPECT_NE(json::to_text(absent.value()).find(R"("default_due_days":null,"risk_level")"), std::string::npos);
    auto shifted = json::from_text<UrTemplate>(with({{"created_at", "2026-03-01T10:00:00+01:00"}}));
    ASSERT_TRUE(shifted.ok());
    EXPECT_NE(json::to_text(shifted.value()).find(R"("created_at":"2026-03-01T09:00:00Z")"), std::string::npos);

    expect_reads<RegisterFilter>({
        {"{}", ""},
        {R"({"Status":"active"})", ""},
        {R"({"statuses":[],"search":"   ","profile_id":""})", ""},
        {R"({"statuses":["active",null]})", "invalid type: null"},
        {R"({"overdue":"yes"})", "invalid type: string \"yes\", expected a boolean"},
    });
    auto capital = json::from_text<RegisterFilter>(R"({"Status":"active"})");
    ASSERT_TRUE(capital.ok());
    EXPECT_EQ(capital.value(), RegisterFilter{});

    expect_reads<CalendarFilter>({
        {R"({"include_reminders":false})", ""},
        {R"({"start_date":"2026-03-01"})", "missing field `include_reminders`"},
        {R"({"include_reminders":false,"start_date":1})", "invalid type: integer `1`"},
    });
}

TEST(UrRecords, TheSettingsReadAsAnObjectOrAsTheirTenValuesInOrder) {
    UrSettings sample;
    sample.disclaimer_text = "Not advice.";
    sample.export_folder_path = "/srv/exports";
    const std::string object = json::to_text(sample);
    const std::string array = positional(object);
    for (const auto& text : {object, array}) {
        SCOPED_TRACE(text);
        auto from_text = json::from_text<UrSettings>(text);
        ASSERT_TRUE(from_text.ok()) << from_text.error().message();
        EXPECT_EQ(json::to_text(from_text.value()), object);
        auto from_value = json::from_value<UrSettings>(nlohmann::json::parse(text));
        ASSERT_TRUE(from_value.ok()) << from_value.error().message();
        EXPECT_EQ(json::to_text(from_value.value()), object);
    }
    // Nine values are one too few; eleven one too many.
    nlohmann::json values = nlohmann::json::parse(array);
    values.erase(values.end() - 1);
    auto short_one = json::from_value<UrSettings>(values);
    ASSERT_FALSE(short_one.ok());
    EXPECT_NE(short_one.error().message().find("invalid length 9, expected struct UrSettings with 10 elements"),
              std::string::npos)
        << short_one.error().message();
    values = nlohmann::json::parse(array);
    values.push_back("extra");
    EXPECT_FALSE(json::from_value<UrSettings>(values).ok());
}

// An undertaking reads by its exact keys, each value by its field's type:
// values are tested as they are met and missing keys only at the end, the
// first missing one named in the record's order.
TEST(UrRecords, AnUndertakingReadsByItsOwnKeysAndWritesItsTimesInUtc) {
    const nlohmann::ordered_json whole = nlohmann::ordered_json::parse(json::to_text(new_undertaking("m1")));
    auto with = [&](std::initializer_list<std::pair<const char*, nlohmann::ordered_json>> changes,
                    std::initializer_list<const char*> removed = {}) {
        nlohmann::ordered_json o = whole;
        for (const char* k : removed) o.erase(k);
        for (const auto& [k, v] : changes) o[k] = v;
        return o.dump();
    };
    expect_reads<Undertaking>({
        {with({}, {"title"}), "missing field `title`"},
        {with({}, {"title", "category"}), "missing field `title`"},
        {with({}, {"created_at"}), "missing field `created_at`"},
        {with({{"matterId", "m1"}}, {"matter_id"}), "missing field `matter_id`"},
        {with({{"title", nullptr}}), "invalid type: null"},
        {with({{"title", ""}}), ""},
        {with({{"chase_required", 1}}), "invalid type: integer `1`"},
        {with({{"sort_order", -5}}), ""},
        {with({{"sort_order", 2.5}}), "invalid type: floating point `2.5`"},
        {with({{"sort_order", 2.0}}), "invalid type: floating point"},
        {[&] {
             std::string t = with({});
             const auto at = t.find("\"sort_order\":0");
             return t.replace(at, 14, "\"sort_order\":2e0");
         }(),
         "invalid type: floating point"},
        {with({{"sort_order", 2147483648LL}}), "invalid value: integer `2147483648`"},
        {with({{"sort_order", 2147483647LL}}), ""},
        {with({{"sort_order", -2147483648LL}}), ""},
        {with({{"sort_order", -2147483649LL}}), "invalid value: integer `-2147483649`"},
        {with({{"direction", "Given"}}), "unknown variant `Given`"},
        {with({{"created_at", "2026-03-01T10:00:00"}}), "premature end of input"},
        {with({{"due_date", "soon"}, {"extra", {{"a", {1, 2}}}}}, {"reference_code"}), ""},
        {with({{"chase_required", "no"}}, {"id"}), "invalid type: string \"no\", expected a boolean"},
        {with({{"status", "active"}}).insert(1, R"("status":"draft",)"), "duplicate field `status`"},
    });

    auto odd = json::from_text<Undertaking>(
        with({{"due_date", "soon"}, {"extra", {{"a", {1, 2}}}}, {"created_at", "2026-03-01T10:00:00.1234567+01:00"},
              {"updated_at", "2026-03-01T10:00:00.5Z"}},
             {"reference_code"}));
    ASSERT_TRUE(odd.ok());
    const std::string written = json::to_text(odd.value());
    EXPECT_EQ(odd.value().reference_code, std::nullopt);
    EXPECT_EQ(odd.value().due_date, "soon");
    EXPECT_EQ(written.find("extra"), std::string::npos);
    EXPECT_NE(written.find(R"("reference_code":null)"), std::string::npos);
    EXPECT_NE(written.find(R"("created_at":"2026-03-01T09:00:00.123456700Z","updated_at":"2026-03-01T10:00:00.500Z")"),
              std::string::npos)
        << written;
    std::vector<std::string> keys;
    const nlohmann::ordered_json reread = nlohmann::ordered_json::parse(written);
    for (const auto& [k, v] : reread.items()) keys.push_back(k);
    std::vector<std::string> expected_keys;
    for (const auto& [k, v] : whole.items()) expected_keys.push_back(k);
    EXPECT_EQ(keys, expected_keys);
    EXPECT_EQ(keys.size(), 23u);

    // The keys in the opposite order read as the same record.
    nlohmann::ordered_json backwards = nlohmann::ordered_json::object();
    for (auto k = expected_keys.rbegin(); k != expected_keys.rend(); ++k) backwards[*k] = whole[*k];
    auto turned = json::from_text<Undertaking>(backwards.dump());
    ASSERT_TRUE(turned.ok()) << turned.error().message();
    EXPECT_EQ(json::to_text(turned.value()), whole.dump());
}

// A new undertaking holds the table's column defaults, one time for both
// stamps and an id of its own on every call.
TEST(UrRecords, ANewUndertakingHoldsTheColumnDefaults) {
    const Undertaking a = new_undertaking("m1"), b = new_undertaking("m1");
    EXPECT_EQ(a.id.size(), 36u);
    EXPECT_NE(a.id, b.id);
    EXPECT_EQ(a.created_at, a.updated_at);
    nlohmann::ordered_json written = nlohmann::ordered_json::parse(json::to_text(a));
    for (const char* k : {"id", "created_at", "updated_at"}) written.erase(k);
    EXPECT_EQ(written, nlohmann::ordered_json::parse(R"({"matter_id":"m1","reference_code":null,"title":"",
        "description":"","category":"general","direction":"received","counterparty":null,"status":"draft",
        "priority":"normal","risk_level":"medium","due_date":null,"reminder_date":null,"fulfilled_date":null,
        "breach_date":null,"template_key":null,"source_tool":"manual","source_ref":null,"notes":null,
        "chase_required":false,"sort_order":0})"));
    Undertaking same = b;
    same.id = a.id;
    same.created_at = a.created_at;
    same.updated_at = a.updated_at;
    EXPECT_EQ(same, a) << "two new undertakings differ only in id and time";
}

// The matter document, its meta block and its stored form: optional keys take
// their defaults, the first missing required key is named in the record's own
// order, a key the record does not know is dropped, and the written text keeps
// every key in its place (notes null, the empty text kept as written).
TEST(UrRecords, TheMatterDocumentAndItsStoredFormReadByTheirOwnRules) {
    const nlohmann::ordered_json whole = nlohmann::ordered_json::parse(json::to_text(new_ur_detail("m1")));
    using Edit = std::function<void(nlohmann::ordered_json&)>;
    auto edited = [&](const Edit& edit) {
        nlohmann::ordered_json o = whole;
        edit(o);
        return o.dump();
    };
    auto meta = [](std::function<void(nlohmann::ordered_json&)> edit) {
        return Edit([edit](nlohmann::ordered_json& o) { edit(o["meta"]); });
    };
    const std::vector<ReadCase> cases = {
        {edited([](auto& o) { o.erase("undertakings"); }), "missing field `undertakings`"},
        {edited([](auto& o) { o.erase("meta"); o.erase("parties"); }), "missing field `meta`"},
        {edited([](auto& o) { o.erase("created_at"); }), "missing field `created_at`"},
        {edited([](auto& o) { o["undertakings_count"] = 3; o["evaluation"] = {{"a", {1, nullptr}}}; }), ""},
        {edited([](auto& o) { o["schema_version"] = 7; }), ""},
        {edited([](auto& o) { o["schema_version"] = 1.0; }), "invalid type"},
        {edited([](auto& o) { o["schema_version"] = "1"; }), "invalid type"},
        {edited([](auto& o) { o["schema_version"] = 2147483648LL; }), "invalid value"},
        {edited(meta([](auto& m) { m.erase("notes"); m.erase("simple_view"); })), ""},
        {edited(meta([](auto& m) { m["simple_view"] = nullptr; })), "invalid type: null"},
        {edited(meta([](auto& m) { m.erase("catalog_version"); })), "missing field `catalog_version`"},
        {edited(meta([](auto& m) { m["catalog_version"] = nullptr; })), "invalid type: null"},
        {edited(meta([](auto& m) { m.erase("mode"); m.erase("status"); })), "missing field `mode`"},
        {edited(meta([](auto& m) { m["status"] = "Active"; })), "unknown variant `Active`"},
        // Each block's key is required wherever it is held, and null is no block.
        {edited([](auto& o) { o["parties"] = nullptr; }), "invalid type: null, expected struct UrParties"},
        {edited([](auto& o) { o.erase("property"); }), "missing field `property`"},
        {edited([](auto& o) { o["property"] = nullptr; }), "invalid type: null, expected struct UrPropertyInfo"},
        {edited(meta([](auto& m) { m.erase("deadlines"); })), "missing field `deadlines`"},
        {edited(meta([](auto& m) { m["deadlines"] = nullptr; })), "invalid type: null, expected struct UrDeadlines"},
        {"[]", "expected struct UrMatterDetail"},
        {edited([](auto&) {}).insert(1, R"("matter_id":"m2",)"), "duplicate field `matter_id`"},
        {edited([](auto& o) {
             // One undertaking that does not read fails the list, and so the document.
             const auto u = nlohmann::ordered_json::parse(json::to_text(new_undertaking("m1")));
             auto nameless = u;
             nameless.erase("id");
             o["undertakings"] = nlohmann::ordered_json::array({u, nameless, u});
         }),
         "missing field `id`"},
    };
    expect_reads<UrMatterDetail>(cases);

    // Defaults, the empty note and the times to the nanosecond survive a round trip.
    auto bare = json::from_text<UrMatterDetail>(edited(meta([](auto& m) {
        m.erase("notes");
        m.erase("simple_view");
    })));
    ASSERT_TRUE(bare.ok());
    EXPECT_EQ(bare.value().meta.notes, std::nullopt);
    EXPECT_FALSE(bare.value().meta.simple_view);
    auto empty_note = json::from_text<UrMatterDetail>(edited([](auto& o) {
        o["meta"]["notes"] = "";
        o["created_at"] = "2019-06-01T10:00:00.123456789+01:00";
    }));
    ASSERT_TRUE(empty_note.ok());
    const std::string written = json::to_text(empty_note.value());
    EXPECT_NE(written.find(R"("notes":"")"), std::string::npos) << written;
    EXPECT_NE(written.find(R"("created_at":"2019-06-01T09:00:00.123456789Z")"), std::string::npos) << written;
    auto again = json::from_text<UrMatterDetail>(written);
    ASSERT_TRUE(again.ok());
    EXPECT_EQ(again.value(), empty_note.value());
    auto extra = json::from_text<UrMatterDetail>(cases[3].input);
    ASSERT_TRUE(extra.ok());
    EXPECT_EQ(json::to_text(extra.value()).find("undertakings_count"), std::string::npos);

    // The stored form: one compact line, its keys and the meta keys in place;
    // a list kept beside them by an older row is ignored.
    UrStoredMatterData stored;
    stored.meta = new_ur_detail("m1").meta;
    EXPECT_EQ(json::to_text(stored).rfind(
                  R"({"schema_version":1,"meta":{"mode":"quick","status":"draft","deadlines":{"contract_date":null,)"
                  R"("completion_date":null,"undertaking_review_date":null},"notes":null,"catalog_version":"2026.1",)"
                  R"("simple_view":false},"property":{)",
                  0),
              0u)
        << json::to_text(stored);
    nlohmann::ordered_json row = nlohmann::ordered_json::parse(json::to_text(stored));
    row["undertakings"] = nlohmann::ordered_json::array({{{"id", "u1"}}});
    EXPECT_TRUE(json::from_text<UrStoredMatterData>(row.dump()).ok());
    row.erase("parties");
    EXPECT_NE(json::from_text<UrStoredMatterData>(row.dump()).error().message().find("missing field `parties`"),
              std::string::npos);
    EXPECT_NE(json::from_text<UrStoredMatterData>(R"({"schema_version":1})").error().message().find(
                  "missing field `meta`"),
              std::string::npos);
}

}  // namespace
}  // namespace tb::undertakings
