// Moving a matter between installations through the dispatcher: the hand-off
// package written by one installation and read back by another (created,
// then updated), the case export, every refusal of a bad package with
// nothing changed, and who may export or import which matter.
#include <zip.h>

#include <fstream>
#include <functional>
#include <future>
#include <map>
#include <regex>
#include <set>

#include "base/file_names.hpp"
#include "matters/matters_fixture.hpp"
#include "services/docgen/zip_io.hpp"
#include "services/matter_export.hpp"
#include "services/matter_handoff_import.hpp"
#include "services/session.hpp"
#include "records/settings/exports_folder.hpp"
#include "support/held_point.hpp"
#include "support/long_titles.hpp"
#include "support/null_member.hpp"

namespace tbtest {
namespace {

namespace fs = std::filesystem;

const std::string kOtherProfile = "Validation error: Signed in as a different profile.";
const std::string kNobody = "Validation error: Nobody is signed in. Choose a profile first.";

struct Entry {
    std::string name;
    std::string data;
    bool symlink = false;
};

// Writes a ZIP by hand, so that a test can plant what no export would write:
// links, hostile names, broken JSON.
std::string write_package(const fs::path& file, const std::vector<Entry>& entries) {
    int err = 0;
    zip_t* za = zip_open(file.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &err);
    EXPECT_NE(za, nullptr);
    for (const auto& e : entries) {
        zip_source_t* src = zip_source_buffer(za, e.data.data(), e.data.size(), 0);
        zip_int64_t i = zip_file_add(za, e.name.c_str(), src, ZIP_FL_ENC_UTF_8);
        EXPECT_GE(i, 0) << e.name;
        if (e.symlink)
            zip_file_set_external_attributes(za, static_cast<zip_uint64_t>(i), 0, ZIP_OPSYS_UNIX,
                                             static_cast<zip_uint32_t>(0120777) << 16);
    }
    EXPECT_EQ(zip_close(za), 0);
    return file.string();
}

std::map<std::string, std::string> entries_of(const std::string& path) {
    auto bytes = tb::files::read_file_whole(path);
    EXPECT_TRUE(bytes.ok());
    auto entries = tb::docgen::read_zip(bytes.value());
    EXPECT_TRUE(entries.ok());
    std::map<std::string, std::string> out;
    for (auto& e : entries.value()) out[e.name] = e.data;
    return out;
}

std::vector<std::string> names_of(const std::string& path) {
    auto bytes = tb::files::read_file_whole(path);
    auto entries = tb::docgen::read_zip(bytes.value());
    std::vector<std::string> out;
    for (auto& e : entries.value()) out.push_back(e.name);
    return out;
}

class MatterHandoff : public MattersFixture {
protected:
    void as_solicitor() { tb::session::sign_in_profile(*state_, "profile-velmor"); }

