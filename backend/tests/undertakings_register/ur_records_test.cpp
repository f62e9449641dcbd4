// The register's records read by key from a JSON object, from stored text and
// from a command's parsed argument alike; the positional form the record
// layer knows for other tools' records is refused here.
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
        record_case("UrSettings", UrSettings{}),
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

}  // namespace
}  // namespace tb::undertakings
