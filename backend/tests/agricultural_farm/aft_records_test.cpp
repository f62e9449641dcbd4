// The farm tool's records where they differ from the generic rules, the
// records its catalogues make, and the checks of a holding's parcels and
// entitlements against worked figures.
#include <gtest/gtest.h>

#include <regex>

#include <nlohmann/json.hpp>

#include "modules/agricultural_farm/engine/catalogue.hpp"
#include "modules/agricultural_farm/engine/entitlements.hpp"
#include "modules/agricultural_farm/records/documents.hpp"
#include "modules/agricultural_farm/records/records.hpp"
#include "support/null_member.hpp"

namespace {

using namespace tb::farm;
using nlohmann::json;

// Returns the refusal text, or an empty string when the value reads. The input goes through
// json::parse first, which has two effects the tests rely on: an object's keys are held sorted, so
// the fault met first belongs to the smallest key, and of a key given twice one value is left. The
// text must be valid JSON, since json::parse throws on anything else before the reader is reached.
template <class T>
std::string read_error(const std::string& input) {
    auto r = tb::json::from_value<T>(json::parse(input));
    return r.ok() ? "" : r.error().detail();
}

// Like read_error, but a value that reads comes back as "=" followed by the record written out
// again. The "=" keeps a written record apart from a refusal, so one expected string can stand for
// either outcome in a table of cases.
template <class T>
std::string read_error_or_text(const std::string& input) {
    auto r = tb::json::from_value<T>(json::parse(input));
    return r.ok() ? "=" + tb::json::to_text(*r) : r.error().detail();
}

// A checklist item that reads as it stands, with its optional notes given as null. Tests copy it
// and alter one member, so that a refusal can come from that member alone.
const json kItem = json::parse(R"({"id":"i1","matter_id":"m1","item_key":"root_deed_chain","section":"root_of_title",
    "title":"Root","status":"pending","risk_level":"high","notes":null,"linked_defect_ids":[],"sort_order":9,
    "created_at":"2026-01-01T10:00:00Z","updated_at":"2026-01-01T10:00:00Z"})");

// Starts with how an enumeration is matched: the variant's text must agree in case, so "Medium" is
// refused and the message lists the accepted spellings.
TEST(AftRecords, ReadsAsTheWorkspaceSendsThem) {
    json medium = kItem;
    medium["risk_level"] = "Medium";
    EXPECT_EQ(read_error<InvestigationItem>(medium.dump()),
              "unknown variant `Medium`, expected one of `low`, `medium`, `high`, `critical`");
    // A variant may also come as an object whose one key is its name and whose value is null;
    // {"high":null} must give the same risk as "high".
    json tagged = kItem;
    tagged["risk_level"] = json::parse(R"({"high":null})");
    auto item = tb::json::from_value<InvestigationItem>(tagged);
    ASSERT_TRUE(item.ok()) << item.error().detail();
    EXPECT_EQ(item->risk_level, DefectRiskLevel::high);

    // The scheme year is text. A bare number is refused, not converted, although 2026 would print
    // the same.
    EXPECT_EQ(read_error<BpsEntitlement>(R"({"payment_id":"IE-1","scheme_year":2026,"hectares_claimed":1.0})"),
              "invalid type: integer `2026`, expected a string");
    // The flag has no default, so leaving it out is an error. The other members missing from this
    // object are optional and are not named.
    EXPECT_EQ(read_error<EntitlementsInfo>(R"({"total_hectares_declared":1,"lpis_parcels":[],"bps_entitlements":[]})"),
              "missing field `forestry_present`");
    // The optional members may be left out.
    auto e = tb::json::from_value<EntitlementsInfo>(
        json::parse(R"({"total_hectares_declared":1,"lpis_parcels":[{"parcel_id":"P-001","hectares":1}],)"
                    R"("bps_entitlements":[],"forestry_present":false})"));
    // Asserted, not merely expected, because the lines after it dereference the result, which must
    // not be done when reading failed.
    ASSERT_TRUE(e.ok()) << e.error().detail();
    EXPECT_FALSE(e->total_hectares_folio.has_value());
    EXPECT_FALSE(e->lpis_parcels[0].land_use.has_value());

    // A detail given as the array of its members must give all eleven.
    json members = json::array();
    // Parsed as ordered_json because the array form goes by position: plain json would sort the
    // keys and put the values in the wrong places. Each value is then dumped and parsed again to
    // turn it from the ordered type into the plain one that the members array holds.
    const auto written = nlohmann::ordered_json::parse(tb::json::to_text(AftMatterDetail{}));
    for (const auto& [key, value] : written.items()) members.push_back(json::parse(value.dump()));
    ASSERT_EQ(members.size(), 11u);
    EXPECT_EQ(read_error<AftMatterDetail>(members.dump()), "");
    // With the last value gone ten are left, and the refusal gives both the length found and the
    // length wanted. An optional member has to keep its place in the array form too; it cannot be
    // dropped as in the object form.
    members.erase(members.end() - 1);
    EXPECT_EQ(read_error<AftMatterDetail>(members.dump()),
              "invalid length 10, expected struct AftMatterDetail with 11 elements");
    // Two members are absent here, default_exports_path and disclaimer_text. The first is optional
    // and reads as none, so the error names the second.
    EXPECT_EQ(read_error<AftSettings>(R"({"default_mode":"quick","auto_attach_to_new_matters":true,
        "auto_detect_enabled":true,"restrict_archive_by_profile":true,"permissions_json":"{}",
        "updated_at":"2026-01-01T10:00:00Z"})"),
              "missing field `disclaimer_text`");
}

// A record read from too short an array names itself in the refusal; the
// farm's copies of the generated document, the generation input and the
// archive filter keep the plain names the other tools' copies carry.
TEST(AftRecords, ShortArraysNameEachRecord) {
    // Each instance of read_error has the same signature, whatever record it reads, so a plain
    // function pointer can hold it and one table covers many types. A new record needs one more
    // row with its name and its number of members.
    struct Case {
        std::string (*read)(const std::string&);
        std::string expected;
    } cases[] = {
        {read_error<AftSettings>, "struct AftSettings with 8 elements"},
        {read_error<AftScenario>, "struct AftScenario with 7 elements"},
        {read_error<AftArchiveFilter>, "struct ArchiveFilter with 5 elements"},
        {read_error<GenerateDocumentInput>, "struct GenerateDocumentInput with 4 elements"},
        {read_error<GeneratedDocument>, "struct GeneratedDocument with 17 elements"},
        {read_error<AftTemplate>, "struct AftTemplate with 20 elements"},
        {read_error<FarmTrans>, "struct FarmTrans with 16 elements"},
        {read_error<InvestigationItem>, "struct InvestigationItem with 12 elements"},
        {read_error<AftMeta>, "struct AftMeta with 5 elements"},
        {read_error<Resolution>, "struct Resolution with 12 elements"},
        {read_error<MatterContextImport>, "struct MatterContextImport with 13 elements"},
        {read_error<EntitlementsInfo>, "struct EntitlementsInfo with 9 elements"},
        {read_error<WipSummary>, "struct WipSummary with 8 elements"},
        {read_error<LpisParcel>, "struct LpisParcel with 3 elements"},
        {read_error<BpsEntitlement>, "struct BpsEntitlement with 3 elements"},
        {read_error<DocumentSuggestion>, "struct DocumentSuggestion with 6 elements"},
        {read_error<ImportedFinding>, "struct ImportedFinding with 6 elements"},
        {read_error<tb::templates::ImportedChecklistItem>, "struct ImportedChecklistItem with 4 elements"},
    };
    // An empty array is too short for every record in the table, so the refusal comes before any
    // member is read and shows just the struct name and the length. For the settings it is
    // "invalid length 0, expected struct AftSettings with 8 elements".
    for (const auto& k : cases) EXPECT_EQ(k.read("[]"), "invalid length 0, expected " + k.expected);
}

