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

// Every entry's compression method (8 is Deflate, 0 stored), walked from the
// end-of-archive record through the central directory, so the bytes of a
// stored entry (itself perhaps a package) are never taken for a record.
inline std::vector<unsigned> zip_entry_methods(const std::string& zip) {
    std::vector<unsigned> out;
    auto u16 = [&](std::size_t at) { return static_cast<unsigned>(static_cast<unsigned char>(zip[at])) |
                                            static_cast<unsigned>(static_cast<unsigned char>(zip[at + 1])) << 8; };
    const std::size_t end = zip.rfind("PK\x05\x06");
    if (end == std::string::npos || end + 22 > zip.size()) return out;
    std::size_t at = u16(end + 16) | static_cast<std::size_t>(u16(end + 18)) << 16;
    for (unsigned n = u16(end + 10); n > 0 && at + 46 <= zip.size() && zip.compare(at, 4, "PK\x01\x02") == 0; --n) {
        out.push_back(u16(at + 10));
        at += 46 + u16(at + 28) + u16(at + 30) + u16(at + 32);
    }
    return out;
}

}  // namespace tbtest
