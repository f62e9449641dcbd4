// The land registry builder's detail record: its date-time reading, the
// order in which faults are found, the sync members and the array forms.
#include <gtest/gtest.h>

#include "json/date_time.hpp"
#include "json/pretty.hpp"
#include "modules/pra_builder/records/detail.hpp"

namespace {

namespace pra = tb::pra;
using nlohmann::json;
using tb::json::UtcDateTime;

// Each row goes through `parse_date_time`, and its `out` column holds either the time written back
// by `format_date_time` or the error text, so one comparison covers both outcomes. The checks
// after the table take the same kind of input through `from_value` and `from_text`, which report
// failure in a result object instead of the `err` argument.
TEST(PraDateTime, ReadingTable) {
    struct Case {
        const char* in;
        const char* out;  // the UTC text written back, or the error text
    };
    // The rows fall into three groups: times that read, inputs that stop too early or hold a wrong
    // character or extra text, and well-formed times with a number out of range. Offsets are
    // subtracted to reach UTC: 00:15 at +0100 becomes 23:15 the day before, which is 29 February
    // because 2024 is a leap year, while 00:15 at -02:30 becomes 02:45. Fractions come back with
    // 3, 6 or 9 digits, so `.5` gives `.500`, a tenth digit is dropped and `.000` vanishes. Second
    // 60 is kept as it was given.
    const Case cases[] = {
        {"2024-03-01T08:30:00Z", "2024-03-01T08:30:00Z"},
        {"2024-03-01 09:30:00+01:00", "2024-03-01T08:30:00Z"},
        {"2024-03-01t09:30:00z", "2024-03-01T09:30:00Z"},
        {"2024-03-01T09:30:00 utc", "2024-03-01T09:30:00Z"},
        {"2024-03-01T00:15:00-02:30", "2024-03-01T02:45:00Z"},
        {"2024-03-01T00:15:00+0100", "2024-02-29T23:15:00Z"},
        {"2024-03-01T08:30:00.5Z", "2024-03-01T08:30:00.500Z"},
        {"2024-03-01T08:30:00.000250Z", "2024-03-01T08:30:00.000250Z"},
        {"2024-03-01T08:30:00.1234567891Z", "2024-03-01T08:30:00.123456789Z"},
        {"2024-03-01T08:30:00.000Z", "2024-03-01T08:30:00Z"},
        {"2016-12-31T23:59:60Z", "2016-12-31T23:59:60Z"},
        {"0099-01-01T00:00:00Z", "0099-01-01T00:00:00Z"},
        {"+10000-01-01T00:00:00Z", "+10000-01-01T00:00:00Z"},
        {"2024-03-01", "premature end of input"},
        {"2024-03-01T08:30", "premature end of input"},
        {"2024-03-01T08:30:00", "premature end of input"},
        {"2024-03-01T08:30:00+01", "premature end of input"},
        {"", "premature end of input"},
        {"2024-03-01X08:30:00Z", "input contains invalid characters"},
        {"2024/03/01T08:30:00Z", "input contains invalid characters"},
        {"2024-03-01T08:30Z", "input contains invalid characters"},
        {"2024-03-01T08:30:00.Z", "input contains invalid characters"},
        {"2024-03-01T08:30:00Q", "input contains invalid characters"},
        {"2024-03-01T08:30:00Z junk", "trailing input"},
        {"2024-03-01T08:30:00+01:00:00", "trailing input"},
        {"2024-13-01T08:30:00Z", "input is out of range"},
        {"2023-02-29T08:30:00Z", "input is out of range"},
        {"2024-03-01T24:00:00Z", "input is out of range"},
        {"2024-03-01T08:60:00Z", "input is out of range"},
        {"2024-03-01T08:30:00+01:60", "input is out of range"},
        {"2024-03-01T08:30:00+24:00", "input is out of range"},
        {"+99999999999-01-01T00:00:00Z", "input is out of range"},
    };
    // The checks inside use EXPECT, so one failing row doesn't hide the results of the rows after
    // it.
    for (const auto& c : cases) {
        // A new string for each row keeps an error text left by one row from being taken for the
        // outcome of the next.
        std::string err;
        auto t = tb::json::parse_date_time(c.in, err);
        // `err` is used only when no time came back, so a row that expects an error also fails if
        // the input is accepted, because the formatted time would then be compared with the error
        // text.
        std::string got = t ? tb::json::format_date_time(*t) : err;
        EXPECT_EQ(got, c.out) << c.in;
    }
    // Both readers give the same texts; the text reader adds the place.
    auto v = tb::json::from_value<UtcDateTime>(json("2024-03-01"));
    // ASSERT leaves the test at once, so `error()` is not asked of a result that holds a value.
    ASSERT_FALSE(v.ok());
    EXPECT_EQ(v.error().detail(), "premature end of input");
    // The raw string includes the double quotes, because `from_text` takes JSON text, whereas
    // `from_value` above was given a string value that was already built.
    auto t = tb::json::from_text<UtcDateTime>(R"("2024-03-01")");
    ASSERT_FALSE(t.ok());
    // The column counts characters of the JSON text and not of the date: the opening quote, ten
    // characters of date and the closing quote make 12, so the place named is the closing quote.
    EXPECT_EQ(t.error().detail(), "premature end of input at line 1 column 12");
    // A number is valid JSON but no date-time, so the fault is one of type, and the message says
    // what was expected instead of using one of the date-time error texts.
    auto n = tb::json::from_text<UtcDateTime>("5");
    ASSERT_FALSE(n.ok());
    EXPECT_EQ(n.error().detail(),
              "invalid type: integer `5`, expected an RFC 3339 formatted date and time string at line 1 column 1");
    // One and a half seconds after the start of 1970 splits into 1 whole second and 500000000
    // nanoseconds, which shows that the fraction is held apart from the seconds and not rounded
    // into them.
    auto ok = tb::json::from_value<UtcDateTime>(json("1970-01-01T00:00:01.5Z"));
    ASSERT_TRUE(ok.ok());
    EXPECT_EQ(ok->seconds, 1);
    EXPECT_EQ(ok->nanos, 500000000u);
    // Going to the system clock's type and back must lose nothing, the half second included.
    EXPECT_EQ(UtcDateTime::from_sys(ok->to_sys()), *ok);
}

// The stamp is already in the form the writer produces, UTC with `Z` and no fraction, so tests
// that write a record back can expect this very text.
const char* kStamp = "2024-03-01T08:30:00Z";

// Adds the one sync member that a record can't do without. `remote_id` and `deleted_at` are left
// out on purpose of the minimal form, since both read as empty when absent. The object is taken by
// value, so the change is made to a copy that is then returned.
json sync_members(json o) {
    o["sync_status"] = "local";
    return o;
}
// Holds just the members a matter must have. Optional ones such as `reference` and `lodged_date`
// are absent, so a test that erases any key from this object gets a missing field error for it.
json matter_obj() {
    return sync_members(
        {{"id", "m1"}, {"title", "Folio transfer"}, {"status", "draft"}, {"created_at", kStamp}, {"updated_at", kStamp}});
}
// A property with its required members only; `eircode` and `description` are left out. Its
// `sort_order` is a plain integer, which the edge cases replace with numbers of other sizes and
// kinds.
json property_obj() {
    return sync_members({{"id", "p1"},
                         {"matter_id", "m1"},
                         {"address", "1 Main St"},
                         {"county", "Dublin"},
                         {"tenure", "freehold"},
                         {"sort_order", 0},
                         {"created_at", kStamp},
                         {"updated_at", kStamp}});
}
// `form_data` is set here because its key must be present, even though its value may be anything,
// null included. `lr17_category` is optional and is left out.
json application_obj() {
    return sync_members({{"id", "a1"},
                         {"matter_id", "m1"},
                         {"form_type", "lr_form_17"},
                         {"title", "Transfer"},
                         {"form_data", json::object()},
                         {"sort_order", 0},
                         {"created_at", kStamp},
                         {"updated_at", kStamp}});
}
// The smallest detail that reads: a matter and four empty lists. The lists are spelled
// `json::array()` because an absent list is a missing field and a null one is a type error, as the
// edge cases show. A new object is built on each call, so tests can edit theirs freely.
json detail_obj() {
    return {{"matter", matter_obj()},
            {"properties", json::array()},
            {"applications", json::array()},
            {"checklist_items", json::array()},
            {"generated_documents", json::array()}};
}

// "" when the detail reads, else the error text.
std::string read(const json& v) {
    // Goes through the value reader, whose error texts carry no line and column, so the expected
    // texts in the table can be written without a place.
    auto r = pra::parse_pra_matter_detail_value(v);
    return r.ok() ? std::string() : r.error().detail();
}

// Members left out of the input must come back as empty optionals and not as faults or empty
// strings, and the sync members must land in the nested `sync` part although they sit beside the
// matter's own keys in the JSON.
TEST(PraDetail, MinimalDetailReads) {
    auto r = pra::parse_pra_matter_detail_value(detail_obj());
    // Stops here on failure, since the lines below reach into the value through `r->`.
    ASSERT_TRUE(r.ok()) << r.error().detail();
    EXPECT_EQ(r->matter.title, "Folio transfer");
    EXPECT_FALSE(r->matter.reference);
    EXPECT_FALSE(r->matter.lodged_date);
    EXPECT_FALSE(r->matter.sync.remote_id);
    EXPECT_EQ(r->matter.sync.sync_status, pra::SyncStatus::local);
    EXPECT_TRUE(r->properties.empty());
}

// Not only that they read: each accepted form gives the value it names.
TEST(PraDetail, AcceptedFormsReadAsTheValuesTheyName) {
    // Starts from the minimal detail and swaps in an alternative spelling for one member after
    // another, all in one input, so that the values can be checked together below.
    json v = detail_obj();
    // An enumerated value may be given as an object with a single key that names it and null as
    // its content, here the same as the plain string "ready".
    v["matter"]["status"] = {{"ready", nullptr}};
    // The sync status also takes an empty object as the content. The matter's `status` doesn't:
    // the edge cases expect `{"ready":{}}` to fail.
    v["matter"]["sync_status"] = {{"synced", json::object()}};
    v["matter"]["created_at"] = "2024-03-01 09:30:00+01:00";
    v["matter"]["lodged_date"] = nullptr;
    json a = application_obj();
    // Null counts as a value for `form_data`, so it is kept as a JSON null and not treated as a
    // missing member.
    a["form_data"] = nullptr;
    // The inner array stands for one application with its parties: the record comes first and the
    // list of parties second, in place of an object with the keys `application` and `parties`.
    v["applications"] = json::array({json::array({a, json::array()})});
    auto r = pra::parse_pra_matter_detail_value(v);
    ASSERT_TRUE(r.ok()) << r.error().detail();
    EXPECT_EQ(r->matter.status, pra::MatterStatus::ready);
    EXPECT_EQ(r->matter.sync.sync_status, pra::SyncStatus::synced);
    // 09:30 at +01:00 is 08:30 UTC, which is 1709281800 seconds after the start of 1970. Comparing
    // with the number, and not with a parsed string, keeps this check independent of the date-time
    // reader.
    EXPECT_EQ(r->matter.created_at, (UtcDateTime{1709281800, 0}));
    EXPECT_FALSE(r->matter.lodged_date);
    ASSERT_EQ(r->applications.size(), 1u);
    EXPECT_TRUE(r->applications[0].application.form_data.get().is_null());
    EXPECT_EQ(r->applications[0].application.title, "Transfer");

    // Keys of no member change nothing, and the array form reads as the object.
    json extra = v;
    // Three kinds of stray key are added: one spelled in another style, one that belongs to other
    // records but not to a matter, and, on the outer object, one that differs from `matter` only
    // in its capital letter. Keys match by exact case, so the 1 under `Matter` never replaces the
    // real matter.
    extra["matter"]["clientName"] = "Ann";
    extra["matter"]["sort_order"] = 3;
    extra["Matter"] = 1;
    auto e = pra::parse_pra_matter_detail_value(extra);
    ASSERT_TRUE(e.ok()) << e.error().detail();
    // Compares the whole record with the earlier result, so a stray key that changed any member
    // would show up here.
    EXPECT_EQ(*e, *r);
    // The array form has no keys, so position alone decides what each element is: matter,
    // properties, applications, checklist items, generated documents. Swapping two of the lists
    // here would hand their elements to the wrong record type.
    auto arr = pra::parse_pra_matter_detail_value(json::array(
        {v["matter"], v["properties"], v["applications"], v["checklist_items"], v["generated_documents"]}));
    ASSERT_TRUE(arr.ok()) << arr.error().detail();
    EXPECT_EQ(*arr, *r);
}

// Each row holds a complete input and the exact error text, or an empty string if it reads. Many
// rows carry two faults at once, because the point is which one is reported: the values of a plain
// record are met in byte order of their keys, missing members are named in declared order, and
// sync members wait until the record's own members are done.
TEST(PraDetail, EdgeCases) {
    struct Case {
        std::string name;
        json detail;
        std::string expected;  // "" = reads
    };
    // Builds a new detail and passes its matter by reference to the edit, so rows can't affect
    // each other and a row differs from a valid input only by what its lambda does. For example,
    // setting `status` to `{"ready":{}}` must fail, while `sync_status` set to `{"synced":{}}`
    // must read.
    auto with_matter = [](auto edit) {
        json d = detail_obj();
        edit(d["matter"]);
        return d;
    };
    // The property under test is the only one in the list, with no folios, so the reported fault
    // comes from the edit. The `sort_order` rows mark the limits of a signed 32-bit number:
    // -2147483648 reads, while -2147483649 and 2147483648 are refused as values. 1.0 and 1e2 are
    // refused as types, although both are whole numbers, because JSON parsing makes them floating
    // point.
    auto with_property = [](auto edit) {
        json d = detail_obj();
        json p = property_obj();
        // The edit has to run before `p` is placed in the list, because the list gets a copy and
        // later changes to `p` would not reach it.
        edit(p);
        d["properties"] = json::array({{{"property", p}, {"folios", json::array()}}});
        return d;
    };
    // The same pattern for an application with no parties. It separates absent from null:
    // `form_data` may be null but not absent, while `lr17_category` may be either.
    auto with_application = [](auto edit) {
        json d = detail_obj();
        json a = application_obj();
        edit(a);
        d["applications"] = json::array({{{"application", a}, {"parties", json::array()}}});
        return d;
    };
    // Hands over the whole detail, for rows that must replace an entire list or put keys beside
    // the five members.
    auto with_lists = [](auto edit) {
        json d = detail_obj();
        edit(d);
        return d;
    };
    // The error for an unknown name lists the accepted ones in this order, so adding, renaming or
    // moving a status changes the text expected here.
    const std::string status_names = "`draft`, `ready`, `lodged`, `archived`";
    json no_docs = detail_obj();
    no_docs.erase("generated_documents");
    // With two members gone, only one is named. The row expects `matter`, the first in declared
    // order.
    json no_matter_props = detail_obj();
    no_matter_props.erase("matter");
    no_matter_props.erase("properties");
    // Two faults in different members: a null list and a matter without `id`. The keys of a JSON
    // object are kept sorted, and `applications` comes before `matter`, so the null is met first,
    // even though the matter is declared first.
    json app_null = detail_obj();
    app_null["applications"] = nullptr;
    app_null["matter"].erase("id");
    // The first element is complete and the second lacks its folios, so the reader must get past
    // the good one and then report length 1 for the next. The message gives the length found and
    // the length needed, but not the element's position.
    json two_props = detail_obj();
    two_props["properties"] = json::array(
        {json::array({property_obj(), json::array()}), json::array({property_obj()}), json::array({property_obj()})});
    // Both elements are wrong in different ways. The expected text speaks of a sequence and not of
    // the integer 5, which shows that elements are read in order and reading ends at the first
    // fault.
    json bad_after_good = detail_obj();
    bad_after_good["checklist_items"] = json::array({json::array(), 5});
    // The empty object lacks `id`, but the second element has one, so a message that names `id`
    // can only come from the first.
    json bad_then_good = detail_obj();
    bad_then_good["generated_documents"] = json::array({json::object(), {{"id", "g"}}});

    // Rows made by `with_...` helpers change one part of a valid input; the others use the objects
    // prepared above or a lambda called on the spot. The texts are compared in full, so they also
    // fix the wording: a set of two names is written "`freehold` or `leasehold`", while longer
    // sets are introduced by "one of".
    std::vector<Case> cases = {
        {"missing generated_documents", no_docs, "missing field `generated_documents`"},
        {"first missing in declared order", no_matter_props, "missing field `matter`"},
        {"byte order decides", app_null, "invalid type: null, expected a sequence"},
        {"not a record", json(5), "invalid type: integer `5`, expected struct MatterDetail"},
        {"matter as array", [] { json d = detail_obj(); d["matter"] = json::array(); return d; }(),
         "invalid type: sequence, expected struct Matter"},
        {"no sync_status", with_matter([](json& m) { m.erase("sync_status"); }), "missing field `sync_status`"},
        {"own member before sync", with_matter([](json& m) { m.erase("sync_status"); m.erase("title"); }),
         "missing field `title`"},
        {"bogus sync, no title", with_matter([](json& m) { m["sync_status"] = "bogus"; m.erase("title"); }),
         "missing field `title`"},
        {"bogus sync, bad id", with_matter([](json& m) { m["sync_status"] = "bogus"; m["id"] = 5; }),
         "invalid type: integer `5`, expected a string"},
        {"bogus sync", with_matter([](json& m) { m["sync_status"] = "bogus"; }),
         "unknown variant `bogus`, expected one of `local`, `pending`, `synced`, `conflict`"},
        {"status active", with_matter([](json& m) { m["status"] = "active"; }),
         "unknown variant `active`, expected one of " + status_names},
        {"status object", with_matter([](json& m) { m["status"] = {{"ready", nullptr}}; }), ""},
        {"status object with {}", with_matter([](json& m) { m["status"] = {{"ready", json::object()}}; }),
         "invalid type: map, expected unit"},
        {"status two keys", with_matter([](json& m) { m["status"] = {{"ready", nullptr}, {"draft", nullptr}}; }),
         "invalid value: map, expected map with a single key"},
        {"sync object with {}", with_matter([](json& m) { m["sync_status"] = {{"synced", json::object()}}; }), ""},
        {"sync object with null", with_matter([](json& m) { m["sync_status"] = {{"synced", nullptr}}; }), ""},
        {"sync object with a sequence", with_matter([](json& m) { m["sync_status"] = {{"synced", json::array()}}; }),
         "invalid type: sequence, expected unit"},
        {"an empty title", with_matter([](json& m) { m["title"] = ""; }), ""},
        {"sync keys beside the five members skipped",
         with_lists([](json& d) { d["sync_status"] = 5; d["deleted_at"] = 1; }), ""},
        // `folios` sorts before `property`, so its fault is the one named.
        {"property with folios, byte order decides", with_lists([](json& d) {
             // Were `property` read first, the text would name the integer 5 and struct Property
             // instead.
             d["properties"] = json::array({{{"property", 5}, {"folios", nullptr}}});
         }), "invalid type: null, expected a sequence"},
        {"sync object with 1", with_matter([](json& m) { m["sync_status"] = {{"synced", 1}}; }),
         "invalid type: integer `1`, expected unit"},
        {"sync null", with_matter([](json& m) { m["sync_status"] = nullptr; }),
         "invalid type: null, expected string or map"},
        {"status null", with_matter([](json& m) { m["status"] = nullptr; }),
         "invalid type: null, expected string or map"},
        {"lodged_date null", with_matter([](json& m) { m["lodged_date"] = nullptr; }), ""},
        {"created_at date only", with_matter([](json& m) { m["created_at"] = "2024-03-01"; }),
         "premature end of input"},
        {"created_at number", with_matter([](json& m) { m["created_at"] = 5; }),
         "invalid type: integer `5`, expected an RFC 3339 formatted date and time string"},
        {"deleted_at bad", with_matter([](json& m) { m["deleted_at"] = "2024-03-01T08:30:00"; }),
         "premature end of input"},
        {"deleted_at number", with_matter([](json& m) { m["deleted_at"] = true; }),
         "invalid type: boolean `true`, expected an RFC 3339 formatted date and time string"},
        {"remote_id number", with_matter([](json& m) { m["remote_id"] = 7; }),
         "invalid type: integer `7`, expected a string"},
        {"unknown keys skipped",
         with_matter([](json& m) { m["clientName"] = "x"; m["sort_order"] = "not a number"; m["Title"] = 1; }), ""},
        {"no sort_order", with_property([](json& p) { p.erase("sort_order"); }), "missing field `sort_order`"},
        {"sort_order too big", with_property([](json& p) { p["sort_order"] = 2147483648LL; }),
         "invalid value: integer `2147483648`, expected i32"},
        {"sort_order 1.0", with_property([](json& p) { p["sort_order"] = 1.0; }),
         "invalid type: floating point `1.0`, expected i32"},
        {"sort_order text", with_property([](json& p) { p["sort_order"] = "1"; }),
         "invalid type: string \"1\", expected i32"},
        {"sort_order with an exponent", with_property([](json& p) { p["sort_order"] = json::parse("1e2"); }),
         "invalid type: floating point `100.0`, expected i32"},
        {"sort_order below 32 bits", with_property([](json& p) { p["sort_order"] = -2147483649LL; }),
         "invalid value: integer `-2147483649`, expected i32"},
        {"sort_order the lowest 32-bit number", with_property([](json& p) { p["sort_order"] = -2147483648LL; }), ""},
        {"address null", with_property([](json& p) { p["address"] = nullptr; }),
         "invalid type: null, expected a string"},
        {"folio as an array of its values", with_lists([](json& d) {
             // All eleven values are there, in the order in which a folio is written, and still
             // the array is refused. The array form works for the detail and for the pairs that
             // join a record to its list, but a folio, like a matter, a property or a checklist
             // item, must be an object.
             json folio = json::array({"f1", "p1", "DN1F", "Dublin", nullptr, 0, kStamp, kStamp, "local", nullptr, nullptr});
             d["properties"] = json::array({{{"property", property_obj()}, {"folios", json::array({folio})}}});
         }), "invalid type: sequence, expected struct Folio"},
        {"tenure wrong", with_property([](json& p) { p["tenure"] = "Freehold"; }),
         "unknown variant `Freehold`, expected `freehold` or `leasehold`"},
        {"property with short array", two_props, "invalid length 1, expected struct PropertyWithFolios with 2 elements"},
        {"properties not array", [] { json d = detail_obj(); d["properties"] = json::object(); return d; }(),
         "invalid type: map, expected a sequence"},
        {"property element scalar", [] { json d = detail_obj(); d["properties"] = json::array({1}); return d; }(),
         "invalid type: integer `1`, expected struct PropertyWithFolios"},
        {"property member not object",
         [] { json d = detail_obj(); d["properties"] = json::array({{{"property", json::array()}, {"folios", json::array()}}}); return d; }(),
         "invalid type: sequence, expected struct Property"},
        {"folio not object",
         [] { json d = detail_obj(); d["properties"] = json::array({{{"property", property_obj()}, {"folios", json::array({"F1"})}}}); return d; }(),
         "invalid type: string \"F1\", expected struct Folio"},
        {"checklist item as array", bad_after_good, "invalid type: sequence, expected struct ChecklistItem"},
        {"first bad element ends the list", bad_then_good, "missing field `id`"},
        {"document scalar", [] { json d = detail_obj(); d["generated_documents"] = json::array({nullptr}); return d; }(),
         "invalid type: null, expected struct GeneratedDocument"},
        {"detail as 5 elements",
         json::array({matter_obj(), json::array(), json::array(), json::array(), json::array()}), ""},
        {"detail as 4 elements", json::array({matter_obj(), json::array(), json::array(), json::array()}),
         "invalid length 4, expected struct MatterDetail with 5 elements"},
        {"detail as 6 elements",
         json::array({matter_obj(), json::array(), json::array(), json::array(), json::array(), 1}),
         "invalid length 6, expected fewer elements in array"},
        {"application short array",
         [] { json d = detail_obj(); d["applications"] = json::array({json::array()}); return d; }(),
         "invalid length 0, expected struct ApplicationWithParties with 2 elements"},
        // The sync members are read after every own member, in the order
        // deleted_at, remote_id, sync_status, and a missing sync_status last.
        {"own fault before a sync fault met earlier",
         with_matter([](json& m) { m["deleted_at"] = "2024-03-01"; m["title"] = 5; }),
         "invalid type: integer `5`, expected a string"},
        {"missing own member before a sync fault",
         with_matter([](json& m) { m["deleted_at"] = 5; m.erase("title"); }), "missing field `title`"},
        {"deleted_at before sync_status",
         with_matter([](json& m) { m["deleted_at"] = "2024-03-01"; m["sync_status"] = "bogus"; }),
         "premature end of input"},
        {"remote_id before a missing sync_status",
         with_matter([](json& m) { m["remote_id"] = 7; m.erase("sync_status"); }),
         "invalid type: integer `7`, expected a string"},
        {"remote_id null", with_matter([](json& m) { m["remote_id"] = nullptr; }), ""},
        {"property as array of its record and folios", with_lists([](json& d) {
             // The positions stand for `property` and `folios`, and the record inside remains an
             // object.
             d["properties"] = json::array({json::array({property_obj(), json::array()})});
         }), ""},
        {"property array of three", with_lists([](json& d) {
             // Too many elements give another message than too few: the text has the length, 3,
             // but neither the record's name nor the size it should have.
             d["properties"] = json::array({json::array({property_obj(), json::array(), json::array()})});
         }), "invalid length 3, expected fewer elements in array"},
        {"application", with_application([](json&) {}), ""},
        {"form_data null", with_application([](json& a) { a["form_data"] = nullptr; }), ""},
        {"form_data absent", with_application([](json& a) { a.erase("form_data"); }), "missing field `form_data`"},
        {"lr17_category null", with_application([](json& a) { a["lr17_category"] = nullptr; }), ""},
        {"lr17_category object", with_application([](json& a) { a["lr17_category"] = {{"sub_charge", nullptr}}; }), ""},
        {"lr17_category object with {}",
         with_application([](json& a) { a["lr17_category"] = {{"charge", json::object()}}; }),
         "invalid type: map, expected unit"},
        {"form_type unknown", with_application([](json& a) { a["form_type"] = "lr_form_2"; }),
         "unknown variant `lr_form_2`, expected one of `lr_form_1`, `lr_form_3`, `lr_form_17`, `lr_form_19`, "
         "`rod_form_1`, `rod_form_2`, `rod_form_3`, `rod_form_6`"},
        {"consideration a number", with_application([](json& a) { a["consideration"] = 250000; }),
         "invalid type: integer `250000`, expected a string"},
        {"application member not object", with_lists([](json& d) {
             // The parties are a valid empty list, so the string in place of the record is the
             // only fault.
             d["applications"] = json::array({{{"application", "a1"}, {"parties", json::array()}}});
         }), "invalid type: string \"a1\", expected struct Application"},
        {"party not object", with_lists([](json& d) {
             // The application is complete here, so the reader gets as far as the parties and
             // fails on the first of them.
             d["applications"] = json::array({{{"application", application_obj()}, {"parties", json::array({7})}}});
         }), "invalid type: integer `7`, expected struct ApplicationParty"},
        {"required as text", with_lists([](json& d) {
             // Everything a checklist item needs is present, so the string under `required` is the
             // sole fault: "yes" is not turned into true. `matter_id` can be left out because it
             // is optional for this record.
             d["checklist_items"] = json::array({sync_members({{"id", "c1"}, {"item_key", "id_check"},
                                                               {"label", "ID checked"}, {"required", "yes"},
                                                               {"completed", false}, {"sort_order", 0},
                                                               {"created_at", kStamp}, {"updated_at", kStamp}})});
         }), "invalid type: string \"yes\", expected a boolean"},
        {"application element scalar",
         [] { json d = detail_obj(); d["applications"] = json::array({"x"}); return d; }(),
         "invalid type: string \"x\", expected struct ApplicationWithParties"},
        {"detail as text", json("detail"), "invalid type: string \"detail\", expected struct MatterDetail"},
        {"array form's matter not an object",
         json::array({5, json::array(), json::array(), json::array(), json::array()}),
         "invalid type: integer `5`, expected struct Matter"},
        {"status object without a member", with_matter([](json& m) { m["status"] = json::object(); }),
         "invalid value: map, expected map with a single key"},
        {"sync object without a member", with_matter([](json& m) { m["sync_status"] = json::object(); }),
         "invalid value: map, expected map with a single key"},
        {"tenure null", with_property([](json& p) { p["tenure"] = nullptr; }),
         "invalid type: null, expected string or map"},
        {"tenure object", with_property([](json& p) { p["tenure"] = {{"leasehold", nullptr}}; }), ""},
        {"lr17_category unknown", with_application([](json& a) { a["lr17_category"] = "Charge"; }),
         "unknown variant `Charge`, expected one of `transfer`, `charge`, `discharge`, `transmission`, `lease`, "
         "`sub_charge`, `note_of_charge`, `change_of_name`, `easement`, `other_entry`"},
        {"form_type null", with_application([](json& a) { a["form_type"] = nullptr; }),
         "invalid type: null, expected string or map"},
        {"application array of three", with_lists([](json& d) {
             // The third element is a bare number, yet the message is about the length and not
             // about its type: what an extra element holds makes no difference.
             d["applications"] = json::array({json::array({application_obj(), json::array(), 1})});
         }), "invalid length 3, expected fewer elements in array"},
        {"application as array of its record and parties", with_lists([](json& d) {
             d["applications"] = json::array({json::array({application_obj(), json::array()})});
         }), ""},
        {"parties null", with_lists([](json& d) {
             // A list with nothing in it must be written as an empty array, since null doesn't
             // stand for one.
             d["applications"] = json::array({{{"application", application_obj()}, {"parties", nullptr}}});
         }), "invalid type: null, expected a sequence"},
        {"form_data any value", with_application([](json& a) { a["form_data"] = json::array({1, "two"}); }), ""},
        // `sync_status` takes an empty object beside null, but no other map.
        {"sync object with a map that has members",
         with_matter([](json& m) { m["sync_status"] = {{"synced", {{"a", 1}}}}; }), "invalid type: map, expected unit"},
        {"sync object naming no value", with_matter([](json& m) { m["sync_status"] = {{"bogus", nullptr}}; }),
         "unknown variant `bogus`, expected one of `local`, `pending`, `synced`, `conflict`"},
        {"sync a number", with_matter([](json& m) { m["sync_status"] = 5; }),
         "invalid type: integer `5`, expected string or map"},
        {"a property without sync_status", with_property([](json& p) { p.erase("sync_status"); }),
         "missing field `sync_status`"},
        {"sort_order past 63 bits", with_property([](json& p) { p["sort_order"] = 9223372036854775808ULL; }),
         "invalid value: integer `9223372036854775808`, expected i32"},
        {"detail as an empty array", json::array(), "invalid length 0, expected struct MatterDetail with 5 elements"},
    };
    // `c.name` is printed with a failure, as the two texts alone would not tell which of the many
    // rows it was.
    for (const auto& c : cases) EXPECT_EQ(read(c.detail), c.expected) << c.name;
}

// Fills every kind of record once, with a mix of set and empty optional members, so the write test
// meets both a value and a null. The records are filled by position, so a member added or moved in
// a struct shifts the values here, sometimes without a compile error when neighbours share a type.
pra::MatterDetail sample_detail() {
    // Takes seconds since the start of 1970 and, if given, nanoseconds.
    auto t = [](std::int64_t s, std::uint32_t ns = 0) { return UtcDateTime{s, ns}; };
    pra::MatterDetail d;
    // The three times are lodged, created and updated, in that order: 1709283000 is 08:50 and
    // 1709280000 is 08:00 on 1 March 2024. The quarter second on the created time checks that a
    // fraction is written, and the quotes and line break in the notes check escaping.
    d.matter = {"m1", "Transfer of part", "TB-7", pra::MatterStatus::lodged, "Ann Byrne", std::nullopt, "desc",
                "a \"note\"\n", t(1709283000), t(1709280000, 250000000), t(1709283000),
                {pra::SyncStatus::synced, "r-1", std::nullopt}};
    // The last braces are the sync part: status, remote id, deletion time. The 1000 nanoseconds
    // there are one microsecond, too fine for three digits, so the time is written as
    // 00:00:05.000001.
    pra::Property p{"p1", "m1", "1 Main St", "Dublin", "D01 X2Y3", pra::Tenure::leasehold, std::nullopt, 2,
                    t(0), t(1), {pra::SyncStatus::local, std::nullopt, t(5, 1000)}};
    // Empty braces leave the sync part at its defaults, which the expected text shows as status
    // `local` and two nulls. The sort order of -1 checks that a negative number is written and
    // read.
    pra::Folio f{"f1", "p1", "DN123F", "Dublin", std::nullopt, -1, t(0), t(0), {}};
    // The same folio is put in twice, so both copies must appear in the output: lists keep
    // duplicates.
    d.properties.push_back({p, {f, f}});
    // `box` is given before `a` in the form data but is expected after it in the text, as keys of
    // free JSON are sorted while those of the records are not. The euro signs check text beyond
    // ASCII.
    pra::Application a{"a1", "m1", pra::FormType::lr_form_17, pra::Lr17Category::sub_charge, "Charge",
                       std::nullopt, "€250,000", "€130", std::nullopt,
                       json{{"box", json::array({1, 2.5, nullptr})}, {"a", "b"}}, 0, t(0), t(0), {}};
    pra::ApplicationParty party{"pt1", "a1", "transferee", "Ann", "1 Main St", std::nullopt, "Dublin",
                                std::nullopt, std::nullopt, 0, t(0), t(0), {pra::SyncStatus::conflict, {}, {}}};
    d.applications.push_back({a, {party}});
    d.checklist_items.push_back({"c1", std::nullopt, "id_check", "ID checked", std::nullopt, "AML", true, false,
                                 std::nullopt, 3, t(0), t(0), {}});
    // This record has a creation time but no update time, so the sync part follows directly after
    // a single stamp.
    d.generated_documents.push_back({"g1", "m1", "a1", "cover_letter", "cover.pdf", "/x/cover.pdf", t(0),
                                     {pra::SyncStatus::pending, {}, {}}});
    return d;
}

// Checks the writer against a text spelled out by hand before reading anything back. A round trip
// alone would not notice a key misspelled or misplaced in the same way by writer and reader.
TEST(PraDetail, WritesInDeclaredOrderAndReadsBack) {
    pra::MatterDetail d = sample_detail();
    std::string text = pra::write_pra_matter_detail(d);
    // Ends in the middle of the first property, right after its `id`, so that it can serve both as
    // the prefix checked next and as the start of the whole text below.
    const std::string matter_text =
        R"({"matter":{"id":"m1","title":"Transfer of part","reference":"TB-7","status":"lodged","client_name":"Ann Byrne",)"
        R"("client_reference":null,"description":"desc","notes":"a \"note\"\n","lodged_date":"2024-03-01T08:50:00Z",)"
        R"("created_at":"2024-03-01T08:00:00.250Z","updated_at":"2024-03-01T08:50:00Z","sync_status":"synced",)"
        R"("remote_id":"r-1","deleted_at":null},"properties":[{"property":{"id":"p1",)";
    EXPECT_EQ(text.substr(0, matter_text.size()), matter_text);
    // Looks for the end of the property, where its own members pass into the sync members: these
    // come last, as `sync_status`, `remote_id`, `deleted_at`, which is not the order in which
    // their faults are found.
    EXPECT_NE(text.find(R"("sort_order":2,"created_at":"1970-01-01T00:00:00Z","updated_at":"1970-01-01T00:00:01Z","sync_status":"local","remote_id":null,"deleted_at":"1970-01-01T00:00:05.000001Z"})"),
              std::string::npos);
    EXPECT_NE(text.find(R"("form_data":{"a":"b","box":[1,2.5,null]})"), std::string::npos);
    // The whole text: every record's keys in their own order, each optional
    // member written as null, text beyond ASCII as UTF-8 and not escaped.
    const std::string folio =
        R"({"id":"f1","property_id":"p1","folio_number":"DN123F","county":"Dublin","description":null,)"
        R"("sort_order":-1,"created_at":"1970-01-01T00:00:00Z","updated_at":"1970-01-01T00:00:00Z",)"
        R"("sync_status":"local","remote_id":null,"deleted_at":null})";
    const std::string whole =
        matter_text +
        R"("matter_id":"m1","address":"1 Main St","county":"Dublin","eircode":"D01 X2Y3","tenure":"leasehold",)"
        R"("description":null,"sort_order":2,"created_at":"1970-01-01T00:00:00Z","updated_at":"1970-01-01T00:00:01Z",)"
        R"("sync_status":"local","remote_id":null,"deleted_at":"1970-01-01T00:00:05.000001Z"},"folios":[)" +
        folio + "," + folio + "]}]," +
        R"("applications":[{"application":{"id":"a1","matter_id":"m1","form_type":"lr_form_17",)"
        R"("lr17_category":"sub_charge","title":"Charge","description":null,"consideration":"€250,000",)"
        R"("registration_fee":"€130","notes":null,"form_data":{"a":"b","box":[1,2.5,null]},"sort_order":0,)"
        R"("created_at":"1970-01-01T00:00:00Z","updated_at":"1970-01-01T00:00:00Z","sync_status":"local",)"
        R"("remote_id":null,"deleted_at":null},"parties":[{"id":"pt1","application_id":"a1",)"
        R"("party_type":"transferee","name":"Ann","address_line1":"1 Main St","address_line2":null,)"
        R"("city":"Dublin","county":null,"eircode":null,"sort_order":0,"created_at":"1970-01-01T00:00:00Z",)"
        R"("updated_at":"1970-01-01T00:00:00Z","sync_status":"conflict","remote_id":null,"deleted_at":null}]}],)"
        R"("checklist_items":[{"id":"c1","matter_id":null,"item_key":"id_check","label":"ID checked",)"
        R"("description":null,"category":"AML","required":true,"completed":false,"notes":null,"sort_order":3,)"
        R"("created_at":"1970-01-01T00:00:00Z","updated_at":"1970-01-01T00:00:00Z","sync_status":"local",)"
        R"("remote_id":null,"deleted_at":null}],"generated_documents":[{"id":"g1","matter_id":"m1",)"
        R"("application_id":"a1","document_type":"cover_letter","file_name":"cover.pdf",)"
        R"("file_path":"/x/cover.pdf","created_at":"1970-01-01T00:00:00Z","sync_status":"pending",)"
        R"("remote_id":null,"deleted_at":null}]})";
    // Compares every byte, so a space, a changed key order or a left-out null is enough to fail
    // it. The narrower checks above help to locate such a difference.
    EXPECT_EQ(text, whole);

