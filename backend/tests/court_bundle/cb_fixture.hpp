/*
 * Gives the court bundle tests a common base on CommandFixture. SetUp makes one matter by command
 * and keeps its id, which detail, stored and matter_version use when called without one. The file
 * helpers return the paths of real files, ready to be handed to the commands. detail asks for the
 * workspace by command while stored and matter_version read the database, so a test can compare
 * the answer with what was saved.
 */
#pragma once
// An installation with one litigation-free matter, the court bundle's
// commands called through the dispatcher, and small PDFs written for the
// test: N pages, no pages, or bytes that are no PDF at all.
#include <fstream>
#include <string>

#include "services/docgen/pdf_merge.hpp"
#include "services/docgen/text_pdf.hpp"
#include "support/command_fixture.hpp"

namespace tbtest {

class CbFixture : public CommandFixture {
protected:
    void SetUp() override {
        CommandFixture::SetUp();
        matter_id_ = new_matter("Byrne v. Kilduff", "KB-0100", "other");
    }

    std::string new_matter(const std::string& title, const std::string& reference, const std::string& type) {
        json m = ok("create_matter", {{"input",
                                       {{"title", title},
                                        {"reference", reference},
                                        {"client_name", "Aoife Byrne"},
                                        {"profile_id", "profile-master"},
                                        {"matter_type", type}}}});
        // An answer without an id gives an empty string, which detail and stored would take to
        // mean matter_id_.
        return m.value("id", "");
    }

    // A PDF of `pages` pages (0: a valid file without pages) at dir/name.
    std::string write_pdf(const std::string& name, int pages) {
        std::string bytes;
        if (pages == 0) {
            auto doc = tb::docgen::PdfDocument::empty();
            // A fatal ASSERT needs a function returning void, so the checks here are EXPECT.
            EXPECT_TRUE(doc.ok());
            auto saved = doc.value().save();
            EXPECT_TRUE(saved.ok());
            bytes = saved.value();
        } else {
            std::vector<tb::docgen::PdfPageLayout> list(static_cast<std::size_t>(pages));
            for (int i = 0; i < pages; ++i) pdf_push_styled_line(list[i], 20, 20, 12, "Page " + std::to_string(i + 1), false);
            auto r = tb::docgen::render_pdf_pages(name, list);
            EXPECT_TRUE(r.ok()) << (r.ok() ? "" : r.error().message());
            bytes = r.value();
        }
        return write_file(name, bytes);
    }
    std::string write_file(const std::string& name, const std::string& bytes) {
        auto path = dir_.path() / "incoming" / name;
        std::filesystem::create_directories(path.parent_path());
        // The temporary stream closes at the end of this statement, so the bytes are written out
        // before the path is returned; a name used again replaces the earlier file.
        std::ofstream(path, std::ios::binary) << bytes;
        return path.string();
    }

    json detail(const std::string& id = "") { return ok("bundle_get_detail", {{"matterId", id.empty() ? matter_id_ : id}}); }
    json stored(const std::string& id = "") {
        return json::parse(text("SELECT data_json FROM cb_matter_data WHERE matter_id = '" + (id.empty() ? matter_id_ : id) + "'"));
    }
    std::int64_t matter_version(const std::string& id = "") {
        return std::stoll(text("SELECT sync_version FROM matters WHERE id = '" + (id.empty() ? matter_id_ : id) + "'"));
    }
    // Keeps the order of the sections, so a comparison checks that too.
    static std::vector<std::string> keys_of(const json& sections) {
        std::vector<std::string> out;
        for (const auto& s : sections) out.push_back(s["key"]);
        return out;
    }

    std::string matter_id_;
};

}  // namespace tbtest
