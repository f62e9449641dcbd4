// The letters records' array forms: a short array's length error gives the
// number of values sent, though a defaulted key lies before the end.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "support/record_values.hpp"

#include <string>
#include <vector>

#include "modules/letters_notices/records/records.hpp"

namespace {

using namespace tb::letters;

// Writes the record out as JSON text and reads it back as ordered_json, since plain nlohmann::json
// would sort the keys and the first n values would no longer follow the order they were written
// in.
template <class T>
std::string first_values(const T& whole, std::size_t n) {
    return tbtest::values_in_order(nlohmann::ordered_json::parse(tb::json::to_text(whole)), n).dump();
}

// As a command argument, and as stored text.
template <class T>
std::vector<std::string> errors_of(const std::string& array) {
    auto from_args = tb::json::from_value<T>(nlohmann::json::parse(array));
    auto from_store = tb::json::from_text<T>(array);
    // A successful read gives the word "read", which holds none of the expected messages, so an
    // array wrongly accepted by either reader fails the test.
    return {from_args.ok() ? "read" : from_args.error().detail(),
            from_store.ok() ? "read" : from_store.error().detail()};
}

TEST(LettersRecords, AShortArrayNamesTheValuesItHolds) {
    const LngSettings settings{};
    const LngMeta meta{.mode = LngMode::full, .notes = "n", .last_generated_at = "t", .catalog_version = "1"};
    struct Case {
        const char* what;
        std::vector<std::string> errors;
        const char* expect;
    };
    // Lengths 1 and 2 are both tried for the same record: an error that gave one fixed number for
    // every short array would fail one of them.
    const Case cases[] = {
        {"settings of 3", errors_of<LngSettings>(first_values(settings, 3)),
         "invalid length 3, expected struct LngSettings with 8 elements"},
        {"meta of 1", errors_of<LngMeta>(first_values(meta, 1)),
         "invalid length 1, expected struct LngMeta with 4 elements"},
        {"meta of 2", errors_of<LngMeta>(first_values(meta, 2)),
         "invalid length 2, expected struct LngMeta with 4 elements"},
    };
    // The message is searched for within the error, so other text around it does not matter.
    for (const auto& c : cases)
        for (const auto& e : c.errors) EXPECT_NE(e.find(c.expect), std::string::npos) << c.what << ": " << e;
}

}  // namespace
