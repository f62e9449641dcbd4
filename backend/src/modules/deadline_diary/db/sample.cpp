/*
 * Fills a matter's diary with demonstration content and answers the diary as the database then
 * holds it. The matter is read first, so an error there ends the call before anything is written;
 * then the property and status are saved, and the deadlines are inserted one by one. No
 * transaction is opened here: a caller that wants all or nothing holds its own.
 */
#include "modules/deadline_diary/db/sample.hpp"

#include "modules/deadline_diary/db/deadline_store.hpp"
#include "modules/deadline_diary/db/detail_store.hpp"
#include "modules/deadline_diary/engine/calendar_dates.hpp"
#include "modules/deadline_diary/engine/risk.hpp"
#include "repositories/sqlite/matters.hpp"

namespace tb::diary {

namespace {
struct SampleDeadline {
    const char* title;
    const char* category;
    int days;
    DeadlinePriority priority;
};
constexpr SampleDeadline kSamples[] = {
    {"Contract signed", "conveyancing", 14, DeadlinePriority::high},
    {"Requisitions due", "conveyancing", 21, DeadlinePriority::high},
    {"Completion", "completion", 42, DeadlinePriority::critical},
    {"Stamp duty filing", "stamp_duty", 30, DeadlinePriority::critical},
    {"Registration lodged", "registration", 49, DeadlinePriority::normal},
};
}  // namespace

Result<DdMatterDetail> load_diary_sample_data(db::Connection& c, const std::string& matter_id, SyncEventSink* sink) {
    TB_TRY_VOID(repo::read_matter(c, matter_id));
    TB_TRY(DdMatterDetail d, load_diary_detail(c, matter_id));
    // Stands before the address, county and status are set, because the save below would write
    // them over what the matter holds.
    if (!d.deadlines.empty()) return d;
    d.property.address = "45 Baggot Street Lower, Dublin 2";
    d.property.county = "Dublin";
    d.meta.status = DdMatterStatus::active;
    TB_TRY_VOID(save_diary_detail(c, d, sink));
    std::int32_t position = 0;
    for (const auto& s : kSamples) {
        Deadline x = new_diary_deadline(matter_id);
        x.title = s.title;
        x.description = std::string("Sample deadline: ") + s.title;
        x.category = s.category;
        x.priority = s.priority;
        x.source_tool = "sample";
        // Counted in calendar days: on 2025-03-20 the 14-day sample falls due on 2025-04-03.
        x.due_date = format_iso_date(diary_today() + std::chrono::days{s.days});
        x.is_critical_path = s.priority == DeadlinePriority::critical;
        x.risk_level = derive_deadline_risk(x);
        x.sort_order = position++;
        TB_TRY_VOID(insert_dd_deadline(c, x, std::nullopt));
    }
    // Read again because `d` still has an empty list: the inserts went to the table only.
    return load_diary_detail(c, matter_id);
}

}  // namespace tb::diary