// The settings, a scenario, the archive filter and the generation input as
// the farm pages send them: what each leaves out, what it passes over and how
// each value must be given, with the settings written back whole.
TEST(AftRecords, TheSettingsScenarioFilterAndGenerationInputReadByTheirOwnRules) {
    // The base record for the cases below. Its time has an offset of one hour, so 10:15+01:00 has
    // to come back as 09:15Z wherever the record is written out.
    const json settings = json::parse(R"({"default_mode":"quick","auto_attach_to_new_matters":true,
        "auto_detect_enabled":false,"restrict_archive_by_profile":true,"default_exports_path":"/exports",
        "disclaimer_text":"D","permissions_json":"{}","updated_at":"2026-03-01T10:15:00+01:00"})");
    // Each change sets a key, or takes it out when its value is `drop`.
    const json drop = json::value_t::discarded;
    // Works on its own copy, so the base record stays as it was for the next case. The mark for
    // removal is a discarded value, which JSON text cannot express; null would not do, because
    // some cases send null as a real value.
    const auto changed = [](json v, std::initializer_list<std::pair<const char*, json>> changes) {
        for (const auto& [key, value] : changes) {
            if (value.is_discarded()) v.erase(key);
            else v[key] = value;
        }
        return v.dump();
    };
    // The end of the written record, shared by the cases that read whole. It begins after
    // default_exports_path, the member in which those cases differ.
    const std::string tail = R"("disclaimer_text":"D","permissions_json":"{}","updated_at":"2026-03-01T09:15:00Z"})";
    // The same settings by position. The keys are listed by hand in field order, since looping
    // over the sorted JSON object would begin with auto_attach_to_new_matters instead of
    // default_mode.
    json eight = json::array();
    for (const char* key : {"default_mode", "auto_attach_to_new_matters", "auto_detect_enabled",
                            "restrict_archive_by_profile", "default_exports_path", "disclaimer_text",
                            "permissions_json", "updated_at"})
        eight.push_back(settings.at(key));
    // One row per way of sending the settings. The text in read may be shorter than the full
    // answer, because the loop below compares as many characters as it holds.
    struct Case {
        const char* what;
        std::string sent;
        std::string read;  // "=" and the record written back, or the refusal
    } cases[] = {
        {"an offset held in UTC", settings.dump(),
         R"(={"default_mode":"quick","auto_attach_to_new_matters":true,"auto_detect_enabled":false,)"
         R"("restrict_archive_by_profile":true,"default_exports_path":"/exports",)" + tail},
        // Another name for the detection switch is passed over; its own key decides, and must be there.
        {"the import switch beside its own",
         changed(settings, {{"auto_detect_on_import", true}, {"default_exports_path", drop}}),
         R"(={"default_mode":"quick","auto_attach_to_new_matters":true,"auto_detect_enabled":false,)"
         R"("restrict_archive_by_profile":true,"default_exports_path":null,)" + tail},
        {"the import switch alone",
         changed(settings, {{"auto_detect_on_import", true}, {"auto_detect_enabled", drop}}),
         "missing field `auto_detect_enabled`"},
        {"no export folder", changed(settings, {{"default_exports_path", nullptr}}),
         R"(={"default_mode":"quick","auto_attach_to_new_matters":true,"auto_detect_enabled":false,)"
         R"("restrict_archive_by_profile":true,"default_exports_path":null,)" + tail},
        {"the mode as its one key", changed(settings, {{"default_mode", json::parse(R"({"full":null})")}}),
         R"(={"default_mode":"full",)"},
        {"the mode in capitals", changed(settings, {{"default_mode", "Full"}}),
         "unknown variant `Full`, expected `quick` or `full`"},
        {"a switch as 1", changed(settings, {{"auto_attach_to_new_matters", 1}}),
         "invalid type: integer `1`, expected a boolean"},
        {"no time", changed(settings, {{"updated_at", drop}}), "missing field `updated_at`"},
        {"a time without its offset", changed(settings, {{"updated_at", "2026-03-01T10:15:00"}}),
         "premature end of input"},
        {"the settings as a text", json("quick").dump(), "invalid type: string \"quick\", expected struct AftSettings"},
        {"neither the disclaimer nor the permissions",
         changed(settings, {{"disclaimer_text", drop}, {"permissions_json", drop}}), "missing field `disclaimer_text`"},
        // The eight values in field order, the optional folder among them.
        {"the eight values in order", eight.dump(),
         R"(={"default_mode":"quick","auto_attach_to_new_matters":true,"auto_detect_enabled":false,)"
         R"("restrict_archive_by_profile":true,"default_exports_path":"/exports",)" + tail},
        {"seven values", json(eight.begin(), eight.end() - 1).dump(),
         "invalid length 7, expected struct AftSettings with 8 elements"},
        {"nine values", [&] { json v = eight; v.push_back(nullptr); return v.dump(); }(),
         "invalid length 9, expected fewer elements in array"},
    };
    // Compares the start of the answer. The case of the mode as its one key relies on this: it
    // checks {"default_mode":"full", and leaves the rest open. An answer shorter than the expected
    // text still fails, because substr then returns all of it and the two strings differ.
    for (const auto& c : cases) {
        const std::string got = read_error_or_text<AftSettings>(c.sent);
        EXPECT_EQ(got.substr(0, c.read.size()), c.read) << c.what;
    }

    // The creation time is midnight at +05:00, so in UTC it falls five hours earlier, on the last
    // day of the year before: 2020-01-01T00:00:00+05:00 becomes 2019-12-31T19:00:00Z. This shows
    // that the date is carried over as well as the hour. The empty id and the two empty texts are
    // accepted as they are.
    const json scenario = json::parse(R"({"id":"","matter_id":"m1","label":"All waived","input_json":"",
        "result_json":"","created_at":"2020-01-01T00:00:00+05:00","updated_at":"2020-01-01T00:00:00Z"})");
    EXPECT_EQ(read_error<AftScenario>(changed(scenario, {{"created_at", drop}})), "missing field `created_at`");
    // The unknown key is passed over on reading and is absent from what is written; both times
    // come out in UTC.
    EXPECT_EQ(read_error_or_text<AftScenario>(changed(scenario, {{"extra", 1}})),
              R"(={"id":"","matter_id":"m1","label":"All waived","input_json":"","result_json":"",)"
              R"("created_at":"2019-12-31T19:00:00Z","updated_at":"2020-01-01T00:00:00Z"})");
    // The member takes text. An object put there directly is refused, not turned into its text.
    EXPECT_EQ(read_error<AftScenario>(changed(scenario, {{"input_json", json::object()}})),
              "invalid type: map, expected a string");

    // An empty object must equal a default filter, so each of the five members may be left out and
    // none is given a value by the reader that the default lacks.
    auto none = tb::json::from_value<AftArchiveFilter>(json::object());
    ASSERT_TRUE(none.ok()) << none.error().detail();
    EXPECT_EQ(*none, AftArchiveFilter{});
    // The same number is refused in two ways: inside a member the message says what that member
    // takes, and in place of the whole filter it names the record.
    EXPECT_EQ(read_error<AftArchiveFilter>(R"({"search":5})"), "invalid type: integer `5`, expected a string");
    EXPECT_EQ(read_error<AftArchiveFilter>(R"(5)"), "invalid type: integer `5`, expected struct ArchiveFilter");

    // The record has four members, among them template_id, draft_html and actor_profile_id, so at
    // least one of the other two keys sent here is not its own and is passed over. The two
    // optional members left out read as none.
    auto input = tb::json::from_value<GenerateDocumentInput>(
        json::parse(R"({"matter_id":"m1","template_id":"t1","defect_id":"d1"})"));
    ASSERT_TRUE(input.ok()) << input.error().detail();
    EXPECT_FALSE(input->draft_html.has_value());
    EXPECT_FALSE(input->actor_profile_id.has_value());
    // The missing template is an error whatever other keys are present.
    EXPECT_EQ(read_error<GenerateDocumentInput>(R"({"matter_id":"m1","defect_id":"d1"})"),
              "missing field `template_id`");
}

// A template given as the array of its twenty values reads with a null for
// an optional text and refuses a nineteen or a twenty-first; a time with an
// offset is held and written back in UTC.
TEST(AftRecords, ATemplatesArrayFormAndItsTimesInUtc) {
    // Stops the test if the key is not found, since the definition is dereferenced on the next
    // line.
    const auto definition = builtin_template_definition("partner_review_note");
    ASSERT_TRUE(definition);
    // The array is taken from the record as written, so its order is the writer's own. The 6
    // passed along is the sort order, which the catalogue test below checks for this same
    // template.
    const auto written = nlohmann::ordered_json::parse(tb::json::to_text(builtin_template_record(*definition, 6)));
    json values = json::array();
    for (const auto& [key, value] : written.items()) values.push_back(json::parse(value.dump()));
    ASSERT_EQ(values.size(), 20u);
    // Positions count from 0 in the written order: 6 is file_path and 18 is created_at, as the
    // checks on the written record show. Moving a member in the record would send these two values
    // to other fields.
    values[6] = nullptr;
    values[18] = "2026-03-01T10:00:00+01:00";
    auto t = tb::json::from_value<AftTemplate>(values);
    ASSERT_TRUE(t.ok()) << t.error().detail();
    EXPECT_FALSE(t->file_path.has_value());
    const json back = json::parse(tb::json::to_text(*t));
    // An optional text read as none is still written, as a null under its key, so the record keeps
    // its twenty keys.
    EXPECT_NULL_MEMBER(back, "file_path");
    // One hour of offset is taken off: 10:00+01:00 is written as 09:00Z.
    EXPECT_EQ(back["created_at"], "2026-03-01T09:00:00Z");
    EXPECT_EQ(back["template_key"], "partner_review_note");

    // Every value has its place, the last one too: nineteen are too few.
    json short_by_one = values;
    // Uses erase by index, which takes out the last of the twenty values. The array still holds
    // the null at 6 and the offset time, which have just been shown to read, so the length is the
    // one fault left.
    short_by_one.erase(short_by_one.size() - 1);
    EXPECT_EQ(read_error<AftTemplate>(short_by_one.dump()),
              "invalid length 19, expected struct AftTemplate with 20 elements");
    // Too many values are refused with another wording than too few: the message gives the length
    // but neither the record's name nor its size.
    values.push_back(nullptr);
    EXPECT_EQ(read_error<AftTemplate>(values.dump()), "invalid length 21, expected fewer elements in array");
}

