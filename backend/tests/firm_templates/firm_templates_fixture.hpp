#pragma once
// A migrated data folder with one matter, the firm's details and an export
// folder inside the test's temporary folder; commands through the dispatcher.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "lib/dispatch.hpp"
#include "lib/startup.hpp"
#include "repositories/sqlite/settings.hpp"
#include "services/branding_files.hpp"
#include "services/docgen/docx_build.hpp"
#include "services/docgen/docx_fill.hpp"
#include "services/docgen/zip_io.hpp"
#include "support/temp_dir.hpp"

namespace tbtest {

namespace fs = std::filesystem;
using nlohmann::json;

// A real Word package whose paragraphs are the given lines.
inline std::string docx_of(const std::vector<std::string>& lines) {
    std::vector<tb::docgen::DocxParagraph> ps;
    for (const auto& l : lines) ps.push_back(tb::docgen::DocxParagraph{l});
    auto r = tb::docgen::build_docx(ps);
    EXPECT_TRUE(r.ok());
    return r.ok() ? r.value() : std::string();
}

inline std::string read_bytes(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), {});
}

inline std::string docx_text(const std::string& docx) {
    auto r = tb::docgen::extract_docx_text(docx);
    return r.ok() ? r.value() : "<unreadable>";
}

// Points the office-suite lookup somewhere else for the test's length.
class ScopedSoffice {
public:
    explicit ScopedSoffice(const std::string& value) {
        if (const char* v = std::getenv("TOLLBRAE_SOFFICE")) old_ = v;
        ::setenv("TOLLBRAE_SOFFICE", value.c_str(), 1);
    }
    ~ScopedSoffice() {
        if (old_) ::setenv("TOLLBRAE_SOFFICE", old_->c_str(), 1);
        else ::unsetenv("TOLLBRAE_SOFFICE");
    }

private:
    std::optional<std::string> old_;
};

class FirmTemplatesFixture : public ::testing::Test {
protected:
    TempDir tmp;
    fs::path data;
    fs::path exports;
    std::unique_ptr<tb::AppState> state;

    void SetUp() override {
        data = tmp.path() / "data";
        exports = tmp.path() / "exports";
        auto r = tb::run_setup_hook(data, std::make_shared<tb::EventBus>());
        ASSERT_TRUE(r.ok()) << r.error().message();
        state = std::move(r).value();
        exec("INSERT INTO matters (id, title, reference, client_name, primary_tool_id, created_at, updated_at) "
             "VALUES ('m1', 'Purchase of 4 Quay St', 'KP-2025-0007', 'Seán Ó Briain', 'letters-notices', "
             "'2025-01-01T00:00:00+00:00', '2025-01-01T00:00:00+00:00'), "
             "('m2', 'No client yet', NULL, NULL, 'letters-notices', "
             "'2025-01-01T00:00:00+00:00', '2025-01-01T00:00:00+00:00')");
        auto db = state->lock_db();
        ASSERT_TRUE(db.ok());
        auto s = tb::repo::read_settings(db.value().conn());
        ASSERT_TRUE(s.ok());
        auto settings = s.value();
        settings.firm.firm_name = "Kesterby & Partners";
        settings.export_.folder_path = exports.string();
        ASSERT_TRUE(tb::repo::write_settings(db.value().conn(), settings).ok());
    }

    tb::Answer call(const std::string& name, const json& args) {
        auto a = tb::Registry::global().invoke(state.get(), name, args);
        EXPECT_TRUE(a.has_value()) << "no command " << name;
        return a ? *a : tb::Answer{false, "\"no command\""};
    }
    json ok(const std::string& name, const json& args) {
        auto a = call(name, args);
        EXPECT_TRUE(a.ok) << name << ": " << a.error_text();
        return a.ok ? json::parse(a.json) : json();
    }
    std::string fails(const std::string& name, const json& args) {
        auto a = call(name, args);
        EXPECT_FALSE(a.ok) << name << " answered " << a.json;
        return a.ok ? std::string() : a.error_text();
    }
    void exec(const std::string& sql) {
        auto db = state->lock_db();
        ASSERT_TRUE(db.ok());
        auto r = db.value().conn().exec_batch(sql);
        ASSERT_TRUE(r.ok()) << r.error().message();
    }
    std::int64_t count(const std::string& sql) {
        auto db = state->lock_db();
        auto r = db.value().conn().scalar_int(sql);
        EXPECT_TRUE(r.ok()) << (r.ok() ? "" : r.error().message());
        return r.ok() ? r.value() : -1;
    }

    json upload_args(const std::string& docx, const std::string& name = "Client care letter",
                     json scope = nullptr) {
        return json{{"fileName", "client care.docx"},
                    {"contentBase64", tb::branding::base64_encode(docx)},
                    {"displayName", name},
                    {"toolScope", scope},
                    {"ownerProfileId", nullptr},
                    {"approvedByProfileId", nullptr},
                    {"effectiveDate", nullptr}};
    }
    // Uploads and answers the stored template.
    json upload(const std::string& docx, const std::string& name = "Client care letter", json scope = nullptr) {
        return ok("ft_upload_template", upload_args(docx, name, scope))["template"];
    }
    json export_doc(const std::string& id, const std::string& format, json allow = nullptr,
                    const std::string& matter = "m1") {
        return ok("ft_export_document", json{{"input",
                                              {{"template_id", id},
                                               {"matter_id", matter},
                                               {"format", format},
                                               {"profile_id", nullptr},
                                               {"allow_unresolved", allow}}}});
    }
};

}  // namespace tbtest
