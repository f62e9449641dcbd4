#pragma once
// Titles and references as long as a matter may hold them, far longer than a
// file name can be, and the check that a path made from one still names
// what the disk can hold.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "base/utf8.hpp"

namespace tbtest {

struct LongTitle {
    const char* what;
    std::string text;
    std::string name_start;  // how a name made from it begins
};

// 300 plain characters, and 150 characters of two bytes each (an "ó" is cut
// in two by a cut at an odd byte).
inline std::vector<LongTitle> long_titles() {
    std::string plain;
    while (plain.size() < 300) plain += "Purchase of 14 Harbour View ";
    plain.resize(300);
    std::string fadas;
    for (int i = 0; i < 150; ++i) fadas += "\xC3\xB3";
    return {{"300 plain characters", plain, "Purchase_of_14_Harbour_View_Purchase"},
            {"150 characters with fadas", fadas, fadas.substr(0, 40)}};
}

// Each part of `path` at most 255 bytes and whole characters.
inline void expect_name_parts_fit(const std::filesystem::path& path) {
    for (const auto& part : path) {
        const std::string name = part.string();
        EXPECT_LE(name.size(), 255u) << path;
        EXPECT_TRUE(tb::utf8::is_valid(name)) << path;
    }
}

}  // namespace tbtest
