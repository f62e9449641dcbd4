// The bundle's records as JSON: the cases that differ from the generic
// rules, one table, read from a parsed value and from stored text.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "modules/court_bundle/records/bundle.hpp"

namespace tbtest {
namespace {

using namespace tb::court_bundle;

// The smallest item that reads: its six required keys and none of the seven optional ones, so the
// nulls in the written form have to come from the record itself. Other lines lean on its exact
// text. item_out below repeats its id and title, and two rows count columns through it after
// item_with has rebuilt it, so a longer id here would move the expected columns 51 and 84.
const char* kItem =
    R"({"id":"d1","title":"Statement of Grounds","source_type":"upload","redactions":[],"include_in_index":true,"searchable":true})";

// Derives a record from a base text by setting one top-level key, which is replaced if present and
// added if not. The value is JSON text, not a plain string: a word brings its own quotes, as in
// "\"Ready\"", while null, 7 or [1] stand bare. Calls may be nested, as where a bundle changed by
// one call becomes the value of "bundles" in another. The base must be an object, since indexing
// an array or a number by key throws.
std::string with(const std::string& base, const std::string& key, const std::string& value) {
    // Parsing keeps one entry for a repeated key, the last, so a text with the same key twice
    // cannot be made through this helper. The rows about duplicates write their input out in full
    // for that reason.
    auto j = nlohmann::json::parse(base);
    // Numbers keep their kind through the parse and the dump: 4294967296 stays an integer and 3.0
    // stays a real, so an unfitting number reaches the reader unaltered. A value that is no JSON
    // throws here, while the table is still being built and before its first row is compared.
    j[key] = nlohmann::json::parse(value);
    // The dump has no spaces and puts the keys in byte order, whatever order the base had:
    // with(meta, "mode", "null") starts with catalog_version, not with mode. That is why the row
    // expecting a null mode at column 9 writes its text by hand, with mode as the first key.
    return j.dump();
}

// The same substitution with kItem as the base. Setting an optional key adds a seventh, as with
// page_count; setting a required one, such as id, keeps the count at six and changes what it
// holds.
std::string item_with(const std::string& key, const std::string& value) {
    // A new parse per call, so a change made for one row cannot carry over into the next.
    auto j = nlohmann::json::parse(kItem);
    j[key] = nlohmann::json::parse(value);
    // The byte order here fixes the columns that stored-text rows expect. For page_count set to
    // 3.0 the text starts {"id":"d1","include_in_index":true, which is 35 characters; the key and
    // its colon take 13 more, and 3.0 fills columns 49 to 51. The error names the last of them,
    // 51. A required key added to kItem that sorts before page_count would shift that number.
    return j.dump();
}

// One row of a table, filled by position in braces, so the order of the fields is part of how the
// rows are written. Because the reader is a plain function pointer, instances for different record
// types fit in one vector, and the template argument named in a row decides which type that row
// tests.
struct Case {
    // Printed when a row does not match. The rows of a table share a single EXPECT_EQ, so this
    // text is the quickest way back to the row that failed; a new row needs wording that can be
    // told from the others.
    const char* what;
    // Points to an instance of read_value, read_text or read_sorted. On success these return the
    // record written back as JSON, on failure "error: " and the message. No JSON text starts with
    // that word, so one string comparison covers both outcomes and a failure cannot pass for a
    // record.
    std::string (*read)(const std::string&);  // "" on success, else the error
    // What this text can show depends on the reader beside it. Key order and repeated keys count
    // when read_text takes it as it stands; the other two parse it first, which sorts the keys and
    // keeps the last of any repeats.
    std::string input;
    std::string expected;  // the error, or the text written back
};

// Takes the fixed lead-in off an error message so that the tables can state just the part that
// differs between cases: "A saved record could not be read: missing field `x`" becomes "missing
// field `x`". A message without the lead-in comes back whole.
std::string strip(std::string m) {
    // Has to match the lead-in letter for letter, with its colon and the space after it. If the
    // two differ, nothing is cut and the error rows compare against a longer message than they
    // expect.
    const std::string prefix = "A saved record could not be read: ";
    // Searching backwards from position 0 can match at the very start and nowhere else, so this is
    // a test for a prefix; the same words later in a message are left alone.
    return m.rfind(prefix, 0) == 0 ? m.substr(prefix.size()) : m;
}

// Round trip by way of a parsed value. By the time the record is read, the keys are in byte order,
// repeats are gone and positions are lost, so errors expected from this reader carry no line or
// column. Where two fields are bad, the key that sorts first is the one named:
// {"x":"a","page_index":-1,...} fails on the page index, since "p" comes before "x".
template <class T>
std::string read_value(const std::string& text) {
    // Malformed JSON throws out of this parse instead of arriving as an error result, so inputs
    // given to this reader must be well-formed JSON. What it tests is the shape of the record, not
    // the syntax of the text.
    auto r = tb::json::from_value<T>(nlohmann::json::parse(text));
    // Writing the record back makes the silent parts of reading visible: a key that was dropped is
    // gone from the text, an absent optional one shows up as null, and a time given with an offset
    // appears in UTC where the record converts it.
    return r.ok() ? tb::json::to_text(r.value()) : "error: " + strip(r.error().message());
}
// The form filed with the matter's tool data: every object's keys in byte order.
template <class T>
std::string read_sorted(const std::string& text) {
    // Reads just as read_value does, so a failure would give the same message; the difference lies
    // in the writer alone.
    auto r = tb::json::from_value<T>(nlohmann::json::parse(text));
    // The sorting reaches into nested objects. A rectangle starts with h here, where to_text
    // starts with page_index, and an issue inside a report comes out as code, item_id, message,
    // section_key, severity.
    return r.ok() ? tb::json::to_text_sorted(r.value()) : "error: " + strip(r.error().message());
}
// Round trip from the raw text. Order of writing, repeated keys and positions all survive to the
// reader, so the record {"x":"a","page_index":-1,...} fails on x here, at column 8 where "a" ends,
// while read_value names the page index for the same input.
template <class T>
std::string read_text(const std::string& text) {
    // The text must not be parsed beforehand: that would drop the first of two equal keys, and the
    // duplicate rows would succeed instead of failing. For {"key":"a","label":"A","label":"B",...}
    // the error is expected at column 30, where the second "label" ends.
    auto r = tb::json::from_text<T>(text);
    // The position is part of the message and stays in the comparison. The inputs hold no line
    // breaks, so the line is 1 throughout and the column is simply a count of bytes from the start
    // of the text.
    return r.ok() ? tb::json::to_text(r.value()) : "error: " + strip(r.error().message());
}

// Several inputs appear under both readers because the answers differ. A status of 5 gives
// "expected string or map" from a parsed value but "expected value" from stored text, and an array
// with one element too many gives "invalid length" from the first and "trailing characters" from
// the second. Swapping the reader in a row therefore changes what the row expects, not just how it
// gets there.
TEST(CbRecords, TheFormsThatDifferFromTheGenericRules) {
    // A bundle with its six required keys and neither of the two totals. It is the base for the
    // rows that alter one key through with(), and is also read as it stands to show that the
    // totals may be left out.
    const std::string bundle =
        R"({"id":"b1","label":"Main bundle","template_id":"book_of_pleadings","status":"draft","version_label":"v1","sections":[]})";
    // The written form has eight keys in declaration order, with the missing totals at the end as
    // null. The same text is expected from the array form and from a bundle nested in a stored
    // document, so a new field in the bundle has to be added here and in the rows that spell the
    // text out.
    const std::string bundle_out =
        R"({"id":"b1","label":"Main bundle","template_id":"book_of_pleadings","status":"draft","version_label":"v1","sections":[],"total_pages":null,"estimated_sheets":null})";
    // Five of the nine meta keys, the four optional texts being absent. It is spliced into larger
    // documents as raw JSON, so it must stay a complete object with no trailing comma.
    const std::string meta = R"({"mode":"quick","catalog_version":"2026.1","simple_view":false,"court_view":false,"finalize_acknowledged":false})";
    // The four nulls stand between court_view and finalize_acknowledged, where the fields are
    // declared, not at the end. The array form follows the same order, so its ninth value is the
    // acknowledgement.
    const std::string meta_out = R"({"mode":"quick","catalog_version":"2026.1","simple_view":false,"court_view":false,"hearing_date":null,"filing_deadline":null,"court_name":null,"list_type":null,"finalize_acknowledged":false})";
    // A stored document without its compliance report, the one key of six that may be absent. It
    // also lacks the matter id and the two times that a detail requires; read as a detail it fails
    // on matter_id, the first of those to be declared.
    const std::string doc = R"({"schema_version":1,"active_bundle_id":"b1","bundles":[],"meta":)" + meta + R"(,"index_rows":[]})";
    // Absent fields are filled in at both levels: compliance as null between meta and index_rows,
    // and the four texts inside the meta. Three inputs are expected to end in this one text: a
    // document with the report set to null, the six values as an array, and, once its bundle is
    // put in, one with unknown keys.
    const std::string doc_out =
        R"({"schema_version":1,"active_bundle_id":"b1","bundles":[],"meta":)" + meta_out + R"(,"compliance":null,"index_rows":[]})";
    // Columns count from 1 and follow the kind of error. A wrong type points to the last character
    // of the value, as in {"schema_version":1.0} with 21; a repeated field to the closing quote of
    // its second key; a missing field to the closing brace; an element too many to its first
    // character. In array form the values go by declaration order and optional ones still need
    // their place, so a rectangle of five values fails although its reason may be null. Limits are
    // tried one past the end: 4294967296 for u32, 2147483648 for i32.
    const std::vector<Case> cases{
        {"status by its lower-case name only", read_value<BundleInstance>,
         with(bundle, "status", "\"Ready\""),
         "error: unknown variant `Ready`, expected one of `draft`, `ready`, `exported`, `archived`"},
        {"an absent total is written null", read_value<BundleInstance>, bundle,
         R"({"id":"b1","label":"Main bundle","template_id":"book_of_pleadings","status":"draft","version_label":"v1","sections":[],"total_pages":null,"estimated_sheets":null})"},
        {"a page count beyond u32", read_value<BundleItem>, item_with("page_count", "4294967296"),
         "error: invalid value: integer `4294967296`, expected u32"},
        {"a page count with a fraction", read_text<BundleItem>, item_with("page_count", "3.0"),
         "error: invalid type: floating point `3.0`, expected u32 at line 1 column 51"},
        {"the source type's names", read_value<BundleItem>, item_with("source_type", "\"Matter_File\""),
         "error: unknown variant `Matter_File`, expected one of `upload`, `matter_file`, `generated`"},
        {"no default for the flags", read_value<BundleItem>,
         R"({"id":"d1","title":"t","source_type":"upload","redactions":[],"include_in_index":true})",
         "error: missing field `searchable`"},
        {"integer coordinates are reals", read_value<RedactionRect>, R"({"page_index":0,"x":0,"y":0,"w":1,"h":1})",
         R"({"page_index":0,"x":0.0,"y":0.0,"w":1.0,"h":1.0,"reason":null})"},
        {"a negative page index", read_value<RedactionRect>, R"({"page_index":-1,"x":0,"y":0,"w":1,"h":1})",
         "error: invalid value: integer `-1`, expected u32"},
        {"a page index with a fraction", read_value<RedactionRect>, R"({"page_index":1.5,"x":0,"y":0,"w":1,"h":1})",
         "error: invalid type: floating point `1.5`, expected u32"},
        {"a coordinate as text", read_value<RedactionRect>, R"({"page_index":0,"x":"0.1","y":0,"w":1,"h":1})",
         "error: invalid type: string \"0.1\", expected f64"},
        {"a rectangle lacking x and w names x", read_value<RedactionRect>, R"({"page_index":0,"y":0,"h":1,"id":"r1"})",
         "error: missing field `x`"},
        {"a reason twice in stored text", read_text<RedactionRect>,
         R"({"page_index":0,"x":0,"y":0,"w":1,"h":1,"reason":null,"reason":"PPS"})",
         "error: duplicate field `reason` at line 1 column 62"},
        {"a rectangle's own keys kept, an extra one dropped", read_value<RedactionRect>,
         R"({"id":"r1","page_index":0,"x":0.5,"y":0.5,"w":0.1,"h":0.1})",
         R"({"page_index":0,"x":0.5,"y":0.5,"w":0.1,"h":0.1,"reason":null})"},
        {"an extra key of any shape skipped in stored text", read_text<RedactionRect>,
         R"({"page_index":0,"x":0.5,"tag":{"a":[1,{"b":null}]},"y":0.5,"w":0.1,"h":0.1,"reason":"PPS"})",
         R"({"page_index":0,"x":0.5,"y":0.5,"w":0.1,"h":0.1,"reason":"PPS"})"},
        {"a rectangle as its six values", read_value<RedactionRect>, R"([2,0.1,0.2,0.5,0.05,"PPS"])",
         R"({"page_index":2,"x":0.1,"y":0.2,"w":0.5,"h":0.05,"reason":"PPS"})"},
        {"a rectangle array of five", read_value<RedactionRect>, R"([2,0.1,0.2,0.5,0.05])",
         "error: invalid length 5, expected struct RedactionRect with 6 elements"},
        {"a page index past 32 bits", read_value<RedactionRect>, R"({"page_index":4294967296,"x":0,"y":0,"w":1,"h":1})",
         "error: invalid value: integer `4294967296`, expected u32"},
        {"a rectangle array of nine", read_value<RedactionRect>, R"([2,0.1,0.2,0.5,0.05,null,1,2,3])",
         "error: invalid length 9, expected fewer elements in array"},
        {"a rectangle as a string", read_value<RedactionRect>, R"("0,0,1,1")",
         "error: invalid type: string \"0,0,1,1\", expected struct RedactionRect"},
        {"an index row array of seven", read_value<IndexRow>, R"(["B","Pleadings","Summons",null,4,5,null])",
         "error: invalid length 7, expected struct IndexRow with 8 elements"},
        {"an index row of its required keys, its pages as they stand", read_value<IndexRow>,
         R"({"tab":"B","section":"Pleadings","title":"Summons","page_start":4,"page_end":2,"id":"x"})",
         R"({"tab":"B","section":"Pleadings","title":"Summons","exhibit":null,"page_start":4,"page_end":2,"date":null,"notes":null})"},
        {"an index row lacking title and page_end names title", read_value<IndexRow>,
         R"({"tab":"B","section":"Pleadings","page_start":4})", "error: missing field `title`"},
        {"an index row whose tab is null", read_value<IndexRow>,
         R"({"tab":null,"section":"Pleadings","title":"Summons","page_start":4,"page_end":5})",
         "error: invalid type: null, expected a string"},
        {"a section in array form", read_value<BundleSection>, R"(["exhibits","Exhibits",false,3,[]])",
         R"({"key":"exhibits","label":"Exhibits","required":false,"sort_order":3,"items":[]})"},
        {"a short section array", read_value<BundleSection>, R"(["exhibits","Exhibits",false,3])",
         "error: invalid length 4, expected struct BundleSection with 5 elements"},
        {"a stored document keeps no detail keys", read_text<StoredMatterData>,
         R"({"schema_version":1,"matter_id":"m1","active_bundle_id":"b1","bundles":[],"meta":{"mode":"quick","catalog_version":"2026.1","simple_view":false,"court_view":false,"finalize_acknowledged":false},"index_rows":[],"created_at":"2026-03-02T09:15:00Z"})",
         R"({"schema_version":1,"active_bundle_id":"b1","bundles":[],"meta":{"mode":"quick","catalog_version":"2026.1","simple_view":false,"court_view":false,"hearing_date":null,"filing_deadline":null,"court_name":null,"list_type":null,"finalize_acknowledged":false},"compliance":null,"index_rows":[]})"},
        {"index rows are required", read_text<StoredMatterData>,
         R"({"schema_version":1,"active_bundle_id":"b1","bundles":[],"meta":{"mode":"quick","catalog_version":"2026.1","simple_view":false,"court_view":false,"finalize_acknowledged":false}})",
         "error: missing field `index_rows` at line 1 column 177"},
        {"a repeated key in stored text", read_text<BundleSection>,
         R"({"key":"a","label":"A","label":"B","required":true,"sort_order":0,"items":[]})",
         "error: duplicate field `label` at line 1 column 30"},
        {"a detail's times in UTC", read_value<BundleWorkspaceDetail>,
         R"({"schema_version":1,"matter_id":"m1","active_bundle_id":"b1","bundles":[],"meta":{"mode":"full","catalog_version":"2026.1","simple_view":false,"court_view":false,"finalize_acknowledged":false},"index_rows":[],"created_at":"2026-03-02T10:15:00+01:00","updated_at":"2026-03-02T09:15:00.250Z"})",
         R"({"schema_version":1,"matter_id":"m1","active_bundle_id":"b1","bundles":[],"meta":{"mode":"full","catalog_version":"2026.1","simple_view":false,"court_view":false,"hearing_date":null,"filing_deadline":null,"court_name":null,"list_type":null,"finalize_acknowledged":false},"compliance":null,"index_rows":[],"created_at":"2026-03-02T09:15:00Z","updated_at":"2026-03-02T09:15:00.250Z"})"},
        {"a status as a one-key map", read_value<BundleInstance>, with(bundle, "status", R"({"archived":null})"),
         R"({"id":"b1","label":"Main bundle","template_id":"book_of_pleadings","status":"archived","version_label":"v1","sections":[],"total_pages":null,"estimated_sheets":null})"},
        {"a page total of zero stays zero", read_value<BundleInstance>, with(bundle, "total_pages", "0"),
         R"({"id":"b1","label":"Main bundle","template_id":"book_of_pleadings","status":"draft","version_label":"v1","sections":[],"total_pages":0,"estimated_sheets":null})"},
        {"sections may not be null", read_value<BundleInstance>, with(bundle, "sections", "null"),
         "error: invalid type: null, expected a sequence"},
        {"the layout version is a whole i32", read_value<StoredMatterData>,
         R"({"schema_version":2147483648,"active_bundle_id":"b1","bundles":[],"meta":{"mode":"quick","catalog_version":"2026.1","simple_view":false,"court_view":false,"finalize_acknowledged":false},"index_rows":[]})",
         "error: invalid value: integer `2147483648`, expected i32"},
        {"the layout version may be negative", read_value<StoredMatterData>,
         R"({"schema_version":-5,"active_bundle_id":"b1","bundles":[],"meta":{"mode":"quick","catalog_version":"2026.1","simple_view":false,"court_view":false,"finalize_acknowledged":false},"index_rows":[]})",
         R"({"schema_version":-5,"active_bundle_id":"b1","bundles":[],"meta":{"mode":"quick","catalog_version":"2026.1","simple_view":false,"court_view":false,"hearing_date":null,"filing_deadline":null,"court_name":null,"list_type":null,"finalize_acknowledged":false},"compliance":null,"index_rows":[]})"},
        {"a stored document short of its last value", read_value<StoredMatterData>,
         R"([1,"b1",[],{"mode":"quick","catalog_version":"2026.1","simple_view":false,"court_view":false,"finalize_acknowledged":false},null])", "error: invalid length 5, expected struct StoredMatterData with 6 elements"},
        {"a detail's time that is no time", read_value<BundleWorkspaceDetail>,
         R"({"schema_version":1,"matter_id":"m1","active_bundle_id":"b1","bundles":[],"meta":{"mode":"quick","catalog_version":"2026.1","simple_view":false,"court_view":false,"finalize_acknowledged":false},"index_rows":[],"created_at":"yesterday","updated_at":"2026-03-02T09:15:00Z"})",
         "error: input contains invalid characters"},
        {"the severity's names", read_value<ComplianceIssue>, R"({"code":"x","severity":"critical","message":"m"})",
         "error: unknown variant `critical`, expected one of `error`, `warning`, `info`"},
        {"a report's time may be left out, an error issue under can_export kept as read", read_text<ComplianceReport>,
         R"({"can_export":true,"issues":[{"code":"other","severity":"error","message":"m","extra":[1]}],"x":1})",
         R"({"can_export":true,"issues":[{"code":"other","severity":"error","message":"m","item_id":null,"section_key":null}],"checked_at":null})"},
        {"an empty report names its first field", read_value<ComplianceReport>, "{}", "error: missing field `can_export`"},
        {"an issue with only its message names its code", read_value<ComplianceIssue>, R"({"message":"m"})",
         "error: missing field `code`"},
        {"a report in array form", read_value<ComplianceReport>, R"([false,[],"2026-03-02T09:15:00+00:00"])",
         R"({"can_export":false,"issues":[],"checked_at":"2026-03-02T09:15:00+00:00"})"},
        {"a report array one short", read_value<ComplianceReport>, "[false,[]]",
         "error: invalid length 2, expected struct ComplianceReport with 3 elements"},
        {"a report's bad issue fails the report", read_value<ComplianceReport>,
         R"({"can_export":true,"issues":[{"code":"x","severity":"Error","message":"m"}]})",
         "error: unknown variant `Error`, expected one of `error`, `warning`, `info`"},
        {"a severity as a one-key map", read_value<ComplianceIssue>,
         R"({"code":"x","severity":{"warning":null},"message":"m"})",
         R"({"code":"x","severity":"warning","message":"m","item_id":null,"section_key":null})"},
        {"a severity as a map of two keys", read_value<ComplianceIssue>,
         R"({"code":"x","severity":{"warning":null,"info":null},"message":"m"})", "error: invalid value: map, expected map with a single key"},
        {"an issue as its five values", read_value<ComplianceIssue>, R"(["x","info","m",null,"exhibits"])",
         R"({"code":"x","severity":"info","message":"m","item_id":null,"section_key":"exhibits"})"},
        {"an issue array one short", read_value<ComplianceIssue>, R"(["x","info","m",null])",
         "error: invalid length 4, expected struct ComplianceIssue with 5 elements"},
        {"a report's issues twice in stored text", read_text<ComplianceReport>,
         R"({"can_export":true,"issues":[],"issues":[]})", "error: duplicate field `issues` at line 1 column 39"},
        {"a verdict given as text", read_value<ComplianceReport>, R"({"can_export":"yes","issues":[]})",
         "error: invalid type: string \"yes\", expected a boolean"},
        {"issues given as null", read_value<ComplianceReport>, R"({"can_export":true,"issues":null})",
         "error: invalid type: null, expected a sequence"},
        {"a report array one long", read_value<ComplianceReport>, R"([false,[],null,1])",
         "error: invalid length 4, expected fewer elements in array"},
        {"a report that is no object", read_value<ComplianceReport>, R"("ok")",
         "error: invalid type: string \"ok\", expected struct ComplianceReport"},
        {"an index row array one short", read_value<IndexRow>, R"(["B","Pleadings","Summons",null,4,5,null])",
         "error: invalid length 7, expected struct IndexRow with 8 elements"},
        {"an index row array one long in stored text", read_text<IndexRow>,
         R"(["B","Pleadings","Summons",null,4,5,null,null,1])", "error: trailing characters at line 1 column 47"},
        {"a rectangle that is a number", read_value<RedactionRect>, "5",
         "error: invalid type: integer `5`, expected struct RedactionRect"},
        {"a page index past u32", read_value<RedactionRect>, R"({"page_index":4294967296,"x":0,"y":0,"w":1,"h":1})",
         "error: invalid value: integer `4294967296`, expected u32"},
        {"a parsed rectangle is read in the byte order of its keys", read_value<RedactionRect>,
         R"({"x":"a","page_index":-1,"y":0,"w":1,"h":1})", "error: invalid value: integer `-1`, expected u32"},
        {"stored text is read in the order it is written", read_text<RedactionRect>,
         R"({"x":"a","page_index":-1,"y":0,"w":1,"h":1})", "error: invalid type: string \"a\", expected f64 at line 1 column 8"},
        {"control characters escaped, other letters kept, reals in their shortest form", read_value<RedactionRect>,
         R"({"page_index":0,"x":0.1,"y":0.30000000000000004,"w":0.5,"h":-0.0,"reason":"Ó\u0001\"\\\t\n\b\f\r"})",
         R"({"page_index":0,"x":0.1,"y":0.30000000000000004,"w":0.5,"h":-0.0,"reason":"Ó\u0001\"\\\t\n\b\f\r"})"},
        {"a rectangle filed with the tool data", read_sorted<RedactionRect>, R"([2,0.1,0.2,0.5,0.05,null])",
         R"({"h":0.05,"page_index":2,"reason":null,"w":0.5,"x":0.1,"y":0.2})"},
        {"an index row filed with the tool data", read_sorted<IndexRow>, R"(["B","Pleadings","Summons",null,4,5,null,"n"])",
         R"({"date":null,"exhibit":null,"notes":"n","page_end":5,"page_start":4,"section":"Pleadings","tab":"B","title":"Summons"})"},
        {"a report filed with the tool data", read_sorted<ComplianceReport>,
         R"({"can_export":false,"issues":[{"code":"zero_pages","severity":"error","message":"m","item_id":null}]})",
         R"({"can_export":false,"checked_at":null,"issues":[{"code":"zero_pages","item_id":null,"message":"m","section_key":null,"severity":"error"}]})"},
        {"a report's time is kept as it stands, no time or not", read_value<ComplianceReport>,
         R"({"can_export":true,"issues":[],"checked_at":"yesterday"})",
         R"({"can_export":true,"issues":[],"checked_at":"yesterday"})"},
        {"a severity of another type in stored text", read_text<ComplianceIssue>, R"({"code":"x","severity":5,"message":"m"})",
         "error: expected value at line 1 column 24"},
        {"an issue with its code alone names its severity", read_value<ComplianceIssue>, R"({"code":"x"})",
         "error: missing field `severity`"},
        {"an issue's item id that is a number", read_value<ComplianceIssue>,
         R"({"code":"x","severity":"info","message":"m","item_id":3})", "error: invalid type: integer `3`, expected a string"},
        {"a null report reads as none", read_text<StoredMatterData>, with(doc, "compliance", "null"), doc_out},
        {"a document lacking its bundles and index names the bundles", read_value<StoredMatterData>,
         R"({"schema_version":1,"active_bundle_id":"b1","meta":)" + meta + "}", "error: missing field `bundles`"},
        {"a detail without its first time", read_value<BundleWorkspaceDetail>,
         R"({"schema_version":1,"matter_id":"m1","active_bundle_id":"b1","bundles":[],"meta":)" + meta +
             R"(,"index_rows":[],"updated_at":"2026-03-02T09:15:00Z"})",
         "error: missing field `created_at`"},
        {"a stored document does not read as a detail", read_value<BundleWorkspaceDetail>, doc,
         "error: missing field `matter_id`"},
        {"a detail that is a text", read_value<BundleWorkspaceDetail>, R"("m1")",
         "error: invalid type: string \"m1\", expected struct BundleWorkspaceDetail"},
        {"a layout version with a fraction in stored text", read_text<StoredMatterData>, R"({"schema_version":1.0})",
         "error: invalid type: floating point `1.0`, expected i32 at line 1 column 21"},
        {"a page total past u32", read_value<BundleInstance>, with(bundle, "total_pages", "4294967296"),
         "error: invalid value: integer `4294967296`, expected u32"},
        {"a negative sheet count", read_value<BundleInstance>, with(bundle, "estimated_sheets", "-1"),
         "error: invalid value: integer `-1`, expected u32"},
        {"a bundle without sections", read_value<BundleInstance>,
         R"({"id":"b1","label":"Main bundle","template_id":"book_of_pleadings","status":"draft","version_label":"v1"})",
         "error: missing field `sections`"},
        {"a label that is a number", read_value<BundleInstance>, with(bundle, "label", "7"),
         "error: invalid type: integer `7`, expected a string"},
        {"a status that is a number", read_value<BundleInstance>, with(bundle, "status", "5"),
         "error: invalid type: integer `5`, expected string or map"},
        {"a status that is a number in stored text", read_text<BundleInstance>, R"({"id":"b1","status":5})",
         "error: expected value at line 1 column 21"},
        {"unknown keys of a workspace and of a bundle are dropped", read_text<StoredMatterData>,
         with(with(doc, "title", "\"Byrne\""), "bundles", "[" + with(bundle, "notes", "[1]") + "]"),
         R"({"schema_version":1,"active_bundle_id":"b1","bundles":[)" + bundle_out + R"(],"meta":)" + meta_out +
             R"(,"compliance":null,"index_rows":[]})"},
        {"bundles twice in stored text", read_text<StoredMatterData>,
         R"({"schema_version":1,"bundles":[],"bundles":[]})", "error: duplicate field `bundles` at line 1 column 42"},
        {"a bundle that is a number", read_value<StoredMatterData>, with(doc, "bundles", "[5]"),
         "error: invalid type: integer `5`, expected struct BundleInstance"},
        {"a stored document as its six values", read_value<StoredMatterData>,
         R"([1,"b1",[],)" + meta + ",null,[]]", doc_out},
        {"a stored document array one long", read_value<StoredMatterData>, R"([1,"b1",[],)" + meta + ",null,[],1]",
         "error: invalid length 7, expected fewer elements in array"},
        {"a bundle in array form", read_value<BundleInstance>,
         R"(["b1","Main bundle","book_of_pleadings","draft","v1",[],null,null])", bundle_out},
        {"a bundle array one short", read_value<BundleInstance>,
         R"(["b1","Main bundle","book_of_pleadings","draft","v1",[],null])",
         "error: invalid length 7, expected struct BundleInstance with 8 elements"},
        {"a bundle filed with the tool data", read_sorted<BundleInstance>, with(bundle, "total_pages", "3"),
         R"({"estimated_sheets":null,"id":"b1","label":"Main bundle","sections":[],"status":"draft","template_id":"book_of_pleadings","total_pages":3,"version_label":"v1"})"},
        {"a stored document filed with the tool data", read_sorted<StoredMatterData>, R"([-2,"b1",[],)" + meta + ",null,[]]",
         R"({"active_bundle_id":"b1","bundles":[],"compliance":null,"index_rows":[],"meta":{"catalog_version":"2026.1","court_name":null,"court_view":false,"filing_deadline":null,"finalize_acknowledged":false,"hearing_date":null,"list_type":null,"mode":"quick","simple_view":false},"schema_version":-2})"},
        {"a detail's time that is null", read_value<BundleWorkspaceDetail>,
         R"({"schema_version":1,"matter_id":"m1","active_bundle_id":"b1","bundles":[],"meta":)" + meta +
             R"(,"index_rows":[],"created_at":null,"updated_at":"2026-03-02T09:15:00Z"})",
         "error: invalid type: null, expected an RFC 3339 formatted date and time string"},
        {"a status as a one-key map in stored text", read_text<BundleInstance>,
         with(bundle, "status", R"({"exported":null})"),
         R"({"id":"b1","label":"Main bundle","template_id":"book_of_pleadings","status":"exported","version_label":"v1","sections":[],"total_pages":null,"estimated_sheets":null})"},
        {"a detail's time to the nanosecond", read_value<BundleWorkspaceDetail>,
         R"({"schema_version":1,"matter_id":"m1","active_bundle_id":"b1","bundles":[],"meta":)" + meta +
             R"(,"index_rows":[],"created_at":"2026-03-02T09:15:00.1234567Z","updated_at":"2026-03-02T09:15:00Z"})",
         R"({"schema_version":1,"matter_id":"m1","active_bundle_id":"b1","bundles":[],"meta":)" + meta_out +
             R"(,"compliance":null,"index_rows":[],"created_at":"2026-03-02T09:15:00.123456700Z","updated_at":"2026-03-02T09:15:00Z"})"},
    };
    // EXPECT_EQ records a mismatch and lets the loop go on, so one run shows every row that
    // differs, not just the first. An exception from a reader would end the test at that row,
    // which is one more reason for the inputs of read_value to be well-formed.
    for (const auto& c : cases) EXPECT_EQ(c.read(c.input), c.expected) << c.what;
}

