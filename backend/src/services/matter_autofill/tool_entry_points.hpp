#pragma once
// What each tool's get-detail command calls after loading its document: the
// matter is read, the tool's filler runs on the loaded document, and when it
// changed a field the document is saved through the tool's own store and
// replaced by what the store answers. Each answers the number of fields it
// filled (0: nothing was written), or the read or save error.
#include <string>

#include "db/sqlite.hpp"
#include "lib/error.hpp"
#include "modules/closing_statement/records/cs_detail.hpp"
#include "modules/requisitions_on_title/records/rot_detail.hpp"
#include "modules/searches_due_diligence/records/sdd_detail.hpp"
#include "modules/stamp_duty/records/sd_detail.hpp"
#include "records/matter/matter.hpp"

namespace tb::autofill {

Result<int> autofill_searches_due_diligence_detail(db::Connection& c, const std::string& matter_id,
                                                   sdd::SddDetail& doc);
Result<int> autofill_requisitions_on_title_detail(db::Connection& c, const std::string& matter_id,
                                                  rot::RotMatterDetail& doc);
Result<int> autofill_stamp_duty_detail(db::Connection& c, const std::string& matter_id,
                                       stamp_duty::StampDutyDetail& doc);
Result<int> autofill_closing_statement_detail(db::Connection& c, const std::string& matter_id, closing::CsDetail& doc);

// The same fill-and-save step on a matter already read, for the pass over
// all of a matter's tools.
template <class Doc>
struct ToolStore {
    Result<Doc> (*load)(db::Connection&, const std::string&);
    int (*fill)(Doc&, const matter::Matter&);
    Result<Doc> (*save)(db::Connection&, Doc);
};

template <class Doc>
Result<int> fill_and_save(db::Connection& c, const matter::Matter& m, Doc& doc, const ToolStore<Doc>& store) {
    const int touched = store.fill(doc, m);
    if (touched == 0) return 0;
    TB_TRY(Doc stored, store.save(c, doc));
    doc = std::move(stored);
    return touched;
}

const ToolStore<sdd::SddDetail>& searches_store();
const ToolStore<rot::RotMatterDetail>& requisitions_store();
const ToolStore<stamp_duty::StampDutyDetail>& stamp_duty_store();
const ToolStore<closing::CsDetail>& closing_statement_store();

}  // namespace tb::autofill