// The farm's generated document has no signature flag: the key is skipped
// like any unknown one, and the array form is 17 long.
TEST(AftRecords, AGeneratedDocumentReadsByItsOwnRules) {
    // A full record of seventeen keys. The two closures below copy it and change or remove one
    // key, so each case differs from a readable record in a single point.
    const json whole = json::parse(R"({"id":"g1","matter_id":"m1","template_id":"t1","template_version":2,
        "category":"client_advice","title":"Advice","status":"generated","draft_html":null,"merged_text":"Text",
        "output_docx_path":"a.docx","output_pdf_path":"a.pdf","field_snapshot_hash":"h","actor_profile_id":null,
        "review_status":"draft","reviewed_by_profile_id":null,
        "created_at":"2026-03-01T10:00:00Z","updated_at":"2026-03-01T10:00:00Z"})");
    auto with = [&](const char* key, const json& v) {
        json d = whole;
        d[key] = v;
        return d.dump();
    };
    auto without = [&](const char* key) {
        json d = whole;
        d.erase(key);
        return d.dump();
    };
    // The seventeen keys in field order. The list is needed because the JSON object above holds
    // its keys sorted; it serves both to build the array form and to check the order in which the
    // record is written.
    const char* const fields[] = {"id", "matter_id", "template_id", "template_version", "category", "title",
                                  "status", "draft_html", "merged_text", "output_docx_path", "output_pdf_path",
                                  "field_snapshot_hash", "actor_profile_id", "review_status",
                                  "reviewed_by_profile_id", "created_at", "updated_at"};
    // Builds the array form in field order and then cuts it or pads it to n. At 16 the last value,
    // updated_at, is gone; at 18 a null is added at the end, so the seventeen values before it
    // stay right.
    auto array_of = [&](std::size_t n) {
        json a = json::array();
        for (const char* k : fields) a.push_back(whole[k]);
        while (a.size() > n) a.erase(a.size() - 1);
        while (a.size() < n) a.push_back(nullptr);
        return a.dump();
    };
    // The pairs show which members are open text and which are closed lists. Any status is taken
    // as it comes, while a category outside the four named is refused, and review_status and
    // merged_text must both be there.
    const std::pair<std::string, std::string> cases[] = {
        {whole.dump(), ""},
        {with("signature_placeholder", true), ""},
        {with("status", "anything at all"), ""},
        {with("category", "client_update"),
         "unknown variant `client_update`, expected one of `investigation`, `resolution`, `client_advice`, "
         "`internal`"},
        {without("review_status"), "missing field `review_status`"},
        {without("merged_text"), "missing field `merged_text`"},
        {array_of(17), ""},
        {array_of(16), "invalid length 16, expected struct GeneratedDocument with 17 elements"},
    };
    for (const auto& [text, want] : cases) EXPECT_EQ(read_error<GeneratedDocument>(text), want) << text;
    // These need to be refused, but their wording is left open. The version must fit 32 bits, so
    // one past the top, 2147483648, and one below the bottom, -2147483649, both fail. The value
    // 2e0 has to be put into the text by a replacement, because dump would write the number
    // differently; the parser reads it as floating point, and it is refused although it equals 2.
    for (const std::string& rejected :
         {with("created_at", "2026-03-01"), array_of(18), with("template_version", 2.5),
          with("template_version", 2147483648LL), with("template_version", -2147483649LL),
          std::regex_replace(whole.dump(), std::regex("\"template_version\":2"), "\"template_version\":2e0")})
        EXPECT_NE(read_error<GeneratedDocument>(rejected), "") << rejected;
    // An empty list reads, while one element that is not a document refuses the whole list, even
    // after an element that reads.
    EXPECT_EQ(read_error<std::vector<GeneratedDocument>>("[]"), "");
    EXPECT_NE(read_error<std::vector<GeneratedDocument>>("[" + whole.dump() + ",5]"), "");

    auto read = tb::json::from_value<GeneratedDocument>(json::parse(with("signature_placeholder", true)));
    ASSERT_TRUE(read.ok());
    const json written = json::parse(tb::json::to_text(*read));
    // Eighteen keys went in and seventeen come out: the unknown one is not kept anywhere in the
    // record.
    EXPECT_EQ(written.size(), 17u);
    EXPECT_FALSE(written.contains("signature_placeholder"));
    EXPECT_NULL_MEMBER(written, "draft_html");

    // A state the farm never writes itself is kept as it came, and the
    // record goes back out with its keys in field order.
    json other = whole;
    // Neither text is one of the states used elsewhere in this test. Both must come back letter
    // for letter, which a closed list of states would not allow.
    other["status"] = "filed with the client";
    other["review_status"] = "approved by partner";
    auto kept = tb::json::from_value<GeneratedDocument>(other);
    ASSERT_TRUE(kept.ok()) << kept.error().detail();
    // An ordered object keeps the order of insertion, so filling it from the field list gives the
    // expected key order. The comparison below is of texts, not of parsed values, because parsed
    // objects would be equal in any order.
    nlohmann::ordered_json in_order;
    for (const char* k : fields) in_order[k] = other[k];
    EXPECT_EQ(tb::json::to_text(*kept), in_order.dump());

    // The six optional keys may be left out: each reads as none and is
    // written back as null. A time with an offset is held in UTC.
    json bare = whole;
    // Six of the seventeen keys are taken out, so eleven are sent. The record written back must
    // have all seventeen again, with null under each of the six.
    for (const char* k : {"draft_html", "output_docx_path", "output_pdf_path", "field_snapshot_hash",
                          "actor_profile_id", "reviewed_by_profile_id"})
        bare.erase(k);
    bare["created_at"] = "2026-03-01T11:30:00+01:00";
    auto sparse = tb::json::from_value<GeneratedDocument>(bare);
    ASSERT_TRUE(sparse.ok()) << sparse.error().detail();
    const json back = json::parse(tb::json::to_text(*sparse));
    ASSERT_EQ(back.size(), 17u);
    for (const char* k : {"draft_html", "output_docx_path", "output_pdf_path", "field_snapshot_hash",
                          "actor_profile_id", "reviewed_by_profile_id"})
        EXPECT_NULL_MEMBER(back, k) << k;
    // 11:30 at one hour ahead of UTC is written as 10:30Z.
    EXPECT_EQ(back["created_at"], "2026-03-01T10:30:00Z");
}

// A defect must carry its links, even empty ones; keys that are not its
// fields are dropped on the way in, an absent optional text is written as
// null, a time is held in UTC, and what is written reads back equal. A list
// may mix the object and the array form, but every element must be a defect.
TEST(AftRecords, ADefectCarriesItsLinksAndOnlyItsOwnFields) {
    // This object lacks links and carries two keys that are not a defect's. The first check must
    // name links, which shows that the unknown keys do not stop the reading before the missing
    // member is noticed.
    const json sent = json::parse(R"({"id":"d1","matter_id":"m1","defect_key":"defect_flood_risk","title":"",
        "description":"Flood","risk_level":"high","status":"open","source":"context_import","sort_order":3,
        "created_at":"2024-03-01T10:00:00+01:00","updated_at":"2024-03-01T09:00:00.250Z",
        "colour":"red","zz":[1]})");
    EXPECT_EQ(read_error<FarmTrans>(sent.dump()), "missing field `links`");

    json with_links = sent;
    with_links["links"] = json::object();
    // The expected text in field order. The first time loses its offset, from 10:00+01:00 to
    // 09:00Z, and the second keeps its fraction of .250; the four optional texts that were not
    // sent appear as null.
    const std::string written =
        R"({"id":"d1","matter_id":"m1","defect_key":"defect_flood_risk","title":"","description":"Flood",)"
        R"("risk_level":"high","status":"open","source":"context_import","investigation_item_key":null,)"
        R"("sdd_finding_id":null,"rot_item_key":null,"links":{},"notes":null,"sort_order":3,)"
        R"("created_at":"2024-03-01T09:00:00Z","updated_at":"2024-03-01T09:00:00.250Z"})";
    EXPECT_EQ(read_error_or_text<FarmTrans>(with_links.dump()), "=" + written);
    // What was written is read and written once more and must not change, so a record may be saved
    // any number of times without drifting.
    EXPECT_EQ(read_error_or_text<FarmTrans>(written), "=" + written);
    // The optional texts given as null are none, as when left out.
    json nulls = with_links;
    for (const char* key : {"investigation_item_key", "sdd_finding_id", "rot_item_key", "notes"}) nulls[key] = nullptr;
    EXPECT_EQ(read_error_or_text<FarmTrans>(nulls.dump()), "=" + written);

    // The array form is made from the written text through ordered_json, so that its sixteen
    // values stand in field order.
    json as_array = json::array();
    const auto members = nlohmann::ordered_json::parse(written);
    for (const auto& [key, value] : members.items())
        as_array.push_back(json::parse(value.dump()));
    auto both = tb::json::from_value<std::vector<FarmTrans>>(json::array({with_links, as_array}));
    ASSERT_TRUE(both.ok()) << both.error().detail();
    ASSERT_EQ(both->size(), 2u);
    // The first element was sent with an offset and unknown keys, the second with UTC times and no
    // keys at all. They are equal once read, so neither the offset nor the form in which a defect
    // was sent remains in the record.
    EXPECT_EQ((*both)[0], (*both)[1]);
    // The refusal is that of the bad element itself; the readable defect ahead of it does not save
    // the list.
    EXPECT_EQ(read_error<std::vector<FarmTrans>>(json::array({with_links, "x"}).dump()),
              "invalid type: string \"x\", expected struct FarmTrans");
}

// The edges of a defect's and a checklist item's fields: the ends of the
// 32-bit order and one past it, a number written with a decimal point, a
// time that is only a date, a risk named twice or given a value, link lists
// that are empty or hold a number, and an item by place one value short or
// one over.
TEST(AftRecords, TheEdgesOfADefectAndAnItem) {
    // The smallest defect that reads: the optional texts are left out, and links is there but
    // empty. Each case below replaces one of its members.
    const json defect = json::parse(R"({"id":"d1","matter_id":"m1","defect_key":"k","title":"T","description":"D",
        "risk_level":"high","status":"open","source":"manual","links":{},"sort_order":0,
        "created_at":"2024-03-01T09:00:00Z","updated_at":"2024-03-01T09:00:00Z"})");
    auto with = [](json v, const char* key, const json& x) {
        v[key] = x;
        return v.dump();
    };
    // Two kinds of refusal are kept apart for the order. A number with a decimal point has the
    // wrong type, even 3.0, which is whole; 2147483648 has the right type but is one past the
    // largest 32-bit value, so it is called an invalid value. Both ends of the range itself are
    // accepted. A risk given as an object must hold exactly one key, with null as its value.
    const std::pair<std::string, std::string> defects[] = {
        {with(defect, "sort_order", 2147483647), ""},
        {with(defect, "sort_order", -2147483648LL), ""},
        {with(defect, "title", ""), ""},
        {with(defect, "title", nullptr), "invalid type: null, expected a string"},
        {with(defect, "sort_order", 3.5), "invalid type: floating point `3.5`, expected i32"},
        {with(defect, "sort_order", 3.0), "invalid type: floating point `3.0`, expected i32"},
        {with(defect, "sort_order", 2147483648LL), "invalid value: integer `2147483648`, expected i32"},
        {with(defect, "created_at", "2024-03-01"), "premature end of input"},
        {with(defect, "risk_level", json::parse(R"({"high":null,"low":null})")),
         "invalid value: map, expected map with a single key"},
        {with(defect, "risk_level", json::parse(R"({"high":1})")), "invalid type: integer `1`, expected unit"},
        {with(defect, "risk_level", 2), "invalid type: integer `2`, expected string or map"},
    };
    for (const auto& [text, want] : defects) EXPECT_EQ(read_error<FarmTrans>(text), want) << text;
    // The list of linked defects may be empty, but each entry has to be text: in ["d1",2] the
    // second entry is the one reported. A date without a time ends too early for the reader.
    const std::pair<std::string, std::string> items[] = {
        {with(kItem, "linked_defect_ids", json::array()), ""},
        {with(kItem, "sort_order", 2147483647), ""},
        {with(kItem, "linked_defect_ids", json::array({"d1", 2})), "invalid type: integer `2`, expected a string"},
        {with(kItem, "updated_at", "2024-03-01"), "premature end of input"},
    };
    for (const auto& [text, want] : items) EXPECT_EQ(read_error<InvestigationItem>(text), want) << text;
    // By place the item needs its twelve values, no fewer and no more.
    auto item = tb::json::from_value<InvestigationItem>(kItem);
    ASSERT_TRUE(item.ok()) << item.error().detail();
    // The positions are taken from the item as it is written, in field order, and the count of
    // twelve is asserted before values are taken away or added.
    const auto written = nlohmann::ordered_json::parse(tb::json::to_text(*item));
    json values = json::array();
    for (const auto& [key, value] : written.items()) values.push_back(json::parse(value.dump()));
    ASSERT_EQ(values.size(), 12u);
    EXPECT_EQ(read_error<InvestigationItem>(values.dump()), "");
    // Eleven and thirteen stand on either side of the right length, and each gives its own
    // message: the short array names the record, the long one does not.
    json eleven = values;
    eleven.erase(eleven.end() - 1);
    EXPECT_EQ(read_error<InvestigationItem>(eleven.dump()),
              "invalid length 11, expected struct InvestigationItem with 12 elements");
    json thirteen = values;
    thirteen.push_back(nullptr);
    EXPECT_EQ(read_error<InvestigationItem>(thirteen.dump()), "invalid length 13, expected fewer elements in array");
}

