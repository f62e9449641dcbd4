#pragma once
// A ZIP package in tests: its entries by name, or its names in the order
// the package holds them; an unreadable package has none.
#include <map>
#include <string>
#include <vector>

#include "services/docgen/zip_io.hpp"

namespace tbtest {

inline std::map<std::string, std::string> zip_entries(const std::string& zip) {
    std::map<std::string, std::string> out;
    auto r = tb::docgen::read_zip(zip);
    if (r.ok())
        for (auto& e : r.value()) out[e.name] = e.data;
    return out;
}

inline std::vector<std::string> zip_names(const std::string& zip) {
    std::vector<std::string> out;
    auto r = tb::docgen::read_zip(zip);
    if (r.ok())
        for (auto& e : r.value()) out.push_back(e.name);
    return out;
}

}  // namespace tbtest
