#include "base/shown_value.hpp"
#include "base/text_checks.hpp"
#include "repositories/sqlite/matters.hpp"

#include <algorithm>
#include <unordered_map>

#include "base/answer_pieces.hpp"
#include "base/read_ahead.hpp"
#include "base/registry.hpp"
#include "base/text_trim.hpp"
#include "base/utf8.hpp"
#include "db/app_meta.hpp"
#include "db/row_readers.hpp"
#include "records/settings/settings.hpp"
#include "records/tools/tools.hpp"
#include "repositories/sqlite/clients.hpp"
#include "repositories/sqlite/matter_list.hpp"
#include "repositories/sqlite/matter_reference.hpp"
#include "repositories/sqlite/new_matter_tools.hpp"
#include "repositories/sqlite/profiles.hpp"
#include "repositories/sqlite/settings.hpp"

namespace tb::repo {

namespace {
RegistryOf<AutoAttachRule>& auto_attach_registry() {
    static RegistryOf<AutoAttachRule> r;
    return r;
}
}  // namespace

void register_auto_attach_rule(AutoAttachRule rule) {
    std::string id = rule.tool_id;
    auto_attach_registry().put(std::move(id), std::move(rule));
}

std::vector<AutoAttachRule> auto_attach_rules() {
    return auto_attach_registry().ordered([](const AutoAttachRule& r) { return r.order; });
}

using matter::CaseProfile;
using matter::KeyDates;
using matter::MatterStage;
using matter::MatterStatus;
using matter::MatterType;

namespace {

// The one SELECT behind every matter read; the mapping reads by position.
constexpr const char* kMatterSelect =
    "SELECT m.id, m.title, m.reference, COALESCE(c.display_name, m.client_name) AS client_name, "
    "m.primary_tool_id, m.status, m.created_at, m.updated_at, m.deleted_at, m.profile_id, m.matter_type, "
    "m.stage, m.case_profile_json, m.key_dates_json, m.internal_notes, p.display_name, m.sync_version, "
    "m.client_id "
    "FROM matters m "
    "LEFT JOIN profiles p ON p.id = m.profile_id "
    "LEFT JOIN clients c ON c.id = m.client_id AND c.deleted_at IS NULL ";


MatterStatus status_from_text(std::string_view s) {
    if (s == "archived") return MatterStatus::archived;
    if (s == "completed") return MatterStatus::completed;
    return MatterStatus::active;
}

// The owner's display name and the client link come from rows this matter
// does not own (a profile, the link column a hand edit or an import may have
// filled oddly): a value that is not text reads as none rather than hiding
// the matter.
void opt_text_or_none(const db::Row& r, int i, std::optional<std::string>& to) {
    if (sqlite3_column_type(r.raw(), i) != SQLITE_TEXT || !db::col_opt_text_into(r, i, to).ok()) to.reset();
}

// Every field but the stored profile, the key dates and the attached tools,
// written over what `m` held: the list reads all its rows into a few records.
Result<void> fill_matter_fields(const db::Row& r, Matter& m) {
    TB_TRY(std::string_view status, db::col_text_view(r, 5));
    TB_TRY(std::string_view type, db::col_text_view(r, 10));
    TB_TRY(std::string_view stage, db::col_text_view(r, 11));
    m.status = status_from_text(status);
    m.matter_type = matter_type_from_text(type).value_or(MatterType::residential_purchase);
    m.stage = matter_stage_from_text(stage).value_or(MatterStage::instruction);
    TB_TRY_VOID(db::col_text_into(r, 0, m.id));
    TB_TRY_VOID(db::col_text_into(r, 1, m.title));
    TB_TRY_VOID(db::col_opt_text_into(r, 2, m.reference));
    TB_TRY_VOID(db::col_opt_text_into(r, 3, m.client_name));
    TB_TRY_VOID(db::col_text_into(r, 4, m.primary_tool_id));
    TB_TRY_VOID(db::col_text_into(r, 6, m.created_at));
    TB_TRY_VOID(db::col_text_into(r, 7, m.updated_at));
    TB_TRY_VOID(db::col_opt_text_into(r, 8, m.deleted_at));
    TB_TRY_VOID(db::col_opt_text_into(r, 9, m.profile_id));
    TB_TRY_VOID(db::col_text_into(r, 14, m.internal_notes));
    opt_text_or_none(r, 15, m.profile_display_name);
    TB_TRY(m.sync_version, db::col_int64(r, 16));
    opt_text_or_none(r, 17, m.client_id);
    return {};
}

// Every field but the attached tools.
Result<void> fill_matter_row(const db::Row& r, Matter& m) {
    TB_TRY(std::string_view profile_json, db::col_text_view(r, 12));
    TB_TRY(std::string_view dates_json, db::col_text_view(r, 13));
    m.case_profile = matter::case_profile_from_column(profile_json);
    m.key_dates = matter::key_dates_from_column(dates_json);
    return fill_matter_fields(r, m);
}

// A matter of a list as its row was read: its stored profile and key dates
// are still text, turned into their records as the matter is written (on
// the writing side when the list reads ahead, which then shares the work
// more evenly).
struct ListedMatter {
    Matter matter;
    std::string profile_json, dates_json;
};

Result<Matter> map_matter_row(const db::Row& r) {
    Matter m;
    TB_TRY_VOID(fill_matter_row(r, m));
    return m;
}

template <class... A>
Result<std::vector<Matter>> matter_rows(db::Connection& c, const std::string& sql, const A&... args) {
    TB_TRY(auto out, db::read_rows<Matter>(c, sql, map_matter_row, args...));
    for (auto& m : out) {
        // A failing attachment read must not hide the matter itself.
        auto tools = list_attached_tool_ids(c, m.id);
        if (tools.ok()) m.attached_tool_ids = std::move(tools).value();
    }
    return out;
}

std::string case_profile_text(const CaseProfile& p) {
    std::string s;
    matter::write_case_profile(p, s);
    return s;
}

std::string key_dates_text(const KeyDates& d) {
    std::string s;
    matter::write_key_dates(d, s);
    return s;
}

void append_once(std::vector<std::string>& list, const std::string& id) {
    if (std::find(list.begin(), list.end(), id) == list.end()) list.emplace_back(id);
}

// The tools a new matter gets: what the caller chose (or the defaults), the
// tools that attach themselves to every new matter, then only those that
// the settings switch on. What the caller names is checked first: an id that
// names no tool is refused rather than passed over, which would make a matter
// without the tool asked for and answer it as made. A known primary tool left
// out of the tools chosen is passed over: the first tool chosen leads.
Result<std::vector<std::string>> tools_for_new_matter(db::Connection& c, const matter::CreateMatterInput& in,
                                                      MatterType type) {
    auto settings = read_settings(c);
    const settings::ToolsSettings* switches = settings.ok() ? &settings.value().tools : nullptr;
    std::vector<std::string> named;
    if (in.tool_ids) named = *in.tool_ids;
    else if (in.primary_tool_id) named = {*in.primary_tool_id};
    TB_TRY_VOID(check_tool_ids(in.primary_tool_id ? &*in.primary_tool_id : nullptr, named, switches));

    std::vector<std::string> tools =
        in.tool_ids || in.primary_tool_id ? named : matter::default_tools_for_matter_type(type);
    for (const auto& rule : auto_attach_rules())
        if (rule.applies && rule.applies(c, type)) append_once(tools, rule.tool_id);

    if (switches) {
        std::vector<std::string> kept;
        for (auto& t : tools)
            if (settings::is_tool_enabled(*switches, t)) kept.push_back(std::move(t));
        tools = std::move(kept);
    }
    return tools;
}

Result<std::int64_t> live_attachment_exists(db::Connection& c, const std::string& matter_id,
                                            const std::string& tool_id) {
    return c.scalar_int(
        "SELECT COUNT(*) > 0 FROM matter_attached_tools WHERE matter_id = ?1 AND tool_id = ?2 AND detached_at IS NULL",
        matter_id, tool_id);
}

// Held in function statics so that a filer installed while the program's
// static objects are being set up is never overwritten by a later start-up.
std::mutex& filer_mutex() {
    static std::mutex m;
    return m;
}
EngagementNoticeFiler& filer_slot() {
    static EngagementNoticeFiler f;
    return f;
}
EngagementNoticeFiler& refresher_slot() {
    static EngagementNoticeFiler f;
    return f;
}

EngagementNoticeFiler swap_into(EngagementNoticeFiler& slot, EngagementNoticeFiler filer) {
    std::lock_guard lk(filer_mutex());
    std::swap(slot, filer);
    return filer;
}

Result<std::optional<EngagementNoticeStore>> run_from(EngagementNoticeFiler& slot, AppState& state, const Matter& m,
                                                      const std::string& profile_id) {
    EngagementNoticeFiler filer;
    {
        std::lock_guard lk(filer_mutex());
        filer = slot;
    }
    if (!filer) return std::optional<EngagementNoticeStore>{};
    return filer(state, m, profile_id);
}

}  // namespace

std::optional<MatterType> matter_type_from_text(std::string_view s) {
    auto r = json::parse_enum_name<MatterType>(s);
    if (!r.ok()) return std::nullopt;
    return r.value();
}

std::optional<MatterStage> matter_stage_from_text(std::string_view s) {
    auto r = json::parse_enum_name<MatterStage>(s);
    if (!r.ok()) return std::nullopt;
    return r.value();
}

// ---- reading ------------------------------------------------------------------

Result<std::vector<std::string>> list_attached_tool_ids(db::Connection& c, const std::string& matter_id) {
    return db::read_rows<std::string>(c,
                                      "SELECT tool_id FROM matter_attached_tools WHERE matter_id = ?1 AND "
                                      "detached_at IS NULL ORDER BY attached_at ASC, rowid ASC",
                                      [](const db::Row& r) { return db::col_text(r, 0); }, matter_id);
}

// Fills the attached tools of a listed batch in one pass over the live
// attachments of the listed matters only (through the matter index), in
// attachment order (the order of the per-matter read); each lands on its
// matter through the id map. A failing read fails the listing: empty lists
// would pass for matters with no tools.
static Result<void> attach_tool_lists(db::Connection& c, std::vector<Matter>& list) {
    if (list.empty()) return {};
    std::unordered_map<std::string_view, Matter*> by_id;
    by_id.reserve(list.size());
    std::string ids = "[";
    for (auto& m : list) {
        by_id.emplace(m.id, &m);
        if (ids.size() > 1) ids += ',';
        json::write_string(ids, m.id);
    }
    ids += ']';
    return c.query(
        "SELECT matter_id, tool_id FROM matter_attached_tools WHERE detached_at IS NULL "
        "AND matter_id IN (SELECT value FROM json_each(?1)) ORDER BY attached_at ASC, rowid ASC",
        [&](const db::Row& row) -> Result<void> {
            // An attachment row that does not read is passed over.
            auto id = db::col_text_view(row, 0);
            auto tool = db::col_text(row, 1);
            if (!id.ok() || !tool.ok()) return {};
            auto it = by_id.find(id.value());
            if (it != by_id.end()) it->second->attached_tool_ids.push_back(std::move(tool).value());
            return {};
        },
        ids);
}

Result<Matter> read_matter(db::Connection& c, const std::string& id) {
    TB_TRY(auto rows, matter_rows(c, std::string(kMatterSelect) + "WHERE m.id = ?1 AND m.deleted_at IS NULL", id));
    if (rows.empty()) return AppError::not_found("Matter not found: " + text::shown_id(id));
    return std::move(rows.front());
}

namespace {

// The filters of a listing: the WHERE clause over `matters m` (and, for a
// search, `clients c`) with its parameters in order.
struct ListFilter {
    std::string where;
    std::vector<std::string> params;
    bool needs_client = false;
};

ListFilter list_filter(const matter::ListMattersQuery& q) {
    ListFilter f;
    f.where = "WHERE m.deleted_at IS NULL";
    if (!q.include_all_profiles && q.profile_id) {
        f.where += " AND m.profile_id = ?";
        f.params.push_back(*q.profile_id);
    }
    if (q.status) {
        f.where += " AND m.status = ?";
        f.params.emplace_back(json::enum_name(*q.status));
    }
    if (q.stage) {
        f.where += " AND m.stage = ?";
        f.params.emplace_back(json::enum_name(*q.stage));
    }
    if (q.search) {
        auto term = text::trim_unicode_space(*q.search);
        if (!term.empty()) {
            // The client's current directory name is sought too: it is the
            // name the list shows, while the matter's own column may still
            // hold the name from before a rename.
            f.where +=
                " AND (tb_fold(m.title) LIKE tb_fold(?) OR tb_fold(m.reference) LIKE tb_fold(?) "
                "OR tb_fold(m.client_name) LIKE tb_fold(?) OR tb_fold(c.display_name) LIKE tb_fold(?) "
                "OR tb_fold(m.case_profile_json) LIKE tb_fold(?))";
            std::string pattern = "%" + std::string(term) + "%";
            for (int i = 0; i < 5; ++i) f.params.push_back(pattern);
            f.needs_client = true;
        }
    }
    return f;
}

Result<db::Statement> prepare_with(db::Connection& c, const std::string& sql, const std::vector<std::string>& params) {
    // The parameters vary in number, so they are bound by hand.
    TB_TRY(db::Statement s, c.prepare(sql));
    for (std::size_t i = 0; i < params.size(); ++i) TB_TRY_VOID(s.bind_at(static_cast<int>(i + 1), params[i]));
    return s;
}

}  // namespace

MatterListStatement matter_list_statement(const matter::ListMattersQuery& q) {
    ListFilter f = list_filter(q);
    return {std::string(kMatterSelect) + f.where + " ORDER BY m.updated_at DESC, m.rowid DESC", std::move(f.params)};
}

Result<std::vector<Matter>> list_matters_query(db::Connection& c, const matter::ListMattersQuery& q) {
    auto [sql, params] = matter_list_statement(q);
    // A matter is a large record: room for every live matter up front spares
    // the list its regrowth copies (the count is one index lookup).
    std::vector<Matter> out;
    if (auto live = c.scalar_int("SELECT COUNT(*) FROM matters WHERE deleted_at IS NULL"); live.ok() && live.value() > 0)
        out.reserve(static_cast<std::size_t>(live.value()));
    {
        TB_TRY(db::Statement s, prepare_with(c, sql, params));
        for (;;) {
            TB_TRY(bool has_row, s.step());
            if (!has_row) break;
            TB_TRY(Matter m, map_matter_row(s.row()));
            out.push_back(std::move(m));
        }
    }
    TB_TRY_VOID(attach_tool_lists(c, out));
    return out;
}

Result<void> write_matter_list(db::Connection& c, const matter::ListMattersQuery& q, std::string& out) {
    const ListFilter f = list_filter(q);
    const std::string client_join =
        f.needs_client ? "LEFT JOIN clients c ON c.id = m.client_id AND c.deleted_at IS NULL " : "";
    const std::string matter_order = " ORDER BY m.updated_at DESC, m.rowid DESC";
    // The live attachments of the listed matters are read beside the matters,
    // in the same order of matters (each matter's in attachment order), so
    // each matter takes its own from the head of that read: nothing is held
    // or looked up by id. Both reads share the caller's snapshot. An
    // attachment read that fails fails the listing, as a matter read does:
    // empty lists would pass for matters with no tools.
    const std::string tools_sql =
        "SELECT t.matter_id, t.tool_id FROM matter_attached_tools t JOIN matters m ON m.id = t.matter_id " +
        client_join + f.where + " AND t.detached_at IS NULL" + matter_order + ", t.attached_at ASC, t.rowid ASC";
    TB_TRY(db::Statement tools, prepare_with(c, tools_sql, f.params));
    TB_TRY(bool tools_ahead, tools.step());
    // The attachments at the head of that read that are the matter's.
    auto take_tools = [&](Matter& m) -> Result<void> {
        while (tools_ahead) {
            const db::Row row = tools.row();
            auto id = db::col_text_view(row, 0);
            if (id.ok() && id.value() != m.id) return {};
            // An attachment row that does not read is passed over.
            if (id.ok())
                if (auto tool = db::col_text(row, 1); tool.ok()) m.attached_tool_ids.push_back(std::move(tool).value());
            TB_TRY(tools_ahead, tools.step());
        }
        return {};
    };

    // Then each matter is written as its row is read.
    std::size_t live = 0;  // bounds the count
    if (auto n = c.scalar_int("SELECT COUNT(*) FROM matters WHERE deleted_at IS NULL"); n.ok() && n.value() > 0)
        live = static_cast<std::size_t>(n.value());
    TB_TRY(db::Statement s, prepare_with(c, std::string(kMatterSelect) + f.where + matter_order, f.params));
    answer_pieces::ListText list(out, live);
    auto read_one = [&](ListedMatter& l) -> Result<bool> {
        TB_TRY(bool has_row, s.step());
        if (!has_row) return false;
        const db::Row row = s.row();
        TB_TRY_VOID(db::col_text_into(row, 12, l.profile_json));
        TB_TRY_VOID(db::col_text_into(row, 13, l.dates_json));
        TB_TRY_VOID(fill_matter_fields(row, l.matter));
        l.matter.attached_tool_ids.clear();
        TB_TRY_VOID(take_tools(l.matter));
        return true;
    };
    auto write_one = [&](ListedMatter& l) {
        l.matter.case_profile = matter::case_profile_from_column(l.profile_json);
        l.matter.key_dates = matter::key_dates_from_column(l.dates_json);
        list.row([&](std::string& text) { json::Codec<Matter>::write(text, l.matter); });
        return !list.failed();
    };
    if (answer_pieces::in_pieces() && live >= read_ahead::kWorthReadingAhead) {
        // A long list sent as it is written: its rows are read on a second
        // thread while this one writes and sends them.
        TB_TRY_VOID(read_ahead::run<ListedMatter>(read_ahead::kBatchRows, read_one, write_one));
    } else {
        ListedMatter l;
        while (true) {
            TB_TRY(bool more, read_one(l));
            if (!more || !write_one(l)) break;
        }
    }
    if (!list.close()) return AppError::io("the matter list could not be sent: the caller stopped reading");
    return {};
}

Result<std::optional<std::string>> matter_stamp(db::Connection& c, const std::string& matter_id) {
    return c.scalar_text("SELECT sync_version || ' ' || updated_at FROM matters WHERE id = ?1 AND deleted_at IS NULL",
                         matter_id);
}

Result<std::string> get_matter_title(db::Connection& c, const std::string& matter_id) {
    TB_TRY(auto m, read_matter(c, matter_id));
    return m.title;
}

Result<std::optional<std::string>> get_matter_reference(db::Connection& c, const std::string& matter_id) {
    TB_TRY(auto m, read_matter(c, matter_id));
    // A reference of blanks is none: no document prints "Ref: " before nothing.
    if (m.reference && text::is_blank_text(*m.reference)) return std::optional<std::string>();
    return m.reference;
}

// ---- writing ------------------------------------------------------------------

// Names and titles reach every letter and file name made from the matter:
// a control character would break them, and a title is held to a length
// a document can carry. A reference names files too.
Result<void> check_matter_texts(const std::optional<std::string>& title, const std::optional<std::string>& reference,
                                const std::optional<std::string>& client_name, const CaseProfile* profile) {
    if (title) TB_TRY_VOID(text::check_title_text("Title", *title));
    if (reference) TB_TRY_VOID(text::check_title_text("Reference", *reference));
    if (client_name) TB_TRY_VOID(text::check_name_text("Client name", *client_name));
    if (profile) {
        if (profile->vendor_name) TB_TRY_VOID(text::check_name_text("Vendor name", *profile->vendor_name));
        if (profile->purchaser_name) TB_TRY_VOID(text::check_name_text("Purchaser name", *profile->purchaser_name));
    }
    return {};
}

Result<void> check_key_dates(const matter::KeyDates& d) {
    const std::pair<const char*, const std::optional<std::string>*> dates[] = {
        {"Instruction date", &d.instruction_date},
        {"Contract signed date", &d.contract_signed},
        {"Receipt of title date", &d.receipt_of_title},
        {"Requisitions due date", &d.requisitions_due},
        {"Requisitions replied date", &d.requisitions_replied},
        {"Completion date", &d.completion},
        {"Registration lodged date", &d.registration_lodged},
        {"Stamp duty due date", &d.stamp_duty_due},
    };
    for (const auto& [label, value] : dates) {
        if (!*value || (*value)->empty()) continue;
        // A day alone: a time after it would make every reader see no date.
        if ((*value)->size() != 10 || !text::is_date_text(**value))
            return AppError::validation(std::string(label) + " must be a date (YYYY-MM-DD)");
    }
    return {};
}

Result<void> check_tool_ids(const std::string* primary_tool_id, const std::vector<std::string>& tool_ids,
                            const settings::ToolsSettings* switches) {
    auto names_a_tool = [&](const std::string& id) {
        return tools::find_tool(id) || (switches && settings::is_tool_enabled(*switches, id));
    };
    if (primary_tool_id && !names_a_tool(*primary_tool_id))
        return AppError::validation("Unknown tool '" + *primary_tool_id + "'");
    for (const auto& t : tool_ids)
        if (!names_a_tool(t)) return AppError::validation("Unknown tool '" + t + "'");
    return {};
}

Result<Matter> create_matter_record(db::Connection& c, const matter::CreateMatterInput& in) {
    if (text::is_blank_text(in.title)) return AppError::validation("Title is required");
    TB_TRY_VOID(check_matter_texts(in.title, in.reference, in.client_name, nullptr));
    if (text::is_blank_text(in.profile_id)) return AppError::validation("Profile id is required");
    // The profile the matter is kept for is one of the firm's, or it is
    // refused in words before a reference number is taken.
    TB_TRY_VOID(get_profile_record(c, in.profile_id));
    MatterType type = in.matter_type.value_or(MatterType::residential_purchase);
    MatterStage stage = in.stage.value_or(MatterStage::instruction);

    TB_TRY(std::vector<std::string> tools, tools_for_new_matter(c, in, type));
    if (tools.empty())
        return AppError::validation(
            "No enabled tools available \xE2\x80\x94 enable tools in Settings or choose a different matter type");

    std::string id = db::new_uuid_v4();
    std::string now = db::now_rfc3339();

    std::string reference;
    if (in.reference && !text::is_blank_text(*in.reference)) {
        reference = *in.reference;
    } else {
        TB_TRY(reference, next_matter_reference(c));
    }

    std::optional<std::string> client_id;
    std::optional<std::string> client_name;
    if (in.client_id && !text::is_blank_text(*in.client_id)) {
        TB_TRY(Client client, get_client_by_id(c, *in.client_id));
        client_id = client.id;
        client_name = client.display_name;
    } else if (in.client_name && !text::is_blank_text(*in.client_name)) {
        client_name = in.client_name;
    }

    TB_TRY_VOID(c.execute(
        "INSERT INTO matters (id, title, reference, client_name, client_id, primary_tool_id, status, created_at, "
        "updated_at, deleted_at, sync_version, profile_id, matter_type, stage, case_profile_json, key_dates_json, "
        "internal_notes) VALUES (?1, ?2, ?3, ?4, ?5, ?6, 'active', ?7, ?8, NULL, 1, ?9, ?10, ?11, '{}', '{}', '')",
        id, in.title, reference, client_name, client_id, tools.front(), now, now, in.profile_id,
        json::enum_name(type), json::enum_name(stage)));

    for (const auto& t : tools) TB_TRY_VOID(attach_tool_record(c, id, t));
    TB_TRY_VOID(record_matter_activity(c, id, in.profile_id, "case_created", "Case created", std::nullopt));
    return read_matter(c, id);
}

namespace {

// The statement that writes a case's row, its parameters numbered as
// update_matter_record binds them. Of the indexed columns it names only
// those whose stored text changes: SQLite rewrites a column's index entry
// whenever SET names it, to the value it has or not, and each is a page
// more in the log for every save of a case's notes. `cur` holds the stored
// reference and owner as they are; its status and stage are read leniently,
// so theirs are compared as stored, and a save still writes the usual name
// over a stored one it does not know, as before.
Result<std::string> matter_update_statement(db::Connection& c, const Matter& cur, const std::string& status,
                                            const std::string& stage, const std::optional<std::string>& reference,
                                            const std::optional<std::string>& profile_id) {
    std::optional<std::string> stored_status, stored_stage;
    TB_TRY_VOID(c.query(
        "SELECT status, stage FROM matters WHERE id = ?1",
        [&](const db::Row& r) -> Result<void> {
            TB_TRY_VOID(db::col_opt_text_into(r, 0, stored_status));
            TB_TRY_VOID(db::col_opt_text_into(r, 1, stored_stage));
            return {};
        },
        cur.id));
    std::string sql =
        "UPDATE matters SET title = ?1, client_name = ?3, client_id = ?4, matter_type = ?7, "
        "case_profile_json = COALESCE(?8, case_profile_json), key_dates_json = COALESCE(?9, key_dates_json), "
        "internal_notes = ?10, updated_at = ?12, sync_version = ?13";
    if (cur.reference != reference) sql += ", reference = ?2";
    if (stored_status != status) sql += ", status = ?5";
    if (stored_stage != stage) sql += ", stage = ?6";
    if (cur.profile_id != profile_id) sql += ", profile_id = ?11";
    sql += " WHERE id = ?14 AND deleted_at IS NULL";
    return sql;
}

}  // namespace

Result<Matter> update_matter_record(db::Connection& c, const matter::UpdateMatterInput& in) {
    TB_TRY_VOID(check_matter_texts(in.title, in.reference, in.client_name, in.case_profile ? &*in.case_profile : nullptr));
    TB_TRY(Matter cur, read_matter(c, in.id));
    std::string now = db::now_rfc3339();

    std::string title = in.title.value_or(cur.title);
    std::optional<std::string> reference = in.reference ? in.reference : cur.reference;
    MatterStatus status = in.status.value_or(cur.status);
    MatterStage stage = in.stage.value_or(cur.stage);
    MatterType type = in.matter_type.value_or(cur.matter_type);
    // What was not sent keeps its stored text byte for byte: read leniently
    // and written back, it would lose keys this version does not know and
    // replace a damaged text with the defaults.
    std::optional<std::string> profile_text, dates_text;
    if (in.case_profile) profile_text = case_profile_text(*in.case_profile);
    if (in.key_dates) dates_text = key_dates_text(*in.key_dates);
    std::string notes = in.internal_notes.value_or(cur.internal_notes);
    std::optional<std::string> profile_id = in.profile_id ? in.profile_id : cur.profile_id;
    if (profile_id && profile_id != cur.profile_id) TB_TRY_VOID(get_profile_record(c, *profile_id));

    std::optional<std::string> client_id = cur.client_id;
    std::optional<std::string> client_name;
    if (in.client_id) {
        TB_TRY(Client client, get_client_by_id(c, *in.client_id));
        client_id = client.id;
        client_name = client.display_name;
    } else if (in.client_name && text::is_blank_text(*in.client_name)) {
        // Clearing the client name clears the matter's client. A linked
        // matter shows its directory client's name on every read, so
        // blanking the stored name alone would not stick: the link goes too.
        // No name is stored as NULL, as when a matter is created without one:
        // the tools that fall back from the client's name to another (the
        // hub's fills, the sample loaders) take an empty name as given.
        client_id.reset();
    } else {
        client_name = in.client_name ? in.client_name : cur.client_name;
    }

    if (text::is_blank_text(title)) return AppError::validation("Title is required");

    const std::string status_text(json::enum_name(status)), stage_text(json::enum_name(stage));
    TB_TRY(std::string update, matter_update_statement(c, cur, status_text, stage_text, reference, profile_id));
    TB_TRY_VOID(c.execute(update, title, reference, client_name, client_id, status_text, stage_text,
                          json::enum_name(type), profile_text, dates_text, notes, profile_id, now,
                          static_cast<long long>(cur.sync_version + 1), in.id));

    TB_TRY_VOID(record_matter_activity(c, in.id, profile_id, "case_updated", "Case details updated", std::nullopt));
    return read_matter(c, in.id);
}

Result<void> archive_matter(db::Connection& c, const std::string& matter_id) {
    TB_TRY(Matter cur, read_matter(c, matter_id));
    TB_TRY_VOID(c.execute("UPDATE matters SET deleted_at = ?1, updated_at = ?1 WHERE id = ?2", db::now_rfc3339(),
                          matter_id));
    TB_TRY_VOID(record_matter_activity(c, matter_id, cur.profile_id, "case_archived", "Case archived", std::nullopt));
    return {};
}

Result<void> touch_matter(db::Connection& c, const std::string& matter_id) {
    // A write of the row that leaves every column as it was: the marks see
    // the matter's row written without its own stamp and stamp it, once for
    // the transaction, however much else of the matter it writes. An
    // archived matter is stamped too, as any write to its rows stamps it.
    TB_TRY_VOID(c.execute("UPDATE matters SET updated_at = updated_at WHERE id = ?1", matter_id));
    return {};
}

Result<Matter> duplicate_matter_record(db::Connection& c, const std::string& source_id) {
    TB_TRY(Matter src, read_matter(c, source_id));
    std::string id = db::new_uuid_v4();
    std::string now = db::now_rfc3339();
    TB_TRY(std::string reference, next_matter_reference(c));

    TB_TRY_VOID(c.execute(
        "INSERT INTO matters (id, title, reference, client_name, client_id, primary_tool_id, status, created_at, "
        "updated_at, deleted_at, sync_version, profile_id, matter_type, stage, case_profile_json, key_dates_json, "
        "internal_notes) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, NULL, 1, ?10, ?11, ?12, ?13, ?14, ?15)",
        id, src.title + " (Copy)", reference, src.client_name, src.client_id, src.primary_tool_id,
        json::enum_name(src.status), now, now, src.profile_id, json::enum_name(src.matter_type),
        json::enum_name(src.stage), case_profile_text(src.case_profile), key_dates_text(src.key_dates),
        src.internal_notes));

    for (const auto& t : src.attached_tool_ids) TB_TRY_VOID(attach_tool_record(c, id, t));
    return read_matter(c, id);
}

// ---- attached tools and the activity log ----------------------------------------

Result<void> attach_tool_record(db::Connection& c, const std::string& matter_id, const std::string& tool_id) {
    TB_TRY(auto exists, live_attachment_exists(c, matter_id, tool_id));
    if (exists) return {};
    TB_TRY_VOID(c.execute(
        "INSERT INTO matter_attached_tools (id, matter_id, tool_id, status_json, attached_at, detached_at, "
        "sync_version) VALUES (?1, ?2, ?3, '{}', ?4, NULL, 1)",
        db::new_uuid_v4(), matter_id, tool_id, db::now_rfc3339()));
    return {};
}

Result<Matter> attach_tool_to_matter(db::Connection& c, const std::string& matter_id, const std::string& tool_id) {
    TB_TRY(Matter m, read_matter(c, matter_id));
    TB_TRY_VOID(attach_tool_record(c, matter_id, tool_id));
    TB_TRY_VOID(
        record_matter_activity(c, matter_id, m.profile_id, "tool_attached", "Tool attached: " + tool_id, std::nullopt));
    return read_matter(c, matter_id);
}

Result<Matter> detach_tool_record(db::Connection& c, const std::string& matter_id, const std::string& tool_id) {
    TB_TRY(Matter m, read_matter(c, matter_id));
    TB_TRY_VOID(c.execute(
        "UPDATE matter_attached_tools SET detached_at = ?1 WHERE matter_id = ?2 AND tool_id = ?3 AND detached_at IS NULL",
        db::now_rfc3339(), matter_id, tool_id));
    TB_TRY_VOID(
        record_matter_activity(c, matter_id, m.profile_id, "tool_detached", "Tool detached: " + tool_id, std::nullopt));
    return read_matter(c, matter_id);
}

Result<void> record_matter_activity(db::Connection& c, const std::string& matter_id,
                                    const std::optional<std::string>& profile_id, const std::string& activity_type,
                                    const std::string& summary, const std::optional<std::string>& detail_json) {
    TB_TRY_VOID(c.execute(
        "INSERT INTO matter_activity (id, matter_id, profile_id, activity_type, summary, detail_json, created_at) "
        "VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7)",
        db::new_uuid_v4(), matter_id, profile_id, activity_type, summary, detail_json, db::now_rfc3339()));
    return {};
}

// ---- the engagement notice ---------------------------------------------------------

EngagementNoticeFiler set_engagement_notice_filer(EngagementNoticeFiler filer) {
    return swap_into(filer_slot(), std::move(filer));
}

Result<std::optional<EngagementNoticeStore>> make_engagement_notice(AppState& state, const Matter& created,
                                                                    const std::string& profile_id) {
    return run_from(filer_slot(), state, created, profile_id);
}

EngagementNoticeFiler set_engagement_notice_refresher(EngagementNoticeFiler refresher) {
    return swap_into(refresher_slot(), std::move(refresher));
}

Result<std::optional<EngagementNoticeStore>> make_current_engagement_notice(AppState& state, const Matter& m,
                                                                            const std::string& profile_id) {
    return run_from(refresher_slot(), state, m, profile_id);
}

}  // namespace tb::repo