// A resolution as the workspace sends it: by keys or by its twelve values,
// the optional texts left out or null, the type as its text or a one-key
// object, the first fault met named (the smallest key when several are
// wrong, a missing member only after every entry read), and what reads
// written back whole, its times in UTC.
TEST(AftRecords, AResolutionReadsByItsOwnRulesAndIsWrittenWhole) {
    // The cases are put together as text from these pieces. This one opens the object and ends
    // with a comma; the two below follow it, so a piece left out or replaced makes one member
    // missing or wrong.
    const std::string head = R"({"id":"r1","defect_id":"d1","matter_id":"m1",)";
    const std::string texts = R"("title":"Root","body_text":"Raise it","status":"draft",)";
    const std::string times = R"("created_at":"2026-03-01T10:00:00Z","updated_at":"2026-03-01T10:00:00Z")";
    // The type is inserted as raw JSON, so a plain name has to bring its own quotes. Anything
    // passed as extra must end with a comma, because the times follow it directly.
    const auto sent = [&](const std::string& type, const std::string& extra = "") {
        return head + R"("resolution_type":)" + type + "," + texts + extra + times + "}";
    };
    const std::string written =
        R"(={"id":"r1","defect_id":"d1","matter_id":"m1","resolution_type":"undertaking","title":"Root",)"
        R"("body_text":"Raise it","library_entry_id":null,"status":"draft","pushed_to_tool":null,)"
        R"("pushed_ref":null,"created_at":"2026-03-01T10:00:00Z","updated_at":"2026-03-01T10:00:00Z"})";
    // The closing bracket is left off on purpose: one case adds "]" to get twelve values, another
    // adds ",null]" to get thirteen.
    const std::string values =
        R"(["r1","d1","m1","undertaking","Root","Raise it",null,"draft",null,null,)"
        R"("2026-03-01T10:00:00Z","2026-03-01T10:00:00Z")";
    // Where two members are wrong, the keys' sorted order decides which is named: with title 6 and
    // status 5 the message speaks of 5, because status sorts before title. Keys are matched with
    // their case, so "Title":5 is an unknown key and does no harm. An empty pushed_ref stays an
    // empty text and does not become null. Fractions are written in three digits or six: .5
    // becomes .500, and .123456 stays.
    const std::pair<std::string, std::string> cases[] = {
        {sent(R"("undertaking")"), written},
        {sent(R"({"undertaking":null})"), written},
        {sent(R"("undertaking")", R"("pushed_ref":null,"zz":{"any":[1]},"Title":5,)"), written},
        {values + "]", written},
        {sent(R"("retention")", R"("library_entry_id":"L1","pushed_to_tool":"contract-for-sale","pushed_ref":"",)"),
         R"(={"id":"r1","defect_id":"d1","matter_id":"m1","resolution_type":"retention","title":"Root",)"
         R"("body_text":"Raise it","library_entry_id":"L1","status":"draft","pushed_to_tool":"contract-for-sale",)"
         R"("pushed_ref":"","created_at":"2026-03-01T10:00:00Z","updated_at":"2026-03-01T10:00:00Z"})"},
        {head + R"("resolution_type":"abatement","title":"","body_text":"","status":"accepted",)"
                R"("created_at":"2026-03-01T11:30:00.5+01:00","updated_at":"2026-03-01T10:00:00.123456Z"})",
         R"(={"id":"r1","defect_id":"d1","matter_id":"m1","resolution_type":"abatement","title":"","body_text":"",)"
         R"("library_entry_id":null,"status":"accepted","pushed_to_tool":null,"pushed_ref":null,)"
         R"("created_at":"2026-03-01T10:30:00.500Z","updated_at":"2026-03-01T10:00:00.123456Z"})"},
        {sent(R"("Requisition")"),
         "unknown variant `Requisition`, expected one of `requisition`, `special_condition`, `undertaking`, "
         "`indemnity`, `insurance`, `retention`, `abatement`"},
        {sent(R"({"undertaking":1})"), "invalid type: integer `1`, expected unit"},
        {sent("{}"), "invalid value: map, expected map with a single key"},
        {sent(R"({"undertaking":null,"indemnity":null})"), "invalid value: map, expected map with a single key"},
        {sent("3"), "invalid type: integer `3`, expected string or map"},
        {sent(R"("undertaking")", R"("pushed_ref":5,)"), "invalid type: integer `5`, expected a string"},
        {head + R"("resolution_type":"undertaking","title":"Root","body_text":"Raise it","status":null,)" + times +
             "}",
         "invalid type: null, expected a string"},
        {head + R"("resolution_type":"undertaking","title":6,"body_text":"Raise it","status":5,)" + times + "}",
         "invalid type: integer `5`, expected a string"},
        {head + R"("resolution_type":"undertaking","title":"Root","body_text":"Raise it","status":"draft",)"
                R"("created_at":"2026-03-01","updated_at":"2026-03-01T10:00:00Z"})",
         "premature end of input"},
        {head + R"("resolution_type":"undertaking","title":"Root","body_text":"Raise it","status":"draft",)"
                R"("created_at":5,"updated_at":"2026-03-01T10:00:00Z"})",
         "invalid type: integer `5`, expected an RFC 3339 formatted date and time string"},
        {"{}", "missing field `id`"},
        {head + R"("resolution_type":"undertaking",)" + texts + R"("created_at":"2026-03-01T10:00:00Z"})",
         "missing field `updated_at`"},
        {head + R"("resolution_type":"undertaking","body_text":"Raise it",)" + times + "}", "missing field `title`"},
        {R"(["r1","d1","m1","undertaking","Root","Raise it",null,"draft",null,null,"2026-03-01T10:00:00Z"])",
         "invalid length 11, expected struct Resolution with 12 elements"},
        {values + R"(,null])", "invalid length 13, expected fewer elements in array"},
        {"7", "invalid type: integer `7`, expected struct Resolution"},
    };
    // A row expects either a refusal or "=" with the whole record, and the comparison is exact.
    // The text sent is printed on failure, since the rows have no names.
    for (const auto& [text, want] : cases) EXPECT_EQ(read_error_or_text<Resolution>(text), want) << text;
}