// An item and a section field by field: which failure arises, which key it
// names, and what is written back.
TEST(CbRecords, AnItemAndASectionReadAndWrittenBack) {
    // What kItem turns into when written back: thirteen keys in declaration order, the seven
    // optional ones null. It is both an expected text and the pattern out_with edits, and it must
    // agree with kItem in id, title and source type or the plain round trip at the head of the
    // table fails.
    const std::string item_out =
        R"({"id":"d1","title":"Statement of Grounds","source_type":"upload","file_path":null,"matter_file_id":null,"exhibit_label":null,"section_label":null,"page_start":null,"page_count":null,"redactions":[],"include_in_index":true,"searchable":true,"notes":null})";
    // Gives item_out with one piece changed, so that a row shows just its difference. The piece to
    // look for should carry its key: a bare null would be found first at file_path, while
    // "page_count":null is found where it is meant. It also builds one input, the title with an
    // escaped accented letter, which is expected back as the letter itself while the quotation
    // mark and the line break stay escaped.
    const auto out_with = [&](const std::string& from, const std::string& to) {
        // Works on a copy, as item_out is shared by the rows that follow.
        std::string s = item_out;
        // Replaces the first match and no other. If the piece does not occur, find returns npos
        // and replace throws std::out_of_range, so a misspelt key stops the test while the table
        // is built instead of leaving the expected text unchanged.
        s.replace(s.find(from), from.size(), to);
        return s;
    };
    // Has its five fields in declaration order and without spaces, because one row uses it as
    // input and as expected text alike. Rows that pass it through with() hand in sorted keys and
    // still expect this order back.
    const std::string section = R"({"key":"statement_of_grounds","label":"Statement of Grounds","required":true,"sort_order":0,"items":[]})";
    // A missing field is reported once the keys that are present have been read.
    // {"title":"t","page_count":"three"} has no id, yet the error is about the page count, at
    // column 33 where "three" ends. With several fields missing the first declared is named, so
    // title comes before searchable. Signs matter by type: -1 is refused for page_start, a u32,
    // and kept for sort_order, an i32. The largest page count, 4294967295, has to come back
    // unchanged.
    const std::vector<Case> cases{
        {"the seven optional fields absent, written back as null", read_value<BundleItem>, kItem, item_out},
        {"the same in stored text", read_text<BundleItem>, kItem, item_out},
        {"no in-index flag", read_value<BundleItem>,
         R"({"id":"d1","title":"t","source_type":"upload","redactions":[],"searchable":true})",
         "error: missing field `include_in_index`"},
        {"no redactions", read_value<BundleItem>,
         R"({"id":"d1","title":"t","source_type":"upload","include_in_index":true,"searchable":true})",
         "error: missing field `redactions`"},
        {"lacking title and searchable names title only", read_text<BundleItem>,
         R"({"id":"d1","source_type":"upload","redactions":[],"include_in_index":true})",
         "error: missing field `title` at line 1 column 74"},
        {"a null id", read_value<BundleItem>, item_with("id", "null"), "error: invalid type: null, expected a string"},
        {"a null in-index flag", read_value<BundleItem>, item_with("include_in_index", "null"),
         "error: invalid type: null, expected a boolean"},
        {"a flag given as a number", read_value<BundleItem>, item_with("searchable", "7"),
         "error: invalid type: integer `7`, expected a boolean"},
        {"null notes read empty", read_value<BundleItem>, item_with("notes", "null"), item_out},
        {"a type error is met before a missing field", read_text<BundleItem>, R"({"title":"t","page_count":"three"})",
         "error: invalid type: string \"three\", expected u32 at line 1 column 33"},
        {"a page count of zero stays zero", read_value<BundleItem>, item_with("page_count", "0"),
         out_with(R"("page_count":null)", R"("page_count":0)")},
        {"the largest page count", read_text<BundleItem>, item_with("page_count", "4294967295"),
         out_with(R"("page_count":null)", R"("page_count":4294967295)")},
        {"a negative first page", read_value<BundleItem>, item_with("page_start", "-1"),
         "error: invalid value: integer `-1`, expected u32"},
        {"a first page with an exponent", read_value<BundleItem>, item_with("page_start", "2.5"),
         "error: invalid type: floating point `2.5`, expected u32"},
        {"a source type as a one-key map", read_value<BundleItem>, item_with("source_type", R"({"generated":null})"),
         out_with(R"("upload")", R"("generated")")},
        {"a source type as a one-key map in stored text", read_text<BundleItem>,
         item_with("source_type", R"({"matter_file":null})"), out_with(R"("upload")", R"("matter_file")")},
        {"a source type that is a number", read_value<BundleItem>, item_with("source_type", "5"),
         "error: invalid type: integer `5`, expected string or map"},
        {"an unknown key is dropped", read_text<BundleItem>, item_with("date", R"({"d":[1]})"), item_out},
        {"redactions may not be null", read_value<BundleItem>, item_with("redactions", "null"),
         "error: invalid type: null, expected a sequence"},
        {"a title twice in stored text", read_text<BundleItem>,
         R"({"id":"d1","title":"A","title":"B","source_type":"upload","redactions":[],"include_in_index":true,"searchable":true})",
         "error: duplicate field `title` at line 1 column 30"},
        {"a title twice in a parsed value, the later kept", read_value<BundleItem>,
         R"({"id":"d1","title":"A","title":"Statement of Grounds","source_type":"upload","redactions":[],"include_in_index":true,"searchable":true})",
         item_out},
        {"a title with a quotation mark, a line break and an accented letter", read_text<BundleItem>,
         out_with("Statement of Grounds", "Aff\\u00e9 \\\"B\\\"\\n/2"), out_with("Statement of Grounds", "Affé \\\"B\\\"\\n/2")},
        {"an item as its thirteen values", read_value<BundleItem>,
         R"(["d1","Statement of Grounds","upload",null,null,null,null,null,3,[],true,true,null])",
         out_with(R"("page_count":null)", R"("page_count":3)")},
        {"an item array of twelve", read_value<BundleItem>,
         R"(["d1","Statement of Grounds","upload",null,null,null,null,null,3,[],true,true])",
         "error: invalid length 12, expected struct BundleItem with 13 elements"},
        {"an item array of fourteen", read_value<BundleItem>,
         R"(["d1","Statement of Grounds","upload",null,null,null,null,null,3,[],true,true,null,"x"])",
         "error: invalid length 14, expected fewer elements in array"},
        {"a source type that is a number in stored text", read_text<BundleItem>, item_with("source_type", "5"),
         "error: expected value at line 1 column 84"},
        {"a section's item as its thirteen values", read_value<BundleSection>,
         with(section, "items", R"([["d1","Statement of Grounds","upload",null,null,null,null,null,3,[],true,true,null]])"),
         R"({"key":"statement_of_grounds","label":"Statement of Grounds","required":true,"sort_order":0,"items":[)" +
             out_with(R"("page_count":null)", R"("page_count":3)") + "]}"},
        {"an item filed with the tool data", read_sorted<BundleItem>, kItem,
         R"({"exhibit_label":null,"file_path":null,"id":"d1","include_in_index":true,"matter_file_id":null,"notes":null,"page_count":null,"page_start":null,"redactions":[],"searchable":true,"section_label":null,"source_type":"upload","title":"Statement of Grounds"})"},
        {"a section with no items", read_text<BundleSection>, section, section},
        {"a section's item that is a number", read_value<BundleSection>, with(section, "items", "[5]"),
         "error: invalid type: integer `5`, expected struct BundleItem"},
        {"a section's items null", read_value<BundleSection>, with(section, "items", "null"),
         "error: invalid type: null, expected a sequence"},
        {"a section's bad item fails the section", read_value<BundleSection>,
         with(section, "items", std::string("[") + item_with("searchable", "null") + "]"),
         "error: invalid type: null, expected a boolean"},
        {"a negative position", read_value<BundleSection>, with(section, "sort_order", "-1"),
         R"({"key":"statement_of_grounds","label":"Statement of Grounds","required":true,"sort_order":-1,"items":[]})"},
        {"a position past i32", read_value<BundleSection>, with(section, "sort_order", "2147483648"),
         "error: invalid value: integer `2147483648`, expected i32"},
        {"a position with a fraction", read_value<BundleSection>, with(section, "sort_order", "1.5"),
         "error: invalid type: floating point `1.5`, expected i32"},
        {"a section lacking its flag and items names the flag", read_value<BundleSection>,
         R"({"key":"k","label":"L","sort_order":0})", "error: missing field `required`"},
        {"a section that is a text", read_value<BundleSection>, R"("exhibits")",
         "error: invalid type: string \"exhibits\", expected struct BundleSection"},
        {"a section array one long", read_value<BundleSection>, R"(["exhibits","Exhibits",false,3,[],1])",
         "error: invalid length 6, expected fewer elements in array"},
    };
    // The helpers above keep nothing between calls, so rows can be added, moved or taken out
    // without touching their neighbours. What a change to a record does affect is the shared
    // texts, item_out and section, and the rows that write the full form themselves.
    for (const auto& c : cases) EXPECT_EQ(c.read(c.input), c.expected) << c.what;
}

