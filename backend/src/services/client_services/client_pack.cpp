/*
 * Builds a ZIP of a matter's papers in three passes and reads back the record of the last one
 * stored. read_pack_source gathers texts, paths and a stamp into a PackSource; make_pack turns
 * that into a staged archive, using a read connection for the cover letter; store_pack works the
 * stamp out again and only on a match files the cover letter, places the archive and writes the
 * record. The passes hand each other nothing but PackSource and MadePack, so whatever a later pass
 * needs must be put there. The items_included list feeds both the README and the stored record.
 */
#include "services/client_services/client_pack.hpp"

#include <memory>
#include <system_error>

#include "base/file_names.hpp"
#include "base/staged_file.hpp"
#include "db/row_readers.hpp"
#include "records/settings/exports_folder.hpp"
#include "repositories/sqlite/matter_files.hpp"
#include "repositories/sqlite/matters.hpp"
#include "repositories/sqlite/settings.hpp"
#include "repositories/sqlite/tool_data.hpp"
#include "services/client_services/clock.hpp"
#include "services/client_services/engagement_letter.hpp"
#include "services/client_services/payment_requests.hpp"
#include "services/completion/spine.hpp"
#include "services/tool_exports.hpp"
#include "services/docgen/zip_io.hpp"
#include "services/export_places.hpp"
#include "services/export_steps.hpp"
#include "services/firm_templates.hpp"
#include "services/long_work/made_from.hpp"
#include "services/read_db.hpp"