// The holding's record and a context candidate as the workspace may send
// them: by keys or by position, the first fault met named (the smallest key
// when several are wrong, a missing member only after every entry read),
// and what reads written back whole.
TEST(AftRecords, TheEntitlementsAndAContextCandidateReadByTheirOwnRules) {
    using Read = std::string (*)(const std::string&);
    // Four readers of the same signature, each for its own record, so that one table can mix cases
    // for all of them.
    const Read holding = read_error_or_text<EntitlementsInfo>, parcel = read_error_or_text<LpisParcel>,
               entitlement = read_error_or_text<BpsEntitlement>, candidate = read_error_or_text<MatterContextImport>;
    // A holding without its braces and without lpis_parcels and forestry_present. Closed as it is,
    // both are missing, and the error names lpis_parcels: the first in declaration order, not in
    // sorted order, where forestry_present would lead.
    const std::string bare = R"("total_hectares_declared":0,"bps_entitlements":[])";
    // The four lists a candidate must have besides folios, which is left to the cases because
    // several of them test it.
    const std::string lists = R"("buyers":[],"sellers":[],"findings":[],"checklist_items":[])";
    // The written form of the candidate's empty middle part, from client_name to sellers, shared
    // by the two cases that read.
    const std::string texts = R"("client_name":null,"reference":null,"property_address":null,"property_type":null,)"
                              R"("tenure":null,"county":null,"folios":[],"buyers":[],"sellers":[],)";
    // Areas sent as whole numbers come back with a decimal point, 12 as 12.0, since they are held
    // as floating point. Of several wrong members the smallest key is named: buyers 5 before
    // source_tool 7, but source_tool 7 before tenure 5. The completion date is plain text here, so
    // "not a date" reads and is written unchanged.
    struct Case {
        Read read;
        std::string text;
        std::string want;  // the refusal, or "=" and the record as written back
    } cases[] = {
        {holding, "{" + bare + R"(,"lpis_parcels":[],"forestry_present":false})",
         R"(={"total_hectares_declared":0.0,"total_hectares_folio":null,"lpis_parcels":[],"bps_entitlements":[],)"
         R"("single_farm_payment_ref":null,"nitrates_zone":null,"forestry_present":false,)"
         R"("forestry_licence_ref":null,"notes":null})"},
        {holding, "{" + bare + "}", "missing field `lpis_parcels`"},
        {holding, "[0,null,[],[],null,null,false,null]",
         "invalid length 8, expected struct EntitlementsInfo with 9 elements"},
        {holding, R"("12 ha")", R"(invalid type: string "12 ha", expected struct EntitlementsInfo)"},
        {parcel, R"(["P-1",12,null])", R"(={"parcel_id":"P-1","hectares":12.0,"land_use":null})"},
        {parcel, R"({"parcel_id":"","hectares":0,"x":[1]})", R"(={"parcel_id":"","hectares":0.0,"land_use":null})"},
        {parcel, R"(["P-1",12])", "invalid length 2, expected struct LpisParcel with 3 elements"},
        {parcel, R"(["P-1",12,null,"tillage"])", "invalid length 4, expected fewer elements in array"},
        {parcel, R"({"parcel_id":"P-1","hectares":null})", "invalid type: null, expected f64"},
        {entitlement, "true", "invalid type: boolean `true`, expected struct BpsEntitlement"},
        // A year is text; an identifier too short to pass the checks still reads as given.
        {entitlement, R"({"payment_id":"x","scheme_year":"2026","hectares_claimed":0})",
         R"(={"payment_id":"x","scheme_year":"2026","hectares_claimed":0.0})"},
        // Every member given, in another order, the folio area as null: written
        // back in declaration order, the folio area still null.
        {holding,
         R"({"notes":"n","total_hectares_folio":null,"forestry_present":true,"total_hectares_declared":12,)"
         R"("lpis_parcels":[["AB-1",1.5,"Grass"]],"nitrates_zone":"N","single_farm_payment_ref":"S",)"
         R"("bps_entitlements":[{"hectares_claimed":1,"scheme_year":"2026","payment_id":"IE-BPS-2026-001234"}],)"
         R"("forestry_licence_ref":"F"})",
         R"(={"total_hectares_declared":12.0,"total_hectares_folio":null,)"
         R"("lpis_parcels":[{"parcel_id":"AB-1","hectares":1.5,"land_use":"Grass"}],)"
         R"("bps_entitlements":[{"payment_id":"IE-BPS-2026-001234","scheme_year":"2026","hectares_claimed":1.0}],)"
         R"("single_farm_payment_ref":"S","nitrates_zone":"N","forestry_present":true,"forestry_licence_ref":"F",)"
         R"("notes":"n"})"},
        {holding, R"([0.5,2.5,[],[],null,null,false,null,null])",
         R"(={"total_hectares_declared":0.5,"total_hectares_folio":2.5,"lpis_parcels":[],"bps_entitlements":[],)"
         R"("single_farm_payment_ref":null,"nitrates_zone":null,"forestry_present":false,)"
         R"("forestry_licence_ref":null,"notes":null})"},
        {candidate, R"({"source_tool":"core","folios":[],)" + lists + R"(,"defects":[1],"searches_summary":{}})",
         R"(={"source_tool":"core",)" + texts + R"("completion_date":null,"findings":[],"checklist_items":[]})"},
        {candidate, R"(["core",null,null,null,null,null,null,[],[],[],"not a date",[],[]])",
         R"(={"source_tool":"core",)" + texts +
             R"("completion_date":"not a date","findings":[],"checklist_items":[]})"},
        {candidate, R"({"source_tool":"core","folios":null,)" + lists + "}", "invalid type: null, expected a sequence"},
        {candidate, R"({"source_tool":"core",)" + lists + "}", "missing field `folios`"},
        {candidate, R"({"source_tool":"core","folios":["DN1",7],)" + lists + "}",
         "invalid type: integer `7`, expected a string"},
        {candidate, R"({"source_tool":7,"folios":[],"buyers":5,"sellers":[],"findings":[],"checklist_items":[]})",
         "invalid type: integer `5`, expected a sequence"},
        {candidate, R"({"tenure":5,"source_tool":7,"folios":[],)" + lists + "}",
         "invalid type: integer `7`, expected a string"},
        {candidate, R"({"folios":[],)" + lists + "}", "missing field `source_tool`"},
        {candidate, R"({"Source_tool":"core","folios":[],)" + lists + "}", "missing field `source_tool`"},
        {candidate, R"({"source_tool":null,"folios":[],)" + lists + "}", "invalid type: null, expected a string"},
        {candidate, R"({"source_tool":"core","client_name":5,"folios":[],)" + lists + "}",
         "invalid type: integer `5`, expected a string"},
        {candidate, R"({"source_tool":"core","folios":[],"buyers":[],"sellers":[],"findings":[1],"checklist_items":[]})",
         "invalid type: integer `1`, expected struct ImportedFinding"},
        {candidate, R"({"source_tool":"core","folios":[],"buyers":[],"sellers":[],"findings":[]})",
         "missing field `checklist_items`"},
        {candidate, R"([null,null,null,null,null,null,null,[],[],[],null,[],[]])", "invalid type: null, expected a string"},
        {candidate, "42", "invalid type: integer `42`, expected struct MatterContextImport"},
        {candidate, R"(["core",null,null,null,null,null,null,[],[],[],null,[]])",
         "invalid length 12, expected struct MatterContextImport with 13 elements"},
        {candidate, R"(["core",null,null,null,null,null,null,[],[],[],null,[],[],1])",
         "invalid length 14, expected fewer elements in array"},
    };
    // Each row brings its own reader, so the text is handed to the record type that the row is
    // about.
    for (const auto& c : cases) EXPECT_EQ(c.read(c.text), c.want) << c.text;
}

// What a context import brings from the searches and the requisitions is
// text only: a finding's risk and status as sent, its id optional (written
// as null), and the first entry in key order that does not read names the
// error.
TEST(AftRecords, AnImportedFindingAndChecklistItemReadByTheirOwnRules) {
    // A finding without its braces and without its risk. The cases add the risk in different
    // forms, or leave it out to see it named as missing.
    const std::string finding = R"("search_key":"planning","title":"T","description":"D","status":"open")";
    // With both search_key and finding_id wrong, the 7 of finding_id is reported, because that key
    // sorts first. The risk has no list of accepted words, so "RED" and "amber" both read, but
    // null is refused.
    const std::pair<std::string, std::string> findings[] = {
        {"{" + finding + R"(,"risk":"RED"})", ""},
        {"{" + finding + R"(,"risk":"amber","finding_id":null})", ""},
        {"{" + finding + "}", "missing field `risk`"},
        {"{" + finding + R"(,"risk":null})", "invalid type: null, expected a string"},
        {R"({"title":"T","description":"D","risk":"red","status":"open","search_key":5,"finding_id":7})",
         "invalid type: integer `7`, expected a string"},
        {R"([null,"planning","T","D","red","open"])", ""},
        {R"([null,"planning","T","D","red","open",1])", "invalid length 7, expected fewer elements in array"},
    };
    for (const auto& [text, want] : findings) EXPECT_EQ(read_error<ImportedFinding>(text), want) << text;
    auto read = tb::json::from_value<ImportedFinding>(json::parse("{" + finding + R"(,"risk":"RED"})"));
    ASSERT_TRUE(read.ok());
    // The capitals are kept: the risk is neither lowered nor matched to a level when it is read.
    EXPECT_EQ(read->risk, "RED");
    // The absent id is written as null at its place at the front, so what is written has six keys
    // although five were sent.
    EXPECT_EQ(tb::json::to_text(*read),
              R"({"finding_id":null,"search_key":"planning","title":"T","description":"D","risk":"RED","status":"open"})");

    using tb::templates::ImportedChecklistItem;
    // All four members are required texts. An extra key is passed over in the object form, while
    // an extra value in the array form is refused, since a position cannot be skipped.
    const std::pair<std::string, std::string> items[] = {
        {R"({"item_key":"k","title":"T","status":"raised","section":"s","extra":1})", ""},
        {R"({"item_key":"k","title":"T","status":"raised","section":5})", "invalid type: integer `5`, expected a string"},
        {R"(["k","T","raised","s","x"])", "invalid length 5, expected fewer elements in array"},
        {R"(["k","T","raised"])", "invalid length 3, expected struct ImportedChecklistItem with 4 elements"},
        {R"({"item_key":"k","title":"T","status":null,"section":"s"})", "invalid type: null, expected a string"},
    };
    for (const auto& [text, want] : items) EXPECT_EQ(read_error<ImportedChecklistItem>(text), want) << text;
    // The keys are sent in reverse with an unknown one in front; they must come out in field order
    // and without it.
    auto item = tb::json::from_value<ImportedChecklistItem>(
        json::parse(R"({"extra":1,"section":"s","status":"in_progress","title":"T","item_key":"k"})"));
    ASSERT_TRUE(item.ok());
    EXPECT_EQ(tb::json::to_text(*item), R"({"item_key":"k","title":"T","status":"in_progress","section":"s"})");
}

// A suggestion as the workspace sends it back inside the detail: each case
// the text and its refusal, or "" for one that reads. A key given twice is
// seen only in the text, so those are read from it.
TEST(AftRecords, ASuggestionReadsByItsOwnRules) {
    // The first four members without braces, so that each case can close the object with its own
    // reason and priority.
    const std::string head = R"("template_id":"t1","template_key":"risk_advice_client","title":"Risk advice",)"
                             R"("category":"investigation")";
    // The priority is a signed 32-bit number: -1 reads, 3000000000 lies beyond 2147483647 and is
    // refused as a value, and 95.0 is refused as a type. In the third case both title and priority
    // are missing, and title, the earlier member, is the one named.
    const std::pair<std::string, std::string> cases[] = {
        {"{" + head + R"(,"reason":"Open critical defects","priority":95})", ""},
        {"{" + head + R"(,"priority":95})", "missing field `reason`"},
        {R"({"template_id":"t1","template_key":"k","category":"internal","reason":"R"})", "missing field `title`"},
        {"{" + head + R"(,"reason":"R","priority":95.0})", "invalid type: floating point `95.0`, expected i32"},
        {"{" + head + R"(,"reason":"R","priority":3000000000})",
         "invalid value: integer `3000000000`, expected i32"},
        {"{" + head + R"(,"reason":"R","priority":-1})", ""},
        {R"({"template_id":"t1","template_key":"k","title":"T","category":"general","reason":"R","priority":1})",
         "unknown variant `general`, expected one of `investigation`, `resolution`, `client_advice`, `internal`"},
        {R"({"template_id":null,"template_key":"k","title":"T","category":"internal","reason":"R","priority":1})",
         "invalid type: null, expected a string"},
        {"{" + head + R"(,"reason":"R","priority":1,"score":[1]})", ""},
        {R"(["t1","k","T","resolution","R",90])", ""},
        {R"(["t1","k","T","resolution","R"])", "invalid length 5, expected struct DocumentSuggestion with 6 elements"},
        {R"(["t1","k","T","resolution","R",90,1])", "invalid length 7, expected fewer elements in array"},
        {"7", "invalid type: integer `7`, expected struct DocumentSuggestion"},
    };
    for (const auto& [text, want] : cases) EXPECT_EQ(read_error<DocumentSuggestion>(text), want) << text;

    // Takes the result of reading and gives its refusal or an empty text. Being generic, it serves
    // both record types below. These go through from_text, since json::parse would already have
    // reduced a repeated key to one value.
    auto twice = [](auto read) { return read.ok() ? std::string() : read.error().detail(); };
    // Compares the beginning of the message: rfind with position 0 finds the text at the very
    // start or not at all. Whatever the reader adds after the field's name is left open.
    EXPECT_EQ(twice(tb::json::from_text<DocumentSuggestion>("{" + head + R"(,"title":"Again","reason":"R","priority":1})"))
                  .rfind("duplicate field `title`", 0),
              0u);
    // The second parcel_id stands after another member, so a repeated key must be noticed even
    // when the two are not next to each other.
    EXPECT_EQ(twice(tb::json::from_text<LpisParcel>(R"({"parcel_id":"P-1","hectares":1,"parcel_id":"P-2"})"))
                  .rfind("duplicate field `parcel_id`", 0),
              0u);
}