// No field that must be present has a default: each one left out alone is
// named, in a command's argument and in stored text alike (a rectangle that
// took page 0 for a missing page would black out the wrong page).
TEST(CbRecords, EachRequiredFieldLeftOutAloneIsNamed) {
    // A record type as a pair of readers, one complete example and the keys to take out of it in
    // turn. Both readers must be instances for the same type; nothing in the struct ties them
    // together.
    struct Record {
        const char* name;
        std::string (*value)(const std::string&);
        std::string (*text)(const std::string&);
        // Must read without error and hold each key listed as required, since the loop erases from
        // this text and expects the erased key to be the first thing missing.
        std::string whole;
        // Lists the required keys alone. An optional one, such as the reason of a rectangle, does
        // not belong here: with it gone the record still reads, and the comparison with a
        // missing-field error would fail.
        std::vector<std::string> required;
    };
    // The lists hold 5, 5, 6 and 5 keys, so 21 shortened records are read, each by both ways. A
    // field that becomes required has to be added to its list by hand, together with a value in
    // the example; the loop cannot discover it.
    const std::vector<Record> records{
        {"rectangle", read_value<RedactionRect>, read_text<RedactionRect>,
         R"({"page_index":1,"x":0.1,"y":0.2,"w":0.3,"h":0.4,"reason":"PPS"})", {"page_index", "x", "y", "w", "h"}},
        {"index row", read_value<IndexRow>, read_text<IndexRow>,
         R"({"tab":"B","section":"Pleadings","title":"Summons","exhibit":"E1","page_start":2,"page_end":3,"date":"d","notes":"n"})",
         {"tab", "section", "title", "page_start", "page_end"}},
        {"item", read_value<BundleItem>, read_text<BundleItem>, kItem,
         {"id", "title", "source_type", "redactions", "include_in_index", "searchable"}},
        {"section", read_value<BundleSection>, read_text<BundleSection>,
         R"({"key":"exhibits","label":"Exhibits","required":false,"sort_order":3,"items":[]})",
         {"key", "label", "required", "sort_order", "items"}},
    };
    // Taking one key at a time shows that each is required by itself. With several gone, just the
    // first declared would be named and a default on a later one would stay hidden.
    for (const auto& r : records) {
        // The complete record has to read first, otherwise an error below might come from the
        // example and not from the erased key. Searching from position 0 finds the word at the
        // start of the text or not at all, so npos means that a record was written back.
        EXPECT_EQ(r.value(r.whole).rfind("error: ", 0), std::string::npos) << r.name;
        for (const auto& key : r.required) {
            // Parsed again for each key, so that the one erased in the last round is back. Erasing
            // from a shared value would pile up the gaps, and the error would go on naming an
            // earlier key.
            auto j = nlohmann::json::parse(r.whole);
            j.erase(key);
            // For page_index this is "error: missing field `page_index`", the form read_value
            // gives in full and read_text gives with a position behind it.
            const std::string named = "error: missing field `" + key + "`";
            // A parsed value has no positions, so the whole message can be compared. A default for
            // the field would give the written-back record here in place of the error.
            EXPECT_EQ(r.value(j.dump()), named) << r.name;
            // The column is where the shortened text ends, and so changes with the key taken out
            // and the length of its value. Just the part up to "column " is compared: a result of
            // 0 means that the message starts with it. The full message is printed on a mismatch,
            // as the comparison itself shows nothing but a number.
            EXPECT_EQ(r.text(j.dump()).rfind(named + " at line 1 column ", 0), 0u) << r.name << ": " << r.text(j.dump());
        }
    }
}

