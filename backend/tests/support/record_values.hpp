#pragma once
// A record's written object as its array form: the first `n` values in key
// order, padded with null, so a test can send the same record by position,
// one value short or one too many.
#include <cstddef>

#include <nlohmann/json.hpp>

namespace tbtest {

inline nlohmann::ordered_json values_in_order(const nlohmann::ordered_json& record, std::size_t n) {
    nlohmann::ordered_json a = nlohmann::ordered_json::array();
    for (const auto& [k, v] : record.items())
        if (a.size() < n) a.push_back(v);
    while (a.size() < n) a.push_back(nullptr);
    return a;
}

}  // namespace tbtest
