// The requisitions document's JSON form: what reads, what is refused with
// which words, and what is written back.
#include <gtest/gtest.h>

#include <utility>

#include "modules/requisitions_on_title/records/answers.hpp"
#include "modules/requisitions_on_title/records/context.hpp"
#include "modules/requisitions_on_title/records/detail.hpp"
#include "modules/requisitions_on_title/records/library.hpp"

namespace tbtest {
namespace {

using namespace tb;
using namespace tb::rot;
namespace json = ::tb::json;  // the record layer, not the fixtures' nlohmann::json

// Reads `input` as T from text and answers what it writes back, or "error: "
// and the reader's message.
template <class T>
std::string roundtrip(const std::string& input) {
    // Whatever T is, both templates have the same plain signature, so an instantiation converts to
    // the function pointer a table row holds and one table can mix record types. The records and
    // lists read here are written back as an object or an array, so an answer opening with `error:
    // ` can only be a refusal.
    auto r = json::from_text<T>(input);
    return r.ok() ? json::to_text(r.value()) : "error: " + r.error().message();
}

// The same from a parsed value, as a command's argument is read.
template <class T>
std::string value_roundtrip(const std::string& input) {
    // nlohmann's parse throws on malformed text before the reader under test sees anything, so
    // input given here must be valid JSON. Rows on cut-off lists and trailing commas therefore go
    // through the text form. The parse also folds a repeated key into one entry, which leaves no
    // duplicate for the reader to refuse.
    auto r = json::from_value<T>(nlohmann::json::parse(input));
    // The refusal carries the same prefix as in the text form, because the envelope test compares
    // the two answers on it.
    return r.ok() ? json::to_text(r.value()) : "error: " + r.error().message();
}

// A row of the tables in two of the tests below. The reader is part of the row, so each row
// chooses its own record type and whether the input is read as text or as a parsed value.
struct Case {
    const char* name;
    std::string (*run)(const std::string&);
    std::string input;
    // Looked for anywhere in the answer. A complete object here pins every field and their order,
    // while a fragment pins just that stretch, so an empty string would match any answer and test
    // nothing.
    std::string expected;  // the written form, or a part of the error
};

// The five dates in the order they are written. An absent date is written as null, not left out,
// so `{}` and an array of five nulls both come back as this text. A new date field would change
// this constant and also the element count in the refusal of a four-value array.
const char* kNullDeadlines =
    R"({"contract_date":null,"requisitions_due":null,"replies_due":null,"completion_date":null,"vendor_reply_date":null})";

// A record reads from an object or from an array of its values in field order. The two forms treat
// gaps differently: a folio object may leave out its county, but `["DN1"]` is refused because the
// array must still hold a null in that place. RotMeta's last two fields are the exception here:
// six values of eight read, and simple_view and mortgage_lender take their defaults, while five
// are refused because catalog_version is then missing. One value too many leaves text behind the
// record, hence "trailing characters".
TEST(RotRecords, ReadsAndWritesByTheDocumentRules) {
    // The least a meta object can hold. It leaves out notes, simple_view and mortgage_lender,
    // which come back as null, false and null. Leaving simple_view out is not the same as giving
    // null for it: the first reads as false, the second is refused as not a boolean.
    const std::string meta_min = R"({"mode":"quick","status":"draft","export_mode":"first","deadlines":{},"catalog_version":"2026.1"})";
    // Enumerated values match their names exactly, case included, and may also come as an object
    // of one key whose value is null: `{"full":null}` reads as full and is written back as the
    // bare name. Two keys, or a value other than null, are refused. A search result's status is
    // plain text instead, so "any" reads. Whole numbers must be written whole and fit 32 bits:
    // 2147483647 reads, 2147483648 and 1.0 do not. The price is a floating-point number, so 350000
    // is written back as 350000.0. An empty string stays empty and does not turn into null.
    const Case cases[] = {
        {"meta defaults", roundtrip<RotMeta>, meta_min,
         std::string(R"({"mode":"quick","status":"draft","export_mode":"first","deadlines":)") + kNullDeadlines +
             R"(,"notes":null,"catalog_version":"2026.1","simple_view":false,"mortgage_lender":null})"},
        {"meta without catalogue version", roundtrip<RotMeta>,
         R"({"mode":"quick","status":"draft","export_mode":"first","deadlines":{}})", "missing field `catalog_version`"},
        {"simple view null", roundtrip<RotMeta>,
         R"({"mode":"quick","status":"draft","export_mode":"first","deadlines":{},"catalog_version":"x","simple_view":null})",
         "invalid type: null, expected a boolean"},
        {"notes and lender null", roundtrip<RotMeta>,
         R"({"mode":"quick","status":"draft","export_mode":"first","deadlines":{},"notes":null,"catalog_version":"x","mortgage_lender":null})",
         R"("notes":null,"catalog_version":"x","simple_view":false,"mortgage_lender":null})"},
        {"status empty", roundtrip<RotMeta>,
         R"({"mode":"quick","status":"","export_mode":"first","deadlines":{},"catalog_version":"x"})",
         "unknown variant ``, expected one of `draft`, `requisitions_sent`, `replies_received`, `rejoinders_sent`, `complete`"},
        {"mode capitalised", roundtrip<RotMeta>,
         R"({"mode":"Quick","status":"draft","export_mode":"first","deadlines":{},"catalog_version":"x"})",
         "unknown variant `Quick`, expected `quick` or `full`"},
        {"mode as one-key object", roundtrip<RotMeta>,
         R"({"mode":{"full":null},"status":"complete","export_mode":"rejoinders","deadlines":{},"catalog_version":"x"})",
         R"({"mode":"full","status":"complete")"},
        {"meta as six values", roundtrip<RotMeta>, R"(["full","draft","first",{},null,"2026.1"])",
         R"("simple_view":false,"mortgage_lender":null})"},
        {"meta as five values", roundtrip<RotMeta>, R"(["full","draft","first",{},null])",
         "invalid length 5, expected struct RotMeta with 8 elements"},
        {"meta as nine values", roundtrip<RotMeta>, R"(["full","draft","first",{},null,"x",false,null,1])",
         "trailing characters"},
        {"deadlines as five nulls", roundtrip<RotDeadlines>, "[null,null,null,null,null]", kNullDeadlines},
        {"deadlines as four values", roundtrip<RotDeadlines>, "[null,null,null,null]",
         "expected struct RotDeadlines with 5 elements"},
        {"item without visible", roundtrip<RotChecklistItem>,
         R"({"key":"k","section":"s","text":"t","status":"pending","document_refs":[],"risk_level":"low","raised":false})",
         "missing field `visible`"},
        {"item as ten values", roundtrip<RotChecklistItem>, R"(["k","s","t","pending",null,null,[],"medium",true,false])",
         R"({"key":"k","section":"s","text":"t","status":"pending","reply_text":null,"notes":null,"document_refs":[],"risk_level":"medium","visible":true,"raised":false})"},
        {"item status capitalised", roundtrip<RotChecklistItem>, R"(["k","s","t","Answered",null,null,[],"medium",true,false])",
         "unknown variant `Answered`, expected one of `pending`, `answered`, `na`, `raised`"},
        {"item visible as 1", roundtrip<RotChecklistItem>, R"(["k","s","t","pending",null,null,[],"medium",1,false])",
         "invalid type: integer `1`, expected a boolean"},
        {"empty reply kept", roundtrip<RotChecklistItem>,
         R"({"help_text":"x","key":"k","section":"s","text":"t","status":"answered","reply_text":"","document_refs":[],"risk_level":"high","visible":true,"raised":false})",
         R"("reply_text":"","notes":null)"},
        {"search result sort order 1.0", roundtrip<RotSearchResult>,
         R"({"id":"a","search_type":"t","title":"x","status":"any","linked_item_keys":[],"sort_order":1.0})",
         "invalid type: floating point `1.0`, expected i32"},
        {"search result sort order at the top of the range", roundtrip<RotSearchResult>,
         R"({"id":"a","search_type":"t","title":"x","status":"ordered","linked_item_keys":[],"sort_order":2147483647})",
         R"({"id":"a","search_type":"t","title":"x","status":"ordered","ordered_date":null,"received_date":null,"result_summary":null,"linked_item_keys":[],"notes":null,"sort_order":2147483647})"},
        {"search result sort order past the range", roundtrip<RotSearchResult>,
         R"({"id":"a","search_type":"t","title":"x","status":"any","linked_item_keys":[],"sort_order":2147483648})",
         "invalid value: integer `2147483648`, expected i32"},
        {"search result without keys", roundtrip<RotSearchResult>,
         R"({"id":"a","search_type":"t","title":"x","status":"any","sort_order":1})", "missing field `linked_item_keys`"},
        {"search result without sort order", roundtrip<RotSearchResult>,
         R"({"id":"a","search_type":"t","title":"x","status":"any","linked_item_keys":[]})", "missing field `sort_order`"},
        {"folio as one value", roundtrip<RotFolio>, R"(["DN1"])", "expected struct RotFolio with 2 elements"},
        {"parties without purchaser solicitor", roundtrip<RotParties>,
         R"({"acting_side":"vendor","vendor_names":[],"purchaser_names":[],"vendor_solicitor":{"firm_name":""}})",
         "missing field `purchaser_solicitor`"},
        {"parties without vendor type", roundtrip<RotParties>,
         R"({"acting_side":"purchaser","vendor_names":["V"],"purchaser_names":[],"vendor_solicitor":{"firm_name":""},"purchaser_solicitor":{"firm_name":"P"}})",
         R"({"acting_side":"purchaser","vendor_names":["V"],"purchaser_names":[],"vendor_type":null,"vendor_solicitor":)"},
        {"property of an address and no folios", roundtrip<RotPropertyInfo>, R"({"address":"","folios":[],"notes":"x"})",
         R"({"address":"","county":null,"eircode":null,"folios":[],"tenure":null,"property_type":null})"},
        {"property without folios", roundtrip<RotPropertyInfo>, R"({"address":"A","county":"Cork"})",
         "missing field `folios`"},
        {"folios in both forms", roundtrip<RotPropertyInfo>,
         R"({"address":"A","folios":[{"folio_number":"DN12345F"},["DN2","Dublin"]]})",
         R"("folios":[{"folio_number":"DN12345F","county":null},{"folio_number":"DN2","county":"Dublin"}])"},
        {"folio as a number", roundtrip<RotPropertyInfo>, R"({"address":"A","folios":[5]})", "expected struct RotFolio"},
        {"folio as three values", roundtrip<RotFolio>, R"(["DN1",null,null])", "trailing characters"},
        {"acting side capitalised", roundtrip<RotParties>,
         R"({"acting_side":"Vendor","vendor_names":[],"purchaser_names":[],"vendor_solicitor":{"firm_name":""},"purchaser_solicitor":{"firm_name":""}})",
         "unknown variant `Vendor`, expected `purchaser` or `vendor`"},
        {"acting side as a one-key object", roundtrip<RotParties>,
         R"([{"vendor":null},[],["P"],null,{"firm_name":""},["F",null,null,null,null]])",
         R"({"acting_side":"vendor","vendor_names":[],"purchaser_names":["P"],"vendor_type":null,)"},
        {"acting side as two keys", roundtrip<RotParties>,
         R"([{"vendor":null,"purchaser":null},[],[],null,{"firm_name":""},{"firm_name":""}])", "expected value"},
        {"parties as five values", roundtrip<RotParties>, R"(["vendor",[],[],null,{"firm_name":""}])",
         "invalid length 5, expected struct RotParties with 6 elements"},
        {"settings without chase template", roundtrip<RotSettings>,
         R"({"default_mode":"quick","disclaimer_text":"","rejoinder_prefix":"","cover_letter_template":"","updated_at":"2026-01-01T10:00:00+01:00"})",
         "missing field `chase_template`"},
        {"settings as six values", roundtrip<RotSettings>, R"(["quick","","","","",null])",
         "expected struct RotSettings with 7 elements"},
        {"settings time moved to UTC", roundtrip<RotSettings>,
         R"(["full","d","r","c","v",null,"2026-01-01T10:00:00+01:00"])",
         R"({"default_mode":"full","disclaimer_text":"d","rejoinder_prefix":"r","chase_template":"c","cover_letter_template":"v","export_folder_path":null,"updated_at":"2026-01-01T09:00:00Z"})"},
        {"reply written with milliseconds", roundtrip<RotCommonReply>,
         R"(["id",null,"general","T","R",true,2,"2026-01-01T10:00:00Z","2026-01-01T10:00:00.5Z"])",
         R"("updated_at":"2026-01-01T10:00:00.500Z"})"},
        {"context record minimal", roundtrip<MatterContextImport>,
         R"({"source_tool":"core","folios":[],"buyers":[],"sellers":[],"searches":[],"consideration":350000})",
         R"({"source_tool":"core","client_name":null,"reference":null,"property_address":null,"consideration":350000.0,)"},
        {"context record of its source and lists alone", roundtrip<MatterContextImport>,
         R"({"source_tool":"core","folios":[],"buyers":[],"sellers":[],"searches":[]})",
         R"({"source_tool":"core","client_name":null,"reference":null,"property_address":null,"consideration":null,)"
         R"("property_type":null,"tenure":null,"county":null,"folios":[],"buyers":[],"sellers":[],)"
         R"("vendor_solicitor":null,"purchaser_solicitor":null,"completion_date":null,"searches":[]})"},
        {"context record without searches", roundtrip<MatterContextImport>,
         R"({"source_tool":"core","folios":[],"buyers":[],"sellers":[]})", "missing field `searches`"},
        {"context record with the price as text", roundtrip<MatterContextImport>,
         R"({"source_tool":"core","folios":[],"buyers":[],"sellers":[],"searches":[],"consideration":"350000"})",
         "invalid type: string \"350000\", expected f64"},
        {"context record as fourteen values", roundtrip<MatterContextImport>,
         R"(["core",null,null,null,null,null,null,null,[],[],[],null,null,null])",
         "invalid length 14, expected struct MatterContextImport with 15 elements"},
        {"context record as fifteen values", roundtrip<MatterContextImport>,
         R"(["core","A",null,null,1.5,null,null,null,[],[],[],null,null,null,[]])",
         R"({"source_tool":"core","client_name":"A",)"},
        {"solicitor with only a blank firm", roundtrip<SolicitorDetails>, R"({"firm_name":"","contact_name":null,"notes":"x"})",
         R"({"firm_name":"","contact_name":null,"address":null,"email":null,"phone":null})"},
        {"solicitor without a firm", roundtrip<SolicitorDetails>, "{}", "missing field `firm_name`"},
        {"meta with the mode twice", roundtrip<RotMeta>,
         R"({"mode":"quick","mode":"full","status":"draft","export_mode":"first","deadlines":{},"catalog_version":"x"})",
         "duplicate field `mode`"},
        {"solicitor with the firm twice", roundtrip<SolicitorDetails>, R"({"firm_name":"A","firm_name":"B"})",
         "duplicate field `firm_name`"},
        {"search result with its id twice", roundtrip<RotSearchResult>,
         R"({"id":"a","id":"b","search_type":"t","title":"x","status":"pending","linked_item_keys":[],"sort_order":1})",
         "duplicate field `id`"},
        {"reply with its title twice", roundtrip<RotCommonReply>,
         R"({"id":"r","category":"general","title":"T","title":"U","reply_text":"R","is_firm_default":false,"sort_order":1,)"
         R"("created_at":"2026-01-01T10:00:00Z","updated_at":"2026-01-01T10:00:00Z"})",
         "duplicate field `title`"},
        {"context record with the price whole and as a fraction", roundtrip<MatterContextImport>,
         R"(["core",null,null,null,350000,null,null,null,[],[],[],null,null,null,[]])",
         roundtrip<MatterContextImport>(R"(["core",null,null,null,350000.0,null,null,null,[],[],[],null,null,null,[]])")},
        {"solicitor as four values", roundtrip<SolicitorDetails>, R"(["F",null,null,null])",
         "invalid length 4, expected struct SolicitorDetails with 5 elements"},
        {"solicitor as six values", roundtrip<SolicitorDetails>, R"(["F",null,null,null,null,null])", "trailing characters"},
        {"solicitor as text", roundtrip<SolicitorDetails>, R"("F")", "expected struct SolicitorDetails"},
        {"item without document refs", roundtrip<RotChecklistItem>,
         R"({"key":"k","section":"s","text":"t","status":"pending","risk_level":"low","visible":true,"raised":false})",
         "missing field `document_refs`"},
        {"item status as one-key object", roundtrip<RotChecklistItem>,
         R"(["k","s","t",{"answered":null},null,null,[],"medium",true,false])", R"("status":"answered")"},
        {"item risk unknown", roundtrip<RotChecklistItem>, R"(["k","s","t","pending",null,null,[],"severe",true,false])",
         "unknown variant `severe`, expected one of `low`, `medium`, `high`, `critical`"},
        {"item as nine values", roundtrip<RotChecklistItem>, R"(["k","s","t","pending",null,null,[],"medium",true])",
         "invalid length 9, expected struct RotChecklistItem with 10 elements"},
        {"item as eleven values", roundtrip<RotChecklistItem>, R"(["k","s","t","pending",null,null,[],"medium",true,false,1])",
         "trailing characters"},
        {"item as a number", roundtrip<RotChecklistItem>, "7", "expected struct RotChecklistItem"},
        {"item key twice", roundtrip<RotChecklistItem>,
         R"({"key":"k","key":"j","section":"s","text":"t","status":"pending","document_refs":[],"risk_level":"low","visible":true,"raised":false})",
         "duplicate field `key`"},
        {"item status null", roundtrip<RotChecklistItem>, R"(["k","s","t",null,null,null,[],"medium",true,false])",
         "expected value"},
        {"item status as one key with a value", roundtrip<RotChecklistItem>,
         R"(["k","s","t",{"raised":1},null,null,[],"medium",true,false])", "invalid type: integer `1`, expected unit"},
        {"item status as two keys", roundtrip<RotChecklistItem>,
         R"(["k","s","t",{"raised":null,"na":null},null,null,[],"medium",true,false])", "expected value"},
        {"item references null", roundtrip<RotChecklistItem>, R"(["k","s","t","raised",null,null,null,"medium",true,false])",
         "invalid type: null, expected a sequence"},
        {"item reference a number", roundtrip<RotChecklistItem>, R"(["k","s","t","raised",null,null,[1],"medium",true,false])",
         "invalid type: integer `1`, expected a string"},
        {"item without raised", roundtrip<RotChecklistItem>,
         R"({"key":"k","section":"s","text":"t","status":"pending","document_refs":[],"risk_level":"low","visible":true})",
         "missing field `raised`"},
        {"item without risk level", roundtrip<RotChecklistItem>,
         R"({"key":"k","section":"s","text":"t","status":"pending","document_refs":[],"visible":true,"raised":false})",
         "missing field `risk_level`"},
        {"item visible as the text true", roundtrip<RotChecklistItem>,
         R"({"key":"k","section":"s","text":"t","status":"pending","document_refs":[],"risk_level":"low","visible":"true","raised":false})",
         "invalid type: string \"true\", expected a boolean"},
        {"item without key or raised", roundtrip<RotChecklistItem>,
         R"({"section":"s","text":"t","status":"pending","document_refs":[],"risk_level":"low","visible":true})",
         "missing field `key`"},
        {"items with one key twice", roundtrip<std::vector<RotChecklistItem>>,
         R"([["k","s","t","pending",null,null,[],"low",true,false], ["k","s","u","na",null,"",[],"low",false,true]])",
         R"(,{"key":"k","section":"s","text":"u","status":"na","reply_text":null,"notes":"",)"},
        {"item without reply or notes", roundtrip<RotChecklistItem>,
         R"({"key":"k","section":"s","text":"t","status":"pending","document_refs":[],"risk_level":"low","visible":true,"raised":false})",
         R"({"key":"k","section":"s","text":"t","status":"pending","reply_text":null,"notes":null,"document_refs":[],"risk_level":"low","visible":true,"raised":false})"},
        {"item hidden with a reply", roundtrip<RotChecklistItem>,
         R"(["k","s","t","answered","No","n",["Deed"],"low",false,false])",
         R"({"key":"k","section":"s","text":"t","status":"answered","reply_text":"No","notes":"n","document_refs":["Deed"],"risk_level":"low","visible":false,"raised":false})"},
        {"items null", roundtrip<std::vector<RotChecklistItem>>, "null", "invalid type: null, expected a sequence"},
        {"items with a trailing comma", roundtrip<std::vector<RotChecklistItem>>,
         R"([["k","s","t","pending",null,null,[],"low",true,false],])", "trailing comma"},
        {"items cut off after a comma", roundtrip<std::vector<RotChecklistItem>>,
         R"([["k","s","t","pending",null,null,[],"low",true,false],)", "EOF while parsing a value"},
        {"items cut off", roundtrip<std::vector<RotChecklistItem>>,
         R"([["k","s","t","pending",null,null,[],"low",true,false])", "EOF while parsing a list"},
        {"items not separated", roundtrip<std::vector<RotChecklistItem>>,
         R"([["k","s","t","pending",null,null,[],"low",true,false] 1])", "expected `,` or `]`"},
    };
    // The last rows fix the wording for broken lists, which depends on where the text stops. After
    // a comma the reader is waiting for a value, after an item it is waiting for a comma or the
    // closing bracket, and a comma straight before the bracket has its own message. One unreadable
    // item fails the list as a whole, but two items sharing a key both read: this layer does not
    // check that keys are unique.
    for (const auto& c : cases) {
        // The reader runs once and its answer is kept, so the text that was searched is also the
        // text printed when the row fails.
        const std::string got = c.run(c.input);
        // EXPECT lets the remaining rows run after a failure. The row's name has to be in the
        // message, since every row fails at this same place in the source.
        EXPECT_NE(got.find(c.expected), std::string::npos) << c.name << ": " << got;
    }
}

// The envelope reads alike from stored text and from a command's parsed
// argument: the same documents read, written back the same, and the same
// refusals name the same record, key or bound.
TEST(RotRecords, TheEnvelopeReadsAlikeFromTextAndFromAParsedValue) {
    // Complete enough to read, so a row that passes it along and is still refused is refused for
    // something else in the document.
    const std::string meta = R"({"mode":"quick","status":"draft","export_mode":"first","deadlines":{},"catalog_version":"2026.1"})";
    // The tail of an object: it opens on a key and brings the closing brace, and so is no JSON by
    // itself. Its two times differ on purpose in form: 10:00 at +01:00 must be written as
    // 09:00:00Z, and the fraction .25 must be filled out to .250.
    const std::string rest =
        R"("property":{"address":"","folios":[]},"parties":{"acting_side":"purchaser","vendor_names":[],"purchaser_names":[],)"
        R"("vendor_solicitor":{"firm_name":""},"purchaser_solicitor":{"firm_name":""}},"checklist_items":[],"search_results":[],)"
        R"("created_at":"2026-03-05T10:00:00+01:00","updated_at":"2026-03-05T09:00:00.25Z"})";
    // Property and parties as two neighbouring values without their keys, for the rows that give
    // the document as an array. The contents match those in `rest`, which lets the array form be
    // compared with the object form in full.
    const std::string parts =
        R"({"address":"","folios":[]},{"acting_side":"purchaser","vendor_names":[],"purchaser_names":[],)"
        R"("vendor_solicitor":{"firm_name":""},"purchaser_solicitor":{"firm_name":""}})";
    // Both arguments are pasted in as raw JSON, without quotes, so a row can put a value of the
    // wrong kind in their place: `doc("1", "7")` gives a document whose meta is the number 7. The
    // result is a fresh string, which the rows below edit directly with insert or replace.
    const auto doc = [&](const std::string& version, const std::string& m) {
        return R"({"schema_version":)" + version + R"(,"matter_id":"m","meta":)" + m + "," + rest;
    };
    // One input with two readers and a single expectation for both. Where the two paths word a
    // refusal differently, the row must hold the part they share. Cases with no shared wording,
    // such as an array that is too long, cannot go in this table and are checked after the loop.
    struct BothCase {
        const char* name;
        std::string (*from_text)(const std::string&);
        std::string (*from_value)(const std::string&);
        std::string input;
        std::string expected;  // the written form, or a part of the error
    };
    // Naming an instantiation this way gives a plain function pointer, which is the type the two
    // reader fields hold.
    const auto detail = roundtrip<RotMatterDetail>;
    const auto detail_value = value_roundtrip<RotMatterDetail>;
    const auto meta_text = roundtrip<RotMeta>;
    const auto meta_value = value_roundtrip<RotMeta>;
    // The first row shows that the schema version is read as a number and not compared with a
    // supported one, as -1 passes. The array form needs all nine values: with one time missing it
    // counts eight and is refused, and in full it must be written exactly as the object form is.
    // The unknown-key row places strangers in the document, in meta and in the deadlines, and the
    // written text holds none of them. Its insert at position 1 lands just behind the opening
    // brace.
    const BothCase cases[] = {
        {"a whole document", detail, detail_value, doc("-1", meta),
         R"("created_at":"2026-03-05T09:00:00Z","updated_at":"2026-03-05T09:00:00.250Z"})"},
        {"a document as text", detail, detail_value, R"("doc")", "expected struct RotMatterDetail"},
        {"a document as eight values", detail, detail_value,
         "[1,\"m\"," + meta + "," + parts + ",[],[],\"2026-03-05T09:00:00Z\"]", "struct RotMatterDetail with 9 elements"},
        {"a document as its nine values", detail, detail_value,
         "[1,\"m\"," + meta + "," + parts + R"(,[],[],"2026-03-05T10:00:00+01:00","2026-03-05T09:00:00.25Z"])",
         roundtrip<RotMatterDetail>(doc("1", meta))},
        {"a schema version with a fraction", detail, detail_value, doc("1.0", meta), "expected i32"},
        {"a schema version past the range", detail, detail_value, doc("2147483648", meta), "expected i32"},
        {"meta as a number", detail, detail_value, doc("1", "7"), "expected struct RotMeta"},
        {"deadlines as text", meta_text, meta_value,
         R"({"mode":"quick","status":"draft","export_mode":"first","deadlines":"soon","catalog_version":"x"})",
         "expected struct RotDeadlines"},
        {"a status of sent", meta_text, meta_value,
         R"({"mode":"quick","status":"sent","export_mode":"first","deadlines":{},"catalog_version":"x"})",
         "unknown variant `sent`"},
        {"an export mode as a one-key object", meta_text, meta_value,
         R"({"mode":"quick","status":"draft","export_mode":{"supplemental":null},"deadlines":{},"catalog_version":"x"})",
         R"("export_mode":"supplemental")"},
        {"a key the envelope does not list, at each of its levels", detail, detail_value,
         doc("1", R"({"mode":"quick","status":"draft","export_mode":"first","deadlines":{"due":"x","replies_due":"2026-04-01"},)"
                  R"("colour":"red","catalog_version":"2026.1"})")
             .insert(1, R"("legacy":true,)"),
         R"({"schema_version":1,"matter_id":"m","meta":{"mode":"quick","status":"draft","export_mode":"first",)"
         R"("deadlines":{"contract_date":null,"requisitions_due":null,"replies_due":"2026-04-01","completion_date":null,)"
         R"("vendor_reply_date":null},"notes":null,"catalog_version":"2026.1","simple_view":false,"mortgage_lender":null},)"
         R"("property":)"},
        {"a property as text", roundtrip<RotPropertyInfo>, value_roundtrip<RotPropertyInfo>, R"("4 Elm Row")",
         "invalid type: string \"4 Elm Row\", expected struct RotPropertyInfo"},
        {"a folio of null among the folios", roundtrip<RotPropertyInfo>, value_roundtrip<RotPropertyInfo>,
         R"({"address":"A","folios":[{"folio_number":"DN1"},null]})", "invalid type: null, expected struct RotFolio"},
        {"parties as a number", roundtrip<RotParties>, value_roundtrip<RotParties>, "3",
         "invalid type: integer `3`, expected struct RotParties"},
        {"parties acting for a capitalised side", roundtrip<RotParties>, value_roundtrip<RotParties>,
         R"(["Vendor",[],[],null,{"firm_name":""},{"firm_name":""}])",
         "unknown variant `Vendor`, expected `purchaser` or `vendor`"},
        {"parties as their six values", roundtrip<RotParties>, value_roundtrip<RotParties>,
         R"(["vendor",["V"],[],"Company",["F",null,null,null,null],{"firm_name":"P","phone":"01"}])",
         R"({"acting_side":"vendor","vendor_names":["V"],"purchaser_names":[],"vendor_type":"Company",)"
         R"("vendor_solicitor":{"firm_name":"F","contact_name":null,"address":null,"email":null,"phone":null},)"
         R"("purchaser_solicitor":{"firm_name":"P","contact_name":null,"address":null,"email":null,"phone":"01"}})"},
        {"items in both forms, in their order", roundtrip<std::vector<RotChecklistItem>>,
         value_roundtrip<std::vector<RotChecklistItem>>,
         R"([["k","s","t",{"na":null},null,null,[],"high",true,false],)"
         R"({"key":"j","section":"s","text":"u","status":"answered","reply_text":"Yes","document_refs":["Deed"],"risk_level":"critical","visible":false,"raised":true}])",
         R"([{"key":"k","section":"s","text":"t","status":"na","reply_text":null,"notes":null,"document_refs":[],"risk_level":"high","visible":true,"raised":false},)"
         R"({"key":"j","section":"s","text":"u","status":"answered","reply_text":"Yes","notes":null,"document_refs":["Deed"],"risk_level":"critical","visible":false,"raised":true}])"},
        {"a second item that does not read fails the list", roundtrip<std::vector<RotChecklistItem>>,
         value_roundtrip<std::vector<RotChecklistItem>>,
         R"([["k","s","t","pending",null,null,[],"low",true,false],["j","s","t","pending",null,null,[],"low",true]])",
         "invalid length 9, expected struct RotChecklistItem with 10 elements"},
        {"a search result as its ten values, placed before the first", roundtrip<RotSearchResult>,
         value_roundtrip<RotSearchResult>, R"(["a","rates_search","Rates","received",null,"2026-02-03",null,["rates"],null,-1])",
         R"({"id":"a","search_type":"rates_search","title":"Rates","status":"received","ordered_date":null,)"
         R"("received_date":"2026-02-03","result_summary":null,"linked_item_keys":["rates"],"notes":null,"sort_order":-1})"},
        {"a search result as nine values", roundtrip<RotSearchResult>, value_roundtrip<RotSearchResult>,
         R"(["a","t","x","pending",null,null,null,[],null])", "invalid length 9, expected struct RotSearchResult with 10 elements"},
        {"a search result as text", roundtrip<RotSearchResult>, value_roundtrip<RotSearchResult>, R"("a")",
         "expected struct RotSearchResult"},
        {"a search result whose status is null", roundtrip<RotSearchResult>, value_roundtrip<RotSearchResult>,
         R"({"id":"a","search_type":"t","title":"x","status":null,"linked_item_keys":[],"sort_order":1})",
         "invalid type: null, expected a string"},
        {"search results in both forms, in their order", roundtrip<std::vector<RotSearchResult>>,
         value_roundtrip<std::vector<RotSearchResult>>,
         R"([{"id":"b","search_type":"t","title":"y","status":"pending","linked_item_keys":[],"sort_order":2},)"
         R"(["a","t","x","na",null,null,null,[],"n",1]])",
         R"([{"id":"b",)"},
        {"a reply as eight values", roundtrip<RotCommonReply>, value_roundtrip<RotCommonReply>,
         R"(["id",null,"general","T","R",true,2,"2026-01-01T10:00:00Z"])",
         "invalid length 8, expected struct RotCommonReply with 9 elements"},
        {"a reply as a number", roundtrip<RotCommonReply>, value_roundtrip<RotCommonReply>, "5",
         "expected struct RotCommonReply"},
        {"a reply without its category", roundtrip<RotCommonReply>, value_roundtrip<RotCommonReply>,
         R"({"id":"r","title":"T","reply_text":"R","is_firm_default":false,"sort_order":1,)"
         R"("created_at":"2026-01-01T10:00:00Z","updated_at":"2026-01-01T10:00:00Z"})",
         "missing field `category`"},
        {"a reply whose flag is 1", roundtrip<RotCommonReply>, value_roundtrip<RotCommonReply>,
         R"(["id",null,"general","T","R",1,2,"2026-01-01T10:00:00Z","2026-01-01T10:00:00Z"])",
         "invalid type: integer `1`, expected a boolean"},
        {"a reply made at ten an hour east of UTC, changed 1500 ns past a second", roundtrip<RotCommonReply>,
         value_roundtrip<RotCommonReply>,
         R"({"id":"r","item_key":null,"category":"title","title":"T","reply_text":"R","is_firm_default":false,"sort_order":1,)"
         R"("created_at":"2026-01-01T10:00:00+01:00","updated_at":"2026-01-01T10:00:00.0000015Z"})",
         R"({"id":"r","item_key":null,"category":"title","title":"T","reply_text":"R","is_firm_default":false,"sort_order":1,)"
         R"("created_at":"2026-01-01T09:00:00Z","updated_at":"2026-01-01T10:00:00.000001500Z"})"},
        {"a reply made at an empty time", roundtrip<RotCommonReply>, value_roundtrip<RotCommonReply>,
         R"(["id",null,"general","T","R",true,2,"","2026-01-01T10:00:00Z"])", "premature end of input"},
        {"a time that is no time", detail, detail_value,
         doc("1", meta).replace(doc("1", meta).find("2026-03-05T10:00:00+01:00"), 25, "yesterday"), "error: "},
    };
    // The last rows concern times. Fractions are written with as many digits as they need in the
    // groups seen here: half a second becomes .500, while 1500 ns does not fit three digits and
    // becomes .000001500. The row with "yesterday" cuts out 25 characters, the exact length of the
    // time with its offset, so the rest of the document stays valid JSON and the time alone can
    // cause the refusal.
    for (const auto& c : cases) {
        // The text path sees the input as it stands, with nothing parsed beforehand.
        const std::string from_text = c.from_text(c.input);
        EXPECT_NE(from_text.find(c.expected), std::string::npos) << c.name << " (text): " << from_text;
        // Here nlohmann has parsed the same input first, so the record reader meets values and not
        // characters.
        const std::string from_value = c.from_value(c.input);
        EXPECT_NE(from_value.find(c.expected), std::string::npos) << c.name << " (value): " << from_value;
        // Finding the expected words in both answers does not yet prove that the two agree on
        // whether the input reads. rfind from position 0 looks at the start alone, so this
        // compares one yes or no with the other: both refused or both read.
        EXPECT_EQ(from_text.rfind("error: ", 0) == 0, from_value.rfind("error: ", 0) == 0) << c.name;
    }
    // From a parsed value, an array longer than the record is refused in the
    // reader's own words (stored text says "trailing characters").
    auto long_meta = json::from_value<RotMeta>(nlohmann::json::parse(R"(["full","draft","first",{},null,"x",false,null,1])"));
    // ASSERT and not EXPECT, because the next line takes the error, which is there to be read
    // after a refusal.
    ASSERT_FALSE(long_meta.ok());
    // The array holds nine values for RotMeta's eight fields. The same nine values are given as
    // text in the first test, where the answer is different, so a change to either wording shows
    // up in its own place.
    EXPECT_NE(long_meta.error().message().find("fewer elements in array"), std::string::npos) << long_meta.error().message();
    // So are a folio, a property and the parties given one value too many.
    const std::pair<std::string (*)(const std::string&), const char*> too_long[] = {
        {value_roundtrip<RotFolio>, R"(["DN1","Dublin",null])"},
        {value_roundtrip<RotPropertyInfo>, R"(["A",null,null,[],null,null,null])"},
        {value_roundtrip<RotParties>, R"(["vendor",[],[],null,{"firm_name":""},{"firm_name":""},null])"},
        {value_roundtrip<RotSearchResult>, R"(["a","t","x","pending",null,null,null,[],null,1,null])"},
        {value_roundtrip<RotCommonReply>,
         R"(["id",null,"general","T","R",true,2,"2026-01-01T10:00:00Z","2026-01-01T10:00:00Z",null])"},
    };
    // Each input is exactly one value over: three for the folio's two, seven for the property's
    // six and the parties' six, eleven for the search result's ten and ten for the reply's nine.
    // The extra value is a null in each of them, which shows that even an empty surplus is counted
    // and not dropped.
    for (const auto& [read, input] : too_long) {
        const std::string answer = read(input);
        // The whole phrase is searched for, with the word "expected", so the refusal has to be
        // about the length and not about one of the values before it.
        EXPECT_NE(answer.find("expected fewer elements in array"), std::string::npos) << input << ": " << answer;
    }
}

// The settings argument reads by the record's rules: keys it does not list
// skipped, a key given twice refused, the export folder optional, the mode's
// names exact, the time required and in RFC 3339, and an array of more than
// its seven values refused in the reader's words. (From stored text a longer
// array is "trailing characters".)
TEST(RotRecords, TheSettingsArgumentReadsByTheRecordsRules) {
    // The four texts in their written order, without braces and without a comma at either end, so
    // that a row supplies both. The same string serves in the input and in the expected output,
    // which keeps the two in step.
    const std::string texts = R"("disclaimer_text":"d","rejoinder_prefix":"r","chase_template":"c","cover_letter_template":"v")";
    // In the first row the export folder is left out and comes back as null, in its place between
    // the cover letter template and the time, while "letterhead" is gone. The eight-value row is
    // one over the record's seven. The row with a key given twice repeats chase_template, already
    // present in `texts`, and is the one row here that uses the text reader.
    const Case cases[] = {
        {"a key they do not list and no export folder", value_roundtrip<RotSettings>,
         R"({"default_mode":"quick",)" + texts + R"(,"updated_at":"2026-01-01T10:00:00Z","letterhead":true})",
         R"({"default_mode":"quick",)" + texts + R"(,"export_folder_path":null,"updated_at":"2026-01-01T10:00:00Z"})"},
        {"a capitalised mode", value_roundtrip<RotSettings>,
         R"({"default_mode":"Full",)" + texts + R"(,"updated_at":"2026-01-01T10:00:00Z"})",
         "unknown variant `Full`, expected `quick` or `full`"},
        {"no time", value_roundtrip<RotSettings>, R"({"default_mode":"full",)" + texts + "}",
         "missing field `updated_at`"},
        {"eight values", value_roundtrip<RotSettings>, R"(["full","d","r","c","v",null,"2026-01-01T10:00:00Z","x"])",
         "invalid length 8, expected fewer elements in array"},
        {"a number", value_roundtrip<RotSettings>, "5", "invalid type: integer `5`, expected struct RotSettings"},
        // Twice only in text: a parsed value has already kept one of them.
        {"a key given twice", roundtrip<RotSettings>,
         R"({"default_mode":"quick",)" + texts + R"(,"chase_template":"again","updated_at":"2026-01-01T10:00:00Z"})",
         "duplicate field `chase_template`"},
        {"a time that is not RFC 3339", value_roundtrip<RotSettings>,
         R"({"default_mode":"quick",)" + texts + R"(,"updated_at":"yesterday"})", "input contains invalid characters"},
    };
    // The loop is the same as in the first test, so the rule for expectations holds here as well:
    // a fragment is enough for a refusal, and the full object is given where the written form
    // matters.
    for (const auto& c : cases) {
        const std::string got = c.run(c.input);
        // The answer is printed with the row's name, so a changed message can be read straight
        // from the failure.
        EXPECT_NE(got.find(c.expected), std::string::npos) << c.name << ": " << got;
    }
}

// A risk of the evaluation is only written: its item's four fields, then why.
TEST(RotRecords, ARiskIsWrittenWithItsItemsFieldsThenItsReason) {
    // The initialiser is positional, so it relies on the order in which the struct declares its
    // fields: item key, section, text, risk level, reason. The first three and the last are all
    // texts, and swapping two of them would compile and show up just in the comparison below.
    const RotRiskEntry risk{"folio_copy", "title", "Furnish the folio.", RiskLevel::critical,
                            "High-risk item remains unanswered"};
    // Compared as a whole and not searched, so an additional key, a missing one or a different
    // order fails. The level is written as its lower-case name.
    EXPECT_EQ(json::to_text(risk), R"({"item_key":"folio_copy","section":"title","text":"Furnish the folio.",)"
                                   R"("risk_level":"critical","reason":"High-risk item remains unanswered"})");
}

// The stored payload's item list at the reader's edges: the document, the
// list and the item each take a level of nesting, so an unknown member of an
// item may hold 124 arrays inside one another and not 125; and only space,
// tab, line feed and carriage return separate values (a form feed or a
// vertical tab in a stored file is refused, not read over).
TEST(RotRecords, TheStoredItemListAtTheNestingBoundAndItsWhitespace) {
    // Wraps an item list in an otherwise plain stored document and answers with the keys read or
    // with the refusal. Any refusal therefore comes from the list that was passed in.
    const auto stored = [](const std::string& items) {
        // The stored form holds less than RotMatterDetail: there is no matter_id here, no
        // search_results and neither of the times, and the rows that read show it is accepted like
        // that. The full document in the last test is refused as soon as search_results is
        // missing.
        const std::string text =
            R"({"schema_version":1,"meta":{"mode":"quick","status":"draft","export_mode":"first","deadlines":{},"catalog_version":"2026.1"},)"
            R"("property":{"address":"","folios":[]},"parties":{"acting_side":"purchaser","vendor_names":[],"purchaser_names":[],)"
            R"("vendor_solicitor":{"firm_name":""},"purchaser_solicitor":{"firm_name":""}},"checklist_items":)" +
            items + "}";
        // Read from text, since both nesting depth and whitespace are matters for the parser that
        // walks the characters. A value parsed beforehand would no longer hold any whitespace.
        auto r = json::from_text<StoredMatterData>(text);
        // Returned with the prefix the loop below tests for, so a refusal cannot pass for a list
        // of keys.
        if (!r.ok()) return "error: " + r.error().message();
        std::string keys;
        // Each key ends in a semicolon, so the answer shows how many items were read and in which
        // order, and an empty list gives an empty string.
        for (const auto& i : r.value().checklist_items) keys += i.key + ";";
        return keys;
    };
    // Builds one item with a member called "extra", which the record does not list. Its value is
    // skipped, yet the arrays in it still count towards the depth: document, list and item make
    // three levels, so 124 arrays reach 127 and 125 reach 128, the first depth refused.
    const auto nested = [](int arrays) {
        // The count and the character must stand in round brackets. With braces, std::string would
        // take them as a list of two characters and the nesting would be gone.
        return R"([{"key":"k","section":"s","text":"t","status":"pending","document_refs":[],"risk_level":"low",)"
               R"("visible":true,"raised":false,"extra":)" +
               std::string(arrays, '[') + std::string(arrays, ']') + "}]";
    };
    // A row is either a success or a refusal, and `error` decides which: left empty, the list must
    // read and give exactly `keys`. A refusal row therefore has to name some of its message, or it
    // would be taken for a success.
    const struct {
        const char* name;
        // The whitespace rows are ordinary literals and not raw ones, so that \t, \f and \v put
        // the real control characters into the text.
        std::string items;
        std::string keys;   // the keys read, or empty for a refusal
        std::string error;  // a part of the refusal
    } cases[] = {
        {"127 levels", nested(124), "k;", ""},
        {"128 levels", nested(125), "", "recursion limit exceeded at line 1 column "},
        {"the four whitespaces", "[ \t\r\n[\"j\",\"s\",\"t\",\"na\",null,\"\",[],\"high\",false,true]\r\n]", "j;", ""},
        {"a form feed", "[\f]", "", "expected value"},
        {"a vertical tab", "[\v]", "", "expected value"},
    };
    // The accepted whitespace row uses all four characters before the item and two of them after
    // it, so they are tried on both sides of a value. The form feed and the vertical tab each
    // stand alone in an otherwise empty list: were they skipped like a space, the list would read
    // as empty.
    for (const auto& c : cases) {
        const std::string got = stored(c.items);
        // Success is compared exactly, because the keys are short and fully known. A refusal has
        // to pass two checks, the prefix and the words, since its message goes on with a position
        // that the row does not spell out.
        if (c.error.empty())
            EXPECT_EQ(got, c.keys) << c.name;
        else
            EXPECT_TRUE(got.starts_with("error: ") && got.find(c.error) != std::string::npos) << c.name << ": " << got;
    }
}

// Works by editing one good document: each part takes a copy, changes a single place and reads it
// again, so the difference between reading and refusal comes down to that place.
TEST(RotRecords, DocumentNeedsEveryKeyAndIgnoresUnknownOnes) {
    // The property carries a "notes" member that the record does not list. Its value, "gone",
    // occurs nowhere else in the text, which makes it easy to look for in the output.
    const std::string doc =
        R"({"schema_version":1,"matter_id":"m","meta":{"mode":"quick","status":"draft","export_mode":"first","deadlines":{},"catalog_version":"2026.1"},)"
        R"("property":{"address":"","folios":[],"notes":"gone"},"parties":{"acting_side":"purchaser","vendor_names":[],"purchaser_names":[],)"
        R"("vendor_solicitor":{"firm_name":""},"purchaser_solicitor":{"firm_name":""}},"checklist_items":[],)"
        R"("search_results":[],"created_at":"2026-03-05T10:00:00+01:00","updated_at":"2026-03-05T09:00:00Z"})";
    // The unchanged document must read first. Without that, the refusals further down would prove
    // nothing about the places they change.
    auto d = json::from_text<RotMatterDetail>(doc);
    ASSERT_TRUE(d.ok()) << d.error().message();
    const std::string out = json::to_text(d.value());
    // The unknown member is accepted on reading and then lost on writing: a document that is read
    // and saved again does not carry along keys the record does not list.
    EXPECT_EQ(out.find("gone"), std::string::npos);
    // 10:00 at an offset of one hour is 09:00 in UTC. The instant is kept, but the offset it was
    // entered with is not.
    EXPECT_NE(out.find(R"("created_at":"2026-03-05T09:00:00Z")"), std::string::npos);
    // Four of these members were absent from the input and are written as null, so a reader of the
    // output finds the same keys in each property.
    EXPECT_NE(out.find(R"("property":{"address":"","county":null,"eircode":null,"folios":[],"tenure":null,"property_type":null})"),
              std::string::npos);

    // The comma goes out together with the member, so what remains is valid JSON and the refusal
    // is about the missing key. If the text searched for were no longer in the document, find
    // would give npos and erase would throw, so the edit cannot quietly do nothing.
    std::string without = doc;
    without.erase(without.find(R"("search_results":[],)"), std::string(R"("search_results":[],)").size());
    auto missing = json::from_text<RotMatterDetail>(without);
    ASSERT_FALSE(missing.ok());
    // An empty list and a missing one are different things here: `[]` reads, and leaving the key
    // out is refused by name.
    EXPECT_NE(missing.error().message().find("missing field `search_results`"), std::string::npos);

    // The lowest value of a signed 32-bit number, the other end of the range from the 2147483648
    // refused below. The 18 characters replaced are the quoted name, the colon and the single
    // digit, so the comma behind them stays.
    std::string lowest = doc;
    lowest.replace(lowest.find("\"schema_version\":1"), 18, "\"schema_version\":-2147483648");
    EXPECT_TRUE(json::from_text<RotMatterDetail>(lowest).ok());
    // Both stamps lack an offset, and the second has no time of day either. A time without an
    // offset does not fix an instant, so it could not be moved to UTC, and it is refused instead
    // of being taken as UTC.
    for (const char* stamp : {"2026-03-05T10:00:00", "2026-03-05"}) {
        std::string bad = doc;
        // 25 is the length of the full stamp with its offset. A shorter count would leave part of
        // it behind, and the refusal would then come from the remains.
        bad.replace(bad.find("2026-03-05T10:00:00+01:00"), 25, stamp);
        // Only the refusal matters here, not its words, so the stamp is printed to tell the rounds
        // apart.
        EXPECT_FALSE(json::from_text<RotMatterDetail>(bad).ok()) << stamp;
    }
    // A whole number written with a fraction, one past the largest 32-bit value, and a number in
    // quotes: none of them is rounded, wrapped or converted to fit.
    for (const char* version : {"1.0", "2147483648", "\"1\""}) {
        std::string bad = doc;
        bad.replace(bad.find("\"schema_version\":1"), 18, std::string("\"schema_version\":") + version);
        // Each round starts from a new copy of the good document, so one bad version cannot carry
        // over into the next.
        EXPECT_FALSE(json::from_text<RotMatterDetail>(bad).ok()) << version;
    }
}

}  // namespace
}  // namespace tbtest