// The workspace options, the tool's settings and a template's section entry.
TEST(CbRecords, TheMetaTheSettingsAndASectionEntryReadByTheirOwnRules) {
    // The five required meta keys, in declaration order. Several rows need errors at fixed columns
    // or with certain keys missing and write their own text; the others change one key of this one
    // through with().
    const std::string meta = R"({"mode":"quick","catalog_version":"2026.1","simple_view":false,"court_view":false,"finalize_acknowledged":false})";
    // The four optional texts are null when absent, but an empty text is not the same as none: a
    // hearing_date of "" is expected back as "". The final check of this test compares against
    // this string as well.
    const std::string meta_out = R"({"mode":"quick","catalog_version":"2026.1","simple_view":false,"court_view":false,"hearing_date":null,"filing_deadline":null,"court_name":null,"list_type":null,"finalize_acknowledged":false})";
    // Five of the six settings keys; the export folder is the one that may be absent. The time is
    // given with an offset of +01:00, so even a row about something else shows the change to UTC:
    // 10:15:00+01:00 comes back as 09:15:00Z.
    const std::string settings = R"({"default_mode":"full","index_template":"I","cover_template":"C","disclaimer_text":"D","updated_at":"2026-03-02T10:15:00+01:00"})";
    // The expected settings text for a given time, so the rows about fractions of a second differ
    // in that alone. The time goes in as plain characters between the quotes and must already be
    // in the written form, UTC with a Z.
    const auto settings_at = [](const std::string& time) {
        return R"({"default_mode":"full","index_template":"I","cover_template":"C","disclaimer_text":"D","export_folder_path":null,"updated_at":")" +
               time + "\"}";
    };
    // Fractions of a second are written with 0, 3, 6 or 9 digits, the fewest that lose nothing:
    // .000 disappears, .5 becomes .500, .1234 becomes .123400, and .000000001 keeps its nine. A
    // mode may also be a map of one key whose value is null, so {"full":null} reads as full; two
    // keys fail on the count and {"full":1} on the value. With two choices the message says
    // "`quick` or `full`", without the "one of" used for three or more.
    const std::vector<Case> cases{
        {"absent texts read empty and are written null", read_value<BundleMeta>, meta, meta_out},
        {"a meta filed with the tool data, keys in byte order", read_sorted<BundleMeta>, with(meta, "court_name", "\"High Court\""),
         R"({"catalog_version":"2026.1","court_name":"High Court","court_view":false,"filing_deadline":null,"finalize_acknowledged":false,"hearing_date":null,"list_type":null,"mode":"quick","simple_view":false})"},
        {"a settings time with no fraction written without one", read_value<BundleSettings>,
         with(settings, "updated_at", "\"2026-03-02T09:15:00.000Z\""), settings_at("2026-03-02T09:15:00Z")},
        {"a settings time to the millisecond", read_value<BundleSettings>,
         with(settings, "updated_at", "\"2026-03-02T10:15:00.5+01:00\""), settings_at("2026-03-02T09:15:00.500Z")},
        {"a settings time to the microsecond", read_value<BundleSettings>,
         with(settings, "updated_at", "\"2026-03-02T09:15:00.1234Z\""), settings_at("2026-03-02T09:15:00.123400Z")},
        {"a settings time to the nanosecond", read_value<BundleSettings>,
         with(settings, "updated_at", "\"2026-03-02T09:15:00.000000001Z\""), settings_at("2026-03-02T09:15:00.000000001Z")},
        {"null texts read the same", read_text<BundleMeta>, with(meta, "court_name", "null"), meta_out},
        {"an empty date stays an empty text, any text is kept", read_value<BundleMeta>,
         with(with(meta, "hearing_date", "\"\""), "filing_deadline", "\"soon\""),
         R"({"mode":"quick","catalog_version":"2026.1","simple_view":false,"court_view":false,"hearing_date":"","filing_deadline":"soon","court_name":null,"list_type":null,"finalize_acknowledged":false})"},
        {"no acknowledgement", read_value<BundleMeta>,
         R"({"mode":"quick","catalog_version":"2026.1","simple_view":false,"court_view":false})",
         "error: missing field `finalize_acknowledged`"},
        {"the first missing field in declaration order", read_value<BundleMeta>,
         R"({"catalog_version":"2026.1","court_view":false,"finalize_acknowledged":false})", "error: missing field `mode`"},
        {"a mode by its lower-case name only", read_value<BundleMeta>, with(meta, "mode", "\"Quick\""),
         "error: unknown variant `Quick`, expected `quick` or `full`"},
        {"a mode as a one-key map", read_value<BundleMeta>, with(meta, "mode", R"({"full":null})"),
         R"({"mode":"full","catalog_version":"2026.1","simple_view":false,"court_view":false,"hearing_date":null,"filing_deadline":null,"court_name":null,"list_type":null,"finalize_acknowledged":false})"},
        {"a null mode in a value", read_value<BundleMeta>, with(meta, "mode", "null"),
         "error: invalid type: null, expected string or map"},
        {"a null mode in text", read_text<BundleMeta>,
         R"({"mode":null,"catalog_version":"2026.1","simple_view":false,"court_view":false,"finalize_acknowledged":false})",
         "error: expected value at line 1 column 9"},
        {"a switch given as a number", read_value<BundleMeta>, with(meta, "simple_view", "1"),
         "error: invalid type: integer `1`, expected a boolean"},
        {"a switch given as a text", read_value<BundleMeta>, with(meta, "simple_view", "\"true\""),
         "error: invalid type: string \"true\", expected a boolean"},
        {"a null catalogue version", read_value<BundleMeta>, with(meta, "catalog_version", "null"),
         "error: invalid type: null, expected a string"},
        {"a number for a court", read_value<BundleMeta>, with(meta, "court_name", "5"),
         "error: invalid type: integer `5`, expected a string"},
        {"the meta in array form", read_value<BundleMeta>,
         R"(["quick","2026.1",false,false,null,null,null,null,false])", meta_out},
        {"the meta array one short", read_value<BundleMeta>, R"(["quick","2026.1",false,false,null,null,null,null])",
         "error: invalid length 8, expected struct BundleMeta with 9 elements"},
        {"the meta array one long", read_value<BundleMeta>,
         R"(["quick","2026.1",false,false,null,null,null,null,false,null])",
         "error: invalid length 10, expected fewer elements in array"},
        {"an extra key is dropped", read_value<BundleMeta>, with(meta, "notes", "[1]"), meta_out},
        {"a repeated key in text", read_text<BundleMeta>,
         R"({"mode":"quick","court_name":"A","court_name":"B"})", "error: duplicate field `court_name` at line 1 column 45"},
        {"settings without a folder, their time in UTC", read_value<BundleSettings>, with(settings, "notes", "1"),
         R"({"default_mode":"full","index_template":"I","cover_template":"C","disclaimer_text":"D","export_folder_path":null,"updated_at":"2026-03-02T09:15:00Z"})"},
        {"settings with no time", read_value<BundleSettings>,
         R"({"default_mode":"full","index_template":"I","cover_template":"C","disclaimer_text":"D"})",
         "error: missing field `updated_at`"},
        {"settings whose time is no time", read_value<BundleSettings>, with(settings, "updated_at", "\"yesterday\""),
         "error: input contains invalid characters"},
        {"settings array one short", read_value<BundleSettings>, R"(["quick","I","C","D",null])",
         "error: invalid length 5, expected struct BundleSettings with 6 elements"},
        {"a section entry in array form", read_text<TemplateSection>, R"(["index","Index",true])",
         R"({"key":"index","label":"Index","required":true})"},
        {"a section entry without its flag", read_text<TemplateSection>, R"({"key":"index","label":"Index","notes":1})",
         "error: missing field `required` at line 1 column 41"},
        {"a section entry that is no object", read_text<TemplateSection>, R"("index")",
         "error: invalid type: string \"index\", expected struct TemplateSection at line 1 column 7"},
        {"a section entry array one short", read_text<TemplateSection>, R"(["index","Index"])",
         "error: invalid length 2, expected struct TemplateSection with 3 elements at line 1 column 17"},
        {"a section entry array one long", read_text<TemplateSection>, R"(["index","Index",true,1])",
         "error: trailing characters at line 1 column 23"},
        {"settings whose time is null", read_value<BundleSettings>, with(settings, "updated_at", "null"),
         "error: invalid type: null, expected an RFC 3339 formatted date and time string"},
        {"settings that are no object", read_value<BundleSettings>, "true",
         "error: invalid type: boolean `true`, expected struct BundleSettings"},
        {"a folder given as a number", read_value<BundleSettings>, with(settings, "export_folder_path", "5"),
         "error: invalid type: integer `5`, expected a string"},
        {"a meta that is a number", read_value<BundleMeta>, "3", "error: invalid type: integer `3`, expected struct BundleMeta"},
        {"a mode as a map of two keys", read_value<BundleMeta>, with(meta, "mode", R"({"full":null,"quick":null})"),
         "error: invalid value: map, expected map with a single key"},
        {"a mode as a map whose value is no null", read_value<BundleMeta>, with(meta, "mode", R"({"full":1})"),
         "error: invalid type: integer `1`, expected unit"},
        {"a mode twice in text", read_text<BundleMeta>, R"({"mode":"quick","mode":"full"})", "error: duplicate field `mode` at line 1 column 22"},
        {"a mode that is a number in text", read_text<BundleMeta>, R"({"mode":3})", "error: expected value at line 1 column 9"},
        {"a mode as a one-key map in stored text", read_text<BundleMeta>, with(meta, "mode", R"({"full":null})"),
         R"({"mode":"full","catalog_version":"2026.1","simple_view":false,"court_view":false,"hearing_date":null,"filing_deadline":null,"court_name":null,"list_type":null,"finalize_acknowledged":false})"},
        {"a parsed meta is read in the byte order of its keys", read_value<BundleMeta>,
         R"({"simple_view":1,"catalog_version":null})", "error: invalid type: null, expected a string"},
        {"stored meta text is read in the order it is written", read_text<BundleMeta>,
         R"({"simple_view":1,"catalog_version":null})", "error: invalid type: integer `1`, expected a boolean at line 1 column 16"},
        {"settings as their six values", read_value<BundleSettings>, R"(["quick","I","C","D","","2026-03-02T10:15:00+01:00"])",
         R"({"default_mode":"quick","index_template":"I","cover_template":"C","disclaimer_text":"D","export_folder_path":"","updated_at":"2026-03-02T09:15:00Z"})"},
        {"an extra key in a section entry is dropped", read_text<TemplateSection>,
         R"({"key":"index","notes":{"a":[1]},"label":"Index","required":true})", R"({"key":"index","label":"Index","required":true})"},
    };
    // Rows that differ just in their reader show the effect of order here too. For
    // {"simple_view":1,"catalog_version":null} the parsed value fails on the null, as "c" sorts
    // before "s", and the stored text on the 1 at column 16.
    for (const auto& c : cases) EXPECT_EQ(c.read(c.input), c.expected) << c.what;
    // Ties the starting meta built in code to the one read from text: quick mode, catalogue
    // 2026.1, the three flags false and the four texts unset. If a default changes in the code,
    // this comparison fails although the rows above still hold.
    EXPECT_EQ(tb::json::to_text(initial_bundle_meta()), meta_out);
    // The defaults are checked field by field from here, not as one text, which keeps the long
    // templates out of the test.
    const BundleSettings d = default_bundle_settings();
    EXPECT_EQ(d.default_mode, BundleMode::quick);
    // The three templates are held by their lengths, not by their wording. An edit that makes one
    // longer or shorter fails here, and the number has to be changed with it. For a std::string
    // the size counts bytes, so an accented letter in UTF-8 adds two.
    EXPECT_EQ(d.index_template.size(), 113u);
    EXPECT_EQ(d.cover_template.size(), 98u);
    EXPECT_EQ(d.disclaimer_text.size(), 114u);
    // No folder is distinct from an empty one: the settings row in array form expects "" to be
    // kept as "", whereas an unset folder is written as null.
    EXPECT_EQ(d.export_folder_path, std::nullopt);
}

}  // namespace
}  // namespace tbtest
