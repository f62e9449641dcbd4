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

}  // namespace
}  // namespace tb::undertakings