// The workspace's document as it comes back to be saved: what reads, the
// first thing that does not, and how a time and the optional notes are
// written back.
TEST(AftRecords, TheDetailReadsByItsOwnRulesAndWritesItsTimesInUtc) {
    // A default detail, written and parsed, is the base that each case alters. It has to read by
    // itself, or the cases that expect no error would fail for a reason of their own.
    const json written = json::parse(tb::json::to_text(AftMatterDetail{}));
    // The change is a plain function pointer, which a lambda without captures converts to. A case
    // can therefore alter the document it is given but cannot depend on anything else in the test.
    struct Case {
        const char* name;
        void (*change)(json&);
        std::string error;  // empty: it reads
    };
    // Of meta and wip, both missing, meta is named. The reader checks the calendar: 29 February is
    // out of range in 2026 and accepted in 2028, a leap year. A time with no offset ends too early
    // for it, while one with an offset reads. The notes may be null or absent, but the catalogue
    // version beside them may not be null.
    const Case cases[] = {
        {"no suggestions", [](json& d) { d.erase("suggestions"); }, "missing field `suggestions`"},
        {"suggestions not a list", [](json& d) { d["suggestions"] = json::object(); }, "invalid type: map, expected a sequence"},
        {"no meta and no wip", [](json& d) { d.erase("meta"); d.erase("wip"); }, "missing field `meta`"},
        {"an extra key", [](json& d) { d["resolution_packs"] = json::array({1}); }, ""},
        {"version 1.0", [](json& d) { d["schema_version"] = 1.0; }, "invalid type: floating point `1.0`, expected i32"},
        {"version past 32 bits", [](json& d) { d["schema_version"] = 2147483648LL; },
         "invalid value: integer `2147483648`, expected i32"},
        {"version -1", [](json& d) { d["schema_version"] = -1; }, ""},
        {"mode Full", [](json& d) { d["meta"]["mode"] = "Full"; }, "unknown variant `Full`, expected `quick` or `full`"},
        {"mode as a tag", [](json& d) { d["meta"]["mode"] = {{"full", nullptr}}; }, ""},
        {"mode as a tag with a value", [](json& d) { d["meta"]["mode"] = {{"full", 1}}; }, "invalid type: integer `1`, expected unit"},
        {"notes null", [](json& d) { d["meta"]["notes"] = nullptr; }, ""},
        {"notes absent", [](json& d) { d["meta"].erase("notes"); }, ""},
        {"catalogue version null", [](json& d) { d["meta"]["catalog_version"] = nullptr; },
         "invalid type: null, expected a string"},
        {"no investigation status", [](json& d) { d["meta"].erase("investigation_status"); },
         "missing field `investigation_status`"},
        {"a date alone", [](json& d) { d["created_at"] = "2026-03-01"; }, "premature end of input"},
        {"an offset", [](json& d) { d["created_at"] = "2026-03-01T10:15:00+01:00"; }, ""},
        {"no offset", [](json& d) { d["created_at"] = "2026-03-01T10:15:00"; }, "premature end of input"},
        {"a day February lacks", [](json& d) { d["created_at"] = "2026-02-29T10:15:00Z"; }, "input is out of range"},
        {"a leap day", [](json& d) { d["created_at"] = "2028-02-29T10:15:00Z"; }, ""},
        {"mode as an empty tag", [](json& d) { d["meta"]["mode"] = json::object(); },
         "invalid value: map, expected map with a single key"},
    };
    for (const auto& k : cases) {
        // A new copy for each case, so that one change does not carry over into the next.
        json d = written;
        k.change(d);
        EXPECT_EQ(read_error<AftMatterDetail>(d.dump()), k.error) << k.name;
    }

    json d = written;
    // The notes are left out here so that the written text can show them coming back as null.
    d["meta"].erase("notes");
    d["created_at"] = "2026-03-01T10:15:00+01:00";
    // Half a second is written with three digits, as 10:15:00.500Z. A fraction too fine for three,
    // one microsecond, is tried further down and comes out with all six.
    d["updated_at"] = "2026-03-01T10:15:00.5Z";
    auto read = tb::json::from_value<AftMatterDetail>(d);
    ASSERT_TRUE(read.ok()) << read.error().detail();
    const std::string text = tb::json::to_text(*read);
    EXPECT_NE(text.find(R"("notes":null)"), std::string::npos) << text;
    EXPECT_NE(text.find(R"("created_at":"2026-03-01T09:15:00Z")"), std::string::npos) << text;
    EXPECT_NE(text.find(R"("updated_at":"2026-03-01T10:15:00.500Z")"), std::string::npos) << text;
    d["updated_at"] = "2026-03-01T10:15:00.000001Z";
    read = tb::json::from_value<AftMatterDetail>(d);
    ASSERT_TRUE(read.ok()) << read.error().detail();
    EXPECT_NE(tb::json::to_text(*read).find(R"("updated_at":"2026-03-01T10:15:00.000001Z")"), std::string::npos);
    // Written text reads back to the same record and writes the same again.
    auto again = tb::json::from_text<AftMatterDetail>(tb::json::to_text(*read));
    // The record is read from its own text and compared in both ways. Equal records show that
    // nothing was lost in writing, and equal texts show that writing the record again changes
    // nothing.
    ASSERT_TRUE(again.ok()) << again.error().detail();
    EXPECT_EQ(*again, *read);
    EXPECT_EQ(tb::json::to_text(*again), tb::json::to_text(*read));

    // A value that is neither an object nor an array names the record it is not.
    EXPECT_EQ(read_error<AftMatterDetail>(R"("detail")"), R"(invalid type: string "detail", expected struct AftMatterDetail)");
    // Null is not taken as an empty record; like the text and the number tried beside it, it is
    // refused with the name of the record wanted.
    EXPECT_EQ(read_error<AftMeta>("null"), "invalid type: null, expected struct AftMeta");
    EXPECT_EQ(read_error<WipSummary>("3"), "invalid type: integer `3`, expected struct WipSummary");

    json members = json::array();
    const auto in_order = nlohmann::ordered_json::parse(tb::json::to_text(AftMatterDetail{}));
    for (const auto& [key, value] : in_order.items()) members.push_back(json::parse(value.dump()));
    // A twelfth value is one too many for the eleven members. Being a null does not help it: the
    // length counts, not what the extra value holds.
    members.push_back(nullptr);
    EXPECT_EQ(read_error<AftMatterDetail>(members.dump()), "invalid length 12, expected fewer elements in array");
}

// Builds a holding for the validation tests. The nitrates zone is filled in so that its notice for
// holdings of 20 ha and more stays out of tests about other rules; a test of that notice clears
// it. The payment reference is left unset, so a record with entitlements gets a warning for it
// unless the test sets one.
EntitlementsInfo holding(double declared, std::vector<LpisParcel> parcels, std::vector<BpsEntitlement> bps = {}) {
    EntitlementsInfo e;
    e.total_hectares_declared = declared;
    e.lpis_parcels = std::move(parcels);
    e.bps_entitlements = std::move(bps);
    e.nitrates_zone = "Band 2";
    return e;
}

// The codes and messages of a record's issues, in rule order.
std::vector<std::string> issues(const AftEntitlementsValidation& v) {
    // Keeps the order in which the issues were raised, so a comparison checks the order of the
    // rules as well as their text. The severity is included because it tells whether an issue
    // makes the record invalid.
    std::vector<std::string> out;
    for (const auto& i : v.issues) out.push_back(i.code + " " + i.severity + ": " + i.message);
    return out;
}

