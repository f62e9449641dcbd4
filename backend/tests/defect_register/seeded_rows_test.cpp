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

// The test parameter: what sets one register apart from the other. The prefix selects the tables,
// and the other two values fill the places where the seeded texts differ.
struct Register {
    std::string prefix;
    std::string report_title;   // the first built-in template's title
    std::string indemnity_key;  // the general title indemnity's library key
    // GoogleTest finds this friend through its argument's type and prints the prefix for the
    // parameter in its output, instead of the raw bytes of the struct.
    friend void PrintTo(const Register& r, std::ostream* os) { *os << r.prefix; }
};

// Each test body runs once per register, reading its own through GetParam. Table names are built
// from the prefix, so both registers must keep the same tables and columns.
class RegisterSeed : public CommandFixture, public ::testing::WithParamInterface<Register> {
protected:
    // The live system rows of a table, one line each in sort order; a body
    // counts only as present or missing (its text is the catalogue's).
    std::vector<std::string> lines(const std::string& table, const std::string& columns) {
        std::vector<std::string> out;
        // `columns` is spliced in as an SQL expression, so it must be code from the test and not
        // data. The brackets around the body check are needed because || binds tighter than <>.
        // The check adds 1 or 0 at the end of the line. A NULL in one of the joined columns would
        // make the whole line NULL.
        const std::string sql = "SELECT sort_order || '|' || " + columns + " || '|' || (body_template <> '') FROM " +
                                GetParam().prefix + "_" + table +
                                " WHERE is_system = 1 AND deleted_at IS NULL ORDER BY sort_order";
        // Held in a local, so the database stays locked until the method returns and is free again
        // before the next call asks for it.
        auto db = state_->lock_db();
        auto rows = db.value().conn().query_all<std::string>(sql, [](const tb::db::Row& r) { return r.text(0); });
        // A failed query reports its SQL and gives an empty list instead of reading a result that
        // is not there. The caller's comparison then fails as well.
        EXPECT_TRUE(rows.ok()) << sql;
        if (rows.ok()) out = *rows;
        return out;
    }
};

