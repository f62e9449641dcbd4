// The matter's letters meta, the generated letters, the audit trail, the
// archive search and the letter suggestions.
#include <algorithm>
#include <nlohmann/json.hpp>

#include "db/app_meta.hpp"
#include "db/row_readers.hpp"
#include "modules/letters_notices/db/store.hpp"
#include "modules/letters_notices/engine/catalogue.hpp"
#include "repositories/sqlite/matters.hpp"
#include "repositories/sqlite/tool_data.hpp"
#include "services/docgen/summary_lists.hpp"
#include "services/letters_context.hpp"

namespace tb::letters {

namespace {

// The order here is a contract: read_letter_row reads these 18 columns by position, 0 to 17, and
// search_lng_archive puts its matter columns straight after them, from 18. A column added, dropped
// or moved here needs the same change in both. The names carry the prefix g, so each query must
// alias lng_generated_letters as g.
constexpr const char* kLetterColumns =
    "g.id, g.matter_id, g.template_id, g.template_version, g.category, g.title, g.status, g.draft_html, "
    "g.merged_text, g.output_docx_path, g.output_pdf_path, g.field_snapshot_hash, g.signature_placeholder, "
    "g.actor_profile_id, g.review_status, g.reviewed_by_profile_id, g.created_at, g.updated_at";

// Shared by the single read, the matter's list and the archive search. The counter i moves on one
// column per read, so the statements must stay in the order of kLetterColumns. The first column
// that fails to read ends the whole row with its error.
Result<GeneratedLetter> read_letter_row(const db::Row& r) {
    GeneratedLetter g;
    int i = 0;
    TB_TRY(g.id, db::col_text(r, i++));
    TB_TRY(g.matter_id, db::col_text(r, i++));
    TB_TRY(auto template_id, db::col_opt_text(r, i++));  // a template removed for real leaves NULL
    g.template_id = template_id.value_or("");
    TB_TRY(g.template_version, db::col_int32(r, i++));
    TB_TRY(std::string category, db::col_text(r, i++));
    g.category = letter_category_from_str(category);
    TB_TRY(g.title, db::col_text(r, i++));
    TB_TRY(g.status, db::col_text(r, i++));
    TB_TRY(g.draft_html, db::col_opt_text(r, i++));
    TB_TRY(g.merged_text, db::col_text(r, i++));
    TB_TRY(g.output_docx_path, db::col_opt_text(r, i++));
    TB_TRY(g.output_pdf_path, db::col_opt_text(r, i++));
    TB_TRY(g.field_snapshot_hash, db::col_opt_text(r, i++));
    TB_TRY(g.signature_placeholder, db::col_flag(r, i++));
    TB_TRY(g.actor_profile_id, db::col_opt_text(r, i++));
    TB_TRY(g.review_status, db::col_text(r, i++));
    TB_TRY(g.reviewed_by_profile_id, db::col_opt_text(r, i++));
    TB_TRY(std::string created, db::col_text(r, i++));
    TB_TRY(std::string updated, db::col_text(r, i++));
    // Both stamps are parsed and written out again, so callers get the formatter's text and not
    // the raw column.
    g.created_at = json::format_date_time(db::stored_utc(created));
    g.updated_at = json::format_date_time(db::stored_utc(updated));
    return g;
}

// "residential_purchase" -> "residentialpurchase".
std::string joined_name(std::string_view snake) {
    std::string out;
    for (char ch : snake)
        if (ch != '_') out += ch;
    return out;
}

// Adds the listed template that has this key. A key with no listed template adds nothing, so a
// removed or inactive letter is silently not suggested. A template already in the list keeps its
// first reason and priority, which makes the order of the calls matter.
void push_suggestion(std::vector<LetterSuggestion>& out, const std::vector<LngTemplate>& templates,
                     std::string_view key, std::string reason, std::int32_t priority) {
    auto t = std::find_if(templates.begin(), templates.end(), [&](const auto& x) { return x.template_key == key; });
    if (t == templates.end()) return;
    if (std::any_of(out.begin(), out.end(), [&](const auto& s) { return s.template_id == t->id; })) return;
    out.push_back({t->id, t->template_key, t->title, t->category, std::move(reason), priority});
}

}  // namespace

// ---- meta ---------------------------------------------------------------------

Result<LngMatterDetail> load_lng_meta(db::Connection& c, const std::string& matter_id) {
    // This comes before the insert so that a matter that can't be read ends the call without a
    // meta row being made for it.
    TB_TRY_VOID(repo::read_matter(c, matter_id));
    const std::string now = db::now_rfc3339();
    // Loading also writes: the first load of a matter creates its row in quick mode, with both
    // stamps equal. On later loads OR IGNORE leaves the existing row, and with it the user's mode
    // and notes, as it was.
    TB_TRY_VOID(c.execute("INSERT OR IGNORE INTO lng_matter_meta (matter_id, mode, data_json, created_at, updated_at) "
                          "VALUES (?1, 'quick', '{}', ?2, ?2)",
                          matter_id, now));
    LngMatterDetail d;
    d.matter_id = matter_id;
    // The lambda fills d by reference; the bool it returns only gives read_one a value to carry.
    TB_TRY_VOID(db::read_one<bool>(
        c, "SELECT mode, notes, last_generated_at, created_at, updated_at FROM lng_matter_meta WHERE matter_id = ?1",
        [&](const db::Row& r) -> Result<bool> {
            TB_TRY(std::string mode, db::col_text(r, 0));
            // Only the exact text "full" gives full mode; other stored text reads as quick.
            d.meta.mode = mode == "full" ? LngMode::full : LngMode::quick;
            TB_TRY(d.meta.notes, db::col_opt_text(r, 1));
            TB_TRY(d.meta.last_generated_at, db::col_opt_text(r, 2));
            TB_TRY(std::string created, db::col_text(r, 3));
            TB_TRY(std::string updated, db::col_text(r, 4));
            d.created_at = db::stored_utc(created);
            d.updated_at = db::stored_utc(updated);
            return true;
        },
        matter_id));
    // Comes from the running catalogue, not from the row, so it follows the built-in letters as
    // they change.
    d.meta.catalog_version = std::string(kCatalogVersion);
    // An error in listing the letters fails the load, while suggest_lng_letters answers most of
    // its own failed reads with a shorter or empty list.
    TB_TRY(d.recent_letters, list_lng_generated(c, matter_id));
    TB_TRY(d.suggestions, suggest_lng_letters(c, matter_id));
    return d;
}

// Stores the user's choices in the meta row, mirrors them into the matter's tool document, then
// answers with a fresh load. The caller should go on with the returned detail, since its stamps,
// letters and suggestions are read anew.
Result<LngMatterDetail> save_lng_detail(db::Connection& c, const LngMatterDetail& detail) {
    // Only mode and notes are taken from the detail. The last_generated_at column is left alone
    // here because stamp_last_generated sets it. The UPDATE creates no row, so it relies on
    // load_lng_meta having made one.
    TB_TRY_VOID(c.execute("UPDATE lng_matter_meta SET mode = ?1, notes = ?2, updated_at = ?3 WHERE matter_id = ?4",
                          std::string(json::enum_name(detail.meta.mode)), detail.meta.notes, db::now_rfc3339(),
                          detail.matter_id));
    // The per-matter tool document: compact, keys in alphabetical order.
    nlohmann::json meta{{"catalog_version", detail.meta.catalog_version},
                        {"last_generated_at", detail.meta.last_generated_at ? nlohmann::json(*detail.meta.last_generated_at)
                                                                            : nlohmann::json(nullptr)},
                        {"mode", json::enum_name(detail.meta.mode)},
                        {"notes", detail.meta.notes ? nlohmann::json(*detail.meta.notes) : nlohmann::json(nullptr)}};
    // recent_count is the length of the list the caller passed in, not a count from the database;
    // a detail from load_lng_meta holds at most 50 letters.
    nlohmann::json doc{{"meta", meta},
                       {"recent_count", detail.recent_letters.size()},
                       {"schema_version", detail.schema_version}};
    TB_TRY_VOID(repo::save_tool_data(c, settings::UpsertToolDataInput{detail.matter_id, std::string(kToolId), doc.dump()}));
    return load_lng_meta(c, detail.matter_id);
}

// The caller passes the time, so the stamp can match that of the letter just made. The same value
// goes to updated_at. Like the save, this changes an existing meta row and creates none.
Result<void> stamp_last_generated(db::Connection& c, const std::string& matter_id, const std::string& when) {
    TB_TRY_VOID(c.execute("UPDATE lng_matter_meta SET last_generated_at = ?1, updated_at = ?1 WHERE matter_id = ?2", when,
                     matter_id));
    return {};
}

// ---- letters ------------------------------------------------------------------

Result<GeneratedLetter> read_lng_generated_letter(db::Connection& c, const std::string& id) {
    // A letter marked as deleted is treated as absent, the same as an id that was never used.
    return db::read_one<GeneratedLetter>(c,
                                         std::string("SELECT ") + kLetterColumns +
                                             " FROM lng_generated_letters g WHERE g.id = ?1 AND g.deleted_at IS NULL",
                                         read_letter_row, id);
}

Result<std::vector<GeneratedLetter>> list_lng_generated(db::Connection& c, const std::string& matter_id) {
    // Newest first, at most 50. Letters with the same created_at fall back to rowid, so the one
    // inserted later comes first and the order stays steady between loads.
    return db::read_rows<GeneratedLetter>(
        c,
        std::string("SELECT ") + kLetterColumns +
            " FROM lng_generated_letters g WHERE g.matter_id = ?1 AND g.deleted_at IS NULL "
            "ORDER BY g.created_at DESC, g.rowid DESC LIMIT 50",
        read_letter_row, matter_id);
}

Result<void> insert_lng_generated(db::Connection& c, const GeneratedLetter& g) {
    // Parameter ?16 fills both stamps, so a new letter starts with updated_at equal to created_at
    // whatever g.updated_at holds. The reviewer is not among the columns, so a value in
    // g.reviewed_by_profile_id is not stored by this insert.
    TB_TRY_VOID(c.execute(
        "INSERT INTO lng_generated_letters (id, matter_id, template_id, template_version, category, title, status, "
        "draft_html, merged_text, output_docx_path, output_pdf_path, field_snapshot_hash, signature_placeholder, "
        "actor_profile_id, review_status, created_at, updated_at) "
        "VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11, ?12, ?13, ?14, ?15, ?16, ?16)",
        g.id, g.matter_id, g.template_id, g.template_version, std::string(json::enum_name(g.category)), g.title,
        g.status, g.draft_html, g.merged_text, g.output_docx_path, g.output_pdf_path, g.field_snapshot_hash,
        g.signature_placeholder ? 1 : 0, g.actor_profile_id, g.review_status, g.created_at));
    return {};
}

Result<void> write_lng_audit(db::Connection& c, const std::optional<std::string>& matter_id,
                             const std::optional<std::string>& letter_id, const std::optional<std::string>& template_id,
                             const std::string& action, const std::optional<std::string>& actor,
                             const std::optional<std::string>& details_json) {
    // The entry's id and time are made here, so callers can't set them. An entry may have no
    // matter, but list_lng_audit_log will then not return it, because NULL matches no matter id.
    TB_TRY_VOID(c.execute("INSERT INTO lng_audit_log (id, matter_id, generated_letter_id, template_id, action, "
                     "actor_profile_id, details_json, created_at) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8)",
                     db::new_uuid_v4(), matter_id, letter_id, template_id, action, actor, details_json,
                     db::now_rfc3339()));
    return {};
}

Result<std::vector<LngAuditEntry>> list_lng_audit_log(db::Connection& c, const std::string& matter_id) {
    return db::read_rows<LngAuditEntry>(
        c,
        "SELECT id, matter_id, generated_letter_id, template_id, action, actor_profile_id, details_json, created_at "
        "FROM lng_audit_log WHERE matter_id = ?1 ORDER BY created_at DESC, rowid DESC LIMIT 200",
        [](const db::Row& r) -> Result<LngAuditEntry> {
            LngAuditEntry e;
            TB_TRY(e.id, db::col_text(r, 0));
            TB_TRY(e.matter_id, db::col_opt_text(r, 1));
            TB_TRY(e.generated_letter_id, db::col_opt_text(r, 2));
            TB_TRY(e.template_id, db::col_opt_text(r, 3));
            TB_TRY(e.action, db::col_text(r, 4));
            TB_TRY(e.actor_profile_id, db::col_opt_text(r, 5));
            TB_TRY(e.details_json, db::col_opt_text(r, 6));
            TB_TRY(std::string created, db::col_text(r, 7));
            e.created_at = db::stored_utc(created);
            return e;
        },
        matter_id);
}

// Builds one query from the filters that are set. Values reach SQL only as bound parameters; the
// text gains just fixed clauses and placeholder numbers. With the profile restriction and a
// category set, the clauses use ?1 and ?2; without the restriction the category becomes ?1.
Result<std::vector<ArchiveHit>> search_lng_archive(db::Connection& c, const ArchiveFilter& filter,
                                                   const std::optional<std::string>& viewer_profile_id,
                                                   bool viewer_is_master) {
    // Read on each search, so a change to the archive restriction applies to the next one. If the
    // settings can't be read the search fails instead of running unrestricted.
    TB_TRY(LngSettings settings, get_lng_settings(c));
    // The LEFT JOIN keeps a letter whose matter row is gone. Once the profile restriction is added
    // such a letter drops out, since its m.profile_id is NULL and equals nothing.
    std::string sql = std::string("SELECT ") + kLetterColumns +
                      ", m.title, m.reference, m.client_name, m.profile_id FROM lng_generated_letters g "
                      "LEFT JOIN matters m ON m.id = g.matter_id WHERE g.deleted_at IS NULL";
    std::vector<std::string> binds;
    // Stores the value and returns the placeholder for its place in binds, so the numbers stay
    // right whichever filters are set.
    auto bind = [&](std::string v) {
        binds.push_back(std::move(v));
        return "?" + std::to_string(binds.size());
    };
    if (settings.restrict_archive_by_profile && !viewer_is_master) {
        // Nobody signed in sees no one's letters rather than everyone's.
        sql += " AND m.profile_id = " + bind(viewer_profile_id.value_or(std::string("\x01no-profile")));
    }
    if (filter.matter_id) sql += " AND g.matter_id = " + bind(*filter.matter_id);
    if (filter.category) sql += " AND g.category = " + bind(*filter.category);
    // An empty search counts as no filter. One bound pattern serves all three LIKE tests through
    // the same number, so "lease" is bound once as "%lease%".
    if (filter.search && !filter.search->empty()) {
        const std::string p = bind("%" + *filter.search + "%");
        sql += " AND (g.title LIKE " + p + " OR g.merged_text LIKE " + p + " OR m.title LIKE " + p + ")";
    }
    sql += " ORDER BY g.created_at DESC, g.rowid DESC LIMIT 200";
    TB_TRY(db::Statement s, c.prepare(sql));
    // SQLite numbers parameters from 1 while binds starts at 0, hence the i + 1.
    for (std::size_t i = 0; i < binds.size(); ++i) TB_TRY_VOID(s.bind_at(static_cast<int>(i + 1), binds[i]));
    std::vector<ArchiveHit> out;
    for (;;) {
        TB_TRY(bool has, s.step());
        if (!has) break;
        const db::Row& r = s.row();
        ArchiveHit h;
        // Reads columns 0 to 17 only; the matter columns are read from 18 on below.
        TB_TRY(h.letter, read_letter_row(r));
        TB_TRY(auto title, db::col_opt_text(r, 18));
        // A letter without a matter row shows an empty title, while its other matter fields stay
        // unset.
        h.matter_title = title.value_or("");
        TB_TRY(h.matter_reference, db::col_opt_text(r, 19));
        TB_TRY(h.client_name, db::col_opt_text(r, 20));
        TB_TRY(h.profile_id, db::col_opt_text(r, 21));
        out.push_back(std::move(h));
    }
    return out;
}

// ---- suggestions ----------------------------------------------------------------

Result<std::vector<LetterSuggestion>> suggest_lng_letters(db::Connection& c, const std::string& matter_id) {
    std::vector<LetterSuggestion> out;
    // Suggestions are only a help, so a matter or template list that can't be read gives an empty
    // list and load_lng_meta still succeeds. In the same way, a context source below that yields
    // nothing just skips its rule.
    auto m = repo::read_matter(c, matter_id);
    if (!m.ok()) return out;
    auto listed = list_lng_templates(c, std::nullopt);
    if (!listed.ok()) return out;
    const auto& templates = listed.value();
    // One open undertaking is enough, and several still give a single suggestion.
    if (auto u = letters_context::read_undertakings(c, matter_id))
        if (std::any_of(u->begin(), u->end(),
                        [](const auto& x) { return x.status != "fulfilled" && x.status != "discharged"; }))
            push_suggestion(out, templates, "undertaking_chase", "Outstanding undertakings", 90);
    if (auto d = letters_context::read_deadlines(c, matter_id))
        if (std::any_of(d->begin(), d->end(), [](const auto& x) { return docgen::deadline_is_overdue(x); }))
            push_suggestion(out, templates, "deadline_chase_client", "Overdue deadlines", 85);
    if (auto r = letters_context::read_requisition_items(c, matter_id))
        if (std::any_of(r->begin(), r->end(), [](const auto& x) { return x.status != "answered" && x.status != "na"; }))
            push_suggestion(out, templates, "rejoinder_draft", "Outstanding requisition replies", 80);
    // The test looks for "completion" anywhere in the joined name, so a stage named pre_completion
    // would become "precompletion" and match.
    const std::string stage = joined_name(json::enum_name(m.value().stage));
    if (stage.find("completion") != std::string::npos) {
        push_suggestion(out, templates, "completion_cover", "Approaching completion", 75);
        push_suggestion(out, templates, "funds_statement", "Completion funds statement", 70);
    }
    // The joined form is also what the defaults are compared with below: a matter of type
    // residential_purchase takes the rows stored under "residentialpurchase".
    const std::string type = joined_name(json::enum_name(m.value().matter_type));
    if (type.find("litigation") != std::string::npos)
        push_suggestion(out, templates, "pre_action_letter", "Litigation matter", 65);
    // Defaults run last and rank lowest, at 60. A template that a rule above has already suggested
    // is skipped, so it keeps the more specific reason.
    if (auto defaults = list_lng_matter_type_defaults(c); defaults.ok()) {
        for (const auto& row : defaults.value()) {
            if (row.matter_type != type) continue;
            auto t = std::find_if(templates.begin(), templates.end(), [&](const auto& x) { return x.id == row.template_id; });
            if (t == templates.end()) continue;
            if (std::any_of(out.begin(), out.end(), [&](const auto& s) { return s.template_id == t->id; })) continue;
            out.push_back({t->id, t->template_key, t->title, t->category,
                           "Default for " + type + " / " + std::string(json::enum_name(row.category)), 60});
        }
    }
    // The stable sort keeps defaults, which share priority 60, in the order they were listed.
    std::stable_sort(out.begin(), out.end(), [](const auto& a, const auto& b) { return a.priority > b.priority; });
    // The cut follows the sort so that the lowest priorities go first. If all six fixed
    // suggestions and four defaults are present, the ten become eight and the first two defaults
    // stay.
    if (out.size() > 8) out.resize(8);
    return out;
}

}  // namespace tb::letters
