/*
 * Builds one matter holding data for several tools, then spoils single values in it to see them
 * refused. Each case carries one change function that serves two routes: change_work applies it to
 * a row inside a JSON copy of the work, and save_refusal applies it to the record that the tool's
 * own save command takes. worked_matter has to run first, because the readers in cases() pick
 * their records from the rows it leaves. Failed checks are recorded through gtest without stopping
 * the helper that made them.
 */
#include "support/refused_rows.hpp"

#include <gtest/gtest.h>

#include <set>

#include "lib/dispatch.hpp"

namespace tbtest::refused_rows {

namespace {

// Runs a command by name through the registry and parses its JSON answer. A missing command and a
// refused one both fail the test, but neither stops it: the caller then gets a null json.
// EXPECT_TRUE is non-fatal, which is why the return line tests the answer again before reading it.
json call_ok(tb::AppState& s, const std::string& name, const json& args) {
    auto a = tb::Registry::global().invoke(&s, name, args);
    EXPECT_TRUE(a && a->ok) << name << ": " << (a ? a->error_text() : "no command");
    return a && a->ok ? json::parse(a->json) : json();
}

// Lists as the master viewer with no viewer profile, narrowed to the one matter. The [0] copies
// the first entry out of the temporary answer; on an empty list nlohmann's operator[] gives null
// instead of throwing.
json first_entry(tb::AppState& s, const std::string& matter_id) {
    return call_ok(s, "trb_list_time_entries",
                   {{"filter", {{"matter_id", matter_id}}}, {"viewerProfileId", nullptr}, {"viewerIsMaster", true}})[0];
}

// The first transaction the page may edit (a suggested one must be accepted first).
json typed_transaction(tb::AppState& s, const std::string& matter_id) {
    // Applies the same rule as on_row, which turns down suggested rows, so a transaction picked
    // here is one that the case's change will accept.
    const json d = call_ok(s, "ca_get_detail", {{"matterId", matter_id}});
    for (const auto& tx : d["transactions"])
        if (tx["source_type"] != "suggested") return tx;
    ADD_FAILURE() << "no transaction the page may edit";
    return json();
}

// Shared by the tools whose whole matter is read as one document; only the command name differs
// between them.
json detail(tb::AppState& s, const std::string& command, const std::string& matter_id) {
    return call_ok(s, command, {{"matterId", matter_id}});
}

// A change to the first bundle item of a document holding bundles.
std::function<bool(json&)> on_bundle_item(std::function<void(json&)> change) {
    // The change is captured by value because the returned function is kept in the static case
    // list, long after the argument is gone.
    return [change](json& d) {
        for (auto& b : d["bundles"])
            for (auto& s : b["sections"])
                for (auto& item : s["items"]) {
                    // Stops at the first item found, so exactly one value is spoilt. Bundles and
                    // sections without items are passed over.
                    change(item);
                    return true;
                }
        // False tells the caller that nothing was changed: change_work then tries the next row,
        // and save_refusal fails the test.
        return false;
    };
}

// A change to a row the page may edit.
std::function<bool(json&)> on_row(std::function<void(json&)> change) {
    return [change](json& row) {
        // Rows of other tables have no source_type; they read as "" here and count as editable, so
        // the same wrapper serves time entries, invoices and gifts.
        if (row.value("source_type", "") == "suggested") return false;
        change(row);
        return true;
    };
}

}  // namespace

// Creates the matter and gives every tool in the case list at least one record to spoil, through
// the commands themselves. The order matters: the sample data must be loaded before the bundle is
// extended and before a time entry is put on an invoice. Returns the new matter's id, which the
// readers in cases() take.
std::string worked_matter(tb::AppState& s, const std::string& title) {
    const json m = call_ok(s, "create_matter",
                           {{"input", {{"title", title}, {"profile_id", "profile-master"},
                                       {"matter_type", "residential_purchase"},
                                       {"tool_ids", {"time-billing", "court-bundle", "client-account", "will-drafter",
                                                     "family-law-separation", "agricultural-farm",
                                                     "requisitions-on-title", "inheritance-tax"}}}}});
    const std::string id = m["id"];
    // Requisitions have no loader in this list; their row comes from the chase logged further
    // down.
    for (const char* sample : {"trb_load_sample_data", "bundle_load_sample_data", "ca_load_sample_data",
                               "wd_load_sample_data", "fls_load_sample_data", "aft_load_sample_data",
                               "it_load_sample_data"})
        call_ok(s, sample, {{"matterId", id}});
    // A bundle item to refuse things of.
    json bundle = call_ok(s, "bundle_get_detail", {{"matterId", id}});
    // Goes into the first section of the first bundle, so on_bundle_item has an item to find. The
    // id is left empty in the new item, and the whole document is saved back, not the item alone.
    bundle["bundles"][0]["sections"][0]["items"].push_back(
        {{"id", ""}, {"title", "Affidavit of means"}, {"source_type", "upload"}, {"file_path", nullptr},
         {"matter_file_id", nullptr}, {"exhibit_label", nullptr}, {"section_label", nullptr}, {"page_start", nullptr},
         {"page_count", 3}, {"redactions", json::array()}, {"include_in_index", true}, {"searchable", true},
         {"notes", nullptr}});
    call_ok(s, "bundle_save_detail", {{"detail", bundle}});
    call_ok(s, "rot_log_chase", {{"matterId", id}, {"chaseType", "general"}, {"notes", "Chased the vendor's solicitor"},
                                 {"sentTo", nullptr}, {"sentAt", nullptr}});
    // The gift register is listed by profile and not by matter, so source_matter_id is what lets
    // the gift reader in cases() find this row again.
    call_ok(s, "it_add_gift", {{"entry", {{"id", ""}, {"profile_id", "profile-master"}, {"donor_name", "Nóra"},
                                          {"beneficiary_name", "Cian"}, {"gift_date", "2023-05-01"}, {"value", 2500.0},
                                          {"small_gift_exemption_applied", false}, {"source_matter_id", id},
                                          {"created_at", ""}, {"updated_at", ""}}}});
    call_ok(s, "trb_save_disbursement",
            {{"disbursement", {{"id", ""}, {"matter_id", id}, {"description", "Land Registry fee"}, {"amount_cents", 4000},
                               {"vat_applicable", false}, {"ca_transaction_id", nullptr}, {"supplier", nullptr},
                               {"receipt_ref", nullptr}, {"disbursement_date", "2026-03-02"}, {"billed", false},
                               {"invoice_id", nullptr}, {"notes", nullptr}, {"created_at", "2026-03-02T09:00:00Z"},
                               {"updated_at", "2026-03-02T09:00:00Z"}}},
             {"actorProfileId", nullptr}});
    // Needs a time entry that already exists, hence its place after the sample data. The
    // disbursement saved above is not put on the invoice, as disbursement_ids is empty.
    call_ok(s, "trb_generate_invoice",
            {{"input", {{"matter_id", id}, {"invoice_type", "standard"}, {"billing_period_from", nullptr},
                        {"billing_period_to", nullptr}, {"narrative_mode", "detailed"}, {"template_id", nullptr},
                        {"time_entry_ids", {first_entry(s, id)["id"]}}, {"disbursement_ids", json::array()},
                        {"actor_profile_id", "profile-master"}}}});
    return id;
}

// The list is built once, on the first call, and the same reference is handed out afterwards, so
// callers may keep references to its cases. Each row gives, in order: name, tool, table, the
// column holding a JSON document ("" when the row itself is changed), the change, the save
// command, its argument, the reader, and optionally a builder for the arguments.
const std::vector<Case>& cases() {
    static const std::vector<Case> all = [] {
        // The readers share one shape, state and matter id in and one record out, so that
        // save_refusal can call whichever a case names. They capture nothing and can be stored in
        // the static list.
        const auto entry = [](tb::AppState& s, const std::string& id) { return first_entry(s, id); };
        const auto bundle = [](tb::AppState& s, const std::string& id) { return detail(s, "bundle_get_detail", id); };
        const auto will = [](tb::AppState& s, const std::string& id) { return detail(s, "wd_get_detail", id); };
        const auto separation = [](tb::AppState& s, const std::string& id) { return detail(s, "fls_get_detail", id); };
        const auto estate = [](tb::AppState& s, const std::string& id) { return detail(s, "it_get_detail", id); };
        const auto defect = [](tb::AppState& s, const std::string& id) {
            return call_ok(s, "aft_list_defects", {{"matterId", id}})[0];
        };
        const auto invoice = [](tb::AppState& s, const std::string& id) {
            return call_ok(s, "trb_list_invoices", {{"matterId", id}})[0];
        };
        const auto disbursement = [](tb::AppState& s, const std::string& id) {
            return call_ok(s, "trb_list_disbursements", {{"matterId", id}})[0];
        };
        // Bank accounts are not tied to a matter, so the id goes unused; change_work looks for
        // such rows among the referenced ones.
        const auto account = [](tb::AppState& s, const std::string&) {
            return call_ok(s, "ca_list_bank_accounts", json::object())[0];
        };
        const auto chase = [](tb::AppState& s, const std::string& id) {
            return call_ok(s, "rot_list_chase_log", {{"matterId", id}})[0];
        };
        const auto gift = [](tb::AppState& s, const std::string& id) {
            for (const auto& g : call_ok(s, "it_list_gifts", {{"profileId", "profile-master"}}))
                if (g.value("source_matter_id", "") == id) return g;
            return json();
        };
        // Used for two tools, as the will and the separation documents both keep the person under
        // testator.full_name. The value may be of any JSON type, such as the number 42 or a list.
        const auto on_testator = [](json v) {
            return [v](json& d) {
                d["testator"]["full_name"] = v;
                return true;
            };
        };
        return std::vector<Case>{
            {"a duration in words", "time-billing", "trb_time_entries", "",
             on_row([](json& e) { e["duration_minutes"] = "sixty"; }), "trb_save_time_entry", "entry", entry},
            {"a long description", "time-billing", "trb_time_entries", "",
             on_row([](json& e) { e["description"] = std::string(5006, 'd'); }), "trb_save_time_entry", "entry", entry},
            {"a control character", "time-billing", "trb_time_entries", "",
             on_row([](json& e) { e["description"] = "Attendance\x01on client"; }), "trb_save_time_entry", "entry",
             entry},
            {"a date that is none", "time-billing", "trb_time_entries", "",
             on_row([](json& e) { e["entry_date"] = "the fifth"; }), "trb_save_time_entry", "entry", entry},
            {"an invoice's status unheard of", "time-billing", "trb_invoices", "",
             on_row([](json& inv) { inv["status"] = "settled"; }), "trb_save_invoice", "invoice", invoice},
            {"a disbursement's date that is none", "time-billing", "trb_disbursements", "",
             on_row([](json& d) { d["disbursement_date"] = "2026-02-30"; }), "trb_save_disbursement", "disbursement",
             disbursement},
            {"a receipt's long description", "client-account", "ca_transactions", "",
             on_row([](json& tx) { tx["description"] = std::string(5006, 'r'); }), "ca_update_transaction",
             "transaction", typed_transaction},
            {"a receipt's amount in words", "client-account", "ca_transactions", "",
             on_row([](json& tx) { tx["amount_cents"] = "a thousand"; }), "ca_update_transaction", "transaction",
             typed_transaction},
            {"a receipt too large to add up", "client-account", "ca_transactions", "",
             on_row([](json& tx) { tx["amount_cents"] = std::int64_t{1} << 62; }), "ca_update_transaction",
             "transaction", typed_transaction},
            {"an account's opening balance too large to add up", "client-account", "ca_bank_accounts", "",
             [](json& a) {
                 // Fits easily in a 64-bit integer, so the value is a well-formed number and the
                 // case turns on its size alone.
                 a["opening_balance_cents"] = std::int64_t{1'000'000'000'000'000};
                 return true;
             },
             "ca_save_bank_account", "account", account},
            {"a bundle item's title with a control character", "court-bundle", "cb_matter_data", "data_json",
             on_bundle_item([](json& item) { item["title"] = "Affidavit\x02of means"; }), "bundle_save_detail",
             "detail", bundle},
            {"a bundle item's long notes", "court-bundle", "cb_matter_data", "data_json",
             on_bundle_item([](json& item) { item["notes"] = std::string(100001, 'n'); }), "bundle_save_detail",
             "detail", bundle},
            {"a bundle item's path with a control character", "court-bundle", "cb_matter_data", "data_json",
             on_bundle_item([](json& item) { item["file_path"] = "pleadings\x1b.pdf"; }), "bundle_save_detail",
             "detail", bundle},
            {"a bundle item's page count in words", "court-bundle", "cb_matter_data", "data_json",
             on_bundle_item([](json& item) { item["page_count"] = "twelve"; }), "bundle_save_detail", "detail", bundle},
            {"a bundle item's id climbing out of its folder", "court-bundle", "cb_matter_data", "data_json",
             on_bundle_item([](json& item) { item["id"] = "../x"; }), "bundle_save_detail", "detail", bundle},
            {"a bundle's id holding a folder", "court-bundle", "cb_matter_data", "data_json",
             [](json& d) {
                 // Without this check, [0] on an empty array would add a new element, and the case
                 // would spoil a bundle that was never stored.
                 if (d["bundles"].empty()) return false;
                 d["bundles"][0]["id"] = "a/b";
                 return true;
             },
             "bundle_save_detail", "detail", bundle},
            {"a testator's name as a number", "will-drafter", "wd_matter_meta", "data_json", on_testator(42),
             "wd_save_detail", "detail", will},
            {"an asset below nothing", "will-drafter", "wd_matter_meta", "data_json",
             [](json& d) {
                 if (d["assets"].empty()) return false;
                 d["assets"][0]["estimated_value"] = -5.0;
                 return true;
             },
             "wd_save_detail", "detail", will},
            {"a separating party's name as a list", "family-law-separation", "fls_matter_meta", "data_json",
             on_testator(json::array({"Aoife"})), "fls_save_detail", "detail", separation},
            {"a chase's notes longer than a chase keeps", "requisitions-on-title", "rot_chase_log", "",
             on_row([](json& e) { e["notes"] = std::string(10001, 'c'); }), "rot_log_chase", "notes", chase,
             [](const json& e, const std::string& id) {
                 // rot_log_chase takes separate arguments instead of one record, so the stored
                 // snake_case fields are mapped to its camelCase keys. The record is const here,
                 // so every field read must already be present in the row.
                 return json{{"matterId", id}, {"chaseType", e["chase_type"]}, {"notes", e["notes"]},
                             {"sentTo", e["sent_to"]}, {"sentAt", e["sent_at"]}};
             }},
            {"a gift's notes longer than a note", "inheritance-tax", "it_gifts_register", "",
             on_row([](json& g) { g["notes"] = std::string(100001, 'g'); }), "it_add_gift", "entry", gift},
            {"a gift's value below nothing", "inheritance-tax", "it_gifts_register", "",
             on_row([](json& g) { g["value"] = -1.0; }), "it_add_gift", "entry", gift},
            {"two estate assets of one id", "inheritance-tax", "it_matter_data", "data_json",
             [](json& d) {
                 // A clash needs two assets; with fewer the case reports that it had nothing to
                 // change. Ids "a" and "b" become "a" and "a", and all other fields stay as they
                 // were.
                 if (!d.contains("assets") || d["assets"].size() < 2) return false;
                 d["assets"][1]["id"] = d["assets"][0]["id"];
                 return true;
             },
             "it_save_detail", "detail", estate},
            {"two beneficiaries of one id", "inheritance-tax", "it_matter_data", "data_json",
             [](json& d) {
                 if (!d.contains("beneficiaries") || d["beneficiaries"].size() < 2) return false;
                 d["beneficiaries"][1]["id"] = d["beneficiaries"][0]["id"];
                 return true;
             },
             "it_save_detail", "detail", estate},
            {"a defect's risk unheard of", "agricultural-farm", "aft_defects", "",
             [](json& d) {
                 d["risk_level"] = "catastrophic";
                 return true;
             },
             "aft_save_defect", "defect", defect},
        };
    }();
    return all;
}

// Alters `work` in place, in the first row that accepts the change, and returns that row's id so
// the caller can tell which one it was.
std::string change_work(const Case& c, json& work) {
    // A firm-wide row the tool's rows point at (a bank account) travels
    // among the work's referenced rows.
    json& rows = work["tables"].contains(c.table) ? work["tables"][c.table] : work["referenced"][c.table];
    // When neither place holds the table, the lookup above leaves a null there; the loop then runs
    // zero times and the failure below is reported.
    for (auto& row : rows) {
        if (c.stored_json.empty()) {
            if (c.change(row)) return row.value("id", "");
            continue;
        }
        // The column holds a document as text, so it is parsed, changed and written back as text.
        // If the change is declined, only the parsed copy is dropped and the row keeps its text.
        json stored = json::parse(row[c.stored_json].get<std::string>());
        if (!c.change(stored)) continue;
        row[c.stored_json] = stored.dump();
        // Tables with one document per matter may have no id column; their matter_id names the row
        // instead.
        return row.contains("id") ? row["id"].get<std::string>() : row["matter_id"].get<std::string>();
    }
    ADD_FAILURE() << c.name << ": no row of " << c.table << " to change";
    return {};
}

// Spoils a freshly read record, sends it to the case's save command and returns the reason given
// for refusing it. If the command accepts the record, or does not exist, the test fails and the
// result is empty.
std::string save_refusal(tb::AppState& s, const Case& c, const std::string& matter_id) {
    json record = c.read(s, matter_id);
    EXPECT_TRUE(c.change(record)) << c.name << ": nothing to change in what " << c.save << " takes";
    json args = c.arguments ? c.arguments(record, matter_id) : json{{c.argument, record}};
    // Fills every argument the command knows and the case did not set with null, so that a refusal
    // is about the spoilt value and not about an absent key. A command with no known key list gets
    // its arguments as they are.
    for (const auto& key : tb::Registry::global().argument_keys(c.save).value_or(std::vector<std::string>{}))
        if (!args.contains(key)) args[key] = nullptr;
    auto a = tb::Registry::global().invoke(&s, c.save, args);
    EXPECT_TRUE(a && !a->ok) << c.name << ": " << c.save << " took it";
    if (!a || a->ok) return {};
    std::string text = a->error_text();
    // The wording in front of the reason depends on which layer refused. For example, "invalid
    // args `entry` for command `trb_save_time_entry`: X" and "Validation error: X" both come back
    // as "X". At most one prefix is removed, and a text with neither is returned whole.
    const std::string dispatcher = "invalid args `" + c.argument + "` for command `" + c.save + "`: ";
    for (const std::string& said : {dispatcher, std::string("Validation error: ")})
        if (text.rfind(said, 0) == 0) return text.substr(said.size());
    return text;
}

// Gives the row counts as one string such as "3/1/4", so two calls can be compared to see whether
// any of these tables gained or lost rows. A row changed in place does not show.
std::string counts(tb::AppState& s) {
    // A set, because several cases share a table: each is counted once, and the sorted order keeps
    // the positions the same from call to call.
    std::set<std::string> tables{"matters"};
    for (const auto& c : cases()) tables.insert(c.table);
    std::string sql;
    // Builds one statement of the form SELECT (count of a) || '/' || (count of b), so all the
    // counts come from a single query.
    for (const auto& t : tables) sql += (sql.empty() ? "SELECT " : " || '/' || ") + ("(SELECT COUNT(*) FROM " + t + ")");
    auto db = s.lock_db();
    return db.value().conn().scalar_text(sql).value().value_or("");
}

}  // namespace tbtest::refused_rows
