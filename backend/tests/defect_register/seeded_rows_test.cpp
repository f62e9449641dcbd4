// What a new installation holds in either defect register before anyone
// touches it: the seven built-in templates and the fifteen standard
// resolutions, each with the words a solicitor reads in the library and on
// the documents. The two registers differ only in the first template's title
// and the general title indemnity's key.
#include <ostream>
#include <string>
#include <vector>

#include "support/command_fixture.hpp"

namespace tbtest {
namespace {

struct Register {
    std::string prefix;
    std::string report_title;   // the first built-in template's title
    std::string indemnity_key;  // the general title indemnity's library key
    friend void PrintTo(const Register& r, std::ostream* os) { *os << r.prefix; }
};

class RegisterSeed : public CommandFixture, public ::testing::WithParamInterface<Register> {
protected:
    // The live system rows of a table, one line each in sort order; a body
    // counts only as present or missing (its text is the catalogue's).
    std::vector<std::string> lines(const std::string& table, const std::string& columns) {
        std::vector<std::string> out;
        const std::string sql = "SELECT sort_order || '|' || " + columns + " || '|' || (body_template <> '') FROM " +
                                GetParam().prefix + "_" + table +
                                " WHERE is_system = 1 AND deleted_at IS NULL ORDER BY sort_order";
        auto db = state_->lock_db();
        auto rows = db.value().conn().query_all<std::string>(sql, [](const tb::db::Row& r) { return r.text(0); });
        EXPECT_TRUE(rows.ok()) << sql;
        if (rows.ok()) out = *rows;
        return out;
    }
};

TEST_P(RegisterSeed, TheBuiltInTemplatesAndStandardResolutionsAreAsListed) {
    const Register& r = GetParam();
    EXPECT_EQ(lines("templates", "template_key || '|' || title || '|' || category || '|' || source_type"),
              (std::vector<std::string>{
                  "0|investigation_report|" + r.report_title + "|investigation|builtin_text|1",
                  "1|investigation_summary|Investigation summary (internal)|investigation|builtin_text|1",
                  "2|targeted_requisitions|Targeted requisitions schedule|resolution|builtin_text|1",
                  "3|defect_resolution_letter|Defect resolution letter|resolution|builtin_text|1",
                  "4|risk_advice_client|Client risk advice letter|client_advice|builtin_text|1",
                  "5|title_indemnity_memo|Title indemnity memo|client_advice|builtin_text|1",
                  "6|partner_review_note|Partner review note|internal|builtin_text|1",
              }));
    EXPECT_EQ(
        lines("common_library", "library_key || '|' || category || '|' || title || '|' || description || '|' || "
                                "resolution_type || '|' || defect_keys_json"),
        (std::vector<std::string>{
            "0|req_root_deed|root_of_title|Requisition — root of title|Standard requisition for missing root "
            "deed|requisition|[\"defect_missing_root\"]|1",
            "1|req_folio_plan|registration|Requisition — folio plan|Requisition for folio plan and "
            "mapping|requisition|[\"defect_folio_mismatch\",\"defect_boundary_discrepancy\"]|1",
            "2|req_pending_app|registration|Requisition — pending application|Requisition regarding pending LR "
            "application|requisition|[\"defect_pending_registration\",\"defect_lis_pendens\"]|1",
            "3|req_planning_compliance|planning|Requisition — planning compliance|Requisition for planning permission "
            "and compliance|requisition|[\"defect_planning_breach\",\"defect_planning_enforcement\"]|1",
            "4|sc_covenant_release|covenants|Special condition — covenant release|Special condition requiring "
            "covenant release|special_condition|[\"defect_restrictive_covenant\"]|1",
            "5|sc_family_home_consent|family_home|Special condition — family home consent|Special condition for "
            "spousal consent|special_condition|[\"defect_family_home\"]|1",
            "6|und_discharge_judgment|root_of_title|Undertaking — judgment discharge|Undertaking to discharge "
            "judgment|undertaking|[\"defect_judgment_lrm\"]|1",
            "7|und_planning_regularisation|planning|Undertaking — planning regularisation|Undertaking to regularise "
            "unauthorised works|undertaking|[\"defect_planning_breach\"]|1",
            "8|ind_boundary|boundaries|Indemnity — boundary discrepancy|Boundary indemnity policy "
            "wording|indemnity|[\"defect_boundary_discrepancy\"]|1",
            "9|ind_covenant|covenants|Indemnity — restrictive covenant|Covenant indemnity policy "
            "wording|indemnity|[\"defect_restrictive_covenant\"]|1",
            "10|" + r.indemnity_key +
                "|completion|Title indemnity — general defect|General title indemnity "
                "recommendation|insurance|[\"defect_missing_root\",\"defect_right_of_way\"]|1",
            "11|ins_environmental|environmental|Title indemnity — environmental|Environmental indemnity "
            "recommendation|insurance|[\"defect_environmental\"]|1",
            "12|ins_flood|environmental|Title indemnity — flood risk|Flood risk indemnity "
            "recommendation|insurance|[\"defect_flood_risk\"]|1",
            "13|req_lease_extension|leasehold|Requisition — lease extension|Requisition for lease extension "
            "evidence|requisition|[\"defect_lease_short\"]|1",
            "14|req_mud_clearance|leasehold|Requisition — MUD clearance|Requisition for management company "
            "clearance|requisition|[\"defect_mud_arrears\"]|1",
        }));
}

INSTANTIATE_TEST_SUITE_P(BothRegisters, RegisterSeed,
                         ::testing::Values(Register{"tdr", "Title investigation report", "ins_title_defect"},
                                           Register{"aft", "Farm transaction investigation report", "ins_farm_trans"}),
                         [](const auto& info) { return info.param.prefix; });

}  // namespace
}  // namespace tbtest
