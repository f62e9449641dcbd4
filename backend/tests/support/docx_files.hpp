#pragma once
// Word packages and files in tests: a real DOCX made from lines, its text
// read back, and a file's bytes.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <pugixml.hpp>

#include "services/docgen/docx_build.hpp"
#include "services/docgen/docx_fill.hpp"
#include "support/zip_files.hpp"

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

// Each body paragraph's text as the document holds it, an empty paragraph
// as an empty text (which `docx_text` passes over).
inline std::vector<std::string> docx_body_lines(const std::string& docx) {
    const std::string xml = zip_entries(docx)["word/document.xml"];
    pugi::xml_document doc;
    EXPECT_TRUE(doc.load_buffer(xml.data(), xml.size()));
    std::vector<std::string> out;
    for (auto p : doc.child("w:document").child("w:body").children("w:p")) {
        std::string t;
        for (auto r : p.children("w:r")) t += r.child("w:t").text().get();
        out.push_back(t);
    }
    return out;
}

// The same, with a paragraph whose first run is bold led by "**" (as
// `pdf_lines_marking_bold` marks a PDF's lines).
inline std::vector<std::string> docx_body_lines_marking_bold(const std::string& docx) {
    const std::string xml = zip_entries(docx)["word/document.xml"];
    pugi::xml_document doc;
    EXPECT_TRUE(doc.load_buffer(xml.data(), xml.size()));
    std::vector<std::string> out;
    for (auto p : doc.child("w:document").child("w:body").children("w:p")) {
        const auto first = p.child("w:r");
        std::string t = first.child("w:rPr").child("w:b") ? "**" : "";
        for (auto r : p.children("w:r")) t += r.child("w:t").text().get();
        out.push_back(t);
    }
    return out;
}

// The file's bytes; empty when it cannot be read.
inline std::string read_bytes(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), {});
}

}  // namespace tbtest