TEST(AftEntitlements, RulesAgainstWorkedFigures) {
    using V = std::vector<std::string>;
    // An empty record gets a warning and remains valid. In the figures of these tests, issues
    // marked error make a record invalid, while warnings and notices do not.
    AftEntitlementsValidation empty = validate_aft_entitlements(EntitlementsInfo{});
    EXPECT_TRUE(empty.valid);
    EXPECT_EQ(issues(empty),
              V{"ent_empty warning: No LPIS parcels or BISS entitlements recorded — add field data before completion."});
    EXPECT_EQ(empty.hectare_variance, 0);

    // The parcels add up to 60.26 + 40.25 = 100.51 ha, which is 0.51 ha from the declared 100.
    // That is over the tolerance of half a hectare, so the difference is an error.
    auto over = validate_aft_entitlements(holding(100, {{"P-0001", 60.26}, {"P-0002", 40.25}}));
    EXPECT_FALSE(over.valid);
    EXPECT_EQ(issues(over), V{"ha_declared_lpis_mismatch error: Declared hectares (100.00 ha) differ from LPIS parcel "
                              "total (100.51 ha) by 0.51 ha."});
    // Here the parcels make 100.50 ha and the difference is exactly 0.5, which is still allowed.
    // The figures are ones a double holds exactly, so rounding cannot push the difference over the
    // edge. The variance is reported even when no issue is raised.
    auto edge = validate_aft_entitlements(holding(100, {{"P-0001", 60.25}, {"P-0002", 40.25}}));
    EXPECT_TRUE(edge.valid);
    EXPECT_TRUE(edge.issues.empty());
    EXPECT_DOUBLE_EQ(edge.hectare_variance, 0.5);

    EntitlementsInfo twenty = holding(20, {{"P-0001", 20}});
    // A zone of spaces counts as not given. At exactly 20 ha the notice appears; it is
    // information, so the record stays valid.
    twenty.nitrates_zone = " ";
    auto nitrates = validate_aft_entitlements(twenty);
    EXPECT_EQ(issues(nitrates),
              V{"nitrates_zone_unset info: Holding ≥ 20 ha — confirm the nitrates zone and band under S.I. 113/2022."});
    EXPECT_TRUE(nitrates.valid);
    // The declared area and the parcel are lowered together, so their totals still agree and the
    // absence of the nitrates notice is the only thing tested.
    twenty.total_hectares_declared = 19.99;
    twenty.lpis_parcels[0].hectares = 19.99;
    EXPECT_TRUE(validate_aft_entitlements(twenty).issues.empty());

    // The declared area is 0, which leaves the area comparison out and lets the ids be tested
    // alone. "AB1" is too short, "AB 12" has a space inside and "ÁB12" a letter outside the plain
    // alphabet; "  AB-1  " passes once trimmed, hyphen included. Messages number the parcels from
    // 1 and quote the id.
    EXPECT_EQ(issues(validate_aft_entitlements(holding(0, {{"AB1", 1}, {"  AB-1  ", 1}, {"AB 12", 1}, {"ÁB12", 1}}))),
              (V{"lpis_id_format warning: LPIS parcel 1 — ID 'AB1' should be alphanumeric (min 4 chars).",
                 "lpis_id_format warning: LPIS parcel 3 — ID 'AB 12' should be alphanumeric (min 4 chars).",
                 "lpis_id_format warning: LPIS parcel 4 — ID 'ÁB12' should be alphanumeric (min 4 chars)."}));

    // Six characters are enough for a reference, or a start of "IE-" in capitals: "IE-" and
    // "123456" pass, while "12345" and "ie-12" do not. The year must be four plain digits exactly
    // as entered, so a leading space, full-width digits and a letter all fail. No parcels are
    // given, which keeps the over-claim rule out.
    EntitlementsInfo bps = holding(0, {}, {{"IE-", "2026", 1}, {"12345", "26", 1}, {"ie-12", " 2026", 1},
                                           {"123456", "２０２６", 1}, {"IE-BPS-1", "20a6", 1}});
    // Set so that the warning about a missing payment reference does not join the list.
    bps.single_farm_payment_ref = "SFP-1";
    EXPECT_EQ(issues(validate_aft_entitlements(bps)),
              (V{"bps_id_format warning: BISS entitlement 2 — reference '12345' looks incomplete; use the entitlement "
                 "reference the Department of Agriculture, Food and the Marine issued.",
                 "bps_year_format warning: BISS entitlement 2 — scheme year must be a four-digit year.",
                 "bps_id_format warning: BISS entitlement 3 — reference 'ie-12' looks incomplete; use the entitlement "
                 "reference the Department of Agriculture, Food and the Marine issued.",
                 "bps_year_format warning: BISS entitlement 3 — scheme year must be a four-digit year.",
                 "bps_year_format warning: BISS entitlement 4 — scheme year must be a four-digit year.",
                 "bps_year_format warning: BISS entitlement 5 — scheme year must be a four-digit year."}));

    // Every fault at once comes out parcel by parcel, then the entitlement,
    // then the whole-record rules.
    EntitlementsInfo all = holding(30, {{"", 0}, {"P-0002", 10}}, {{"", "2026", 10.6}});
    // The parcels total 0 + 10 = 10 ha. Against that the declared 30 is off by 20, the folio area
    // of 12 by 2, and the claim of 10.6 is over by 0.6, so all three comparisons exceed the
    // tolerance. The blank licence beside forestry_present, the unset zone at 30 ha and the
    // missing payment reference add the remaining whole-record issues.
    all.total_hectares_folio = 12;
    all.forestry_present = true;
    all.forestry_licence_ref = "   ";
    all.nitrates_zone.reset();
    auto v = validate_aft_entitlements(all);
    EXPECT_FALSE(v.valid);
    std::vector<std::string> codes;
    // The field is optional in an issue, so "-" stands in when there is none. In the paths the
    // index counts from 0, unlike the numbers in the messages.
    for (const auto& i : v.issues) codes.push_back(i.code + "@" + i.field.value_or("-"));
    EXPECT_EQ(codes, (V{"lpis_id_empty@lpis_parcels[0].parcel_id", "lpis_ha_invalid@lpis_parcels[0].hectares",
                        "bps_id_empty@bps_entitlements[0].payment_id", "ha_declared_lpis_mismatch@total_hectares_declared",
                        "ha_folio_lpis_mismatch@total_hectares_folio", "bps_exceeds_lpis@bps_entitlements",
                        "sfp_ref_missing@single_farm_payment_ref", "forestry_licence_missing@forestry_licence_ref",
                        "nitrates_zone_unset@nitrates_zone"}));
}

// The area comparisons at their edges: a declared or folio area of 0 is no
// figure to compare, a difference of exactly the tolerance raises nothing in
// any of the three, the over-claim needs parcels to compare with, and the
// totals take every figure as entered, a negative one included; ids are
// judged without the spaces around them, a non-breaking one too.
TEST(AftEntitlements, TheAreaComparisonsAtTheirEdges) {
    using V = std::vector<std::string>;
    // Fills in the payment reference on top of what holding sets, so that only area and id rules
    // can speak. The folio area is absent unless a case gives one.
    auto with = [](double declared, std::vector<LpisParcel> parcels, std::vector<BpsEntitlement> bps,
                   std::optional<double> folio = std::nullopt) {
        EntitlementsInfo e = holding(declared, std::move(parcels), std::move(bps));
        e.total_hectares_folio = folio;
        e.single_farm_payment_ref = "SFP-1";
        return e;
    };
    // Half a hectare above a parcel total of 10, which is exactly the tolerance. A case that needs
    // to go over it adds a second claim of 0.25.
    const BpsEntitlement claim{"IE-BPS-2026-000001", "2026", 10.5};
    // A row holds the expected issues together with the totals, so a case can show that a figure
    // was counted even when no issue came of it.
    struct Case {
        const char* name;
        EntitlementsInfo record;
        V issues;  // code@field
        bool valid;
        double lpis, bps, variance;
    };
    // A variance is reported without a sign: 9 declared against 10 gives 1. With 0 declared it is
    // 0, not 10, because nothing is compared. A folio area off by 0.75 is a warning and leaves the
    // record valid, while claims of 10.75 against 10 are an error. The parcel of -2 is faulted and
    // still lowers the total to 8. In the last case the id "12345" has five characters without its
    // non-breaking spaces and is too short; counted with them it would have seven.
    const Case cases[] = {
        {"declared 0 beside parcels", with(0, {{"P-0001", 10}}, {}), {}, true, 10, 0, 0},
        {"declared below the parcels", with(9, {{"P-0001", 10}}, {}),
         {"ha_declared_lpis_mismatch@total_hectares_declared"}, false, 10, 0, 1},
        {"folio 0 as if absent", with(10, {{"P-0001", 10}}, {}, 0), {}, true, 10, 0, 0},
        {"folio off by exactly the tolerance", with(10, {{"P-0001", 10}}, {}, 10.5), {}, true, 10, 0, 0},
        {"folio off by more", with(10, {{"P-0001", 10}}, {}, 9.25), {"ha_folio_lpis_mismatch@total_hectares_folio"},
         true, 10, 0, 0},
        {"claimed over the parcels by exactly the tolerance", with(0, {{"P-0001", 6}, {"P-0002", 4}}, {claim}), {},
         true, 10, 10.5, 0},
        {"claimed over the parcels by more", with(0, {{"P-0001", 10}}, {claim, {"IE-BPS-2026-000002", "2026", 0.25}}),
         {"bps_exceeds_lpis@bps_entitlements"}, false, 10, 10.75, 0},
        {"claims with no parcels", with(0, {}, {claim}), {}, true, 0, 10.5, 0},
        {"a negative parcel counts in the total", with(0, {{"P-0001", 10}, {"P-0002", -2}}, {}),
         {"lpis_ha_invalid@lpis_parcels[1].hectares"}, false, 8, 0, 0},
        {"ids inside non-breaking spaces are read trimmed",
         with(0, {{"\u00a0AB-1\u00a0", 10}}, {{"\u00a012345", "2026", 10}}),
         {"bps_id_format@bps_entitlements[0].payment_id"}, true, 10, 10, 0},
    };
    // All parts of the result are checked for each row, under the row's name. The areas are
    // compared as doubles within rounding, the issues exactly and in order.
    for (const auto& c : cases) {
        const auto v = validate_aft_entitlements(c.record);
        V got;
        for (const auto& i : v.issues) got.push_back(i.code + "@" + i.field.value_or("-"));
        EXPECT_EQ(got, c.issues) << c.name;
        EXPECT_EQ(v.valid, c.valid) << c.name;
        EXPECT_DOUBLE_EQ(v.lpis_total_ha, c.lpis) << c.name;
        EXPECT_DOUBLE_EQ(v.bps_total_ha, c.bps) << c.name;
        EXPECT_DOUBLE_EQ(v.hectare_variance, c.variance) << c.name;
    }

    // Each comparison prints its figures with two decimals.
    EXPECT_EQ(issues(validate_aft_entitlements(with(10, {{"P-0001", 10}}, {}, 9.25))),
              V{"ha_folio_lpis_mismatch warning: Folio area (9.25 ha) differs from LPIS total (10.00 ha) by 0.75 ha."});
    // The claims are added up before they are compared: 10.5 + 0.25 = 10.75 ha, over the parcels
    // by more than the tolerance.
    EXPECT_EQ(issues(validate_aft_entitlements(
                  with(0, {{"P-0001", 10}}, {claim, {"IE-BPS-2026-000002", "2026", 0.25}}))),
              V{"bps_exceeds_lpis error: BISS claimed hectares (10.75 ha) exceed LPIS parcel total (10.00 ha)."});
    // The claim of 10.5 is within the tolerance of the 10 ha, so the blank reference set on the
    // next line is the one fault. A reference of spaces counts as missing.
    EntitlementsInfo no_ref = with(0, {{"P-0001", 10}}, {claim});
    no_ref.single_farm_payment_ref = " ";
    EXPECT_EQ(issues(validate_aft_entitlements(no_ref)),
              V{"sfp_ref_missing warning: BISS entitlements recorded but the Department of Agriculture reference is "
                "missing."});
}

