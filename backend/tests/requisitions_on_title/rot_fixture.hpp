/*
 * Sets up one matter that the requisitions tests share and wraps the commands they call. SetUp
 * points the firm's export folder at a directory of the test's own, then creates the matter
 * through the dispatcher and keeps its id in matter_id_. Tests usually take a document with
 * detail(), change the JSON in memory and hand it back with save(); nothing reaches the database
 * until that second call. The free functions at the end read exported files back as bytes or as
 * text.
 */
#pragma once
// An installation with one matter, the requisitions commands called through
// the dispatcher, and the helpers the requisitions tests share.
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include <unistd.h>

#include "support/command_fixture.hpp"

namespace tbtest {

class RotFixture : public CommandFixture {
protected:
    // The base SetUp has to come first: outside_, exec and the dispatcher are used straight after
    // it. The settings are written before the matter is made.
    void SetUp() override {
        CommandFixture::SetUp();
        export_dir_ = (outside_.path() / "out").string();
        // json('true') stores a JSON boolean; a bare 'true' would be stored as a string.
        exec("UPDATE settings SET data_json = json_set(data_json, '$.export.folder_path', '" + export_dir_ +
             "', '$.case_hub.auto_archive_exports', json('true'), '$.firm.firm_name', 'Kilbride & Co', "
             "'$.firm.address_line1', '1 Main Street', '$.firm.address_line2', '') WHERE id = 'default'");
        matter_id_ = new_matter("Purchase of 4 Elm Row");
    }

    // The reference has a default, so a test that makes a second matter passes its own to tell the
    // two apart.
    std::string new_matter(const std::string& title, const std::string& reference = "KB-0001") {
        json m = ok("create_matter", {{"input",
                                       {{"title", title},
                                        {"reference", reference},
                                        {"profile_id", "profile-master"},
                                        {"matter_type", "residential_purchase"}}}});
        return m.value("id", "");
    }
    // Sets the case profile's lender (and nothing else of it).
    void set_hub_lender(const std::string& id, const json& lender) {
        // The lender is passed as JSON, so a test can send null as well as a name.
        ok("update_matter", {{"input", {{"id", id}, {"case_profile", {{"folios", json::array()}, {"lender", lender}}}}}});
    }

    // An empty id stands for the fixture's own matter.
    json detail(const std::string& id = "") { return ok("rot_get_detail", {{"matterId", id.empty() ? matter_id_ : id}}); }
    json save(const json& d) { return ok("rot_save_detail", {{"detail", d}}); }

    // The pointer leads into d, so d must outlive it and its item list must not be resized
    // meanwhile. A key that is not there gives nullptr.
    static const json* item(const json& d, const std::string& key) {
        for (const auto& i : d["checklist_items"])
            if (i["key"] == key) return &i;
        return nullptr;
    }
    static json* item(json& d, const std::string& key) {
        for (auto& i : d["checklist_items"])
            if (i["key"] == key) return &i;
        return nullptr;
    }
    static int count_visible(const json& d) {
        int n = 0;
        for (const auto& i : d["checklist_items"]) n += i["visible"].get<bool>() ? 1 : 0;
        return n;
    }
    // With visible_only left false, hidden items count too.
    static int count_prefix(const json& d, const std::string& prefix, bool visible_only = false) {
        int n = 0;
        for (const auto& i : d["checklist_items"])
            if (i["key"].get<std::string>().starts_with(prefix) && (!visible_only || i["visible"].get<bool>())) ++n;
        return n;
    }

    std::string export_dir_;
    std::string matter_id_;
};

// A file that cannot be opened gives an empty string, the same as an empty file.
inline std::string slurp(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// The text of a PDF as poppler reads it (poppler-utils is a build dependency).
inline std::string pdf_text(const std::string& bytes) {
    // The process id keeps parallel test processes apart, and the random number separates calls
    // within one.
    auto dir = std::filesystem::temp_directory_path() / ("rot-pdf-" + std::to_string(::getpid()) + "-" + std::to_string(std::rand()));
    std::filesystem::create_directories(dir);
    {
        // The inner block closes the stream, which flushes the bytes before pdftotext opens the
        // file.
        std::ofstream out(dir / "in.pdf", std::ios::binary);
        out << bytes;
    }
    std::string cmd = "pdftotext -enc UTF-8 '" + (dir / "in.pdf").string() + "' '" + (dir / "out.txt").string() +
                      "' 2>/dev/null";
    // A failed run gives a marker text, so a search for expected words fails and prints the cause.
    std::string text = std::system(cmd.c_str()) == 0 ? slurp(dir / "out.txt") : std::string("<pdftotext failed>");
    std::filesystem::remove_all(dir);
    return text;
}

}  // namespace tbtest