TEST_P(RegisterSeed, TheBuiltInTemplatesAndStandardResolutionsAreAsListed) {
    const Register& r = GetParam();
    // Each line reads sort order, the chosen columns, then the body flag, so
    // "3|defect_resolution_letter|...|builtin_text|1" is the fourth template with a body present.
    // Comparing whole lists also catches an extra, missing or reordered row.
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
    // The defect keys are compared as the stored JSON text, so their order and the lack of spaces
    // count. Neighbouring literals are joined with nothing between them, so a space at a break has
    // to be inside the quotes. Row 10 is put together with + because its key depends on the
    // register.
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

// What the tables themselves hold to, whatever a command does: one live
// system library entry and one live system template per key (a firm's own or
// a retired one may share it); a defect removed takes its history and its
// resolutions, and no other defect's; a template a document still names
// cannot go, one no document names takes its versions and favourites.
TEST_P(RegisterSeed, OneLiveSystemEntryPerKeyAndADefectTakesItsHistoryAndResolutions) {
    const std::string p = GetParam().prefix;
    // Fills two columns at once, created_at and updated_at, so each statement using it must name
    // those two side by side in its column list.
    const std::string times = "'2026-01-05T10:00:00Z', '2026-01-05T10:00:00Z'";
    // Looks up the id of a seeded template by its key. The document inserted below refers to it,
    // which makes it the template that cannot be deleted.
    const std::string system = text("SELECT id FROM " + p + "_templates WHERE template_key = 'partner_review_note'");
    // Rows go in parent first, so that references find their target. The two defects are alike,
    // with the same matter and key and one event and one resolution each, so deleting d1 shows
    // whether the delete keeps to its own rows. Template "own" has a version and a favourite but
    // no document.
    exec("INSERT INTO matters (id, title, primary_tool_id, created_at, updated_at) VALUES ('m1', 'T', 't', 'x', 'x');"
         "INSERT INTO " + p + "_defects (id, matter_id, defect_key, created_at, updated_at) VALUES "
         "('d1', 'm1', 'defect_flood_risk', " + times + "), ('d2', 'm1', 'defect_flood_risk', " + times + ");"
         "INSERT INTO " + p + "_defect_events (id, defect_id, matter_id, created_at) VALUES "
         "('e1', 'd1', 'm1', 'x'), ('e2', 'd2', 'm1', 'x');"
         "INSERT INTO " + p + "_resolutions (id, defect_id, matter_id, created_at, updated_at) VALUES "
         "('r1', 'd1', 'm1', " + times + "), ('r2', 'd2', 'm1', " + times + ");"
         "INSERT INTO " + p + "_generated_documents (id, matter_id, template_id, created_at, updated_at) VALUES "
         "('g1', 'm1', '" + system + "', " + times + ");"
         "INSERT INTO " + p + "_templates (id, template_key, created_at, updated_at) VALUES ('own', 'my_report', " +
         times + ");"
         "INSERT INTO " + p + "_template_versions (id, template_id, created_at) VALUES ('v1', 'own', 'x');"
         "INSERT INTO " + p + "_template_favourites (profile_id, template_id, created_at) VALUES ('p1', 'own', 'x')");
    // Builds an insert under a key the seed already holds, so a live system row would be the
    // second of its kind. `deleted` goes in unquoted: callers pass NULL or a time with its own SQL
    // quotes.
    const auto library = [&](const char* id, const char* is_system, const char* deleted) {
        return "INSERT INTO " + p + "_common_library (id, library_key, is_system, created_at, updated_at, deleted_at) "
               "VALUES ('" + id + "', 'req_root_deed', " + is_system + ", " + times + ", " + deleted + ")";
    };
    // The same for templates, again with a seeded key. It leaves deleted_at unset, so the
    // ownership flag is the only thing that varies.
    const auto templ = [&](const char* id, const char* is_system) {
        return "INSERT INTO " + p + "_templates (id, template_key, is_system, created_at, updated_at) VALUES ('" + id +
               "', 'investigation_report', " + is_system + ", " + times + ")";
    };
    // Each case has a label, a statement, part of the error expected (empty where the statement
    // goes through) and, for the deletes that succeed, a count of the rows that hung on the
    // deleted one. Deleting the named template fails with NOT NULL, as SQLite answers when a
    // delete would null a required column.
    const TableRule cases[] = {
        {"a second live system entry of a key", library("s2", "1", "NULL"), "UNIQUE", ""},
        {"a firm's own entry of that key", library("f2", "0", "NULL"), "", ""},
        {"a retired system entry of that key", library("x2", "1", "'2026-01-06T00:00:00Z'"), "", ""},
        {"a second live system template of a key", templ("s3", "1"), "UNIQUE", ""},
        {"a firm's own template of that key", templ("f3", "0"), "", ""},
        {"a defect", "DELETE FROM " + p + "_defects WHERE id = 'd1'", "",
         "SELECT (SELECT COUNT(*) FROM " + p + "_defect_events WHERE defect_id = 'd1') + (SELECT COUNT(*) FROM " + p +
             "_resolutions WHERE defect_id = 'd1')"},
        {"a template a document still names", "DELETE FROM " + p + "_templates WHERE id = '" + system + "'", "NOT NULL",
         ""},
        {"a template no document names", "DELETE FROM " + p + "_templates WHERE id = 'own'", "",
         "SELECT (SELECT COUNT(*) FROM " + p + "_template_versions WHERE template_id = 'own') + (SELECT COUNT(*) FROM " +
             p + "_template_favourites WHERE template_id = 'own')"},
    };
    // Has to run before the two checks below, which read what its deletes leave behind.
    expect_table_rules(cases);
    // Looks from the other side at what remains: e1 and r1 went with d1, while d2 keeps e2 and r2.
    // The inner ORDER BY is there to give the joined text a steady order.
    EXPECT_EQ(text("SELECT group_concat(id) FROM (SELECT id FROM " + p + "_defect_events UNION ALL SELECT id FROM " + p +
                   "_resolutions ORDER BY id)"),
              "e2,r2");
    // The refused delete changed nothing: the document still names the same template.
    EXPECT_EQ(text("SELECT template_id FROM " + p + "_generated_documents WHERE id = 'g1'"), system);
}

// Two tests over two registers make four runs. The last argument names each run by its prefix,
// such as "tdr", and GoogleTest requires those names to be unique and made of letters, digits or
// underscores.
INSTANTIATE_TEST_SUITE_P(BothRegisters, RegisterSeed,
                         ::testing::Values(Register{"tdr", "Title investigation report", "ins_title_defect"},
                                           Register{"aft", "Farm transaction investigation report", "ins_farm_trans"}),
                         [](const auto& info) { return info.param.prefix; });

}  // namespace
}  // namespace tbtest