// A built-in is found by its key exactly as written; a defect of a known kind
// comes open, with its risk and its checklist point, and an unknown kind is
// none.
TEST(AftCatalogue, BuiltInsAndDefectsComeFromTheirCataloguesByExactKey) {
    // Capitals and a trailing space make a different key. Nothing is trimmed or lowered before the
    // lookup, and an empty key finds nothing.
    const std::pair<const char*, bool> keys[] = {
        {"partner_review_note", true}, {"Partner_review_note", false}, {"partner_review_note ", false}, {"", false}};
    for (const auto& [key, found] : keys) EXPECT_EQ(builtin_template_definition(key).has_value(), found) << key;

    const auto note = builtin_template_definition("partner_review_note");
    ASSERT_TRUE(note);
    // The position is passed in by the caller and becomes the record's sort order.
    const AftTemplate t = builtin_template_record(*note, 6);
    EXPECT_EQ(t.template_key, "partner_review_note");
    EXPECT_EQ(t.title, "Partner review note");
    EXPECT_EQ(t.category, TemplateCategory::internal);
    EXPECT_EQ(t.sort_order, 6);
    EXPECT_TRUE(t.is_system && t.is_active && !t.is_favourite);
    EXPECT_EQ(t.version_number, 1);
    // Both times come from the same moment, so a new record does not look as if it had been
    // changed since.
    EXPECT_EQ(t.created_at, t.updated_at);
    // The pattern is that of a random UUID in lower case: the third group begins with the version,
    // 4, and the fourth with 8, 9, a or b for the variant.
    EXPECT_TRUE(std::regex_match(t.id, std::regex("[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}")))
        << t.id;
    // Each call makes a new id, so two records built from one definition are separate records.
    // Code that needs the same id again has to keep the record.
    EXPECT_NE(builtin_template_record(*note, 6).id, t.id);
    // Looking the template up by key gives the same position as was passed in by hand above.
    // Moving the template in the catalogue would change this number.
    EXPECT_EQ(builtin_template_of_key("partner_review_note")->sort_order, 6);
    EXPECT_FALSE(builtin_template_of_key("Partner_review_note"));

    // The caller gives the matter, the source and the finding; the title, the risk and the
    // checklist point come from the catalogue entry of the key.
    const auto d = defect_from_catalogue("m1", "defect_lpis_mismatch", DefectSource::auto_detect, "f1");
    ASSERT_TRUE(d);
    EXPECT_EQ(d->matter_id, "m1");
    EXPECT_EQ(d->title, "LPIS parcel mismatch");
    EXPECT_EQ(d->risk_level, DefectRiskLevel::critical);
    EXPECT_EQ(d->status, DefectStatus::open);
    EXPECT_EQ(d->investigation_item_key, "ent_lpis_parcel_match");
    EXPECT_EQ(d->sdd_finding_id, "f1");
    EXPECT_EQ(d->source, DefectSource::auto_detect);
    // The trailing space makes the key unknown, and the result is empty, not a defect with blank
    // fields. The caller has to test it before use.
    EXPECT_FALSE(defect_from_catalogue("m1", "defect_lpis_mismatch ", DefectSource::manual, std::nullopt));
}

// The quick checklist leaves out the eight full-only points, keeping every
// point at its catalogue position; a matter's checklist takes the first stored
// item of a point, at the point's position, and leaves out the others.
TEST(AftCatalogue, TheChecklistOfEachModeAndAMattersViewOfIt) {
    // Reduces a checklist to its sort orders, so that a test can compare which points are present
    // and in what order in one step.
    auto positions = [](const std::vector<InvestigationItem>& items) {
        std::vector<int> out;
        for (const auto& i : items) out.push_back(i.sort_order);
        return out;
    };
    std::vector<int> quick, all;
    // The full checklist has 49 points, the farm's nine and the forty that follow. Leaving out the
    // eight listed here gives 41 for the quick one. The numbers are not closed up: after 7 comes
    // 9.
    for (int n = 0; n < 49; ++n) {
        all.push_back(n);
        if (n != 8 && n != 19 && n != 23 && n != 27 && n != 28 && n != 36 && n != 43 && n != 44) quick.push_back(n);
    }
    const auto fresh = default_investigation_items(AftMode::quick);
    EXPECT_EQ(positions(fresh), quick);
    EXPECT_EQ(positions(default_investigation_items(AftMode::full)), all);
    EXPECT_EQ(fresh[0].item_key, "ent_lpis_parcel_match");
    // Fresh items belong to no matter yet. It is the merge further down that puts the matter's id
    // on them.
    EXPECT_EQ(fresh[0].matter_id, "");
    EXPECT_EQ(fresh[0].status, InvestigationItemStatus::pending);
    // The first item's creation and the last one's update carry the same time, so the list is
    // stamped once and not item by item.
    EXPECT_EQ(fresh.front().created_at, fresh.back().updated_at);

    // The status is set to clear because fresh items are pending. That makes it possible to tell
    // stored items from filled-in ones in the merged list.
    auto stored = [](const char* key, const char* id, int sort_order) {
        InvestigationItem i;
        i.id = id;
        i.item_key = key;
        i.status = InvestigationItemStatus::clear;
        i.sort_order = sort_order;
        return i;
    };
    // Four rows for four rules: two for the same point, one for a point that just the full mode
    // has, and one whose key is in no catalogue. The first two carry the sort order 0, which is
    // not their point's position.
    const std::vector<InvestigationItem> rows = {stored("root_deed_chain", "first", 0),
                                                 stored("root_deed_chain", "second", 0),
                                                 stored("ent_roadside_trees", "full-only", 8),
                                                 stored("not_a_point", "stray", 1)};
    const auto shown = merge_investigation_items(AftMode::quick, "m1", rows);
    EXPECT_EQ(positions(shown), quick);
    std::vector<std::string> kept;
    // Picks out the stored items by their status and notes each with the position it was given in
    // the merge.
    for (const auto& i : shown)
        if (i.status == InvestigationItemStatus::clear) kept.push_back(i.id + "@" + std::to_string(i.sort_order));
    // One of the four rows is left. It stands at 9, the catalogue position of root_deed_chain, and
    // not at the 0 it was stored with.
    EXPECT_EQ(kept, std::vector<std::string>{"first@9"});
    // The first point had no stored row, so the merge filled it in and gave it the matter's id.
    EXPECT_EQ(shown[0].matter_id, "m1");
    // The same rows in full mode: the row for the roadside trees, dropped above, now takes its
    // place. In this mode no position is skipped, so index and sort order agree and the item can
    // be read at 8.
    const auto full = merge_investigation_items(AftMode::full, "m1", rows);
    EXPECT_EQ(full[8].id, "full-only");
    EXPECT_EQ(full[8].status, InvestigationItemStatus::clear);
}

// The farm's own points ahead of the title investigation's forty, each in the
// words its checklist, reports and detection show (the scheme names in force),
// with its section, risk and whether only a full investigation takes it; the
// forty follow in their own order.
TEST(AftCatalogue, TheFarmsOwnPointsComeFirstInTheirOwnWords) {
    using R = DefectRiskLevel;
    // What the test expects of one point. The flag is the opposite of the one in the catalogue,
    // which says whether the quick mode takes the point.
    struct Point {
        const char* key;
        const char* section;
        const char* title;
        R risk;
        bool full_only;
    };
    // Order matters here, since a point's index is its position in the checklist. The last of the
    // nine, at 8, is the single one the quick mode leaves out.
    const std::vector<Point> points = {
        {"ent_lpis_parcel_match", "entitlements", "LPIS parcel references match folio / contract", R::critical, false},
        {"ent_bps_payment_ids", "entitlements", "BISS entitlements and Department of Agriculture references", R::high,
         false},
        {"ent_hectare_reconciliation", "entitlements", "Hectare reconciliation (LPIS vs folio vs contract)", R::high,
         false},
        {"ent_single_farm_payment", "entitlements", "BISS payment / ANC eligibility", R::medium, false},
        {"ent_greening_requirements", "entitlements", "Eco-scheme and conditionality obligations", R::medium, false},
        {"ent_nitrates_directive", "entitlements", "Nitrates band and storage capacity (S.I. 113/2022)", R::high, false},
        {"ent_forestry_licence", "forestry", "Forestry licence / felling permission status", R::high, false},
        {"ent_forestry_felling", "forestry", "Recent or planned felling — licence compliance", R::critical, false},
        {"ent_roadside_trees", "forestry", "Roadside trees and ACRES / environmental schemes", R::medium, true},
    };
    const auto& rows = investigation_catalogue();
    const auto& common = tb::defect_register::common_investigation_rows();
    // Asserted, because the loops below index the catalogue up to this size. With nine points and
    // forty common rows it comes to 49.
    ASSERT_EQ(rows.size(), points.size() + common.size());
    for (std::size_t n = 0; n < points.size(); ++n) {
        const Point& p = points[n];
        EXPECT_EQ(rows[n].item_key, p.key) << n;
        EXPECT_EQ(rows[n].section, p.section) << p.key;
        EXPECT_EQ(rows[n].title, p.title) << p.key;
        EXPECT_EQ(rows[n].risk_level, p.risk) << p.key;
        EXPECT_EQ(rows[n].quick, !p.full_only) << p.key;
    }
    // The common rows start right after the farm's own, so row n is found at 9 + n:
    // root_deed_chain, shown at position 9 in the merge test, is the first of them.
    for (std::size_t n = 0; n < common.size(); ++n)
        EXPECT_EQ(rows[points.size() + n].item_key, common[n].item_key) << n;
}

}  // namespace