    // From text, from the parsed value and from the byte-sorted print.
    auto a = tb::json::from_text<pra::MatterDetail>(text);
    ASSERT_TRUE(a.ok()) << a.error().detail();
    EXPECT_EQ(*a, d);
    auto b = pra::parse_pra_matter_detail_value(json::parse(text));
    ASSERT_TRUE(b.ok()) << b.error().detail();
    EXPECT_EQ(*b, d);
    // `to_text_sorted` prints the record with keys in byte order, and its output must hold the
    // same information as the declared-order text.
    auto c = pra::parse_pra_matter_detail_value(json::parse(tb::json::to_text_sorted(d)));
    ASSERT_TRUE(c.ok()) << c.error().detail();
    EXPECT_EQ(*c, d);
    // Read back unchanged, it writes the same bytes again.
    EXPECT_EQ(pra::write_pra_matter_detail(*b), text);
    // Although this record came from sorted text, the writer puts the keys back in declared order,
    // so the order comes from the record types and not from the input.
    EXPECT_EQ(pra::write_pra_matter_detail(*c), text);
}

// The package's "matter.json": the compact record laid out one member or
// element to a line, two more spaces for each level, empty lists and objects
// kept whole, and the free form data's keys in byte order.
TEST(PraDetail, TheIndentedFormPutsEachMemberOnALineOfItsOwn) {
    // The detail is built from JSON and read into a record first, so the members left out of the
    // input show up as null in the indented text.
    json v = detail_obj();
    json a = application_obj();
    // The keys are given out of order at both levels, `b` before `a` and `d` before `c`, so the
    // expected text shows sorting inside nested objects too. The empty object under `b` must stay
    // on one line even though its neighbour is spread over several.
    a["form_data"] = json::parse(R"({"b":{},"a":[1,{"d":null,"c":"x"}]})");
    v["applications"] = json::array({{{"application", a}, {"parties", json::array()}}});
    auto d = pra::parse_pra_matter_detail_value(v);
    ASSERT_TRUE(d.ok()) << d.error().detail();
    // `pretty_text` works on text that is already written, so it changes the layout, and the order
    // of the record's members is still the one the writer chose.
    const std::string indented = tb::json::pretty_text(pra::write_pra_matter_detail(*d));
    // Spaces and line breaks inside the raw string are part of the comparison, so these lines must
    // not be re-indented along with the code. The text starts right after the opening parenthesis
    // and ends without a final line break.
    const std::string expected = R"({
  "matter": {
    "id": "m1",
    "title": "Folio transfer",
    "reference": null,
    "status": "draft",
    "client_name": null,
    "client_reference": null,
    "description": null,
    "notes": null,
    "lodged_date": null,
    "created_at": "2024-03-01T08:30:00Z",
    "updated_at": "2024-03-01T08:30:00Z",
    "sync_status": "local",
    "remote_id": null,
    "deleted_at": null
  },
  "properties": [],
  "applications": [
    {
      "application": {
        "id": "a1",
        "matter_id": "m1",
        "form_type": "lr_form_17",
        "lr17_category": null,
        "title": "Transfer",
        "description": null,
        "consideration": null,
        "registration_fee": null,
        "notes": null,
        "form_data": {
          "a": [
            1,
            {
              "c": "x",
              "d": null
            }
          ],
          "b": {}
        },
        "sort_order": 0,
        "created_at": "2024-03-01T08:30:00Z",
        "updated_at": "2024-03-01T08:30:00Z",
        "sync_status": "local",
        "remote_id": null,
        "deleted_at": null
      },
      "parties": []
    }
  ],
  "checklist_items": [],
  "generated_documents": []
})";
    EXPECT_EQ(indented, expected);
}

// Reads faulty text directly, to show that an error deep inside a nested record still carries a
// place.
TEST(PraDetail, TextReaderPlacesErrors) {
    std::string text = pra::write_pra_matter_detail(sample_detail());
    std::string bad = text;
    // The 14 characters replaced are the key with its quotes, the colon and the digit 2. The
    // matter has no `sort_order`, so the first match is the property's. If the sample's value
    // changed, `find` would return `npos` and `replace` would throw.
    bad.replace(bad.find(R"("sort_order":2)"), 14, R"("sort_order":2.0)");
    auto r = tb::json::from_text<pra::MatterDetail>(bad);
    ASSERT_FALSE(r.ok());
    // 48 is the exact length of the expected message, so the place that follows it is cut off and
    // checked separately.
    EXPECT_EQ(r.error().detail().substr(0, 48), "invalid type: floating point `2.0`, expected i32");
    // The line must be 1, because the compact text has no real line breaks; the one in the notes
    // is written as an escape. The column is left open, so the sample can change without this test
    // having to be recounted.
    EXPECT_NE(r.error().detail().find(" at line 1 column "), std::string::npos);
}

}  // namespace
