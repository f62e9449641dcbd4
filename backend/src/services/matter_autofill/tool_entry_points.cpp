/*
 * Binds each of four document types to the functions that load, fill and save it, and runs the
 * fill on a document the caller has already loaded. The entry points share one path: the matter is
 * read on the caller's connection, then the document goes through the fill-and-save step with its
 * tool's store. A store's load function plays no part on that path.
 */
#include "services/matter_autofill/tool_entry_points.hpp"

#include "modules/closing_statement/db/cs_store.hpp"
#include "modules/requisitions_on_title/db/rot_store.hpp"
#include "modules/searches_due_diligence/db/sdd_store.hpp"
#include "modules/stamp_duty/db/sd_store.hpp"
#include "repositories/sqlite/matters.hpp"
#include "services/matter_autofill/conveyancing_fillers.hpp"

namespace tb::autofill {

namespace {

// A failed matter read returns before the document is touched. The fill works on the caller's
// document in place, so after a failed save it holds filled values that the error says were not
// stored. With 3 fields filled, the save gets a copy, its answer replaces the document and 3 is
// returned.
template <class Doc>
Result<int> autofill_detail(db::Connection& c, const std::string& matter_id, Doc& doc, const ToolStore<Doc>& store) {
    TB_TRY(matter::Matter m, repo::read_matter(c, matter_id));
    return fill_and_save(c, m, doc, store);
}

}  // namespace

const ToolStore<sdd::SddDetail>& searches_store() {
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid. The initialisers follow the member order of ToolStore: load, fill, save.
    static const ToolStore<sdd::SddDetail> s{sdd::load_sdd_detail, apply_hub_to_searches_due_diligence,
                                             sdd::save_sdd_detail};
    return s;
}
const ToolStore<rot::RotMatterDetail>& requisitions_store() {
    static const ToolStore<rot::RotMatterDetail> s{rot::load_rot_detail, apply_hub_to_requisitions_on_title,
                                                   rot::save_rot_detail};
    return s;
}
const ToolStore<stamp_duty::StampDutyDetail>& stamp_duty_store() {
    static const ToolStore<stamp_duty::StampDutyDetail> s{stamp_duty::load_sd_matter_data, apply_hub_to_stamp_duty,
                                                          stamp_duty::save_sd_matter_data};
    return s;
}
const ToolStore<closing::CsDetail>& closing_statement_store() {
    static const ToolStore<closing::CsDetail> s{closing::load_cs_detail, apply_hub_to_closing_statement,
                                                closing::save_cs_detail};
    return s;
}

Result<int> autofill_searches_due_diligence_detail(db::Connection& c, const std::string& matter_id,
                                                   sdd::SddDetail& doc) {
    return autofill_detail(c, matter_id, doc, searches_store());
}
Result<int> autofill_requisitions_on_title_detail(db::Connection& c, const std::string& matter_id,
                                                  rot::RotMatterDetail& doc) {
    return autofill_detail(c, matter_id, doc, requisitions_store());
}
Result<int> autofill_stamp_duty_detail(db::Connection& c, const std::string& matter_id,
                                       stamp_duty::StampDutyDetail& doc) {
    return autofill_detail(c, matter_id, doc, stamp_duty_store());
}
Result<int> autofill_closing_statement_detail(db::Connection& c, const std::string& matter_id,
                                              closing::CsDetail& doc) {
    // The document type is deduced from both the document and the store, so passing another tool's
    // store here does not compile.
    return autofill_detail(c, matter_id, doc, closing_statement_store());
}

}  // namespace tb::autofill
