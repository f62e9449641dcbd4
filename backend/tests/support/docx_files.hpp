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

// One body paragraph as the document holds it: the text of its runs, and
// whether its first run is bold.
struct DocxParagraphRead {
    std::string text;
    bool bold = false;
};

inline std::vector<DocxParagraphRead> docx_body_paragraphs(const std::string& docx) {
    const std::string xml = zip_entries(docx)["word/document.xml"];
    pugi::xml_document doc;
    EXPECT_TRUE(doc.load_buffer(xml.data(), xml.size()));
    std::vector<DocxParagraphRead> out;
    for (auto p : doc.child("w:document").child("w:body").children("w:p")) {
        DocxParagraphRead read;
        read.bold = !p.child("w:r").child("w:rPr").child("w:b").empty();
        for (auto r : p.children("w:r")) read.text += r.child("w:t").text().get();
        out.push_back(std::move(read));
    }
    return out;
}

// Each body paragraph's text, an empty paragraph as an empty text (which
// `docx_text` passes over).
inline std::vector<std::string> docx_body_lines(const std::string& docx) {
    std::vector<std::string> out;
    for (auto& p : docx_body_paragraphs(docx)) out.push_back(std::move(p.text));
    return out;
}

// The same, with a paragraph whose first run is bold led by "**" (as
// `pdf_lines_marking_bold` marks a PDF's lines).
inline std::vector<std::string> docx_body_lines_marking_bold(const std::string& docx) {
    std::vector<std::string> out;
    for (auto& p : docx_body_paragraphs(docx)) out.push_back((p.bold ? "**" : "") + std::move(p.text));
    return out;
}

// The body's page setting as written: its width and left margin, in
// twentieths of a point.
struct DocxPage {
    std::string width;
    std::string left_margin;
};

inline DocxPage docx_page(const std::string& docx) {
    const std::string xml = zip_entries(docx)["word/document.xml"];
    pugi::xml_document doc;
    EXPECT_TRUE(doc.load_buffer(xml.data(), xml.size()));
    const auto sect = doc.child("w:document").child("w:body").child("w:sectPr");
    return {sect.child("w:pgSz").attribute("w:w").value(), sect.child("w:pgMar").attribute("w:left").value()};
}

// The file's bytes; empty when it cannot be read.
inline std::string read_bytes(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), {});
}

}  // namespace tbtest
