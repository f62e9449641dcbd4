/*
 * Builds small DOCX archives in memory from body XML and reads their parts back as strings for
 * tests to compare. The builders go through write_zip and the readers through read_zip. Failures
 * come back as marker or empty values and assert nothing here, so the caller's own expectation has
 * to catch them.
 */
#pragma once
// Small fixtures for the document tests: minimal DOCX packages built from a
// body XML, reading entries back, and the well-formedness check.
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include <pugixml.hpp>

#include "services/docgen/zip_io.hpp"

namespace tb::docgen::testing {

inline const char* kW = "xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\"";

inline std::string document_xml(const std::string& body) {
    // Tests compare whole output parts with this string, so its exact bytes matter.
    return std::string("<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n<w:document ") + kW +
           "><w:body>" + body + "<w:sectPr/></w:body></w:document>";
}

inline std::string make_docx(const std::string& body, std::vector<ZipEntry> extra = {}) {
    std::vector<ZipEntry> entries = {
        {"[Content_Types].xml", "<Types/>"},
        {"_rels/.rels", "<Relationships/>"},
        {"word/document.xml", document_xml(body)},
    };
    // Extras follow the three fixed parts in the order given.
    for (auto& e : extra) entries.push_back(std::move(e));
    auto r = write_zip(entries);
    return r.ok() ? r.value() : std::string();
}

// The markers keep an unreadable archive and an absent part distinct from a part that is present
// but empty.
inline std::string entry(const std::string& zip, const std::string& name) {
    auto r = read_zip(zip);
    if (!r.ok()) return "<unreadable>";
    for (auto& e : r.value())
        if (e.name == name) return e.data;
    return "<missing>";
}

inline std::vector<std::string> entry_names(const std::string& zip) {
    std::vector<std::string> out;
    auto r = read_zip(zip);
    if (r.ok())
        for (auto& e : r.value()) out.push_back(e.name);
    return out;
}

// Whether `xml` parses as one well-formed document.
inline bool well_formed(const std::string& xml) {
    pugi::xml_document d;
    // Empty input fails too, since pugixml reports a missing document element.
    return d.load_buffer(xml.data(), xml.size()).status == pugi::status_ok;
}

// The page text through poppler's pdftotext, when the machine has it.
inline std::optional<std::string> pdf_text(const std::string& pdf) {
    namespace fs = std::filesystem;
    if (!fs::exists("/usr/bin/pdftotext")) return std::nullopt;
    // The process id keeps test processes running in parallel out of each other's files.
    auto dir = fs::temp_directory_path() / ("tb-pdftext-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    // The temporary stream closes at the end of this statement, so the PDF is flushed before
    // pdftotext opens it.
    std::ofstream(dir / "in.pdf", std::ios::binary) << pdf;
    std::string cmd = "/usr/bin/pdftotext -enc UTF-8 " + (dir / "in.pdf").string() + " " + (dir / "out.txt").string();
    if (std::system(cmd.c_str()) != 0) return std::nullopt;
    std::ifstream in(dir / "out.txt");
    std::string text((std::istreambuf_iterator<char>(in)), {});
    fs::remove_all(dir);
    return text;
}

}  // namespace tb::docgen::testing
