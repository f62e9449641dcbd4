/*
 * Keeps a matter's completion state in three stored lists (stages, funds checks and the
 * certificate checklist) and works out the dashboard from them. aggregate_completion_readiness
 * makes missing rows, asks the registered tools for facts, stores its automatic statuses and
 * suggestions, then reads the rows back to build its answer. The setters keep the user's decision
 * apart from the engine's, so a later run does not lose it. A setter changes just its own row, so
 * the aggregate has to run after it for the statuses to agree. The caller's connection is used
 * throughout and no transaction is opened here.
 */
#include "services/completion/spine.hpp"

#include <algorithm>
#include <array>
#include <limits>
#include <map>
#include <mutex>

#include "base/iso_date.hpp"
#include "base/text_trim.hpp"
#include "db/app_meta.hpp"
#include "db/row_readers.hpp"
#include "repositories/sqlite/case_hub.hpp"
#include "repositories/sqlite/matters.hpp"
#include "repositories/sqlite/tool_data.hpp"
#include "services/completion/readiness_facts.hpp"

namespace tb::completion {

namespace {

struct Default {
    std::string_view key;
    std::string_view label;
};

// The keys are what the stage rows store, so changing one orphans the rows already written under
// it. Labels are not stored for stages: stage_label looks them up here on each read, so a new
// wording shows on old matters too. The engine's table of automatic statuses must name the same
// keys.
constexpr std::array<Default, 11> kStages{{
    {"instructed", "Instructed"},
    {"contract", "Contract"},
    {"searches", "Searches"},
    {"requisitions", "Requisitions"},
    {"lender", "Lender pack"},
    {"funds_in", "Funds in"},
    {"undertakings", "Undertakings"},
    {"completion", "Completion"},
    {"registration", "Registration"},
    {"post_completion", "Post-completion"},
    {"closed", "Closed"},
}};

// Unlike the stage labels, these are copied into the row when it is first made and read back from
// there, so a new wording reaches only matters whose row does not exist yet.
constexpr std::array<Default, 5> kFundsChecks{{
    {"purchase_money_received", "Purchase money received"},
    {"stamp_duty_funds", "Stamp duty funds received"},
    {"search_fees", "Search fees received"},
    {"undertaking_release", "Undertaking release conditions met"},
    {"lender_drawdown", "Lender drawdown confirmed"},
}};

// The position here becomes the stored sort_order, 0 to 6, when a row is first made. An item put
// in at place 2 would get 2 on an existing matter, where rot_replies already holds 2, and item_key
// would then settle which comes first.
constexpr std::array<Default, 7> kCotItems{{
    {"title_investigation", "Title investigation complete"},
    {"planning_ber", "Planning / BER satisfactory"},
    {"rot_replies", "Requisitions on title replies satisfactory"},
    {"lender_requirements", "Lender-specific requirements met"},
    {"encumbrances", "Encumbrances and rights noted"},
    {"insurance_possession", "Insurance / vacant possession"},
    {"solicitor_certification", "Solicitor certification ready"},
}};

// The statuses a user may set by hand. The engine's own come from the same four words, and
// readiness compares against "green" and "amber" literally.
constexpr std::array<std::string_view, 4> kStatuses{"pending", "amber", "green", "red"};

template <std::size_t N>
bool known(const std::array<Default, N>& table, std::string_view key) {
    return std::any_of(table.begin(), table.end(), [&](const Default& d) { return d.key == key; });
}

// A key that is not in the table serves as its own label, so a row left from another set of stages
// still lists.
std::string stage_label(std::string_view key) {
    for (const auto& d : kStages)
        if (d.key == key) return std::string(d.label);
    return std::string(key);
}

// A stored integer flag read as a 32-bit value: anything wider is a fault of
// the row, not a truth value.
Result<int> int32_column(const db::Row& r, int i, std::string_view column) {
    // Checked before narrowing, since 4294967296 cut to 32 bits would become 0 and read as "no".
    std::int64_t v = r.int64(i);
    if (v < std::numeric_limits<std::int32_t>::min() || v > std::numeric_limits<std::int32_t>::max())
        return AppError::database("Column " + std::string(column) + " out of range: " + std::to_string(v));
    return static_cast<int>(v);
}

// A stage row (stage_key, status, auto_status, manual_status, note) as its
// record, labelled from the default table.
CompletionStage stage_from_row(const db::Row& r) {
    // Columns are read by position, so the SELECT in list_completion_stage_rows must keep this
    // order.
    CompletionStage s;
    s.stage_key = r.text(0);
    s.label = stage_label(s.stage_key);
    s.status = r.text(1);
    s.auto_status = r.opt_text(2);
    s.manual_status = r.opt_text(3);
    s.note = r.text(4);
    return s;
}

// A funds row (check_key, label, met, auto_met, note, user_set) as its record.
Result<FundsCheck> funds_check_from_row(const db::Row& r) {
    FundsCheck f;
    f.check_key = r.text(0);
    f.label = r.text(1);
    TB_TRY(int met, int32_column(r, 2, "met"));
    // Null means the engine has made no suggestion yet, and auto_met then stays none instead of
    // becoming "not met".
    if (!r.is_null(3)) {
        TB_TRY(int auto_met, int32_column(r, 3, "auto_met"));
        f.auto_met = auto_met != 0;
    }
    f.note = r.text(4);
    // With met 0 and auto_met 1, the check shows as met while user_set is 0 and as not met once it
    // is 1.
    f.user_set = r.int64(5) != 0;
    // The user's answer stands once given, "not met" included; until then
    // the check shows the suggestion.
    f.met = f.user_set ? met != 0 : (met != 0 || f.auto_met.value_or(false));
    return f;
}

// A checklist row (item_key, label, completed, note, sort_order) as its record.
Result<CotChecklistItem> cot_item_from_row(const db::Row& r) {
    CotChecklistItem i;
    i.item_key = r.text(0);
    i.label = r.text(1);
    TB_TRY(int done, int32_column(r, 2, "completed"));
    i.completed = done != 0;
    i.note = r.text(3);
    // Only the item's place in the checklist: a stored one past 32 bits goes
    // to the end rather than failing the whole dashboard.
    TB_TRY(i.sort_order, db::col_nearest_int32(r, 4));
    return i;
}

// Sorted by key, not by the road to closing: "closed" comes first and "undertakings" last. Code
// that needs one stage finds it by key and never by index.
Result<std::vector<CompletionStage>> list_completion_stage_rows(db::Connection& c, const std::string& matter_id) {
    return c.query_all<CompletionStage>(
        "SELECT stage_key, status, auto_status, manual_status, note FROM matter_completion_stages "
        "WHERE matter_id = ?1 ORDER BY stage_key",
        stage_from_row, matter_id);
}

// Uses a callback that returns a Result, not query_all as for the stages, because a row here can
// fail on a flag out of range and that error has to reach the caller.
Result<std::vector<FundsCheck>> list_funds_check_rows(db::Connection& c, const std::string& matter_id) {
    std::vector<FundsCheck> out;
    TB_TRY_VOID(c.query(
        "SELECT check_key, label, met, auto_met, note, user_set FROM completion_funds_checks "
        "WHERE matter_id = ?1 ORDER BY check_key",
        [&](const db::Row& r) -> Result<void> {
            TB_TRY(FundsCheck f, funds_check_from_row(r));
            out.push_back(std::move(f));
            return {};
        },
        matter_id));
    return out;
}

// item_key breaks ties in sort_order, so the list keeps one order from read to read.
Result<std::vector<CotChecklistItem>> list_cot_item_rows(db::Connection& c, const std::string& matter_id) {
    std::vector<CotChecklistItem> out;
    TB_TRY_VOID(c.query(
        "SELECT item_key, label, completed, note, sort_order FROM cot_checklist_items "
        "WHERE matter_id = ?1 ORDER BY sort_order, item_key",
        [&](const db::Row& r) -> Result<void> {
            TB_TRY(CotChecklistItem i, cot_item_from_row(r));
            out.push_back(std::move(i));
            return {};
        },
        matter_id));
    return out;
}

// The engine's status written with the effective one the caller decided;
// the user's status and the note are left as they are.
Result<void> set_stage_auto_status(db::Connection& c, const std::string& matter_id, std::string_view stage_key,
                                   const std::string& auto_status, const std::string& status, const std::string& now) {
    // An UPDATE that matches no row is no error in SQL, so ensure_completion_rows must have run
    // for the matter or the status is silently not kept.
    TB_TRY_VOID(c.execute("UPDATE matter_completion_stages SET auto_status = ?3, status = ?4, updated_at = ?5 "
                          "WHERE matter_id = ?1 AND stage_key = ?2",
                          matter_id, stage_key, auto_status, status, now));
    return {};
}

// The engine's suggestion only: the user's tick and note are left alone.
Result<void> set_funds_check_auto_met(db::Connection& c, const std::string& matter_id, std::string_view check_key,
                                      bool auto_met, const std::string& now) {
    // user_set is not touched either, so after the user has answered, the new suggestion is stored
    // but does not change what the check shows.
    TB_TRY_VOID(c.execute("UPDATE completion_funds_checks SET auto_met = ?3, updated_at = ?4 "
                          "WHERE matter_id = ?1 AND check_key = ?2",
                          matter_id, check_key, auto_met ? 1 : 0, now));
    return {};
}

// What the matter's tools hold, gathered by the part each plays.
struct RoleFacts {
    bool document_present = false;
    bool list_non_empty = false;
    bool lender_named = false;
    // None when no tool of the role gives a balance; the engine then treats the money as not in,
    // as it does for 0.
    std::optional<std::int64_t> balance_cents;
};

// Walks the registry once and sorts the facts by role, where facts_of_role would walk it again for
// each role. It also looks at the generic store, which facts_of_role does not, so a tool can count
// as holding a document here and not there.
Result<std::map<ReadinessRole, RoleFacts>> gather_facts(db::Connection& c, const std::string& matter_id) {
    std::map<ReadinessRole, RoleFacts> by_role;
    for (const auto& s : readiness_sources()) {
        // Creates an empty entry on first sight of a role; several tools with one role then merge
        // into it, flags or-ed and balances added.
        RoleFacts& f = by_role[s.source.role];
        // A copy the page saved through the generic tool-data store counts as
        // the tool holding data, as does the tool's own document.
        auto copy = repo::load_tool_data(c, matter_id, s.tool_id);
        // A failed load is passed over like a missing copy, so one tool's store cannot stop the
        // dashboard.
        if (copy.ok() && copy.value() && stored_document_reads(copy.value()->data_json)) f.document_present = true;
        // Tested only after the stored copy, so a tool registered without a reader still counts
        // through what its page saved.
        if (!s.source.read) continue;
        auto facts = s.source.read(c, matter_id);
        if (!facts.ok()) continue;  // an unreadable document tells nothing
        const ReadinessFacts& r = facts.value();
        f.document_present = f.document_present || r.document_present;
        f.list_non_empty = f.list_non_empty || r.list_non_empty;
        f.lender_named = f.lender_named || r.lender_named;
        if (r.accepted_balance_cents)
            f.balance_cents = add_cents(f.balance_cents.value_or(0), *r.accepted_balance_cents);
    }
    return by_role;
}

// Guards fixed_today, which the whole process shares.
std::mutex today_mutex;
std::optional<std::chrono::sys_days> fixed_today;

// Whole days from today to the date, negative once it has passed: with today at 10 March 2026,
// "2026-03-05" gives -5 and "2026-03-12" gives 2. A missing date and one that cannot be read both
// give none, so the dashboard shows no count rather than a wrong one.
std::optional<std::int32_t> days_to(const std::optional<std::string>& date) {
    if (!date) return std::nullopt;
    // The shared reader, so a date an older version stored as "2026-3-5"
    // counts here as it does in the diary and the undertakings register.
    auto day = dates::parse_iso_date(*date);
    if (!day) return std::nullopt;
    return static_cast<std::int32_t>((*day - completion_today()).count());
}

// The matter is read first, so an id that cannot be read fails before any rows are inserted for
// it. Each setter calls this so that its UPDATE has a row to change.
Result<void> ensure_known_matter(db::Connection& c, const std::string& matter_id) {
    TB_TRY_VOID(repo::read_matter(c, matter_id));
    return ensure_completion_rows(c, matter_id);
}


}  // namespace

// The fixed day if one is set, else the current day in UTC, as system_clock counts it, not in
// local time.
std::chrono::sys_days completion_today() {
    std::lock_guard lock(today_mutex);
    if (fixed_today) return *fixed_today;
    return std::chrono::floor<std::chrono::days>(std::chrono::system_clock::now());
}

// Passing none goes back to the real clock. The setting holds for every thread until it is
// changed.
void fix_completion_today(std::optional<std::chrono::sys_days> day) {
    std::lock_guard lock(today_mutex);
    fixed_today = day;
}

// May be run any number of times: a row that already exists is ignored, so its status, ticks,
// notes and label survive, and only missing keys are filled in. This is also how an entry added to
// the tables above reaches older matters.
Result<void> ensure_completion_rows(db::Connection& c, const std::string& matter_id) {
    const std::string now = db::now_rfc3339();
    for (const auto& s : kStages)
        TB_TRY_VOID(c.execute("INSERT OR IGNORE INTO matter_completion_stages (matter_id, stage_key, status, note, "
                              "updated_at) VALUES (?1, ?2, 'pending', '', ?3)",
                              matter_id, s.key, now));
    for (const auto& f : kFundsChecks)
        TB_TRY_VOID(c.execute("INSERT OR IGNORE INTO completion_funds_checks (matter_id, check_key, label, met, note, "
                              "updated_at) VALUES (?1, ?2, ?3, 0, '', ?4)",
                              matter_id, f.key, f.label, now));
    // Counts on even when an insert is ignored, so a late row still gets the place its item has in
    // the table.
    int order = 0;
    for (const auto& i : kCotItems)
        TB_TRY_VOID(c.execute("INSERT OR IGNORE INTO cot_checklist_items (matter_id, item_key, label, completed, note, "
                              "sort_order, updated_at) VALUES (?1, ?2, ?3, 0, '', ?4, ?5)",
                              matter_id, i.key, i.label, order++, now));
    return {};
}

// The key and status are checked before the database is touched, so a refused call changes
// nothing. No status means the user's choice is withdrawn; no note keeps the stored one, so an
// empty text is what clears it.
Result<void> set_stage_manual_status(db::Connection& c, const std::string& matter_id, const std::string& stage_key,
                                     const std::optional<std::string>& status, const std::optional<std::string>& note) {
    if (!known(kStages, stage_key)) return AppError::validation("Unknown completion stage: " + stage_key);
    if (status && std::find(kStatuses.begin(), kStatuses.end(), *status) == kStatuses.end())
        return AppError::validation("Unknown stage status: " + *status +
                                    " (expected pending, amber, green or red)");
    TB_TRY_VOID(ensure_known_matter(c, matter_id));
    // The effective status takes the user's status at once; a cleared one
    // leaves "pending" until the engine next writes its own, which every
    // command does right after in the same transaction. The store decides no
    // effective status itself: that is the engine's.
    TB_TRY_VOID(c.execute(
        "UPDATE matter_completion_stages SET manual_status = ?3, status = COALESCE(?3, 'pending'), "
        "note = COALESCE(?4, note), updated_at = ?5 WHERE matter_id = ?1 AND stage_key = ?2",
        matter_id, stage_key, status, note, db::now_rfc3339()));
    return {};
}

// Setting user_set makes the answer final over the engine's suggestion, also when the answer is
// "not met". No function here sets it back to 0, so the check does not return to following the
// suggestion.
Result<void> set_funds_check_met(db::Connection& c, const std::string& matter_id, const std::string& check_key,
                                 bool met, const std::optional<std::string>& note) {
    if (!known(kFundsChecks, check_key)) return AppError::validation("Unknown funds check: " + check_key);
    TB_TRY_VOID(ensure_known_matter(c, matter_id));
    TB_TRY_VOID(c.execute(
        "UPDATE completion_funds_checks SET met = ?3, user_set = 1, note = COALESCE(?4, note), updated_at = ?5 "
        "WHERE matter_id = ?1 AND check_key = ?2",
        matter_id, check_key, met ? 1 : 0, note, db::now_rfc3339()));
    return {};
}

// The checklist has no automatic side: the engine never writes to completed, so an item is done
// only when it is ticked through here.
Result<void> set_cot_item_completed(db::Connection& c, const std::string& matter_id, const std::string& item_key,
                                    bool completed, const std::optional<std::string>& note) {
    if (!known(kCotItems, item_key)) return AppError::validation("Unknown checklist item: " + item_key);
    TB_TRY_VOID(ensure_known_matter(c, matter_id));
    TB_TRY_VOID(c.execute(
        "UPDATE cot_checklist_items SET completed = ?3, note = COALESCE(?4, note), updated_at = ?5 "
        "WHERE matter_id = ?1 AND item_key = ?2",
        matter_id, item_key, completed ? 1 : 0, note, db::now_rfc3339()));
    return {};
}

// Despite being a read for its callers, this writes: missing rows, automatic statuses and
// suggestions, for linked matters the missing rows too. An error part way returns at once and
// leaves what was written before it to the caller's transaction.
Result<CompletionDashboard> aggregate_completion_readiness(db::Connection& c, const std::string& matter_id) {
    TB_TRY(matter::Matter m, repo::read_matter(c, matter_id));
    TB_TRY_VOID(ensure_completion_rows(c, matter_id));
    TB_TRY(auto facts, gather_facts(c, matter_id));
    // A role no tool has registered for gives empty facts, so its stage falls to "pending" instead
    // of failing.
    auto role = [&](ReadinessRole r) -> RoleFacts {
        auto it = facts.find(r);
        return it == facts.end() ? RoleFacts{} : it->second;
    };
    const RoleFacts contract = role(ReadinessRole::contract);
    const RoleFacts searches = role(ReadinessRole::searches);
    const RoleFacts requisitions = role(ReadinessRole::requisitions);
    const RoleFacts statement = role(ReadinessRole::statement);
    const RoleFacts registration = role(ReadinessRole::registration);
    const RoleFacts undertakings = role(ReadinessRole::undertakings);
    const RoleFacts money = role(ReadinessRole::client_money);

    const auto& cp = m.case_profile;
    const bool lender_text = cp.lender && !cp.lender->empty();
    // A balance of none, zero or below zero does not count as money in.
    const bool balance_positive = money.balance_cents && *money.balance_cents > 0;
    const bool client_named = m.client_name && !text::is_blank_text(*m.client_name);
    auto files = c.scalar_int("SELECT COUNT(*) FROM matter_files WHERE matter_id = ?1 AND deleted_at IS NULL",
                              matter_id);
    // A count that fails reads as fewer than three documents; only the post-completion stage
    // depends on it.
    const bool three_documents = files.ok() && files.value() >= 3;
    // Every matter status other than active counts as closed, whatever it is.
    const bool closed = m.status != matter::MatterStatus::active;

    // Green wins when both hold. Stages below that pass false for green can reach only amber by
    // themselves, so they turn green solely by the user's hand.
    auto pick = [](bool green, bool amber) -> std::string { return green ? "green" : amber ? "amber" : "pending"; };
    const std::array<std::pair<std::string_view, std::string>, 11> automatic{{
        {"instructed", client_named ? "green" : "red"},
        {"contract", pick(false, contract.document_present)},
        {"searches", pick(searches.list_non_empty, searches.document_present)},
        {"requisitions", pick(false, requisitions.list_non_empty)},
        {"lender", pick(false, lender_text || requisitions.lender_named)},
        {"funds_in", pick(balance_positive, statement.document_present)},
        {"undertakings", pick(false, undertakings.list_non_empty)},
        {"completion", pick(false, m.key_dates.completion.has_value() && statement.document_present)},
        {"registration", pick(false, registration.document_present)},
        {"post_completion", pick(false, three_documents)},
        {"closed", pick(closed, false)},
    }};

    // Read before the updates because the user's statuses are needed to decide each effective one.
    TB_TRY(auto rows, list_completion_stage_rows(c, matter_id));
    const std::string now = db::now_rfc3339();
    for (const auto& [key, status] : automatic) {
        auto row = std::find_if(rows.begin(), rows.end(), [&](const CompletionStage& s) { return s.stage_key == key; });
        // With a manual "red" and an automatic "green", the row gets status "red" and auto_status
        // "green". Keeping both lets a later run fall back to the engine's view once the manual
        // one is cleared.
        const std::string effective = row != rows.end() && row->manual_status ? *row->manual_status : status;
        TB_TRY_VOID(set_stage_auto_status(c, matter_id, key, status, effective, now));
    }

    // With a statement but no money accepted, the purchase money and stamp duty are suggested as
    // met and the search fees are not. The drawdown looks at the lender in the case profile alone;
    // a lender named in the requisitions moves only the lender stage.
    const std::array<std::pair<std::string_view, bool>, 5> suggested{{
        {"purchase_money_received", statement.document_present || balance_positive},
        {"stamp_duty_funds", statement.document_present},
        {"search_fees", balance_positive},
        {"undertaking_release", undertakings.list_non_empty},
        {"lender_drawdown", lender_text && statement.document_present},
    }};
    for (const auto& [key, met] : suggested)
        TB_TRY_VOID(set_funds_check_auto_met(c, matter_id, key, met, now));

    CompletionDashboard d;
    d.matter_id = matter_id;
    // Read again after the writes, so the dashboard shows the stored state and not the rows
    // fetched earlier.
    TB_TRY(d.stages, list_completion_stage_rows(c, matter_id));
    TB_TRY(d.funds_checks, list_funds_check_rows(c, matter_id));
    TB_TRY(d.cot_items, list_cot_item_rows(c, matter_id));
    // Every stored row counts, also one whose key has left the table. all_of is true for an empty
    // list, so this relies on ensure_completion_rows having put the checks there.
    d.funds_all_met = std::all_of(d.funds_checks.begin(), d.funds_checks.end(), [](const auto& f) { return f.met; });
    d.cot_all_complete = !d.cot_items.empty() &&
                         std::all_of(d.cot_items.begin(), d.cot_items.end(), [](const auto& i) { return i.completed; });
    // Amber is enough for these three stages, while "pending" or "red" on one of them holds the
    // matter back. The certificate checklist is reported in cot_all_complete but plays no part in
    // ready_for_completion.
    bool stages_ready = true;
    for (std::string_view key : {"funds_in", "undertakings", "completion"}) {
        auto s = std::find_if(d.stages.begin(), d.stages.end(), [&](const auto& st) { return st.stage_key == key; });
        if (s == d.stages.end() || (s->status != "green" && s->status != "amber")) stages_ready = false;
    }
    d.ready_for_completion = d.funds_all_met && stages_ready;
    d.completion_date = m.key_dates.completion;
    d.days_to_completion = days_to(d.completion_date);
    d.lender_panel = cp.lender;

    TB_TRY(auto links, repo::list_matter_link_rows(c, matter_id));
    for (const auto& link : links) {
        const auto& t = link.link_type;
        // The matter screen writes "same_chain" and "sale_funds_purchase" for
        // a chain and a sale funding a purchase; both spellings are chains.
        static constexpr std::string_view kChainTypes[] = {"chain",           "same_chain",          "related",
                                                           "sale_for_purchase", "sale_funds_purchase", "purchase_for_sale"};
        if (std::find(std::begin(kChainTypes), std::end(kChainTypes), t) == std::end(kChainTypes)) continue;
        // A linked matter that cannot be read ends the whole call with its error.
        TB_TRY(matter::Matter other, repo::read_matter(c, link.linked_matter_id));
        // The linked matter gets its rows but is not recomputed, so the green count is as of its
        // own last run and is 0 for one never opened here. Not following its links in turn also
        // keeps two matters linked to each other from looping.
        TB_TRY_VOID(ensure_completion_rows(c, other.id));
        TB_TRY(auto green, c.scalar_int("SELECT COUNT(*) FROM matter_completion_stages WHERE matter_id = ?1 AND "
                                        "status = 'green'",
                                        other.id));
        ChainMatter cm;
        cm.matter_id = other.id;
        // What the link row carries comes first, and the matter's own reference and title fill in
        // where it has none.
        cm.reference = link.linked_matter_reference ? link.linked_matter_reference : other.reference;
        cm.title = link.linked_matter_title ? *link.linked_matter_title : other.title;
        cm.link_type = t;
        cm.stages_green = static_cast<std::uint32_t>(green);
        cm.stages_total = static_cast<std::uint32_t>(kStages.size());
        d.chain_matters.push_back(std::move(cm));
    }
    return d;
}

}  // namespace tb::completion