namespace tb::client_services {

namespace fs = std::filesystem;

namespace {

constexpr const char* kBullet = "\xE2\x80\xA2 ";
constexpr const char* kDash = " \xE2\x80\x94 ";

std::string client_of(const matter::Matter& m) { return m.client_name ? *m.client_name : "\xE2\x80\x94"; }

// Only a file the program keeps for the matter goes into the pack: one in
// the matter's own files folder, or a client's upload or signed copy in the
// portal's folders of the matter; never one a row points to elsewhere.
bool kept_with_matter(const fs::path& data_dir, const std::string& matter_id, const std::string& path) {
    for (const fs::path& folder : repo::matter_document_folders(data_dir, matter_id))
        if (files::path_is_inside(folder, path)) return true;
    return false;
}

// Why a document the pack takes is not in it, in words: a chosen document
// is never dropped without the pack and its README saying so.
std::optional<std::string> why_left_out(const fs::path& data_dir, const std::string& matter_id,
                                        const std::string& path) {
    // The folder test comes first, so a path outside the matter's folders is refused without being
    // looked up on disk. A lookup that fails, not only a file that is gone, also counts as
    // missing, because the error code is not examined.
    if (!kept_with_matter(data_dir, matter_id, path)) return "its file is not kept with the matter";
    std::error_code ec;
    if (!fs::is_regular_file(path, ec)) return "its file is missing";
    return std::nullopt;
}

struct Doc {
    std::string name;
    std::string path;
};

// Columns are read by position: each query using this reader must select file_name first and
// file_path second.
Result<Doc> read_doc(const db::Row& r) {
    Doc d;
    TB_TRY(d.name, db::col_text(r, 0));
    TB_TRY(d.path, db::col_text(r, 1));
    return d;
}

Result<std::optional<Doc>> live_document(db::Connection& c, const std::string& matter_id, const std::string& id) {
    // The matter is part of the condition, so the id of another matter's document finds nothing,
    // as does that of a deleted one.
    return db::read_optional<Doc>(
        c, "SELECT file_name, file_path FROM matter_files WHERE id = ?1 AND matter_id = ?2 AND deleted_at IS NULL",
        read_doc, id, matter_id);
}

std::string entry_file_name(std::string_view name) {
    std::string out;
    for (char ch : name) {
        const unsigned char b = static_cast<unsigned char>(ch);
        // Separators would make folders inside the archive, so "a/b\c.pdf" becomes "a_b_c.pdf".
        // The comparison is made on the unsigned byte: where char is signed, the bytes of an
        // accented letter are negative and would pass for control characters. Bytes from 0x80 up
        // stay as they are, which keeps UTF-8 names whole.
        out += (ch == '/' || ch == '\\' || b < 0x20 || b == 0x7f) ? '_' : ch;
    }
    return out;
}

}  // namespace

// Lists what is still open from the readiness already worked out, so it needs no database. Stages
// count only when "red" or "pending"; any other status is left out, and a new status that should
// show must be added to that test.
std::string outstanding_items_text(const matter::Matter& m, const completion::CompletionDashboard& readiness) {
    std::vector<std::string> lines{"OUTSTANDING ITEMS \xE2\x80\x94 CLIENT PACK",
                                   "Matter: " + matter_name(m) + " \xC2\xB7 Client: " + client_of(m), ""};
    // Three heading lines stand at this point, the last of them empty. If the count is still three
    // after the checks below, nothing was flagged and the fallback line is added, so new checks
    // belong between here and that comparison.
    const std::size_t first = lines.size();
    for (const auto& s : readiness.stages)
        if (s.status == "red" || s.status == "pending") lines.push_back(kBullet + s.label + kDash + s.status);
    for (const auto& f : readiness.funds_checks)
        if (!f.met) lines.push_back(std::string(kBullet) + "Funds: " + f.label);
    for (const auto& i : readiness.cot_items)
        if (!i.completed) lines.push_back(std::string(kBullet) + "CoT: " + i.label);
    if (m.case_profile.conflict_check_status == "flagged")
        lines.push_back(std::string(kBullet) + "Conflict check \xE2\x80\x94 flagged (solicitor review)");
    if (m.case_profile.aml_risk_level == "high")
        lines.push_back(std::string(kBullet) + "AML \xE2\x80\x94 enhanced due diligence may be required");
    if (lines.size() == first)
        lines.push_back(std::string(kBullet) + "No outstanding items flagged \xE2\x80\x94 solicitor to confirm.");
    lines.push_back("");
    lines.push_back("Generated " + now_formatted("%Y-%m-%d %H:%M UTC") + " \xE2\x80\x94 Tollbrae");
    std::string out;
    for (std::size_t i = 0; i < lines.size(); ++i) out += (i ? "\n" : "") + lines[i];
    return out;
}

namespace {

// What the pack is made from, as a stamp every change to it moves: the
// matter, the firm's settings and branding, and the matter's documents.
Result<std::string> pack_made_from(db::Connection& c, const std::string& matter_id) {
    TB_TRY(std::string stamp, long_work::matter_made_from_stamp(c, matter_id));
    // Adding or deleting a document changes the list of ids, and an edit shows through updated_at.
    // The inner ORDER BY gives the rows in a steady order, so that an unchanged matter yields the
    // same text twice. With no documents group_concat gives NULL, which becomes an empty second
    // part below.
    TB_TRY(std::optional<std::string> documents,
           c.scalar_text("SELECT group_concat(id || ' ' || updated_at, ' ') FROM (SELECT id, updated_at FROM "
                         "matter_files WHERE matter_id = ?1 AND deleted_at IS NULL ORDER BY id)",
                         matter_id));
    return stamp + "\n" + documents.value_or("");
}

// What the first short write reads for the pack.
struct PackSource {
    matter::Matter matter;
    std::string outstanding;  // the outstanding items' text
    fs::path folder, zip;
    std::optional<std::string> engagement;  // the engagement letter's stored file
    std::vector<std::optional<Doc>> chosen;
    std::string made_from;
};

Result<PackSource> read_pack_source(db::Connection& c, const fs::path& data_dir, const ClientPackBuildInput& in) {
    PackSource src;
    TB_TRY(src.matter, repo::read_matter(c, in.matter_id));
    const matter::Matter& m = src.matter;
    TB_TRY(completion::CompletionDashboard readiness, completion::aggregate_completion_readiness(c, m.id));
    TB_TRY(settings::AppSettings settings, repo::read_settings(c));
    // The id becomes a folder name just below, so it must already be a plain one: an id that the
    // check would refuse or alter is turned down here, before any path is built from it.
    if (!files::plain_file_name(m.id) || *files::plain_file_name(m.id) != m.id)
        return AppError::validation("Invalid matter id");
    TB_TRY(std::string exports, exports::service_exports_folder(settings, data_dir));
    src.folder = fs::path(exports) / "client_pack" / m.id;
    // A reference or a title runs to a thousand characters: the matter's part
    // keeps what fits beside the rest and the working name the pack is
    // written under first.
    const std::string part =
        docgen::name_part_that_fits(matter_file_part(m), 12 + 4 + files::kStagedSuffixMaxBytes);
    src.zip = src.folder / ("client_pack_" + part + ".zip");
    src.outstanding = outstanding_items_text(m, readiness);

    // The matter's engagement notice as filed (the command brings it up to
    // date with the matter first), never a signed copy of it.
    TB_TRY(src.engagement, engagement_letter_path(c, m.id));
    // A list that is given is taken as it stands, even an empty one, which packs no chosen
    // documents. Only when no list is given do the five newest documents stand in, with rowid
    // settling equal creation times.
    if (in.file_ids) {
        for (const auto& id : *in.file_ids) {
            auto d = live_document(c, m.id, id);
            src.chosen.push_back(d.ok() ? d.value() : std::nullopt);
        }
    } else {
        TB_TRY(auto newest, db::read_rows<Doc>(c,
                                               "SELECT file_name, file_path FROM matter_files WHERE matter_id = ?1 "
                                               "AND deleted_at IS NULL ORDER BY created_at DESC, rowid DESC LIMIT 5",
                                               read_doc, m.id));
        for (auto& d : newest) src.chosen.emplace_back(std::move(d));
    }
    // Taken on the same connection as the reads above, so it describes the state the pack's
    // contents came from. store_pack compares against it.
    TB_TRY(src.made_from, pack_made_from(c, m.id));
    return src;
}

// The archive under its working name, with the cover letter it holds.
struct MadePack {
    ClientPackBuildResult result;
    // Held by pointer so that store_pack can call place() through a const MadePack: the constness
    // covers the pointer, not the staged file.
    std::shared_ptr<files::StagedFile> zip;
    // Empty when the letter could not be prepared; store_pack then files none.
    std::optional<firm_templates::PreparedFirmExport> cover;
};

Result<MadePack> make_pack(AppState& state, const ClientPackBuildInput& in, const PackSource& src) {
    const fs::path& data_dir = state.data_dir();
    const matter::Matter& m = src.matter;
    std::error_code ec;
    fs::create_directories(src.folder, ec);
    if (ec) return AppError::io(ec.message());

    MadePack made;
    ClientPackBuildResult& out = made.result;
    std::vector<docgen::ZipDiskEntry> entries;
    auto add_file = [&](std::string name, const std::string& path) {
        // The entry carries the path, not the contents, so the file must still be there when
        // write_zip_file runs.
        if (fs::is_regular_file(path, ec)) entries.push_back({std::move(name), fs::path(path), {}, true});
    };
    auto add_text = [&](std::string name, std::string text) {
        entries.push_back({std::move(name), {}, std::move(text), false});
    };

    {
        // The reader lives only in this block and is given back before the archive is written.
        TB_TRY(auto reader, read_db(state));
        auto cover = firm_templates::prepare_firm_letter_by_key(reader.conn(), data_dir, m.id,
                                                                "client_progress_update", "pdf", in.profile_id);
        // A letter that cannot be prepared does not stop the pack: a text entry with the reason
        // takes its place.
        if (!cover.ok()) {
            add_text("01_cover_letter_MISSING.txt", "Cover letter not included: " + cover.error().message());
        } else {
            // The path is read before the letter is moved into made.cover two lines on; after the
            // move it could be gone.
            add_file("01_cover_letter.pdf", cover.value().result.pdf_path);
            out.items_included.push_back("Cover letter (client progress update)");
            made.cover = std::move(cover).value();
        }
    }
    add_text("02_outstanding_items.txt", src.outstanding);
    out.items_included.push_back("Outstanding items list");

    if (src.engagement) {
        if (auto why = why_left_out(data_dir, m.id, *src.engagement)) {
            out.items_included.push_back("Engagement letter not included: " + *why);
        } else {
            add_file("03_engagement_letter.pdf", *src.engagement);
            out.items_included.push_back("Engagement letter");
        }
    }
    for (std::size_t i = 0; i < src.chosen.size(); ++i) {
        if (!src.chosen[i]) continue;
        const Doc& d = *src.chosen[i];
        if (auto why = why_left_out(data_dir, m.id, d.path)) {
            out.items_included.push_back("Document not included (" + *why + "): " + d.name);
            continue;
        }
        // The number is the document's place in the choice, counted from 0 and padded to two
        // digits: 0 gives "00", 12 gives "12", 100 gives "100". It keeps two documents of the same
        // name apart, and one that is left out leaves a gap in the numbers.
        std::string nn = std::to_string(i);
        if (nn.size() < 2) nn = "0" + nn;
        add_file("documents/" + nn + "_" + entry_file_name(d.name), d.path);
        out.items_included.push_back("Document: " + d.name);
    }

    const std::string built = now_formatted("%Y-%m-%d %H:%M UTC");
    std::string readme = "CLIENT PACK\nMatter: " + matter_name(m) + "\nClient: " + client_of(m) + "\nBuilt: " + built +
                         "\n\nContents:\n";
    // Runs after the last item is added, since the README shows only what the list holds by now.
    for (const auto& label : out.items_included) readme += "  - " + label + "\n";
    add_text("README.txt", std::move(readme));

    docgen::ZipWriteOptions opts;
    // Every entry carries the build's time in UTC, whatever zone the machine keeps.
    opts.mtime = docgen::zip_time_of_utc(
        std::chrono::system_clock::to_time_t(std::chrono::time_point_cast<std::chrono::seconds>(now())));
    // The writer gets a working path, so an earlier pack at src.zip stays as it was until
    // store_pack calls place().
    TB_TRY(auto zip, files::StagedFile::write_by(src.zip, [&](const fs::path& working) {
               return docgen::write_zip_file(working, entries, opts);
           }));
    made.zip = std::make_shared<files::StagedFile>(std::move(zip));
    out.built_at = now_text();
    out.zip_path = src.zip.string();
    return made;
}

Result<ClientPackBuildResult> store_pack(db::Connection& c, const fs::path& data_dir, const PackSource& src,
                                         const MadePack& made) {
    TB_TRY(std::string now, pack_made_from(c, src.matter.id));
    // Compared before anything is stored, so a pack made from an outdated state leaves neither a
    // filed letter nor a record.
    if (now != src.made_from) return long_work::changed_while_made();
    if (made.cover) {
        auto filed = firm_templates::file_firm_export(c, data_dir, *made.cover);
        if (!filed.ok()) return filed.error();
    }
    // Each build replaces the matter's pack, as the record it stores says.
    TB_TRY_VOID(made.zip->place());
    const ClientPackBuildResult& out = made.result;
    ClientPackMeta meta{out.zip_path, out.built_at, out.items_included};
    TB_TRY_VOID(repo::store_tool_text(c, src.matter.id, kClientPackRecord, json::to_text(meta)));
    return out;
}

}  // namespace

Result<ClientPackBuildResult> build_client_pack(AppState& state, const ClientPackBuildInput& in) {
    return export_in_steps(
        state, [&](db::Connection& c) { return read_pack_source(c, state.data_dir(), in); },
        [&](const PackSource& src) { return make_pack(state, in, src); },
        [&](db::Connection& c, const PackSource& src, const MadePack& made) {
            return store_pack(c, state.data_dir(), src, made);
        });
}

// Answers from the stored record alone and does not look at the disk, so zip_path may name an
// archive that has since been removed.
Result<std::optional<ClientPackMeta>> client_pack_meta(db::Connection& c, const std::string& matter_id) {
    TB_TRY(auto record, repo::load_tool_data(c, matter_id, kClientPackRecord));
    if (!record) return std::optional<ClientPackMeta>{};
    TB_TRY(ClientPackMeta meta, json::from_text<ClientPackMeta>(record->data_json));
    return std::optional<ClientPackMeta>(std::move(meta));
}

}  // namespace tb::client_services
