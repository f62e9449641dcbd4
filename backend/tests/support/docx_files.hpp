#pragma once
// Word packages and files in tests: a real DOCX made from lines, its text
// read back, and a file's bytes.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "services/docgen/docx_build.hpp"
#include "services/docgen/docx_fill.hpp"

namespace tbtest {

// A real Word package whose paragraphs are the given lines.
inline std::string docx_of(const std::vector<std::string>& lines) {
    std::vector<tb::docgen::DocxParagraph> ps;
    for (const auto& l : lines) ps.push_back(tb::docgen::DocxParagraph{l});
    auto r = tb::docgen::build_docx(ps);
    EXPECT_TRUE(r.ok());
    return r.ok() ? r.value() : std::string();
}

// The document's text, or "<unreadable>".
inline std::string docx_text(const std::string& docx) {
    auto r = tb::docgen::extract_docx_text(docx);
    return r.ok() ? r.value() : "<unreadable>";
}

// The file's bytes; empty when it cannot be read.
inline std::string read_bytes(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), {});
}

}  // namespace tbtest
