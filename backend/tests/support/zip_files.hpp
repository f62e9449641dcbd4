#pragma once
// A ZIP package in tests: its entries by name, or its names in the order
// the package holds them; an unreadable package has none.
#include <ctime>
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

// Every entry's modification time, read from the package's central directory
// (MS-DOS date and time fields), as seconds since 1970 read as UTC.
inline std::vector<std::time_t> zip_entry_times(const std::string& zip) {
    std::vector<std::time_t> out;
    auto u16 = [&](std::size_t at) { return static_cast<unsigned>(static_cast<unsigned char>(zip[at])) |
                                            static_cast<unsigned>(static_cast<unsigned char>(zip[at + 1])) << 8; };
    for (std::size_t at = zip.find("PK\x01\x02"); at != std::string::npos; at = zip.find("PK\x01\x02", at + 4)) {
        const unsigned time = u16(at + 12), date = u16(at + 14);
        std::tm t{};
        t.tm_year = static_cast<int>(date >> 9) + 80;
        t.tm_mon = static_cast<int>((date >> 5) & 15) - 1;
        t.tm_mday = static_cast<int>(date & 31);
        t.tm_hour = static_cast<int>(time >> 11);
        t.tm_min = static_cast<int>((time >> 5) & 63);
        t.tm_sec = static_cast<int>(time & 31) * 2;
        out.push_back(timegm(&t));
    }
    return out;
}

}  // namespace tbtest
