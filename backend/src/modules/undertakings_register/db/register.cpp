#include "modules/undertakings_register/db/register.hpp"

#include <algorithm>
#include <unordered_map>

#include "base/written_list.hpp"
#include "base/iso_date.hpp"
#include "base/text_trim.hpp"
#include "db/row_readers.hpp"
#include "modules/undertakings_register/db/library.hpp"
#include "modules/undertakings_register/db/store.hpp"
#include "modules/undertakings_register/engine/status.hpp"
#include "modules/undertakings_register/engine/clock.hpp"

namespace tb::undertakings {

namespace {

// Positional parameters of one query, all texts, bound in order.
struct Query {
    std::string sql;
    std::vector<std::string> params;
    void add(const std::string& condition) { sql += " AND " + condition; }
    void add(const std::string& condition, const std::string& value) {
        add(condition);
        params.push_back(value);
    }
};

// Adds the viewer's restriction when it applies; false when the viewer may
// see nothing at all.
Result<void> restrict_to_viewer(db::Connection& c, Query& q, const UrViewer& viewer) {
    TB_TRY(UrSettings s, read_ur_settings(c));
    if (viewer.is_master || !s.restrict_register_by_profile) return {};
    if (viewer.profile_id) q.add("m.profile_id = ?", *viewer.profile_id);
    else q.add("0");
    return {};
}

struct MatterFacts {
    std::string title;
    std::optional<std::string> reference, profile_id, client_name;
};

Result<MatterFacts> read_facts(const db::Row& r, bool with_client) {
    MatterFacts f;
    TB_TRY(f.title, db::col_text(r, 23));
    TB_TRY(f.reference, db::col_opt_text(r, 24));
    TB_TRY(f.profile_id, db::col_opt_text(r, 25));
    if (with_client) {
        TB_TRY(f.client_name, db::col_opt_text(r, 26));
    }
    return f;
}

// Binds every parameter as text, then walks the rows.
template <class F>
Result<void> run(db::Connection& c, const Query& q, F&& on_row) {
    TB_TRY(db::Statement s, c.prepare(q.sql));
    for (std::size_t i = 0; i < q.params.size(); ++i) TB_TRY_VOID(s.bind_at(static_cast<int>(i + 1), q.params[i]));
    while (true) {
        TB_TRY(bool has, s.step());
        if (!has) return {};
        TB_TRY_VOID(on_row(s.row()));
    }
}

// The property address of each listed matter, read and parsed once per
// matter however many of its undertakings the list holds.
// Every matter's document is read in one pass first, rather than one query
// a matter; a read that fails part way leaves them to be read one by one.
class PropertyAddresses {
public:
    explicit PropertyAddresses(db::Connection& c) : c_(c) {
        auto r = c_.query("SELECT matter_id, data_json FROM ur_matter_meta WHERE deleted_at IS NULL",
                          [&](const db::Row& row) -> Result<void> {
                              TB_TRY(std::string id, db::col_text(row, 0));
                              TB_TRY(std::optional<std::string> text, db::col_opt_text(row, 1));
                              known_.emplace(std::move(id), text ? ur_property_address_in(*text) : std::nullopt);
                              return {};
                          });
        complete_ = r.ok();
        if (!complete_) known_.clear();
    }
    const std::optional<std::string>& of(const std::string& matter_id) {
        auto it = known_.find(matter_id);
        if (it == known_.end())
            it = known_.emplace(matter_id, complete_ ? std::nullopt : read_ur_property_address(c_, matter_id)).first;
        return it->second;
    }

private:
    db::Connection& c_;
    bool complete_ = false;
    std::unordered_map<std::string, std::optional<std::string>> known_;
};

// A due date against a filter's date: as days when both read as dates, so
// that a stored "2026-2-1" is the 1 February it means; any other text as
// text, as it always was compared.
int compare_due(const std::string& due, const std::string& bound) {
    const auto d = parse_day(due);
    const auto b = parse_day(bound);
    if (d && b) return *d < *b ? -1 : (*d > *b ? 1 : 0);
    return due.compare(bound) < 0 ? -1 : (due.compare(bound) > 0 ? 1 : 0);
}

bool within_due_bounds(const std::optional<std::string>& due, const RegisterFilter& f) {
    if (!f.due_before && !f.due_after) return true;
    if (!due) return false;
    if (f.due_before && compare_due(*due, *f.due_before) > 0) return false;
    if (f.due_after && compare_due(*due, *f.due_after) < 0) return false;
    return true;
}

bool in_window(const std::string& date, const CalendarFilter& f) {
    auto d = parse_day(date);
    if (!d) return true;
    if (f.start_date)
        if (auto s = parse_day(*f.start_date); s && *d < *s) return false;
    if (f.end_date)
        if (auto e = parse_day(*f.end_date); e && *d > *e) return false;
    return true;
}

// The register's entries, each handed to `on_entry` as its row is read.
template <class F>
Result<void> for_each_register_entry(db::Connection& c, const RegisterFilter& f, const UrViewer& viewer, F&& on_entry) {
    Query q;
    q.sql = std::string("SELECT ") + kUndertakingColumns +
            ", m.title, m.reference, m.profile_id, m.client_name FROM ur_undertakings u JOIN matters m ON m.id = "
            "u.matter_id WHERE u.deleted_at IS NULL AND m.deleted_at IS NULL";
    TB_TRY_VOID(restrict_to_viewer(c, q, viewer));
    if (f.status) q.add("u.status = ?", *f.status);
    if (f.statuses && !f.statuses->empty()) {
        std::string in = "u.status IN (";
        for (std::size_t i = 0; i < f.statuses->size(); ++i) in += i ? ", ?" : "?";
        q.add(in + ")");
        for (const auto& s : *f.statuses) q.params.push_back(s);
    }
    if (f.category) q.add("u.category = ?", *f.category);
    if (f.direction) q.add("u.direction = ?", *f.direction);
    // The due-date bounds are weighed per row (`within_due_bounds`); an
    // undertaking with no due date is outside any bound.
    if (f.due_before || f.due_after) q.add("u.due_date IS NOT NULL");
    if (f.search) {
        const std::string needle(text::trim_unicode_space(*f.search));
        if (!needle.empty()) {
            // The text is looked for as typed: a "%" or "_" in it is no
            // wildcard.
            q.add("(instr(tb_fold(u.title), tb_fold(?)) > 0 OR instr(tb_fold(u.description), tb_fold(?)) > 0 OR "
                  "instr(tb_fold(u.counterparty), tb_fold(?)) > 0 OR instr(tb_fold(m.title), tb_fold(?)) > 0 OR "
                  "instr(tb_fold(m.reference), tb_fold(?)) > 0 OR instr(tb_fold(m.client_name), tb_fold(?)) > 0)");
            for (int i = 0; i < 6; ++i) q.params.push_back(needle);
        }
    }
    if (f.chase_required) q.add(*f.chase_required ? "u.chase_required = 1" : "u.chase_required = 0");
    if (f.profile_id && !text::is_blank_text(*f.profile_id)) q.add("m.profile_id = ?", *f.profile_id);
    q.sql += " ORDER BY u.due_date IS NULL, u.due_date, u.title";
    PropertyAddresses addresses(c);
    std::vector<UrRegisterEntry> entries;
    TB_TRY_VOID(run(c, q, [&](const db::Row& r) -> Result<void> {
        TB_TRY(UrRegisterEntry e, read_register_entry_row(r));
        if (!within_due_bounds(e.undertaking.due_date, f)) return {};
        if (f.overdue && is_undertaking_overdue(e.undertaking) != *f.overdue) return {};
        e.property_address = addresses.of(e.matter_id);
        entries.push_back(std::move(e));
        return {};
    }));
    // The text order above puts a stored "2026-2-1" after "2026-10-01", so
    // the dates are put in the order of the days they name: undertakings
    // with a readable date first, earliest first and ties by title; then
    // those whose due text is no date, as the text order had them; then the
    // undated, by title.
    struct Key {
        int rank;
        dates::Day day;
    };
    const auto key = [](const UrRegisterEntry& e) {
        const auto& due = e.undertaking.due_date;
        if (!due) return Key{2, {}};
        if (auto d = parse_day(*due)) return Key{0, *d};
        return Key{1, {}};
    };
    std::stable_sort(entries.begin(), entries.end(), [&](const UrRegisterEntry& a, const UrRegisterEntry& b) {
        const Key ka = key(a), kb = key(b);
        if (ka.rank != kb.rank) return ka.rank < kb.rank;
        if (ka.rank != 0) return false;
        if (ka.day != kb.day) return ka.day < kb.day;
        return a.undertaking.title < b.undertaking.title;
    });
    for (auto& e : entries) on_entry(e);
    return ok();
}

}  // namespace

Result<UrRegisterEntry> read_register_entry_row(const db::Row& r) {
    UrRegisterEntry e;
    TB_TRY(e.undertaking, read_undertaking_row(r));
    TB_TRY(MatterFacts m, read_facts(r, true));
    e.matter_id = e.undertaking.matter_id;
    e.matter_title = std::move(m.title);
    e.matter_reference = std::move(m.reference);
    e.profile_id = std::move(m.profile_id);
    e.client_name = std::move(m.client_name);
    return e;
}

Result<std::vector<UrRegisterEntry>> search_ur_register(db::Connection& c, const RegisterFilter& f,
                                                        const UrViewer& viewer) {
    std::vector<UrRegisterEntry> out;
    TB_TRY_VOID(for_each_register_entry(c, f, viewer, [&](UrRegisterEntry& e) { out.push_back(std::move(e)); }));
    return out;
}

Result<void> write_ur_register(db::Connection& c, const RegisterFilter& f, const UrViewer& viewer, std::string& out) {
    std::size_t live = 0;  // bounds the count
    if (auto n = c.scalar_int("SELECT COUNT(*) FROM ur_undertakings WHERE deleted_at IS NULL"); n.ok() && n.value() > 0)
        live = static_cast<std::size_t>(n.value());
    return answer_pieces::write_records<UrRegisterEntry>(
        out, live, [&](auto&& on_entry) { return for_each_register_entry(c, f, viewer, on_entry); },
        [](std::string& text, const UrRegisterEntry& e) { json::Codec<UrRegisterEntry>::write(text, e); },
        "the register");
}

Result<UrRegisterStats> compute_ur_register_stats(db::Connection& c, const UrViewer& viewer) {
    TB_TRY(auto rows, search_ur_register(c, RegisterFilter{}, viewer));
    UrRegisterStats s;
    for (const auto& e : rows) {
        const auto& u = e.undertaking;
        ++s.total;
        s.active += u.status == UndertakingStatus::active;
        s.pending_fulfilment += u.status == UndertakingStatus::pending_fulfilment;
        s.fulfilled += u.status == UndertakingStatus::fulfilled;
        s.breached += u.status == UndertakingStatus::breached;
        s.overdue += is_undertaking_overdue(u);
        s.due_this_week += is_due_this_week(u);
        s.chase_required += u.chase_required;
    }
    return s;
}

Result<std::vector<UrCalendarEvent>> list_ur_calendar(db::Connection& c, const CalendarFilter& f,
                                                      const UrViewer& viewer) {
    Query q;
    q.sql = std::string("SELECT ") + kUndertakingColumns +
            ", m.title, m.reference, m.profile_id FROM ur_undertakings u JOIN matters m ON m.id = u.matter_id WHERE "
            "u.deleted_at IS NULL AND m.deleted_at IS NULL";
    q.add(f.include_reminders ? "(u.due_date IS NOT NULL OR u.reminder_date IS NOT NULL)" : "u.due_date IS NOT NULL");
    TB_TRY_VOID(restrict_to_viewer(c, q, viewer));
    if (f.status) q.add("u.status = ?", *f.status);
    q.sql += " ORDER BY COALESCE(u.due_date, u.reminder_date), u.title";
    std::vector<UrCalendarEvent> out;
    TB_TRY_VOID(run(c, q, [&](const db::Row& r) -> Result<void> {
        TB_TRY(Undertaking u, read_undertaking_row(r));
        TB_TRY(MatterFacts m, read_facts(r, false));
        auto event = [&](const std::string& date, const char* kind) {
            out.push_back(UrCalendarEvent{u, u.matter_id, m.title, m.reference, m.profile_id, std::nullopt, date, kind});
        };
        if (u.due_date && in_window(*u.due_date, f)) event(*u.due_date, "due");
        if (f.include_reminders && u.reminder_date && in_window(*u.reminder_date, f)) event(*u.reminder_date, "reminder");
        return {};
    }));
    PropertyAddresses addresses(c);
    for (auto& e : out) e.property_address = addresses.of(e.matter_id);
    // As text a stored "2026-2-1" would fall after "2026-10-01", so events
    // go in the order of the days their dates name: dated events first,
    // earliest first; on one day by the undertaking's own first date (its
    // due date, else its reminder date) and then its title, the due event
    // before the reminder; a date text that is no date after every dated
    // one, in text order.
    struct Key {
        int rank;
        dates::Day day;
        std::string_view text;
    };
    const auto key = [](const std::string& text) {
        if (auto d = parse_day(text)) return Key{0, *d, {}};
        return Key{1, {}, text};
    };
    const auto compare = [](const Key& a, const Key& b) {
        if (a.rank != b.rank) return a.rank < b.rank ? -1 : 1;
        if (a.rank == 0) return a.day < b.day ? -1 : (b.day < a.day ? 1 : 0);
        return a.text < b.text ? -1 : (b.text < a.text ? 1 : 0);
    };
    const auto first_date = [](const Undertaking& u) -> const std::string& {
        static const std::string none;
        return u.due_date ? *u.due_date : (u.reminder_date ? *u.reminder_date : none);
    };
    std::stable_sort(out.begin(), out.end(), [&](const UrCalendarEvent& a, const UrCalendarEvent& b) {
        if (int c = compare(key(a.event_date), key(b.event_date))) return c < 0;
        if (int c = compare(key(first_date(a.undertaking)), key(first_date(b.undertaking)))) return c < 0;
        return a.undertaking.title < b.undertaking.title;
    });
    return out;
}

}  // namespace tb::undertakings
