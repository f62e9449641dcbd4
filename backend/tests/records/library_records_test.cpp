// The library records every tool keeps alike (suggestions, matter-type
// defaults, archive hits) are one class template each; every tool's instance
// keeps the name its messages and the front end's types go by, its keys in
// their order, its document key and the category it starts with, and reads
// back what it writes.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <functional>
#include <string>
#include <vector>

#include "modules/agricultural_farm/records/documents.hpp"
#include "modules/family_law_separation/records/records.hpp"
#include "modules/leasehold_mud/records/records.hpp"
#include "modules/letters_notices/records/records.hpp"
#include "modules/statutory_declarations/records/records.hpp"
#include "modules/title_defects_resolver/records/records.hpp"
#include "modules/will_drafter/records/records.hpp"
#include "records/drafting/draft_records.hpp"
#include "services/defect_register/records.hpp"

namespace {

// The keys are joined by single spaces, in the order they are written, so one string comparison
// checks names, number and order together. These six are also the six elements that the array form
// of a suggestion must have.
const char* const kSuggestionKeys = "template_id template_key title category reason priority";
const char* const kDefaultKeys = "id matter_type category template_id";
const char* const kHitKeys = "document matter_title matter_reference client_name profile_id";
// Differs from `kHitKeys` in its first key alone: `letter` stands where the other has `document`.
const char* const kLetterHitKeys = "letter matter_title matter_reference client_name profile_id";

// What one record type shows of itself when a default-made record is written and read again.
// `read_back_error` stays empty when the round trip gives an equal record, so the test compares it
// with "".
struct Written {
    std::string name;
    std::string keys;      // the keys of a fresh record as written, in order
    std::string category;  // its category, "" without one
    std::string read_back_error;
};

// Writes a default `T`, takes its keys and category from the text, then reads that text back. `T`
// must be default-constructible and comparable with ==, and have a registered record name.
template <class T>
Written written() {
    Written w;
    w.name = std::string(tb::json::detail::record_meta_of<T>().name);
    const std::string text = tb::json::to_text(T{});
    // `ordered_json` keeps members in the order of the text. The plain `nlohmann::json` would sort
    // them, and the key comparison could then no longer see a change in the written order.
    const auto parsed = nlohmann::ordered_json::parse(text);
    // The space goes in front of a key only once `w.keys` holds something, so the string never
    // starts with one: "" becomes "id", then "id matter_type".
    for (const auto& [key, value] : parsed.items()) w.keys += (w.keys.empty() ? "" : " ") + key;
    // Archive hits have no category. The test for the key comes first because `operator[]` on a
    // const object requires that the key exists.
    if (parsed.contains("category")) w.category = parsed["category"].get<std::string>();
    auto back = tb::json::from_text<T>(text);
    // The record is compared only after the read is known to have succeeded, since dereferencing
    // `back` needs a value.
    if (!back.ok()) w.read_back_error = back.error().detail();
    else if (!(*back == T{})) w.read_back_error = "read back differs";
    return w;
}

// One row of the table. `std::function` hides the record type, so instances of `written` for
// unrelated types can sit in one vector and be called alike.
struct Case {
    std::function<Written()> write;
    std::string name;
    std::string keys;
    std::string category;
};

TEST(LibraryRecords, EachToolsInstanceKeepsItsNameKeysAndStartingCategory) {
    // The expected name is the registered one, which need not be the C++ name: `DraftSuggestion`
    // goes by "WdDocumentSuggestion" and `AftArchiveHit` by "ArchiveHit". Names may repeat between
    // tools, and "ArchiveEntry" appears once with each of the two hit key lists.
    const std::vector<Case> cases = {
        {written<tb::leasehold::LmudDocumentSuggestion>, "LmudDocumentSuggestion", kSuggestionKeys, "general_leasehold"},
        {written<tb::leasehold::LmudMatterTypeDefault>, "LmudMatterTypeDefault", kDefaultKeys, "general_leasehold"},
        {written<tb::leasehold::LmudArchiveHit>, "LmudArchiveHit", kHitKeys, ""},
        {written<tb::letters::LetterSuggestion>, "LetterSuggestion", kSuggestionKeys, "general_practice"},
        {written<tb::letters::MatterTypeDefault>, "MatterTypeDefault", kDefaultKeys, "general_practice"},
        {written<tb::letters::ArchiveHit>, "ArchiveHit", kLetterHitKeys, ""},
        {written<tb::declarations::DeclarationSuggestion>, "DeclarationSuggestion", kSuggestionKeys, "general_stat_dec"},
        {written<tb::declarations::SdaMatterTypeDefault>, "SdaMatterTypeDefault", kDefaultKeys, "general_stat_dec"},
        {written<tb::declarations::ArchiveEntry>, "ArchiveEntry", kLetterHitKeys, ""},
        {written<tb::drafting::DraftSuggestion>, "WdDocumentSuggestion", kSuggestionKeys, "simple_will"},
        {written<tb::drafting::MatterTypeDefault>, "MatterTypeDefault", kDefaultKeys, "simple_will"},
        {written<tb::wills::WdArchiveEntry>, "WdArchiveEntry", kHitKeys, ""},
        {written<tb::family_law::FlsArchiveSearchHit>, "FlsArchiveSearchHit", kHitKeys, ""},
        {written<tb::defect_register::DocumentSuggestion>, "DocumentSuggestion", kSuggestionKeys, "investigation"},
        {written<tb::farm::AftArchiveHit>, "ArchiveHit", kHitKeys, ""},
        {written<tb::title::TdrArchiveEntry>, "ArchiveEntry", kHitKeys, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Written w = c.write();
        EXPECT_EQ(w.name, c.name);
        EXPECT_EQ(w.keys, c.keys);
        EXPECT_EQ(w.category, c.category);
        EXPECT_EQ(w.read_back_error, "");
    }
}

// The name is the one a reader's error gives.
TEST(LibraryRecords, AReadersErrorNamesTheToolsRecord) {
    // One element where six are needed. It is a valid string, so the length is what fails, and
    // that message carries the record's registered name.
    auto short_letter = tb::json::from_text<tb::letters::LetterSuggestion>(R"(["a"])");
    ASSERT_FALSE(short_letter.ok());
    EXPECT_NE(short_letter.error().detail().find("struct LetterSuggestion with 6 elements"), std::string::npos)
        << short_letter.error().detail();
    // The object form without `document`: here the message gives the missing field's written key,
    // which shows that this tool's hits use `document` and not `letter`.
    auto short_hit = tb::json::from_text<tb::farm::AftArchiveHit>(R"({"matter_title":"T"})");
    ASSERT_FALSE(short_hit.ok());
    EXPECT_NE(short_hit.error().detail().find("missing field `document`"), std::string::npos)
        << short_hit.error().detail();
}

// A suggestion as a saved draft version holds it: each case the text and the
// start of its refusal, or "" for one that reads. The separation tool's
// suggestions are this one record.
TEST(LibraryRecords, ASuggestionReadsByItsOwnRules) {
    // Five of the six members, without braces and without `priority`, so that each row can add its
    // own priority, or none, and close the object itself.
    const std::string six = R"("template_id":"t1","template_key":"codicil","title":"Codicil","category":"codicil",)"
                            R"("reason":"Codicil for amendments to existing will")";
    // The priority rows fix its range and form. -2147483648 reads and 2147483648 does not, the
    // bounds of a signed 32-bit integer, while 60.0 and 6e1 are refused although both equal 60,
    // because they are written as floating point. An unknown key such as `sync_version` is skipped
    // whatever it holds.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"{" + six + R"(,"priority":60})", ""},
        {"{}", "missing field `template_id`"},
        {"{" + six + "}", "missing field `priority`"},
        {R"({"template_id":"t1","template_key":"codicil","category":"codicil","priority":60})", "missing field `title`"},
        {R"({"template_id":"t1","template_key":"k","title":"T","category":"codicil","reason":null,"priority":1})",
         "invalid type: null, expected a string"},
        {R"({"template_id":"t1","template_key":"k","title":"T","category":"codicil","reason":"","priority":1})", ""},
        {"{" + six + R"(,"priority":-1})", ""},
        {"{" + six + R"(,"priority":"60"})", "invalid type: string \"60\""},
        {"{" + six + R"(,"priority":60.5})", "invalid type: floating point `60.5`"},
        {"{" + six + R"(,"priority":60.0})", "invalid type: floating point `60.0`"},
        {"{" + six + R"(,"priority":6e1})", "invalid type: floating point `60.0`"},
        {"{" + six + R"(,"priority":-2147483648})", ""},
        {"{" + six + R"(,"priority":2147483648})", "invalid value: integer `2147483648`"},
        {"{" + six + R"(,"sync_version":{"a":[1,2]},"priority":60})", ""},
        {"{" + six + R"(,"priority":60,"priority":60})", "duplicate field `priority`"},
        {R"(["t1","codicil","Codicil","codicil","Codicil for amendments",60])", ""},
        {R"(["t1","codicil","Codicil","codicil","Codicil for amendments"])",
         "invalid length 5, expected struct WdDocumentSuggestion with 6 elements"},
        {R"(["t1","codicil","Codicil","codicil","Codicil for amendments",60,1])", "trailing characters"},
        {R"("codicil")", "invalid type: string \"codicil\", expected struct WdDocumentSuggestion"},
        {R"({"template_id":"t1","template_key":"k","title":"T","category":"sonnet","reason":"","priority":1})",
         "unknown variant `sonnet`"},
    };
    // Turns a result of any record type into its message, with "" for success, so both outcomes
    // can be compared as strings.
    auto error_of = [](const auto& read) { return read.ok() ? std::string() : read.error().detail(); };
    for (const auto& [text, refusal] : cases) {
        const std::string got = error_of(tb::json::from_text<tb::drafting::DraftSuggestion>(text));
        // `rfind(refusal, 0)` can match only at position 0, so it gives 0 when the message starts
        // with the refusal and npos otherwise. The rest of the message, such as its line and
        // column, is left open.
        if (refusal.empty()) EXPECT_EQ(got, "") << text;
        else EXPECT_EQ(got.rfind(refusal, 0), 0u) << text << ": " << got;
    }
    // An empty list of suggestions is a valid list, not an error.
    auto listed = tb::json::from_text<std::vector<tb::drafting::DraftSuggestion>>("[]");
    ASSERT_TRUE(listed.ok());
    EXPECT_TRUE(listed.value().empty());
}

}  // namespace