    // A matter with a tool record and two documents, one of them gone from disk.
    json seeded_matter() {
        sign_in_master();
        json m = create_simple("Ó Briain purchase");
        const std::string id = m["id"];
        ok("upsert_tool_data",
           {{"input", {{"matter_id", id}, {"tool_id", "contract-for-sale"}, {"data_json", R"({"price":"€485,000"})"}}}});
        upload(id, "Survey.pdf", "%PDF-1.4 survey");
        json gone = upload(id, "Old note.txt", "gone");
        fs::remove(gone["file_path"].get<std::string>());
        return ok("get_matter", {{"id", id}});
    }
    json upload(const std::string& id, const std::string& name, const std::string& bytes) {
        return ok("upload_matter_file", {{"input", {{"matter_id", id}, {"source_path", name}}},
                                         {"content", {{"file_name", name}, {"content_base64", tb::files::base64_encode(bytes)}}}});
    }
    json as_bytes(const std::string& path) {
        return {{"zipPath", fs::path(path).filename().string()},
                {"content", {{"file_name", "h.zip"}, {"content_base64", tb::files::base64_encode(tb::files::read_file_whole(path).value())}}}};
    }
    // The seeded matter's hand-off package, kept beside this installation as
    // `package`, and the master signed in to a fresh one at `other`.
    void carry_to(TempDir& other, std::string& id, fs::path& package) {
        id = seeded_matter()["id"];
        package = dir_.path() / "carried.zip";
        fs::copy_file(ok("export_matter_handoff", {{"id", id}}).get<std::string>(), package);
        ASSERT_NO_FATAL_FAILURE(open_installation(other.path()));
        sign_in_master();
    }
    // A probate matter with the inheritance tax tool; answers its id.
    std::string estate_matter() {
        return ok("create_matter", {{"input", {{"title", "Estate of Nóra Ní Dhubhghaill"}, {"profile_id", "profile-master"},
                                               {"matter_type", "probate_administration"},
                                               {"tool_ids", {"inheritance-tax"}}}}})["id"];
    }
    // A gift in the register, recorded from `matter_id`.
    void add_gift(const std::string& gift_id, const std::string& matter_id) {
        ok("it_add_gift", {{"entry",
                            {{"id", gift_id}, {"profile_id", "profile-master"}, {"donor_name", "Nóra Ní Dhubhghaill"},
                             {"beneficiary_name", "Cian"}, {"gift_date", "2023-05-01"}, {"value", 2500.0},
                             {"small_gift_exemption_applied", false}, {"source_matter_id", matter_id},
                             {"created_at", "x"}, {"updated_at", "x"}}}});
    }
    // What a refused import must leave alone.
    std::string footprint() {
        std::string s = text("SELECT group_concat(id || title || key_dates_json || sync_version) FROM matters") +
                        text("SELECT group_concat(tool_id || data_json || sync_version) FROM matter_tool_data") +
                        text("SELECT group_concat(file_name || file_path || sync_version) FROM matter_files");
        std::error_code ec;
        if (fs::exists(dir_.path() / "matters", ec))
            for (auto& f : fs::recursive_directory_iterator(dir_.path() / "matters"))
                s += "|" + f.path().string() + (f.is_regular_file() ? ":" + tb::files::read_file_whole(f.path()).value() : "");
        return s;
    }
};

// A reference far longer than a file name can be: the package takes as much
// of it as fits, cut between letters, and is written.
TEST_F(MatterHandoff, ALongReferenceStillNamesTheExport) {
    const std::string id = seeded_matter()["id"];
    for (const auto& t : long_titles()) {
        SCOPED_TRACE(t.what);
        exec("UPDATE matters SET reference = ?1 WHERE id = ?2", t.text, id);
        const std::string path = ok("export_matter_handoff", {{"id", id}});
        expect_name_parts_fit(path);
        EXPECT_TRUE(fs::is_regular_file(path)) << path;
        EXPECT_EQ(fs::path(path).filename().string().rfind("handoff-" + t.text.substr(0, 40), 0), 0u) << path;
    }
}

// The hand-off is named by the reference with its slashes and backslashes
// as hyphens and the UTC time to the second; an empty reference stays empty
// in the name (and in the manifest), unlike a matter without one.
TEST_F(MatterHandoff, TheHandoffIsNamedByItsReferenceWithSlashesAsHyphens) {
    const std::string id = seeded_matter()["id"];
    struct Case {
        std::string reference;
        std::string name_begins;
    };
    const Case cases[] = {
        {"CONV/2025/001", "handoff-CONV-2025-001-"},
        {"PROB\\2026\\7", "handoff-PROB-2026-7-"},
        {"Ó Briain: sale", "handoff-Ó Briain: sale-"},
        {"", "handoff--"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reference);
        exec("UPDATE matters SET reference = ?1 WHERE id = ?2", c.reference, id);
        const std::string path = ok("export_matter_handoff", {{"id", id}});
        const std::string name = fs::path(path).filename().string();
        ASSERT_EQ(name.rfind(c.name_begins, 0), 0u) << name;
        EXPECT_TRUE(std::regex_match(name.substr(c.name_begins.size()), std::regex("[0-9]{14}\\.zip"))) << name;
        EXPECT_EQ(json::parse(entries_of(path)["handoff-manifest.json"])["matter_reference"], c.reference);
    }
}

TEST_F(MatterHandoff, AnExportedMatterIsCreatedInAnotherInstallationThenUpdated) {
    json m = seeded_matter();
    const std::string id = m["id"];
    const std::string ref = m["reference"];
    const std::string path = ok("export_matter_handoff", {{"id", id}});

    std::string ref_in_name = ref;
    for (char& ch : ref_in_name)
        if (ch == '/') ch = '-';
    // The export folder every tool uses, not the data folder's own files.
    EXPECT_EQ(fs::path(path).parent_path(), fs::path(tb::exports::documents_folder().value()));
    EXPECT_TRUE(std::regex_match(fs::path(path).filename().string(), std::regex("handoff-" + ref_in_name + "-[0-9]{14}\\.zip")))
        << path;
    EXPECT_EQ(names_of(path), (std::vector<std::string>{"handoff-manifest.json", "firm.json", "matter.json",
                                                        "tool-data/contract-for-sale.json", "branding.json",
                                                        "documents/Survey.pdf"}));
    auto e = entries_of(path);
    json manifest = json::parse(e["handoff-manifest.json"]);
    json bundle = json::parse(e["matter.json"]);
    EXPECT_EQ(manifest["format_version"], 1);
    EXPECT_EQ(manifest["app"], "tollbrae");
    EXPECT_EQ(manifest["matter_reference"], ref);
    EXPECT_EQ(manifest["document_count"], 2) << "a document whose file is gone is still counted";
    EXPECT_EQ(manifest["attached_tools"], m["attached_tool_ids"]);
    EXPECT_EQ(manifest["exported_at"], bundle["exported_at"]);
    EXPECT_EQ(bundle["matter"], m);
    // The tool's whole work, its summary inside.
    json carried_work = json::parse(e["tool-data/contract-for-sale.json"]);
    EXPECT_EQ(carried_work["tool_id"], "contract-for-sale");
    EXPECT_EQ(carried_work["matter_id"], id);
    EXPECT_EQ(carried_work["summary_json"], R"({"price":"€485,000"})");
    EXPECT_EQ(e["documents/Survey.pdf"], "%PDF-1.4 survey");
    EXPECT_EQ(e["matter.json"].substr(0, 14), "{\n  \"matter\": ") << "pretty-printed";

    // Another installation.
    const fs::path package = dir_.path() / "carried.zip";
    fs::copy_file(path, package);
    TempDir other;
    ASSERT_NO_FATAL_FAILURE(open_installation(other.path()));
    sign_in_master();
    json r = ok("import_matter_handoff", {{"zipPath", package.string()}, {"content", nullptr}});
    EXPECT_EQ(r, (json{{"matter_id", id}, {"matter_title", "Ó Briain purchase"}, {"action", "created"},
                       {"tools_imported", 1}, {"documents_imported", 1}}));
    json here = ok("get_matter", {{"id", id}});
    EXPECT_EQ(here["reference"], ref);
    EXPECT_EQ(here["attached_tool_ids"], m["attached_tool_ids"]);
    EXPECT_EQ(here["updated_at"], m["updated_at"]) << "the package's own times are kept";
    EXPECT_EQ(ok("get_tool_data", {{"matterId", id}, {"toolId", "contract-for-sale"}})["data_json"],
              R"({"price":"€485,000"})");
    json files = ok("list_matter_files", {{"matterId", id}});
    ASSERT_EQ(files.size(), 1u);
    EXPECT_EQ(files[0]["file_name"], "Survey.pdf");
    EXPECT_EQ(files[0]["mime_type"], "application/pdf");
    EXPECT_EQ(files[0]["category"], "handoff");
    EXPECT_EQ(files[0]["notes"], "Imported from handoff ZIP");
    EXPECT_EQ(fs::path(files[0]["file_path"].get<std::string>()), other.path() / "matters" / id / "files" / "Survey.pdf");
    EXPECT_EQ(tb::files::read_file_whole(files[0]["file_path"].get<std::string>()).value(), "%PDF-1.4 survey");

    // The same package again, as a plain browser sends it: updated, nothing doubled.
    json again = ok("import_matter_handoff", as_bytes(package.string()));
    EXPECT_EQ(again["action"], "updated");
    EXPECT_EQ(again["documents_imported"], 1);
    EXPECT_EQ(count("SELECT COUNT(*) FROM matter_files WHERE matter_id = '" + id + "'"), 1);
    EXPECT_EQ(count("SELECT sync_version FROM matter_files WHERE matter_id = '" + id + "'"), 2);
    EXPECT_EQ(count("SELECT COUNT(*) FROM matter_tool_data WHERE matter_id = '" + id + "'"), 1);
    EXPECT_EQ(count("SELECT COUNT(*) FROM matters"), 1);
    std::error_code ec;
    for (auto& f : fs::directory_iterator(other.path() / "matters" / id / "files"))
        EXPECT_EQ(f.path().filename(), "Survey.pdf") << "no working file is left behind";
}

TEST_F(MatterHandoff, PackageEntriesAreMappedByName) {
    sign_in_master();
    json bundle = {{"matter", {{"id", "m-from-afar"}, {"title", "From afar"}, {"reference", nullptr},
                               {"client_name", nullptr}, {"client_id", "no-such-client"}, {"primary_tool_id", "matter-intake"},
                               {"profile_id", "profile-from-elsewhere"}, {"profile_display_name", nullptr},
                               {"matter_type", "residential_sale"}, {"stage", "contract"}, {"case_profile", {{"folios", json::array()}}},
                               {"key_dates", json::object()}, {"internal_notes", ""},
                               {"attached_tool_ids", {"contract-for-sale", "contract-for-sale"}}, {"status", "active"},
                               {"created_at", "2025-01-02T03:04:05+00:00"}, {"updated_at", "2025-01-02T03:04:05+00:00"},
                               {"deleted_at", nullptr}, {"sync_version", 7}}},
                   {"unknown", true}};
    const auto pkg = write_package(dir_.path() / "p.zip",
                                   {{"matter.json", bundle.dump()},
                                    {"tool-data/.json", "{}"},
                                    {"tool-data/harbour-dues.json", "{}"},
                                    {"tool-data/../../x.json", "{}"},
                                    {"documents/", ""},
                                    {"documents/letters/", ""},
                                    {"documents/letters/reply.pdf", "one"},
                                    {"documents/other/reply.pdf", "two"},
                                    {"documents/notes.txt", "n"},
                                    {"documents/SCAN.JPEG", "j"},
                                    {"firm.json", "not even json"}});
    json r = ok("import_matter_handoff", {{"zipPath", pkg}, {"content", nullptr}});
    EXPECT_EQ(r["tools_imported"], 0) << "an empty or unknown tool id is passed over";
    EXPECT_EQ(r["left_aside"], json::array({"tool-data/.json (names no tool)",
                                            "tool-data/harbour-dues.json (the work of a tool this installation does "
                                            "not have)",
                                            "tool-data/../../x.json (the work of a tool this installation does not "
                                            "have)"}));
    EXPECT_EQ(count("SELECT COUNT(*) FROM matter_tool_data WHERE matter_id = 'm-from-afar'"), 0);
    EXPECT_EQ(r["documents_imported"], 4) << "both entries of one name are kept";
    json m = ok("get_matter", {{"id", "m-from-afar"}});
    EXPECT_EQ(m["profile_id"], "profile-velmor") << "an unknown owner falls to the firm's solicitor";
    EXPECT_NULL_MEMBER(m, "client_id");
    EXPECT_EQ(m["sync_version"], 7);
    EXPECT_EQ(m["attached_tool_ids"], json::array({"contract-for-sale"}));
    std::map<std::string, json> by_name;
    for (auto& f : ok("list_matter_files", {{"matterId", "m-from-afar"}})) by_name[f["file_name"]] = f;
    ASSERT_EQ(by_name.size(), 4u);
    EXPECT_EQ(tb::files::read_file_whole(by_name["reply.pdf"]["file_path"].get<std::string>()).value(), "one");
    EXPECT_EQ(tb::files::read_file_whole(by_name["reply (2).pdf"]["file_path"].get<std::string>()).value(), "two")
        << "the second entry of one name is numbered, not written over the first";

    // The same package again updates the same documents: nothing doubled.
    json again = ok("import_matter_handoff", {{"zipPath", pkg}, {"content", nullptr}});
    EXPECT_EQ(again["action"], "updated");
    EXPECT_EQ(again["documents_imported"], 4);
    EXPECT_EQ(count("SELECT COUNT(*) FROM matter_files WHERE matter_id = 'm-from-afar' AND deleted_at IS NULL"), 4);
    EXPECT_NULL_MEMBER(by_name["notes.txt"], "mime_type");
    EXPECT_EQ(by_name["SCAN.JPEG"]["mime_type"], "image/jpeg");
}

// The matter alone, no manifest, tool record or document beside it, is a
// package too: the matter comes in with its own list of tools and nothing else.
TEST_F(MatterHandoff, APackageOfTheMatterAloneBringsInOnlyTheMatter) {
    TempDir other;
    std::string id;
    fs::path package;
    ASSERT_NO_FATAL_FAILURE(carry_to(other, id, package));
    const json sent = json::parse(entries_of(package.string())["matter.json"])["matter"];
    const auto alone = write_package(other.path() / "alone.zip", {{"matter.json", entries_of(package.string())["matter.json"]}});
    json r = ok("import_matter_handoff", {{"zipPath", alone}, {"content", nullptr}});
    EXPECT_EQ(r, (json{{"matter_id", id}, {"matter_title", "Ó Briain purchase"}, {"action", "created"},
                       {"tools_imported", 0}, {"documents_imported", 0}}));
    EXPECT_EQ(ok("get_matter", {{"id", id}})["attached_tool_ids"], sent["attached_tool_ids"]);
    EXPECT_EQ(count("SELECT COUNT(*) FROM matter_tool_data WHERE matter_id = '" + id + "'"), 0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM matter_files WHERE matter_id = '" + id + "'"), 0);
}

TEST_F(MatterHandoff, TwoCurrentDocumentsOfOneNameBothTravel) {
    sign_in_master();
    json m = create_simple("Letters twice");
    const std::string id = m["id"];
    upload(id, "letter.pdf", "%PDF first");
    // Two current documents under one name, as an earlier release or a
    // synchronised installation may have left them.
    json second = upload(id, "reply.pdf", "%PDF second");
    exec("UPDATE matter_files SET file_name = 'letter.pdf' WHERE id = '" + second["id"].get<std::string>() + "'");
    ASSERT_EQ(count("SELECT COUNT(*) FROM matter_files WHERE matter_id = '" + id + "' AND is_current = 1"), 2);
    const std::string path = ok("export_matter_handoff", {{"id", id}});
    auto e = entries_of(path);
    std::multiset<std::string> letters = {e["documents/letter.pdf"], e["documents/letter (2).pdf"]};
    EXPECT_EQ(letters, (std::multiset<std::string>{"%PDF first", "%PDF second"}));

    const fs::path package = dir_.path() / "carried.zip";
    fs::copy_file(path, package);
    TempDir other;
    ASSERT_NO_FATAL_FAILURE(open_installation(other.path()));
    sign_in_master();
    json r = ok("import_matter_handoff", {{"zipPath", package.string()}, {"content", nullptr}});
    EXPECT_EQ(r["documents_imported"], 2);
    EXPECT_EQ(count("SELECT COUNT(*) FROM matter_files WHERE matter_id = '" + id + "' AND deleted_at IS NULL"), 2);
}

// A file already in the matter's folder under an imported document's name
// that is not that document's own (an earlier version, a deleted document
// whose copy is kept, another document's file, a file no row names) is kept:
// the imported document takes a numbered name beside it, and a second import
// finds it there.
TEST_F(MatterHandoff, AFileInTheFolderThatIsNotTheDocumentsOwnIsKept) {
    struct Case {
        std::string what;
        // Leaves "deed.pdf" in the matter's folder, held as it says; answers its path.
        std::function<std::string(const std::string& id)> plant;
    };
    const std::vector<Case> cases = {
        {"an earlier version",
         [&](const std::string& id) {
             json first = upload(id, "deed.pdf", "%PDF deed, first version");
             ok("upload_matter_file",
                {{"input", {{"matter_id", id}, {"source_path", "deed.pdf"}, {"version_group_id", first["version_group_id"]}}},
                 {"content", {{"file_name", "deed.pdf"}, {"content_base64", tb::files::base64_encode("%PDF deed, second")}}}});
             return first["file_path"].get<std::string>();
         }},
        {"a deleted document",
         [&](const std::string& id) {
             json gone = upload(id, "deed.pdf", "%PDF deed, deleted");
             ok("delete_matter_file", {{"id", gone["id"]}});
             return gone["file_path"].get<std::string>();
         }},
        {"another document's file",
         [&](const std::string& id) {
             json other = upload(id, "deed.pdf", "%PDF the lease");
             exec("UPDATE matter_files SET file_name = 'lease.pdf' WHERE id = '" + other["id"].get<std::string>() + "'");
             return other["file_path"].get<std::string>();
         }},
        {"a file no row names",
         [&](const std::string& id) {
             const fs::path f = dir_.path() / "matters" / id / "files" / "deed.pdf";
             fs::create_directories(f.parent_path());
             std::ofstream(f, std::ios::binary) << "%PDF put here by hand";
             return f.string();
         }},
    };
    sign_in_master();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        json m = create_simple("Deeds of " + c.what);
        const std::string id = m["id"];
        const std::string held = c.plant(id);
        const std::string before = tb::files::read_file_whole(held).value();
        ASSERT_EQ(fs::path(held).filename(), "deed.pdf");
        m = ok("get_matter", {{"id", id}});
        m["sync_version"] = m["sync_version"].get<int>() + 5;
        const auto pkg = write_package(dir_.path() / "deeds.zip",
                                       {{"matter.json", json{{"matter", m}}.dump()}, {"documents/deed.pdf", "%PDF from afar"}});
        for (int round = 0; round < 2; ++round) {
            json r = ok("import_matter_handoff", {{"zipPath", pkg}, {"content", nullptr}});
            EXPECT_EQ(r["documents_imported"], 1);
            EXPECT_EQ(tb::files::read_file_whole(held).value(), before) << "round " << round;
            json files = ok("list_matter_files", {{"matterId", id}});
            std::vector<json> deeds;
            for (auto& f : files)
                if (f["file_name"] == "deed.pdf") deeds.push_back(f);
            ASSERT_EQ(deeds.size(), 1u) << files.dump();
            EXPECT_EQ(deeds[0]["category"], "handoff");
            EXPECT_NE(deeds[0]["file_path"], held);
            EXPECT_EQ(tb::files::read_file_whole(deeds[0]["file_path"].get<std::string>()).value(), "%PDF from afar");
        }
    }
}

// A tool whose last row for the matter was deleted where the package was
// made sends no record; the manifest's list of that installation's tools
// tells it apart from a tool it does not have. A newer package then clears
// the row here; one that does not list the tool, or an older package with no
// list, leaves it.
TEST_F(MatterHandoff, ANewerPackageClearsAToolWhoseLastRowWentWhereItWasMade) {
    sign_in_master();
    const std::string id = estate_matter();
    add_gift("gift-only", id);
    const auto with_gift = entries_of(ok("export_matter_handoff", {{"id", id}}));
    ASSERT_TRUE(with_gift.count("tool-data/inheritance-tax.json"));
    ok("it_delete_gift", {{"giftId", "gift-only"}});
    ok("update_matter", {{"input", {{"id", id}, {"internal_notes", "Gift withdrawn"}}}});
    const auto without = entries_of(ok("export_matter_handoff", {{"id", id}}));
    ASSERT_FALSE(without.count("tool-data/inheritance-tax.json"));

    auto package = [](const fs::path& file, std::map<std::string, std::string> entries) {
        std::vector<Entry> listed;
        for (auto& [name, data] : entries) listed.push_back({name, std::move(data)});
        return write_package(file, listed);
    };
    struct Case {
        const char* name;
        std::function<void(json&)> change;  // to the manifest
        bool kept;
    };
    const std::vector<Case> cases = {
        {"as exported", [](json&) {}, false},
        {"the tool not listed",
         [](json& manifest) {
             json listed = json::array();
             for (const auto& t : manifest["installed_tools"])
                 if (t != "inheritance-tax") listed.push_back(t);
             ASSERT_LT(listed.size(), manifest["installed_tools"].size());
             manifest["installed_tools"] = listed;
         },
         true},
        {"an older package, with no list", [](json& manifest) { ASSERT_EQ(manifest.erase("installed_tools"), 1u); },
         true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir other;
        ASSERT_NO_FATAL_FAILURE(open_installation(other.path()));
        sign_in_master();
        ok("import_matter_handoff", {{"zipPath", package(other.path() / "first.zip", with_gift)}, {"content", nullptr}});
        const std::string gifts = "SELECT COUNT(*) FROM it_gifts_register WHERE source_matter_id = '" + id + "'";
        ASSERT_EQ(count(gifts), 1);
        auto entries = without;
        json manifest = json::parse(entries["handoff-manifest.json"]);
        c.change(manifest);
        entries["handoff-manifest.json"] = manifest.dump();
        ok("import_matter_handoff", {{"zipPath", package(other.path() / "second.zip", entries)}, {"content", nullptr}});
        EXPECT_EQ(count(gifts), c.kept ? 1 : 0);
    }
}

TEST_F(MatterHandoff, ABadPackageIsRefusedAndChangesNothing) {
    json m = seeded_matter();
    const std::string id = m["id"];
    const std::string good = ok("export_matter_handoff", {{"id", id}});
    auto e = entries_of(good);
    const fs::path junk = dir_.path() / "junk.zip";
    std::ofstream(junk) << "not a zip";
    json bad_id = json::parse(e["matter.json"]);
    bad_id["matter"]["id"] = "..";
    // A package that would overwrite the matter and its file before the bad entry.
    auto then = [&](Entry last) {
        return std::vector<Entry>{{"matter.json", e["matter.json"]},
                                  {"tool-data/contract-for-sale.json", "{\"changed\":1}"},
                                  {"documents/Survey.pdf", "overwritten"},
                                  last};
    };
    // The matter with one key date changed, its tool record and file after it.
    auto dated = [&](const char* date, const char* value) {
        json bundle = json::parse(e["matter.json"]);
        bundle["matter"]["key_dates"][date] = value;
        auto entries = then({"documents/new.pdf", "a new document"});
        entries[0].data = bundle.dump(2);
        return entries;
    };
    // The matter naming, as its primary or an attached tool, one that is no
    // tool of this system.
    auto tooled = [&](const char* key, const json& value) {
        json bundle = json::parse(e["matter.json"]);
        bundle["matter"][key] = value;
        auto entries = then({"documents/new.pdf", "a new document"});
        entries[0].data = bundle.dump(2);
        return entries;
    };
    struct Case {
        std::string name;
        json args;
        std::string error;  // whole text, or its start when it ends with "…"
    };
    const std::vector<Case> cases = {
        {"no file", {{"zipPath", (dir_.path() / "none.zip").string()}, {"content", nullptr}},
         "Not found: Handoff file not found: " + (dir_.path() / "none.zip").string()},
        {"not a zip", {{"zipPath", junk.string()}, {"content", nullptr}}, "Invalid handoff ZIP: …"},
        {"bad bytes", {{"zipPath", "h.zip"}, {"content", {{"file_name", "h.zip"}, {"content_base64", "%%%"}}}},
         "Could not open handoff ZIP: …"},
        {"no matter.json", {{"zipPath", write_package(dir_.path() / "a.zip", {{"firm.json", "{}"}})}, {"content", nullptr}},
         "Handoff ZIP missing matter.json"},
        {"broken matter.json",
         {{"zipPath", write_package(dir_.path() / "b.zip", {{"matter.json", R"({"matter": {"id": "x"}})"}})}, {"content", nullptr}},
         "Invalid matter.json in handoff: missing field `title`…"},
        {"text after matter.json",
         {{"zipPath", write_package(dir_.path() / "b2.zip", {{"matter.json", e["matter.json"] + " \n{}"}})},
          {"content", nullptr}},
         "Invalid matter.json in handoff: …"},
        {"matter id climbs", {{"zipPath", write_package(dir_.path() / "c.zip", {{"matter.json", bad_id.dump()}})}, {"content", nullptr}},
         "Invalid matter.json in handoff: …"},
        {"dot-dot document", {{"zipPath", write_package(dir_.path() / "d.zip", then({"documents/..", "x"}))}, {"content", nullptr}},
         "Invalid document path: documents/.."},
        {"nested dot-dot", {{"zipPath", write_package(dir_.path() / "e.zip", then({"documents/a/..", "x"}))}, {"content", nullptr}},
         "Invalid document path: documents/a/.."},
        {"drive colon", {{"zipPath", write_package(dir_.path() / "f.zip", then({"documents/C:evil.pdf", "x"}))}, {"content", nullptr}},
         "Invalid document path: documents/C:evil.pdf"},
        {"link", {{"zipPath", write_package(dir_.path() / "g.zip", then({"documents/passwd", "/etc/passwd", true}))}, {"content", nullptr}},
         "Invalid document path: documents/passwd"},
        {"completion in words",
         {{"zipPath", write_package(dir_.path() / "i.zip", dated("completion", "next Tuesday"))}, {"content", nullptr}},
         "Validation error: Completion date must be a date (YYYY-MM-DD)"},
        {"no such day",
         {{"zipPath", write_package(dir_.path() / "j.zip", dated("stamp_duty_due", "2026-02-30"))}, {"content", nullptr}},
         "Validation error: Stamp duty due date must be a date (YYYY-MM-DD)"},
        {"primary tool of no name",
         {{"zipPath", write_package(dir_.path() / "k.zip", tooled("primary_tool_id", "family_law_separation"))},
          {"content", nullptr}},
         "Validation error: Unknown tool 'family_law_separation'"},
        {"attached tool of no name",
         {{"zipPath", write_package(dir_.path() / "l.zip",
                                    tooled("attached_tool_ids", json::array({"contract-for-sale", "no-such-tool"})))},
          {"content", nullptr}},
         "Validation error: Unknown tool 'no-such-tool'"},
    };
    const std::string before = footprint();
    for (const auto& c : cases) {
        const std::string got = fail("import_matter_handoff", c.args);
        if (c.error.size() >= 3 && c.error.substr(c.error.size() - 3) == "…")
            EXPECT_EQ(got.substr(0, c.error.size() - 3), c.error.substr(0, c.error.size() - 3)) << c.name << ": " << got;
        else
            EXPECT_EQ(got, c.error) << c.name;
        EXPECT_EQ(footprint(), before) << c.name;
    }

    // A failure of the database part-way: the rows and the file stay as they were.
    break_inserts("matter_files");
    const auto late = write_package(dir_.path() / "h.zip",
                                    then({"documents/new.pdf", "a new document the database refuses"}));
    EXPECT_NE(fail("import_matter_handoff", {{"zipPath", late}, {"content", nullptr}}).find("refused by test"),
              std::string::npos);
    EXPECT_EQ(footprint(), before);
}

// A package from another installation whose matter bears a key date that is
// no calendar day is refused whole, naming the date, as a save would refuse
// it: no matter is made, and none of its tool work, documents or files.
TEST_F(MatterHandoff, AKeyDateThatIsNoDayRefusesThePackageAndMakesNoMatter) {
    TempDir other;
    std::string id;
    fs::path package;
    ASSERT_NO_FATAL_FAILURE(carry_to(other, id, package));
    auto e = entries_of(package.string());
    json bundle = json::parse(e["matter.json"]);
    bundle["matter"]["key_dates"]["completion"] = "next Tuesday";
    e["matter.json"] = bundle.dump(2);
    std::vector<Entry> entries;
    for (const auto& name : names_of(package.string())) entries.push_back({name, e[name]});
    const std::string edited = write_package(dir_.path() / "edited.zip", entries);

    auto written = [&] {
        return text("SELECT (SELECT COUNT(*) FROM matters) || '|' || (SELECT COUNT(*) FROM matter_tool_data) || '|' || "
                    "(SELECT COUNT(*) FROM matter_files) || '|' || (SELECT COUNT(*) FROM sync_outbox)");
    };
    const std::string before = written();
    EXPECT_EQ(fail("import_matter_handoff", {{"zipPath", edited}, {"content", nullptr}}),
              "Validation error: Completion date must be a date (YYYY-MM-DD)");
    EXPECT_EQ(written(), before);
    std::error_code ec;
    EXPECT_FALSE(fs::exists(other.path() / "matters" / id, ec));
    // The package as it was made is taken.
    EXPECT_EQ(ok("import_matter_handoff", {{"zipPath", package.string()}, {"content", nullptr}})["action"], "created");
}

// An export folder that cannot be made (a file holds its place, or lies on
// its way) is refused with the system's reason first and the folder after
// it, and nothing is written there.
TEST_F(MatterHandoff, AnExportFolderThatCannotBeMadeIsNamedInTheRefusal) {
    const std::string id = seeded_matter()["id"];
    const fs::path file = outside_.path() / "taken";
    std::ofstream(file) << "not a folder";
    struct Case {
        fs::path folder;
        std::string error;
    };
    for (const Case& c : std::vector<Case>{
             {file, "IO error: Not a directory (os error 20): " + file.string()},
             {file / "exports", "IO error: Not a directory (os error 20): " + (file / "exports").string()}}) {
        exec("UPDATE settings SET data_json = json_set(data_json, '$.export.folder_path', ?1) WHERE id = 'default'",
             c.folder.string());
        EXPECT_EQ(fail("export_matter_handoff", {{"id", id}}), c.error) << c.folder;
        EXPECT_TRUE(fs::is_regular_file(file));
    }
}

// An import queues its matter, its tool's work and its document for sync,
// but the page is not told of the outbox: the import answers for itself.
TEST_F(MatterHandoff, AnImportQueuesItsChangesButTellsThePageNothing) {
    TempDir other;
    std::string id;
    fs::path package;
    ASSERT_NO_FATAL_FAILURE(carry_to(other, id, package));
    cloud_sync_on();
    std::vector<std::string> heard;
    const int listener = state_->events().subscribe([&heard](const std::string& e, const std::string& p) {
        if (e == "sync-outbox-changed") heard.push_back(p);
    });
    ok("import_matter_handoff", {{"zipPath", package.string()}, {"content", nullptr}});
    state_->events().unsubscribe(listener);
    EXPECT_EQ(text("SELECT group_concat(entity_type || ' ' || operation, ', ') FROM "
                   "(SELECT entity_type, operation FROM sync_outbox WHERE status = 'pending' ORDER BY entity_type)"),
              "matter create, matter_file create, matter_tool_data update");
    EXPECT_EQ(heard, std::vector<std::string>{});
}

// A tool's record carried as its text (an older package's summary, from
// before tools travelled whole) is stored and queued whole: compact, every
// object's members in byte order, as a save through the bridge queues it.
TEST_F(MatterHandoff, AToolRecordCarriedAsItsTextIsQueuedInByteOrder) {
    const std::string id = seeded_matter()["id"];
    auto entries = entries_of(ok("export_matter_handoff", {{"id", id}}));
    ASSERT_TRUE(entries.count("tool-data/contract-for-sale.json"));
    std::vector<Entry> listed;
    for (auto& [name, data] : entries)
        listed.push_back({name, name == "tool-data/contract-for-sale.json" ? R"({"z":1,"a":2})" : data});
    TempDir other;
    const std::string package = write_package(other.path() / "older.zip", listed);
    ASSERT_NO_FATAL_FAILURE(open_installation(other.path()));
    sign_in_master();
    cloud_sync_on();
    ok("import_matter_handoff", {{"zipPath", package}, {"content", nullptr}});
    const json stored = ok("get_tool_data", {{"matterId", id}, {"toolId", "contract-for-sale"}});
    ASSERT_TRUE(stored.is_object());
    EXPECT_EQ(stored["data_json"], R"({"z":1,"a":2})");
    const std::string queued_rows = "FROM sync_outbox WHERE entity_type = 'matter_tool_data' AND operation = 'update' "
                                    "AND entity_id = '" + id + "__contract-for-sale'";
    ASSERT_EQ(count("SELECT COUNT(*) " + queued_rows), 1);
    const std::string queued = text("SELECT payload_json " + queued_rows);
    EXPECT_EQ(json::parse(queued), stored);
    EXPECT_EQ(queued, json::parse(queued).dump());
}

TEST_F(MatterHandoff, ProfilesMayMoveOnlyTheirOwnMatters) {
    json m = seeded_matter();  // the master's
    const std::string id = m["id"];
    const std::string package = ok("export_matter_handoff", {{"id", id}});

    as_solicitor();
    EXPECT_EQ(fail("export_matter_handoff", {{"id", id}}), kOtherProfile);
    EXPECT_EQ(fail("export_matter", {{"id", id}, {"outputPath", (outside_.path() / "out" / "x.zip").string()}}), kOtherProfile);
    EXPECT_EQ(fail("import_matter_handoff", {{"zipPath", package}, {"content", nullptr}}), kOtherProfile)
        << "a solicitor cannot overwrite the master's matter";

    // A matter new to this installation comes in as the solicitor's own.
    exec("UPDATE matters SET deleted_at = '2025-01-01T00:00:00+00:00', profile_id = 'profile-velmor' WHERE id = ?1", id);
    cloud_sync_on();
    json r = ok("import_matter_handoff", {{"zipPath", package}, {"content", nullptr}});
    EXPECT_EQ(r["action"], "created") << "an archived matter counts as not here";
    EXPECT_EQ(text("SELECT group_concat(operation) FROM sync_outbox WHERE entity_type = 'matter' AND entity_id = '" +
                   id + "'"),
              "create");
    EXPECT_EQ(ok("get_matter", {{"id", id}})["profile_id"], "profile-velmor");
    EXPECT_TRUE(ok("export_matter_handoff", {{"id", id}}).is_string());

    tb::session::sign_out(*state_);
    EXPECT_EQ(fail("import_matter_handoff", {{"zipPath", package}, {"content", nullptr}}), kNobody);
    EXPECT_EQ(fail("export_matter_handoff", {{"id", id}}), kNobody);
}

// Without the settings row (only an outside edit removes it) both exports
// stop on the settings' own refusal before anything is read or written: the
// file checks and the hand-off read the settings first.
TEST_F(MatterHandoff, WithoutTheSettingsRowNeitherExportWritesAPackage) {
    const std::string id = seeded_matter()["id"];
    exec("DELETE FROM settings WHERE id = 'default'");
    const fs::path chosen = outside_.path() / "no-settings" / "case.zip";
    EXPECT_EQ(fail("export_matter", {{"id", id}, {"outputPath", chosen.string()}}), "Not found: Settings not found");
    EXPECT_EQ(fail("export_matter_handoff", {{"id", id}}), "Not found: Settings not found");
    EXPECT_FALSE(fs::exists(chosen.parent_path()));
}

TEST_F(MatterHandoff, TheCaseExportHoldsOnlyTheCommonEntries) {
    json m = seeded_matter();
    const std::string id = m["id"];
    // A document whose path now names a folder is left out, as one gone is.
    const fs::path folder = upload(id, "Plans.pdf", "%PDF-1.4 plans")["file_path"].get<std::string>();
    fs::remove(folder);
    fs::create_directory(folder);
    const fs::path out = outside_.path() / "chosen" / "case.zip";
    EXPECT_EQ(ok("export_matter", {{"id", id}, {"outputPath", out.string()}}), out.string());
    EXPECT_EQ(names_of(out.string()), (std::vector<std::string>{"matter.json", "tool-data/contract-for-sale.json",
                                                                "branding.json", "documents/Survey.pdf"}));
    EXPECT_EQ(fail("export_matter", {{"id", id}, {"outputPath", "case.zip"}}),
              "Validation error: Output path must be a full path (from the root of a disk): case.zip");
    // A file that cannot be made where it was asked for is said so, with the
    // system's reason, and nothing is left there.
    const fs::path unmade = outside_.path() / "unmade" / (std::string(300, 'c') + ".zip");
    EXPECT_EQ(fail("export_matter", {{"id", id}, {"outputPath", unmade.string()}}),
              "Could not create export file at " + unmade.string() + ": File name too long (os error 36)");
    EXPECT_FALSE(fs::exists(unmade.parent_path()));
    EXPECT_EQ(fail("export_matter_handoff", {{"id", "no-such-matter"}}), "Not found: Matter not found: no-such-matter");
    // A deleted matter is not found by either export, and nothing is written.
    {
        const std::string deleted = create_simple("Deleted matter")["id"];
        ok("delete_matter", {{"id", deleted}});
        const fs::path exports = tb::exports::documents_folder().value();
        const auto exported = [&] {
            std::set<std::string> names;
            for (const auto& f : fs::directory_iterator(exports)) names.insert(f.path().filename().string());
            return names;
        };
        const auto before = exported();
        const fs::path chosen = outside_.path() / "deleted" / "case.zip";
        EXPECT_EQ(fail("export_matter_handoff", {{"id", deleted}}), "Not found: Matter not found: " + deleted);
        EXPECT_EQ(fail("export_matter", {{"id", deleted}, {"outputPath", chosen.string()}}),
                  "Not found: Matter not found: " + deleted);
        EXPECT_EQ(exported(), before) << "nothing in the export folder";
        EXPECT_FALSE(fs::exists(chosen.parent_path()));
    }

    // With folder sync on, a copy goes to the sync folder, its path read
    // trimmed; with it off, or a folder of blanks only, none, and the export
    // stands.
    const fs::path sync = outside_.path() / "sync";
    struct SyncCase {
        bool sync_on;
        std::string folder_path;
        bool copied;
    };
    const SyncCase sync_cases[] = {{false, sync.string(), false},
                                   {true, sync.string(), true},
                                   {true, "  " + sync.string() + "  ", true},
                                   {true, "   ", false}};
    for (const SyncCase& c : sync_cases) {
        SCOPED_TRACE("sync " + std::string(c.sync_on ? "on" : "off") + ", folder_path \"" + c.folder_path + "\"");
        fs::remove_all(sync);
        exec("UPDATE settings SET data_json = json_set(data_json, '$.cloud_sync_enabled', json(?1), "
             "'$.sync.folder_path', ?2) WHERE id = 'default'",
             c.sync_on ? "true" : "false", c.folder_path);
        const fs::path written = ok("export_matter_handoff", {{"id", id}}).get<std::string>();
        EXPECT_TRUE(fs::is_regular_file(written));
        EXPECT_EQ(fs::is_regular_file(sync / "qbr-handoffs" / written.filename()), c.copied);
    }
    // A sync folder the rule refuses (one an older build stored inside the
    // data folder) gets no copy, and the export stands.
    const fs::path inside = dir_.path() / "sync";
    exec("UPDATE settings SET data_json = json_set(data_json, '$.sync.folder_path', ?1) WHERE id = 'default'",
         inside.string());
    EXPECT_TRUE(fs::is_regular_file(ok("export_matter_handoff", {{"id", id}}).get<std::string>()));
    EXPECT_FALSE(fs::exists(inside));
}

// A matter with no reference, no document and no live tool record hands
// off the four fixed entries alone, as "handoff-matter-<time>.zip" with a
// null reference; a detached tool is not listed and a removed record not
// packed; the footer's firm placeholders are filled in the package, not in
// the stored branding; a sync folder that cannot be written gets no copy
// and the export stands.
TEST_F(MatterHandoff, ABareMatterHandsOffItsFourEntriesAndItsFilledFooter) {
    sign_in_master();
    auto_attach_off();
    json m = create_simple("Bare matter");
    const std::string id = m["id"];
    exec("UPDATE matters SET reference = NULL WHERE id = ?1", id);
    ok("upsert_tool_data", {{"input", {{"matter_id", id}, {"tool_id", "file-notes"}, {"data_json", "{}"}}}});
    exec("UPDATE matter_tool_data SET deleted_at = '2026-01-01T00:00:00+00:00' WHERE matter_id = ?1", id);
    ok("attach_matter_tool", {{"input", {{"matter_id", id}, {"tool_id", "stamp-duty"}}}});
    const json attached = ok("detach_matter_tool", {{"input", {{"matter_id", id}, {"tool_id", "stamp-duty"}}}})["attached_tool_ids"];
    ASSERT_EQ(attached, m["attached_tool_ids"]);
    exec("UPDATE settings SET data_json = json_set(data_json, '$.firm.firm_name', 'Ó Briain & Co', '$.firm.city', "
         "'Galway') WHERE id = 'default'");
    const std::string footer = "{{firm_name}}, {{city}} \u2014 regulated by the LSRA";
    exec("UPDATE branding SET letterhead_footer = ?1", footer);
    cloud_sync_on();
    const fs::path not_a_folder = outside_.path() / "sync-file";
    std::ofstream(not_a_folder) << "x";
    exec("UPDATE settings SET data_json = json_set(data_json, '$.sync.folder_path', ?1) WHERE id = 'default'",
         not_a_folder.string());

    const std::string path = ok("export_matter_handoff", {{"id", id}});
    EXPECT_TRUE(std::regex_match(fs::path(path).filename().string(), std::regex("handoff-matter-[0-9]{14}\\.zip")))
        << path;
    EXPECT_EQ(names_of(path),
              (std::vector<std::string>{"handoff-manifest.json", "firm.json", "matter.json", "branding.json"}));
    auto e = entries_of(path);
    const json manifest = json::parse(e["handoff-manifest.json"]);
    EXPECT_NULL_MEMBER(manifest, "matter_reference") << manifest;
    EXPECT_EQ(manifest["document_count"], 0);
    EXPECT_EQ(manifest["attached_tools"], attached);
    EXPECT_EQ(json::parse(e["firm.json"])["city"], "Galway");
    EXPECT_EQ(json::parse(e["branding.json"])["letterhead_footer"], "Ó Briain & Co, Galway \u2014 regulated by the LSRA");
    EXPECT_EQ(text("SELECT letterhead_footer FROM branding"), footer) << "the stored branding is left as it was";
    EXPECT_TRUE(fs::is_regular_file(not_a_folder));
}

// The hand-off's own JSON entries are pretty-printed as a person reads them:
// two spaces, one key a line, their keys in their fixed order, nothing after
// the closing brace; the manifest tells how the package is opened.
TEST_F(MatterHandoff, TheJsonEntriesKeepTheirKeysInOrderAndEndAtTheirBrace) {
    const std::string id = seeded_matter()["id"];
    auto e = entries_of(ok("export_matter_handoff", {{"id", id}}));
    const std::vector<std::pair<std::string, std::vector<std::string>>> entries = {
        {"handoff-manifest.json",
         {"format_version", "app", "exported_at", "matter_id", "matter_reference", "matter_title", "attached_tools",
          "document_count", "instructions", "installed_tools"}},
        {"firm.json",
         {"firm_name", "address_line1", "address_line2", "city", "county", "eircode", "phone", "email", "website",
          "solicitor_name", "practising_certificate"}},
        {"matter.json", {"matter", "exported_at"}},
        {"branding.json",
         {"logo_path", "logo_data_url", "primary_color", "secondary_color", "letterhead_footer",
          "house_style_docx_path"}},
    };
    for (const auto& [name, keys] : entries) {
        SCOPED_TRACE(name);
        const std::string& text = e[name];
        ASSERT_FALSE(text.empty());
        EXPECT_EQ(text.back(), '}');
        const auto parsed = nlohmann::ordered_json::parse(text);
        std::vector<std::string> got;
        for (const auto& [key, value] : parsed.items()) got.push_back(key);
        EXPECT_EQ(got, keys);
        EXPECT_EQ(text.rfind("{\n  \"" + keys.front() + "\": ", 0), 0u) << text.substr(0, 40);
    }
    const auto bundle = nlohmann::ordered_json::parse(e["matter.json"]);
    std::vector<std::string> matter_keys;
    for (const auto& [key, value] : bundle["matter"].items()) matter_keys.push_back(key);
    EXPECT_EQ(matter_keys,
              (std::vector<std::string>{"id", "title", "reference", "client_name", "client_id", "primary_tool_id",
                                        "profile_id", "profile_display_name", "matter_type", "stage", "case_profile",
                                        "key_dates", "internal_notes", "attached_tool_ids", "status", "created_at",
                                        "updated_at", "deleted_at", "sync_version"}));
    EXPECT_EQ(json::parse(e["handoff-manifest.json"])["instructions"],
              "Import via Matters \u2192 Import handoff, or extract matter.json, tool-data/, and documents/ manually.");
}

// Both exports are made with the writer free: while one holds with its
// package read and its archive not yet written, a save of the very matter is
// answered; the package still shows the matter as it was read, one moment's
// state.
TEST_F(MatterHandoff, ThePackagesAreMadeWithTheWriterFreeAndShowOneMoment) {
    json m = seeded_matter();
    const std::string id = m["id"];
    const fs::path chosen = outside_.path() / "chosen" / "case.zip";
    const std::vector<std::pair<std::string, json>> exports = {
        {"export_matter_handoff", {{"id", id}}},
        {"export_matter", {{"id", id}, {"outputPath", chosen.string()}}},
    };
    for (const auto& [name, args] : exports) {
        const json before = ok("get_matter", {{"id", id}});
        const tb::Answer made = call_saving_while_held(tb::exchange::kPackageReadHold, name, args, id);
        ASSERT_TRUE(made.ok) << name << ": " << made.error_text();
        auto e = entries_of(json::parse(made.json).get<std::string>());
        EXPECT_EQ(json::parse(e["matter.json"])["matter"], before) << name;
        EXPECT_EQ(e["documents/Survey.pdf"], "%PDF-1.4 survey") << name;
        EXPECT_EQ(ok("get_matter", {{"id", id}})["internal_notes"], "Saved while " + name + " was held");
    }
}

// An import writes its documents' files with the writer free and stores its
// rows in one short write afterwards.
TEST_F(MatterHandoff, AnImportWritesItsFilesWithTheWriterFree) {
    TempDir other;
    std::string id;
    fs::path package;
    ASSERT_NO_FATAL_FAILURE(carry_to(other, id, package));
    const std::string here = create_simple("Kilbride lease")["id"];
    const tb::Answer imported = call_saving_while_held(tb::exchange::kHandoffFilesWrittenHold, "import_matter_handoff",
                                                       {{"zipPath", package.string()}, {"content", nullptr}}, here);
    ASSERT_TRUE(imported.ok) << imported.error_text();
    EXPECT_EQ(json::parse(imported.json)["action"], "created");
    json files = ok("list_matter_files", {{"matterId", id}});
    ASSERT_EQ(files.size(), 1u);
    EXPECT_EQ(tb::files::read_file_whole(files[0]["file_path"].get<std::string>()).value(), "%PDF-1.4 survey");
}

// What was asked before the files were written is asked again when the rows
// are stored: a matter here that moved on meanwhile (saved past the
// package's version) is not undone, and the files written for it go.
TEST_F(MatterHandoff, AMatterThatMovedOnWhileTheFilesWereWrittenIsNotUndone) {
    TempDir other;
    std::string id;
    fs::path package;
    ASSERT_NO_FATAL_FAILURE(carry_to(other, id, package));
    const json args = {{"zipPath", package.string()}, {"content", nullptr}};
    ok("import_matter_handoff", args);
    const fs::path folder = other.path() / "matters" / id / "files";
    const std::string rows_before = text("SELECT group_concat(file_name || file_path || sync_version) FROM matter_files");
    const std::int64_t version = count("SELECT sync_version FROM matters WHERE id = '" + id + "'");

    const tb::Answer again = call_saving_while_held(tb::exchange::kHandoffFilesWrittenHold, "import_matter_handoff", args, id);
    ASSERT_FALSE(again.ok);
    EXPECT_EQ(again.error_text(), "Validation error: This package holds version " + std::to_string(version) +
                                      " of the matter, older than version " + std::to_string(version + 1) +
                                      " here; nothing was changed.");
    EXPECT_EQ(ok("get_matter", {{"id", id}})["internal_notes"], "Saved while import_matter_handoff was held");
    EXPECT_EQ(text("SELECT group_concat(file_name || file_path || sync_version) FROM matter_files"), rows_before);
    std::vector<std::string> left;
    for (auto& f : fs::directory_iterator(folder)) left.push_back(f.path().filename().string());
    EXPECT_EQ(left, std::vector<std::string>{"Survey.pdf"}) << "no working file is left behind";
    EXPECT_EQ(tb::files::read_file_whole(folder / "Survey.pdf").value(), "%PDF-1.4 survey");
}

// A gift recorded here while the package's files were written is a change
// of the matter the package was not read against: the import refuses in
// words and the gift stays. Imported again, what the package clears is
// asked with the writer held, not taken from what was here when it was
// read: the newer package, whose tool keeps nothing, clears the gift as it
// clears one recorded before the import began.
TEST_F(MatterHandoff, AToolsWorkRecordedWhileTheFilesWereWrittenStopsTheImportAndGoesWhenItIsImportedAgain) {
    sign_in_master();
    const std::string id = estate_matter();
    ok("update_matter", {{"input", {{"id", id}, {"internal_notes", "Valuations in"}}}});
    ok("update_matter", {{"input", {{"id", id}, {"internal_notes", "Valuations checked"}}}});
    const std::string package = ok("export_matter_handoff", {{"id", id}});
    ASSERT_FALSE(entries_of(package).count("tool-data/inheritance-tax.json"));
    exec("UPDATE matters SET sync_version = 1 WHERE id = ?1", id);  // the package is the newer
    const json args = {{"zipPath", package}, {"content", nullptr}};

    tb::Answer answer;
    {
        tbtest::HeldPoint written(tb::exchange::kHandoffFilesWrittenHold);
        auto imported = std::async(std::launch::async, [&] { return call("import_matter_handoff", args); });
        ASSERT_TRUE(written.wait_reached());
        add_gift("gift-late", id);
        written.release();
        answer = imported.get();
    }
    EXPECT_EQ(answer.error_text(), "Validation error: The matter changed here while the package was being read; "
                                   "nothing was changed. Import it again.");
    EXPECT_EQ(count("SELECT COUNT(*) FROM it_gifts_register WHERE source_matter_id = '" + id + "'"), 1);

    const tb::Answer again = call("import_matter_handoff", args);
    ASSERT_TRUE(again.ok) << again.error_text();
    EXPECT_EQ(count("SELECT COUNT(*) FROM it_gifts_register WHERE source_matter_id = '" + id + "'"), 0);
}

}  // namespace
}  // namespace tbtest
