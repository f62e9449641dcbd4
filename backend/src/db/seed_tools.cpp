// Every tool's default settings row and built-in libraries. Each seeder writes
// only what its guard finds missing, so it runs on every start.
#include <nlohmann/json.hpp>

#include "db/app_meta.hpp"
#include "db/row_readers.hpp"
#include "db/seed.hpp"
#include "db/seed_rows.hpp"
#include "db/seed_texts.hpp"

namespace tb::db {

using seed::Col;
using seed::Cols;
using seed::insert_or_revive;
using seed::insert_row;

namespace {

Result<bool> has_column(Connection& c, std::string_view table, std::string_view column) {
    TB_TRY(auto n, read_count(c, "SELECT COUNT(*) FROM pragma_table_info(?1) WHERE name = ?2", table, column));
    return n > 0;
}

// Adds the step's time to the time columns the table has.
Result<void> add_times(Connection& c, std::string_view table, Cols& cols, const std::string& now, bool created = true) {
    // Looking the two columns up in the schema lets one helper serve tables that have both, one or
    // neither of them. Naming a column the table lacks would make the whole INSERT fail.
    for (const char* col : {"created_at", "updated_at"}) {
        // With `created` false the column is skipped even where the table has it, which leaves its
        // value to the declared default.
        if (!created && std::string_view(col) == "created_at") continue;
        TB_TRY(bool has, has_column(c, table, col));
        // The times go on the end of the list, so the row passed in must not name these columns
        // itself, or the INSERT would list them twice.
        if (has) cols.emplace_back(col, now);
    }
    return {};
}

// This is the guard the seeding steps stand behind. A query that fails is passed on as an error
// and is not read as zero, so a failed count does not lead to an insert. What counts as present is
// decided by the WHERE clause of each caller: some ignore soft-deleted rows, some look at system
// rows alone, and some count the whole table.
Result<bool> none(Connection& c, const std::string& count_sql) {
    TB_TRY(auto n, read_count(c, count_sql));
    return n == 0;
}

// Inserts `rows` in order; each gets a random id (unless it names one), the
// step's time and, when `order_from` is set, sort_order counting from it.
Result<void> insert_all(Connection& c, std::string_view table, const std::vector<Cols>& rows,
                        const std::string& now, bool random_id = true) {
    // Rows are written one INSERT at a time and the first failure ends the loop. No transaction is
    // opened here, so whether the rows before a failing one remain depends on the transaction the
    // caller holds.
    for (const auto& r : rows) {
        Cols cols;
        // Pass false for tables whose rows carry a readable id of their own, such as "litigation"
        // in intake_templates; otherwise the id column would be named twice. With true, a fresh
        // UUID is drawn for each row, so the same library has different ids in two databases.
        if (random_id) cols.emplace_back("id", new_uuid_v4());
        cols.insert(cols.end(), r.begin(), r.end());
        // The times are added to the copy, after the row's own columns, which keeps the caller's
        // `rows` unchanged.
        TB_TRY_VOID(add_times(c, table, cols, now));
        TB_TRY_VOID(insert_row(c, table, cols));
    }
    return {};
}

// Adds the catalogue's text (body, detected placeholders, further columns) to a row.
void add_text(Cols& cols, std::string_view catalogue, std::string_view key, bool with_placeholders = true) {
    // The result is empty both when the catalogue has no source yet and when the source does not
    // know the key. The lines below treat the two alike.
    auto t = builtin_text(catalogue, key);
    // The empty string is more than a placeholder: fill_missing_texts searches for body_template =
    // '' to find rows still waiting for their text. A NULL would not match that comparison, and
    // the row would stay without its text.
    cols.emplace_back("body_template", t ? t->body : std::string());
    // The flag is false for the common-library rows. fill_missing_texts keeps the same division by
    // looking at the table name, so the two places have to agree on which tables carry this
    // column.
    if (with_placeholders)
        cols.emplace_back("detected_placeholders_json", t ? t->detected_placeholders_json : std::string("[]"));
    // The names in `extra_columns` go into the INSERT as column names, so a catalogue may only
    // list columns that the target table has. While no text is known, these columns are left out
    // and take their defaults.
    if (t)
        for (const auto& [k, v] : t->extra_columns) cols.emplace_back(k, v);
}

// A tool's built-in template library: one system row per entry, in order.
Result<void> seed_templates(Connection& c, std::string_view table, std::string_view catalogue,
                            const std::vector<Cols>& entries, const std::string& now) {
    std::vector<Cols> rows;
    // Positions follow the order of `entries`, starting at 0: the third entry gets sort_order 2.
    // Moving an entry in a caller's list changes the order for newly seeded databases, while
    // existing rows keep the number they have.
    int order = 0;
    for (const auto& e : entries) {
        Cols r = e;  // template_key first
        // This mark is what the callers' guards count and what fill_missing_texts filters on. A
        // template row without it is ignored by both.
        r.emplace_back("is_system", 1);
        r.emplace_back("source_type", "builtin_text");
        r.emplace_back("sort_order", order++);
        // The key is taken from the first column of the entry, whatever that column is called, so
        // template_key must come first and must hold text. std::get throws std::bad_variant_access
        // when the value is of another type, and front() needs an entry that is not empty.
        add_text(r, catalogue, std::get<std::string>(e.front().value));
        rows.push_back(std::move(r));
    }
    // Writing starts after the whole list has been built, and the rows get random ids because the
    // entries do not name one.
    return insert_all(c, table, rows, now);
}

// The empty system slot ("custom_blank", "once_off") when no live row holds its key.
Result<void> seed_blank_slot(Connection& c, const std::string& table, const char* key, const char* title,
                             const std::string& now, Cols extra = {}) {
    // The key is joined into the SQL text between single quotes, so it has to be a fixed literal
    // without a quote mark, such as once_off. Because soft-deleted rows are not counted, a slot
    // that was deleted is created again on the next run, under a new id.
    TB_TRY(bool missing, none(c, "SELECT COUNT(*) FROM " + table + " WHERE template_key = '" + key +
                                     "' AND deleted_at IS NULL"));
    if (!missing) return {};
    Cols r{{"template_key", key}, {"title", title}};
    // `extra` carries the columns that differ from table to table, for example a category or a
    // declaration_kind. It must not repeat a column set in the lines around it.
    r.insert(r.end(), extra.begin(), extra.end());
    r.emplace_back("body_template", "");
    // This column is written for each table the helper is used on, so a table has to have
    // matter_types_json before it can hold a slot.
    r.emplace_back("matter_types_json", "[]");
    r.emplace_back("is_system", 1);
    r.emplace_back("source_type", "builtin_text");
    // The high number puts the slot behind the seeded entries, which count up from 0, when a list
    // is sorted in ascending order.
    r.emplace_back("sort_order", 9999);
    return insert_all(c, table, {r}, now);
}

// Seeded rows whose text was not known when they were written (the tool had
// not registered its catalogue yet) get it as soon as it is.
Result<void> fill_missing_texts(Connection& c, const std::string& table, std::string_view catalogue,
                                const char* key_column = "template_key") {
    // Without a source there is nothing to fill in, so the table is not even queried. The rows
    // keep their empty bodies and are found again by a later run, once the catalogue has been
    // registered.
    if (!has_builtin_texts(catalogue)) return {};
    // The keys are gathered in full before the first UPDATE, so the query is not being read while
    // its own rows change. The column is a parameter because the library tables use library_key
    // where the template tables use template_key. A system row with some text in its body is not
    // selected.
    TB_TRY(auto keys, c.query_all<std::string>("SELECT " + std::string(key_column) + " FROM " + table +
                                                   " WHERE is_system = 1 AND deleted_at IS NULL AND body_template = ''",
                                               [](const Row& r) { return r.text(0); }));
    for (const auto& key : keys) {
        auto t = builtin_text(catalogue, key);
        // A blank slot is also a live system row with an empty body, so its key turns up here. It
        // is passed over when the catalogue has no text under that key, and an empty catalogue
        // text is skipped because writing it would change nothing about the body.
        if (!t || t->body.empty()) continue;
        Cols set{{"body_template", t->body}};
        // Tables with "library" in their name are taken to have no placeholder column:
        // tdr_common_library gets the body and the extra columns, while lng_templates also gets
        // detected_placeholders_json. A new template table whose name contains that word would
        // lose the placeholders here.
        if (table.find("library") == std::string::npos)
            set.emplace_back("detected_placeholders_json", t->detected_placeholders_json);
        for (const auto& [k, v] : t->extra_columns) set.emplace_back(k, v);
        std::string sql = "UPDATE " + table + " SET ";
        // Parameters are numbered from 1 in the order of `set`. With a body and placeholders the
        // text reads "body_template = ?1, detected_placeholders_json = ?2", and the key in the
        // WHERE clause below becomes ?3. The bind loop has to walk `set` in the same order.
        for (std::size_t i = 0; i < set.size(); ++i) sql += (i ? ", " : "") + set[i].name + " = ?" + std::to_string(i + 1);
        // The empty-body condition is repeated in the update itself. If two live system rows share
        // a key and one of them already has text, the update reaches the empty one and leaves the
        // other as it is.
        sql += " WHERE is_system = 1 AND deleted_at IS NULL AND body_template = '' AND " + std::string(key_column) +
               " = ?" + std::to_string(set.size() + 1);
        TB_TRY(sqlite3_stmt * s, c.prepare(sql));
        int i = 1;
        // std::visit hands over the value in the type the variant holds, so numbers, texts and
        // NULL each reach the binding as what they are. The counter moves on inside the lambda and
        // stands at set.size() + 1 after the loop, which is the number of the key parameter.
        for (const auto& col : set) std::visit([&](const auto& v) { bind_one(s, i++, v); }, col.value);
        bind_one(s, i, key);
        // An UPDATE returns no rows, so SQLITE_DONE is the one good result of the step. It is also
        // the result when no row matched, which is therefore not treated as an error.
        if (sqlite3_step(s) != SQLITE_DONE) return c.fail(s);
        // SQLite refuses to bind values to a statement that has been stepped and not reset, so the
        // reset leaves this one ready for another key.
        sqlite3_reset(s);
    }
    return {};
}

// A settings row that holds only its id, its time and the given values.
Result<void> seed_settings_row(Connection& c, const std::string& table, Cols values, const std::string& now,
                               bool with_created = false) {
    // The id 'default' is the whole test: deleted_at plays no part and the values are not
    // compared. Once the row exists, later changes to the seeded values in this code do not reach
    // it, and the settings a user has changed stay as they are.
    TB_TRY(bool missing, none(c, "SELECT COUNT(*) FROM " + table + " WHERE id = 'default'"));
    if (!missing) return {};
    Cols r{{"id", "default"}};
    // Columns that are not in `values` are absent from the INSERT and take the defaults their
    // table declares. An empty list is therefore valid and gives a row made of defaults.
    r.insert(r.end(), values.begin(), values.end());
    // The calls in this file leave `with_created` at false, so a created_at column, where the
    // table has one, is filled by its own default and `now` goes to updated_at alone.
    TB_TRY_VOID(add_times(c, table, r, now, with_created));
    return insert_row(c, table, r);
}

Result<Cols> defaults_with_breaks(Connection& c, const std::string& table, std::initializer_list<const char*> cols) {
    // A DEFAULT in the schema can hold a backslash followed by n where a line break is meant,
    // since SQL does not turn that pair into one. Leaving the column out would store the two
    // characters, so the default is read from the schema, converted and then passed on as an
    // explicit value.
    Cols out;
    for (const char* col : cols) {
        // A missing table or column ends the call with an error, so the names listed by a caller
        // must exist in the schema. The result has one entry per name, in the order given, and
        // callers that use front() rely on this.
        TB_TRY(std::string text, seed::default_text_with_breaks(c, table, col));
        out.emplace_back(col, std::move(text));
    }
    return out;
}

std::string json_array(std::initializer_list<const char*> items) {
    // Starting from an explicit array matters for an empty list: a default-constructed json value
    // would print as null, while this prints []. One item such as "litigation" gives
    // ["litigation"], without spaces.
    nlohmann::json a = nlohmann::json::array();
    for (const char* s : items) a.push_back(s);
    return a.dump();
}

}  // namespace

// ---------------------------------------------------------------- conveyancing

Result<void> seed_contract_defaults(Connection& c) {
    // The two libraries below have separate guards, so an empty one is filled even when the other
    // already has rows. They share one time, taken before either is written.
    std::string now = now_rfc3339();
    // The count has no WHERE clause, so archived conditions and ones a user has added count as
    // well. The built-in set is written into a completely empty table or not at all.
    TB_TRY(bool no_conditions, none(c, "SELECT COUNT(*) FROM cfs_special_conditions"));
    if (no_conditions) {
        std::vector<Cols> rows;
        // The element type is spelled out because nested braces alone do not tell the compiler
        // what to build. The three fields have the same type, so a swapped title and body would
        // compile without a warning; the order must match the names in the binding.
        for (auto [title, body, category] : std::initializer_list<std::tuple<const char*, const char*, const char*>>{
                 {"Vacant Possession", "The Vendor shall sell with vacant possession on completion.", "possession"},
                 {"BER Certificate", "The Vendor shall provide a valid Building Energy Rating (BER) certificate for the Property.", "ber"},
                 {"Planning Compliance", "The Vendor warrants that all works carried out at the Property have the benefit of valid planning permission and compliance certificates where required.", "planning"},
                 {"Boundary Confirmation", "The Purchaser acknowledges that the boundaries of the Property are as identified on the folio plan.", "title"},
                 {"No Alterations", "The Vendor warrants that no structural alterations have been made to the Property without requisite planning permission.", "planning"},
                 {"Service Charges", "The Vendor shall provide receipts for all service charges paid up to the date of completion.", "financial"},
                 {"Local Property Tax", "The Vendor shall discharge all Local Property Tax due in respect of the Property up to completion.", "financial"},
                 {"Mortgage Discharge", "The Vendor shall procure the discharge of all mortgages and charges affecting the Property on or before completion.", "title"},
                 {"Contents Exclusion", "The items listed in the Fixtures and Fittings schedule are included in the sale; all other contents are excluded.", "fixtures"},
                 {"Insurance", "Risk in the Property shall remain with the Vendor until completion and the Vendor shall maintain insurance until that date.", "insurance"},
             })
            rows.push_back(Cols{{"title", title}, {"body_text", body}, {"category", category}, {"is_system", 1}, {"is_archived", 0}});
        TB_TRY_VOID(insert_all(c, "cfs_special_conditions", rows, now));
    }
    // As with the conditions, one row of whatever kind is enough to keep the built-in searches
    // out.
    TB_TRY(bool no_searches, none(c, "SELECT COUNT(*) FROM cfs_search_templates"));
    if (no_searches) {
        std::vector<Cols> rows;
        // The numbering starts at 1 here, not at 0 as in seed_templates, and runs on across both
        // categories: the ten searches get 1 to 10 and the five requisitions 11 to 15. An entry
        // added in the middle shifts the ones after it in newly seeded tables.
        int order = 1;
        for (auto [category, title, description] : std::initializer_list<std::tuple<const char*, const char*, const char*>>{
                 {"search", "Land Registry folio search", "Folio and ownership search in the Land Registry"},
                 {"search", "Planning search", "Planning permission and enforcement search"},
                 {"search", "Revenue Commissioner search", "Revenue judgment search"},
                 {"search", "Sheriff and Revenue Sheriff search", "Sheriff execution search"},
                 {"search", "Compulsory Purchase Order search", "CPO register search"},
                 {"search", "Lis pendens search", "Pending litigation search"},
                 {"search", "Judgment search (Personal)", "Personal judgment search against parties"},
                 {"search", "Bankruptcy search", "Bankruptcy register search"},
                 {"search", "Company search", "CRO search where vendor is a company"},
                 {"search", "BER certificate verification", "Verify BER certificate validity"},
                 {"requisition", "Title requisitions", "Standard title requisitions on folio and deeds"},
                 {"requisition", "Planning requisitions", "Requisitions regarding planning compliance"},
                 {"requisition", "Boundary requisitions", "Requisitions regarding boundaries and easements"},
                 {"requisition", "Service charge requisitions", "Management company and service charge enquiries"},
                 {"requisition", "Vacant possession requisitions", "Requisitions regarding tenants and occupiers"},
             })
            rows.push_back(Cols{{"sort_order", order++}, {"category", category}, {"title", title}, {"description", description}, {"is_system", 1}});
        TB_TRY_VOID(insert_all(c, "cfs_search_templates", rows, now));
    }
    return {};
}

Result<void> seed_pra_settings(Connection& c) {
    std::string now = now_rfc3339();
    // This step writes its INSERT directly, with the id, the cover letter and the time; the other
    // columns keep their declared defaults. The letter is a C++ literal, so its \n pairs are
    // already real line breaks and need no conversion.
    TB_TRY(auto n, read_count(c, "SELECT COUNT(*) FROM pra_settings WHERE id = 'default'"));
    if (n == 0)
        TB_TRY_VOID(c.execute("INSERT INTO pra_settings (id, cover_letter_template, updated_at) VALUES ('default', ?1, ?2)",
                              "Dear Sir/Madam,\n\nPlease find enclosed the application documents for the above matter.\n\nYours faithfully,",
                              now));
    // Rows without a matter form the catalogue, and rows that belong to a matter are left out of
    // the count. A database full of matter checklists still gets its catalogue when no live
    // catalogue row is present.
    TB_TRY(bool no_catalogue, none(c, "SELECT COUNT(*) FROM pra_checklist_items WHERE matter_id IS NULL AND deleted_at IS NULL"));
    if (no_catalogue) {
        std::vector<Cols> rows;
        int order = 0;
        // The rows are written with matter_id as NULL, which is what the guard above looks for;
        // with an empty string the guard would not see them and would add the eight items again at
        // the next run. Positions run from 0 to 7, and the items start out required and not
        // completed.
        for (auto [key, label, description] : std::initializer_list<std::tuple<const char*, const char*, const char*>>{
                 {"lr_form_17", "LR Form 17 (completed & signed)", "Land Registry application form"},
                 {"rod_form_1", "ROD Form 1 (if applicable)", "Registry of Deeds application form"},
                 {"deed", "Deed / Transfer Document", "Original or certified copy of deed"},
                 {"contract", "Contract for Sale", "Signed contract for sale"},
                 {"planning", "Planning Permission / Compliance", "Planning documentation if required"},
                 {"identity", "Identity Verification", "Client identity verification documents"},
                 {"fees", "Registration Fee Payment", "Evidence of fee payment or cheque"},
                 {"cover_letter", "Cover Letter", "Firm cover letter to PRA"},
             })
            rows.push_back(Cols{{"matter_id", nullptr}, {"category", "default"}, {"sort_order", order++}, {"item_key", key},
                                {"label", label}, {"description", description}, {"required", 1}, {"completed", 0},
                                {"sync_status", "local"}});
        TB_TRY_VOID(insert_all(c, "pra_checklist_items", rows, now));
    }
    // A live template of the firm's own is enough to keep the standard letter out. When the last
    // one has been soft-deleted, the next run adds the standard letter again under a new id.
    TB_TRY(bool no_templates, none(c, "SELECT COUNT(*) FROM pra_custom_templates WHERE deleted_at IS NULL"));
    // The double-brace markers are stored as they stand; nothing in this step replaces them. The
    // \x escapes are UTF-8 bytes, and a hex escape takes in hex digits that follow it, so the
    // character after it must not be one of 0-9 or a-f. Here an "i" and a space follow, which end
    // the escape.
    if (no_templates)
        TB_TRY_VOID(insert_all(
            c, "pra_custom_templates",
            {Cols{{"name", "Standard PRA Cover Letter"}, {"template_type", "cover_letter"}, {"is_default", 1}, {"sync_status", "local"},
                  {"content",
                   "{{firm_name}}\n{{address_line1}}\n{{city}}, {{county}} {{eircode}}\n\nDate: {{date}}\n\nTailte \xC3\x89ireann\n"
                   "Property Registration Authority\nRoscommon Office\n[or Henrietta Street, Dublin \xE2\x80\x93 as applicable]\n\n"
                   "Re: {{matter_title}}\nReference: {{matter_reference}}\nClient: {{client_name}}\n\nDear Sir/Madam,\n\n"
                   "Please find enclosed the application documents for registration in respect of the above matter.\n\n"
                   "Property: {{property_address}}\nFolio(s): {{folio_numbers}}\n\nDocuments enclosed:\n{{checklist_summary}}\n\n"
                   "Should you require any further information, please do not hesitate to contact the undersigned.\n\n"
                   "Yours faithfully,\n\n\n{{firm_name}}\nTel: {{phone}}\nEmail: {{email}}"}}},
            now));
    return {};
}

Result<void> seed_sd_settings(Connection& c) {
    // The bank fields are written as empty strings and not as NULL, so they read as blank texts
    // from the start. The guard inside the helper keeps details that were entered later from being
    // overwritten.
    return seed_settings_row(c, "sd_settings",
                             Cols{{"bank_name", ""}, {"account_name", ""}, {"iban", ""}, {"bic", ""},
                                  {"payment_reference_template", "{{matter_reference}} \xE2\x80\x94 Stamp Duty"}},
                             now_rfc3339());
}

Result<void> seed_rot_defaults(Connection& c) {
    std::string now = now_rfc3339();
    // These four texts have their wording in the schema, so it is changed there and not here. They
    // are read on each run, even when the settings row exists, which means a missing column is
    // reported as an error at that point too.
    TB_TRY(Cols texts, defaults_with_breaks(c, "rot_settings",
                                            {"disclaimer_text", "rejoinder_prefix", "chase_template", "cover_letter_template"}));
    // Where the column is put in the list makes no difference to the stored row, since names and
    // values travel together. The helper adds the id in front of them.
    texts.insert(texts.begin(), Col{"default_mode", "quick"});
    texts.emplace_back("export_folder_path", nullptr);
    TB_TRY_VOID(seed_settings_row(c, "rot_settings", texts, now));
    TB_TRY(bool no_replies, none(c, "SELECT COUNT(*) FROM rot_common_replies WHERE deleted_at IS NULL"));
    // The early return ends the whole function, so a further seeding step placed below this point
    // would be skipped once replies exist. Such a step belongs above the guard.
    if (!no_replies) return {};
    // The replies are numbered from 1 to 20 in the order listed. The counter is used up inside the
    // loop, and a revived row gets its seeded position back along with its text.
    int order = 1;
    // The first field becomes the row id, so "title_clear" is stored as seed_title_clear, and the
    // second is the item_key the reply belongs to. Because these ids are fixed, soft-deleted
    // replies still occupy them and a plain INSERT would collide; insert_or_revive overwrites
    // those rows and clears deleted_at. It adds no times itself, so created_at and updated_at are
    // part of the list.
    for (auto [key, item, title, text] : std::initializer_list<std::tuple<const char*, const char*, const char*, const char*>>{
             {"title_clear", "folio_copy", "Clear registered title", "The Vendor has a good and marketable title free from all encumbrances except as disclosed."},
             {"no_tenancy", "tenancies_disclosed", "No tenancy", "The property is not subject to any tenancy, licence, or occupancy agreement."},
             {"vacant_possession_reply", "vacant_possession", "Vacant possession confirmed", "Vacant possession will be given on completion."},
             {"planning_compliant", "planning_permission", "Planning compliant", "All works have been carried out in accordance with valid planning permission and building regulations."},
             {"no_enforcement", "planning_enforcement", "No enforcement", "There are no planning enforcement notices or warnings affecting the property."},
             {"ber_supplied", "ber_certificate", "BER supplied", "A valid BER certificate and advisory report will be furnished on completion."},
             {"lpt_paid", "local_property_tax", "LPT paid", "Local Property Tax has been paid to date."},
             {"nppr_clear", "nppr_charge", "NPPR clear", "The NPPR charge has been paid / the property was exempt."},
             {"charges_discharged", "charges_encumbrances", "Charges discharged", "All charges will be discharged on or before completion."},
             {"family_home_consent_given", "family_home_consent", "Spousal consent", "Spousal consent under the Family Home Protection Act 1976 will be furnished."},
             {"cgt_clearance", "capital_gains_tax", "CGT clearance", "A CGT clearance certificate (Form CGTC1) will be furnished on completion."},
             {"vat_exempt", "vat_status", "VAT exempt", "The transaction is exempt from VAT as a second-hand sale."},
             {"no_lis_pendens", "lis_pendens", "No lis pendens", "There are no lis pendens, cautions, or inhibitions registered against the folio."},
             {"services_connected", "water_mains", "Services connected", "All mains services are connected to the property."},
             {"no_boundary_dispute", "boundaries", "No boundary dispute", "There are no boundary disputes existing or anticipated."},
             {"management_fees_paid", "service_charges", "Management fees paid", "All management fees and service charges are paid to date."},
             {"environmental_clear", "environmental_search", "Environmental clear", "The environmental search reveals no issues affecting the property."},
             {"ldi_clear", "ldi_search", "LDI clear", "The Land Direct search is clear save as disclosed."},
             {"company_authorised", "company_board_resolution", "Company authorised", "The sale has been duly authorised by board resolution."},
             {"lease_term", "leasehold_title", "Lease term", "The unexpired term of the lease is sufficient for mortgage purposes."},
         })
        TB_TRY_VOID(insert_or_revive(c, "rot_common_replies",
                                     Cols{{"id", std::string("seed_") + key}, {"item_key", item}, {"category", "general"},
                                          {"title", title}, {"reply_text", text}, {"is_firm_default", 1},
                                          {"sort_order", order++}, {"created_at", now}, {"updated_at", now}}));
    return {};
}

// ------------------------------------------- closing, searches, intake, bundle, tax

Result<void> seed_cs_defaults(Connection& c) {
    // The rate is written 23.0 so that the double constructor of Col is chosen; a plain 23 would
    // be bound as an integer. The fee and the folder are set to NULL explicitly, which also
    // overrides a default the table may declare, while the cover note is an empty text.
    return seed_settings_row(
        c, "cs_settings",
        Cols{{"default_legal_fee", nullptr}, {"default_vat_rate", 23.0}, {"disbursements_template_json", "[]"},
             {"export_folder_path", nullptr}, {"cover_note_template", ""},
             {"disclaimer_text", "Indicative calculation only \xE2\x80\x94 subject to completion agreement, lender redemption statement, and solicitor verification."}},
        now_rfc3339());
}

Result<void> seed_sdd_defaults(Connection& c) {
    std::string now = now_rfc3339();
    // The three letter texts come from the defaults declared in the schema, with real line breaks.
    // The other values are put in front of them in the next step, and the disclaimer or other
    // columns not named here are left to the table.
    TB_TRY(Cols texts, defaults_with_breaks(c, "sdd_settings",
                                            {"status_certificate_template", "cover_note_template", "chase_letter_template"}));
    // The entries are written as Col objects because their values differ in type: a text, an
    // integer and a NULL. Each constructor stores its value under the matching type of the
    // variant.
    texts.insert(texts.begin(), {Col{"default_mode", "quick"}, Col{"default_reminder_days", 14}, Col{"export_folder_path", nullptr}});
    TB_TRY_VOID(seed_settings_row(c, "sdd_settings", texts, now));
    TB_TRY(bool no_issues, none(c, "SELECT COUNT(*) FROM sdd_common_issues WHERE deleted_at IS NULL"));
    // Live rows of whatever origin stop the seeding here, so deleting some of the issues does not
    // bring them back. They return together once no live issue is left.
    if (!no_issues) return {};
    int order = 1;
    // The six fields are plain texts in a fixed order: key, category, title, description,
    // suggested action, risk. The risk level is red or amber in this table, whereas the
    // undertakings and the diary issues use words from low to critical, so entries cannot be
    // copied across unchanged. Ids are built as seed_ plus the key, which is why a key must stay
    // unique and should not be renamed lightly: a new key makes a new row.
    for (auto [key, category, title, description, action, risk] :
         std::initializer_list<std::tuple<const char*, const char*, const char*, const char*, const char*, const char*>>{
             {"planning_enforcement", "planning", "Planning enforcement notice", "An enforcement notice or warning letter affects the property.", "Raise requisition; obtain copy of notice and confirmation of resolution or appeal status.", "red"},
             {"lis_pendens", "title", "Lis pendens registered", "A lis pendens or pending action is registered against the folio.", "Investigate proceedings; consider indemnity insurance or require discharge before completion.", "red"},
             {"rates_arrears", "local_authority", "Rates arrears", "Outstanding commercial or domestic rates identified on local authority search.", "Require clearance certificate and apportionment on completion.", "amber"},
             {"flood_zone", "environment", "Flood zone / OPW risk", "Property located in flood risk zone per OPW data.", "Advise client; consider flood insurance and planning implications.", "amber"},
             {"defective_grant", "title", "Defective grant / title defect", "A defect in the chain of title or grant of easement identified.", "Obtain corrective deed or indemnity insurance; raise requisition on vendor's solicitor.", "red"},
             {"judgment_registered", "title", "Judgment registered", "A judgment mortgage or registered judgment affects the vendor.", "Require discharge or retention to clear judgment on completion.", "red"},
             {"mud_arrears", "management", "MUD / management arrears", "Service charge or sinking fund arrears in multi-unit development.", "Obtain management agent certificate; hold retention for arrears.", "amber"},
             {"nppr_unpaid", "tax", "NPPR charge unpaid", "Non-Principal Private Residence charge remains outstanding.", "Require payment and clearance before completion.", "amber"},
             {"lpt_arrears", "tax", "LPT arrears", "Local Property Tax arrears identified.", "Obtain LPT clearance certificate from Revenue.", "amber"},
             {"unauthorised_works", "planning", "Unauthorised development", "Works carried out without planning permission or retention.", "Assess regularisation options; raise requisition; consider retention application.", "red"},
             {"environmental_contamination", "environment", "Environmental contamination", "Potential contamination or EPA licensed activity nearby.", "Commission further environmental assessment; advise on remediation liability.", "red"},
             {"boundary_discrepancy", "title", "Boundary / mapping discrepancy", "Folio plan does not correspond with physical boundaries.", "Obtain mapping report; consider deed of rectification.", "amber"},
             {"lease_term_short", "leasehold", "Short lease term", "Unexpired lease term may be insufficient for mortgage purposes.", "Negotiate lease extension or confirm lender acceptance.", "amber"},
             {"cro_dissolution", "title", "Company vendor \xE2\x80\x94 strike-off risk", "CRO search shows company status issues or pending strike-off.", "Confirm company in good standing; obtain board resolution authorising sale.", "red"},
             {"irish_water_arrears", "local_authority", "Irish Water arrears", "Outstanding water charges on the property.", "Obtain clearance certificate; apportion on completion.", "amber"},
         })
        TB_TRY_VOID(insert_or_revive(c, "sdd_common_issues",
                                     Cols{{"id", std::string("seed_") + key}, {"category", category}, {"title", title},
                                          {"description", description}, {"suggested_action", action}, {"risk_level", risk},
                                          {"sort_order", order++}, {"created_at", now}, {"updated_at", now}}));
    return {};
}

Result<void> seed_intake_defaults(Connection& c) {
    std::string now = now_rfc3339();
    // The guard counts every row, not just the one with the id 'default', so a settings row under
    // another id would also prevent this insert.
    TB_TRY(bool no_settings, none(c, "SELECT COUNT(*) FROM intake_settings"));
    // The row is passed to insert_row directly, which adds no id and no times. Both are therefore
    // in the list, and a time column left out here would be filled by its default.
    if (no_settings)
        TB_TRY_VOID(insert_row(
            c, "intake_settings",
            Cols{{"id", "default"}, {"default_mode", "quick"}, {"export_folder_path", nullptr},
                 {"engagement_letter_template", "Dear {{client_name}},\n\nWe are pleased to act for you in connection with {{matter_description}} (Ref: {{matter_reference}}).\n\n{{fee_summary}}\n\nYours faithfully,\n{{firm_name}}"},
                 {"terms_of_business_template", "TERMS OF BUSINESS\n\nMatter: {{matter_description}}\nReference: {{matter_reference}}\n\n{{payment_terms}}"},
                 {"client_info_sheet_template", "MATTER INFORMATION SHEET\n\nClient: {{client_name}}\nProperty: {{property_address}}\nMatter type: {{matter_type}}"},
                 {"file_opening_checklist_template", "INTERNAL FILE OPENING CHECKLIST\n\n[ ] Client ID verified\n[ ] AML risk: {{aml_risk_level}}"},
                 {"disclaimer_text", "This tool assists with matter intake and document drafting only. It does not constitute legal advice, AML compliance certification, or conflict checking."},
                 {"updated_at", now}}));
    TB_TRY(bool no_templates, none(c, "SELECT COUNT(*) FROM intake_templates"));
    // Existing rows of whatever kind end the function here. The templates below are written as one
    // set into an empty table, which is also why their fixed ids cannot meet an existing row.
    if (!no_templates) return {};
    const char* conv_tools[] = {"contract-for-sale", "requisitions-on-title", "searches-due-diligence", "stamp-duty", "closing-statement", "matter-intake"};
    (void)conv_tools;
    std::vector<Cols> rows;
    // The lambda adds to `rows` by reference and writes nothing to the database; the insert comes
    // once at the end. The last two parameters are finished JSON texts, taken by value so that
    // they can be moved into the row. Six of the arguments before them are adjacent and mostly of
    // one type, so their order deserves care.
    auto add = [&](int order, const char* id, const char* label, const char* type, const char* primary, const char* mode,
                   std::string tools, std::string packs) {
        rows.push_back(Cols{{"id", id}, {"label", label}, {"matter_type", type}, {"primary_tool_id", primary},
                            {"mode_default", mode}, {"default_tool_ids_json", std::move(tools)},
                            {"conditional_packs_json", std::move(packs)}, {"sort_order", order}});
    };
    // The numbers go up in tens, which leaves room to place a template between two others without
    // renumbering. In each of the calls the primary tool is also one of the listed tools, and
    // matter-intake is in the list too; a new template should keep to both.
    add(10, "residential_purchase", "Residential Purchase", "residential_purchase", "contract-for-sale", "quick",
        json_array({"contract-for-sale", "requisitions-on-title", "searches-due-diligence", "stamp-duty", "closing-statement", "matter-intake"}), json_array({"conveyancing"}));
    add(20, "residential_sale", "Residential Sale", "residential_sale", "contract-for-sale", "quick",
        json_array({"contract-for-sale", "matter-intake"}), json_array({"conveyancing"}));
    add(30, "purchase_and_sale", "Purchase & Sale", "purchase_and_sale", "contract-for-sale", "quick",
        json_array({"contract-for-sale", "requisitions-on-title", "searches-due-diligence", "stamp-duty", "closing-statement", "matter-intake"}), json_array({"conveyancing"}));
    // The id and the matter type are separate values and can differ: this row has the id
    // remortgage and the type remortgage_transfer, and the litigation row has the type
    // litigation_general. Code that looks up a template by matter type must use the matter_type
    // column.
    add(40, "remortgage", "Remortgage / Transfer", "remortgage_transfer", "pra-builder", "quick",
        json_array({"pra-builder", "stamp-duty", "closing-statement", "matter-intake"}), json_array({"conveyancing"}));
    // Two packs are given here, stored as ["conveyancing","probate"]. The mode is full, while the
    // plain sale above starts in quick.
    add(50, "probate_estate_sale", "Probate Estate Sale", "probate_estate_sale", "contract-for-sale", "full",
        json_array({"contract-for-sale", "requisitions-on-title", "searches-due-diligence", "closing-statement", "pra-builder", "matter-intake"}), json_array({"conveyancing", "probate"}));
    add(60, "probate_administration", "Probate Administration", "probate_administration", "pra-builder", "full",
        json_array({"pra-builder", "closing-statement", "matter-intake"}), json_array({"probate"}));
    add(70, "will_estate_planning", "Will / Estate Planning", "will_estate_planning", "pra-builder", "full",
        json_array({"pra-builder", "matter-intake"}), json_array({"estate_planning"}));
    add(80, "litigation", "Litigation (General)", "litigation_general", "matter-intake", "full", json_array({"matter-intake"}), json_array({"litigation"}));
    add(90, "commercial_property", "Commercial Property", "commercial_property", "contract-for-sale", "full",
        json_array({"contract-for-sale", "searches-due-diligence", "stamp-duty", "closing-statement", "matter-intake"}), json_array({"conveyancing", "commercial"}));
    add(100, "family_law", "Family Law", "family_law", "matter-intake", "full", json_array({"matter-intake"}), json_array({"family"}));
    // The literal [] is the text json_array gives for an empty list, so a template without packs
    // still holds a valid JSON array.
    add(110, "other", "Other Matter", "other", "matter-intake", "quick", json_array({"matter-intake"}), "[]");
    // False keeps insert_all from adding a UUID, since these rows bring their own ids as first
    // column. The times are still added where the table has the columns.
    return insert_all(c, "intake_templates", rows, now, false);
}

Result<void> seed_court_bundle(Connection& c) {
    std::string now = now_rfc3339();
    // The settings and the templates have separate guards, and the settings come first, so a
    // database that already has templates still gets a missing settings row before the function
    // returns.
    TB_TRY_VOID(seed_settings_row(
        c, "cb_settings",
        Cols{{"default_mode", "quick"}, {"export_folder_path", nullptr},
             {"index_template", "COURT BUNDLE INDEX\n\nMatter: {{matter_reference}}\nCourt: {{court_name}}\nHearing: {{hearing_date}}\n\n{{index_table}}"},
             {"cover_template", "COURT BUNDLE\n\n{{matter_title}}\nReference: {{matter_reference}}\n\nPrepared by {{firm_name}}\n{{date}}"},
             {"disclaimer_text", "This bundle is prepared for court filing purposes. Verify all pagination and exhibit references before submission."}},
        now));
    TB_TRY(bool no_templates, none(c, "SELECT COUNT(*) FROM cb_templates"));
    if (!no_templates) return {};
    std::vector<Cols> rows;
    // The id does two jobs: it is the key of the row and the key under which the section list is
    // looked up in the catalogue. Renaming it in one place alone would leave the template with an
    // empty section list. Positions are given outright, in steps of ten, and not counted.
    for (auto [order, id, label, court, mode] : std::initializer_list<std::tuple<int, const char*, const char*, const char*, const char*>>{
             {10, "motion_interlocutory", "Motion / Interlocutory", "high_court", "quick"},
             {20, "plenary_personal_injury", "Plenary / Personal Injury", "high_court", "full"},
             {30, "judicial_review", "Judicial Review", "high_court", "full"},
             {40, "circuit_court", "Circuit Court", "circuit_court", "full"},
             {50, "district_court", "District Court", "district_court", "quick"},
             {60, "book_of_pleadings", "Book of Pleadings", "high_court", "full"},
             {70, "core_bundle", "Core Bundle", "high_court", "quick"},
             {80, "supplementary_bundle", "Supplementary Bundle", "high_court", "full"},
             {90, "authorities_bundle", "Authorities Bundle", "high_court", "full"},
         }) {
        // The section lists belong to the court bundle tool's catalogue.
        auto sections = builtin_text(catalogue::court_bundle_sections, id);
        // When the catalogue has no list for this id, the column gets [], so it holds valid JSON
        // in both cases. Nothing in this function fills the list in afterwards, because the guard
        // above returns as soon as the table has rows; the catalogue has to be registered before
        // the first seeding.
        rows.push_back(Cols{{"id", id}, {"label", label}, {"court_level", court}, {"mode_default", mode},
                            {"sections_json", sections ? sections->body : std::string("[]")}, {"sort_order", order}});
    }
    // The rows carry readable ids, so no UUID is drawn for them.
    return insert_all(c, "cb_templates", rows, now, false);
}

Result<void> seed_it_settings(Connection& c) {
    // Two disclaimers are stored side by side in separate columns, one for the tool and one for
    // the executor summary. The em dash in the payment reference is given as UTF-8 bytes, and the
    // matter reference stays a marker in the stored text.
    return seed_settings_row(
        c, "it_settings",
        Cols{{"default_mode", "quick"}, {"export_folder_path", nullptr},
             {"disclaimer_text", "This tool assists with CAT and probate preparation only. Verify all calculations with Revenue and seek professional advice."},
             {"executor_disclaimer_text", "This summary is for information only and does not constitute tax or legal advice."},
             {"payment_reference_template", "{{matter_reference}} \xE2\x80\x94 CAT"}},
        now_rfc3339());
}

// ------------------------------------------------------ undertakings and diary

Result<void> seed_ur_settings(Connection& c) {
    std::string now = now_rfc3339();
    // The order of these names has no effect on the row, but each must be a column of ur_settings,
    // since an unknown one ends the seeding of this tool with an error before its templates are
    // reached.
    TB_TRY(Cols texts, defaults_with_breaks(c, "ur_settings",
                                            {"register_export_template", "chase_letter_template", "fulfilment_letter_template",
                                             "discharge_letter_template", "cover_letter_template"}));
    // The disclaimer is given in the code here, while the five letter texts come from the schema
    // defaults. A column must be in one of the two groups and not in both, or it would be named
    // twice in the INSERT.
    texts.insert(texts.begin(),
                 {Col{"default_mode", "quick"}, Col{"restrict_register_by_profile", 1}, Col{"export_folder_path", nullptr},
                  Col{"disclaimer_text", "This register is prepared for professional use only and does not constitute legal advice. Undertakings should be reviewed against the contract, correspondence, and closing documentation."}});
    TB_TRY_VOID(seed_settings_row(c, "ur_settings", texts, now));
    TB_TRY(bool no_templates, none(c, "SELECT COUNT(*) FROM ur_templates WHERE deleted_at IS NULL"));
    // From here on the function works on the templates alone. With one live template left, the
    // others are not restored.
    if (!no_templates) return {};
    int order = 0;
    // The sixth field is an int so that the tuple has one type for all entries, and -1 stands for
    // "no number of days". It is used for undertakings tied to completion, such as vacant
    // possession, and is turned into NULL below before it can reach the table.
    for (auto [key, category, title, body, direction, due, risk] :
         std::initializer_list<std::tuple<const char*, const char*, const char*, const char*, const char*, int, const char*>>{
             {"vacant_possession", "completion", "Vacant possession on completion", "Undertaking to give vacant possession on completion free from all occupiers and belongings.", "received", -1, "high"},
             {"discharge_charges", "title", "Discharge encumbrances on completion", "Undertaking that all charges and encumbrances affecting the property will be discharged on or before completion.", "received", -1, "critical"},
             {"rates_clearance", "financial", "Rates clearance", "Undertaking to discharge outstanding rates and provide clearance certificate before completion.", "received", 7, "medium"},
             {"lpt_clearance", "financial", "LPT clearance", "Undertaking to obtain Local Property Tax clearance certificate from Revenue.", "received", 7, "medium"},
             {"nppr_clearance", "financial", "NPPR clearance", "Undertaking to discharge Non-Principal Private Residence charge and provide clearance.", "received", 7, "medium"},
             {"mud_certificate", "management", "MUD / management certificate", "Undertaking to obtain management company certificate confirming no arrears of service charges or sinking fund.", "received", 14, "high"},
             {"planning_compliance", "planning", "Planning compliance", "Undertaking to regularise unauthorised development or provide evidence of planning compliance.", "received", 30, "high"},
             {"irish_water_clearance", "financial", "Irish Water clearance", "Undertaking to discharge outstanding water charges and provide clearance certificate.", "received", 7, "medium"},
             {"hold_retention", "financial", "Retention pending fulfilment", "Undertaking to hold retention from sale proceeds pending fulfilment of specified obligations.", "given", 30, "medium"},
             {"title_deed_production", "title", "Production of title deeds", "Undertaking to produce title deeds and ancillary documents on completion.", "received", -1, "high"},
             {"ber_certificate", "compliance", "BER certificate", "Undertaking to provide a valid Building Energy Rating certificate for the property.", "received", 7, "low"},
             {"smoke_alarm_compliance", "compliance", "Smoke alarm compliance", "Undertaking to confirm smoke alarm and carbon monoxide detector compliance.", "received", 7, "low"},
         }) {
        // The id must stay the first column: insert_or_revive resolves conflicts on id and updates
        // the columns from the second one onward. The key is stored twice, as
        // seed_vacant_possession in the id and as vacant_possession in template_key.
        Cols r{{"id", std::string("seed_") + key}, {"template_key", key}, {"category", category}, {"title", title},
               {"body_template", body}, {"direction", direction}};
        // A conditional expression could not yield nullptr in one case and an int in the other, so
        // the column is added in two branches. The entry with -1 stores NULL, and rates_clearance
        // with 7 stores 7. On a revived row the NULL is written too, replacing a number that was
        // there.
        if (due < 0) r.emplace_back("default_due_days", nullptr);
        else r.emplace_back("default_due_days", due);
        // The remaining columns are added after the due days, with the times among them because
        // insert_or_revive does not supply any. The counter starts at 0, so the twelve templates
        // get 0 to 11.
        r.insert(r.end(), {Col{"risk_level", risk}, Col{"is_system", 1}, Col{"sort_order", order++},
                           Col{"created_at", now}, Col{"updated_at", now}});
        // On an empty table this is a plain insert. Where the row exists as a soft-deleted one,
        // its seeded values are restored, deleted_at is cleared and sync_version goes up by one.
        TB_TRY_VOID(insert_or_revive(c, "ur_templates", r));
    }
    return {};
}

Result<void> seed_deadline_diary(Connection& c) {
    std::string now = now_rfc3339();
    // Four texts are taken from the schema, the disclaimer included, unlike the undertakings
    // settings, where the disclaimer is written in the code.
    TB_TRY(Cols texts, defaults_with_breaks(c, "dd_settings",
                                            {"disclaimer_text", "summary_report_template", "chase_letter_template", "critical_path_template"}));
    // Switches are stored as 1 and 0, since a Col holds no boolean type. The offsets and the other
    // JSON columns are texts that must already be valid JSON, as nothing here parses them.
    texts.insert(texts.begin(),
                 {Col{"restrict_diary_by_profile", 1}, Col{"auto_attach_to_new_matters", 1}, Col{"default_reminder_offsets_json", "[7,3,1]"},
                  Col{"default_exports_path", nullptr}, Col{"outlook_sync_enabled", 0}, Col{"google_sync_enabled", 0},
                  Col{"permissions_json", "{}"}, Col{"court_vacation_days_json", "[]"}});
    TB_TRY_VOID(seed_settings_row(c, "dd_settings", texts, now));
    // Both libraries below are guarded on live rows, each by itself. They use random ids, so after
    // a complete soft delete a new set is added beside the deleted rows and nothing is revived.
    TB_TRY(bool no_issues, none(c, "SELECT COUNT(*) FROM dd_issue_library WHERE deleted_at IS NULL"));
    if (no_issues) {
        std::vector<Cols> rows;
        int order = 0;
        // The key goes into issue_key, not into the id. A key used twice in this list would not
        // collide on the id, so keeping the keys distinct is up to this list and to whatever
        // constraint the table has.
        for (auto [key, category, title, description, action, risk] :
             std::initializer_list<std::tuple<const char*, const char*, const char*, const char*, const char*, const char*>>{
                 {"missing_completion", "conveyancing", "Completion date not set", "No completion date recorded in the diary or matter key dates.", "Confirm completion date with client and counterparty; sync from Case Hub.", "high"},
                 {"stamp_duty_overdue", "stamp_duty", "Stamp duty deadline approaching", "Filing or payment deadline is within 7 days or overdue.", "Prepare LTT return and arrange payment before Revenue deadline.", "critical"},
                 {"court_filing_missing", "litigation", "Court filing deadline not recorded", "Court bundle has no filing deadline synced to diary.", "Enter court order filing date in Court Bundle and re-sync.", "high"},
                 {"search_outstanding", "searches", "Outstanding pre-completion searches", "One or more required searches remain unordered or unreceived.", "Order outstanding searches and set target completion date.", "medium"},
                 {"undertaking_due", "undertakings", "Undertaking due date approaching", "An undertaking from the register has a due date within 7 days.", "Chase counterparty or confirm fulfilment in Undertakings Register.", "high"},
                 {"probate_checklist_overdue", "probate", "Probate checklist item overdue", "An inheritance tax checklist item has passed its due date.", "Review checklist in Inheritance Tax tool and update status.", "medium"},
             })
            rows.push_back(Cols{{"issue_key", key}, {"category", category}, {"title", title}, {"description", description},
                                {"suggested_action", action}, {"risk_level", risk}, {"is_system", 1}, {"sort_order", order++}});
        TB_TRY_VOID(insert_all(c, "dd_issue_library", rows, now));
    }
    // This block is reached whether or not issues were written above, because that part is wrapped
    // in an if and does not return early.
    TB_TRY(bool no_suggestions, none(c, "SELECT COUNT(*) FROM dd_suggestion_templates WHERE deleted_at IS NULL"));
    if (no_suggestions) {
        std::vector<Cols> rows;
        int order = 0;
        // The offset is a signed number of days from the trigger. The stamp duty filing has 44
        // with execution_date, so it falls after the event, and the bundle review has -7 with
        // filing_deadline, so it falls a week before it. Unlike the undertakings list, a negative
        // value here is a real offset and is stored as it is.
        for (auto [key, category, title, description, priority, offset, tool, trigger] :
             std::initializer_list<std::tuple<const char*, const char*, const char*, const char*, const char*, int, const char*, const char*>>{
                 {"requisitions_due", "conveyancing", "Requisitions due", "Standard requisitions on title due date (typically 21 days after contract).", "high", 21, "case-hub", "contract_signed"},
                 {"stamp_duty_filing", "stamp_duty", "Stamp duty filing deadline", "File LTT return within 44 days of execution.", "critical", 44, "stamp-duty", "execution_date"},
                 {"search_target", "searches", "Target search completion", "Complete all pre-completion searches before exchange/completion.", "high", 14, "searches-due-diligence", "instruction_date"},
                 {"registration_lodged", "registration", "Registration lodged", "Lodge registration application following completion.", "normal", 7, "case-hub", "completion"},
                 {"court_bundle_review", "litigation", "Bundle compliance review", "Review court bundle compliance before filing deadline.", "high", -7, "court-bundle", "filing_deadline"},
             })
            rows.push_back(Cols{{"template_key", key}, {"category", category}, {"title", title}, {"description", description},
                                {"priority", priority}, {"default_offset_days", offset}, {"source_tool", tool},
                                {"trigger_condition", trigger}, {"is_system", 1}, {"sort_order", order++}});
        // The positions run from 0 to 4 and were fixed while the list was built; insert_all adds
        // the ids and the times.
        TB_TRY_VOID(insert_all(c, "dd_suggestion_templates", rows, now));
    }
    return {};
}

// ------------------------------------------------------------- client account

Result<void> seed_client_account(Connection& c) {
    std::string now = now_rfc3339();
    // One column name is asked for, so a successful call returns a list with exactly one entry.
    // That is what makes the use of front() below valid.
    TB_TRY(Cols disclaimer, defaults_with_breaks(c, "ca_settings", {"disclaimer_text"}));
    // Amounts named in cents are integers, while the two rates are doubles, written 23.0 and 0.0
    // to select that type. The disclaimer is placed as a finished Col between the literal pairs.
    // The templates refer to it through a {{disclaimer}} marker and do not repeat its wording.
    Cols settings{{"default_mode", "quick"}, {"restrict_accounts_by_profile", 1}, {"auto_attach_to_new_matters", 1},
                  {"default_vat_rate", 23.0}, {"vat_registration_number", nullptr}, {"interest_enabled", 0},
                  {"interest_rate_annual", 0.0}, {"reconciliation_tolerance_cents", 0}, {"recon_overdue_days", 30},
                  {"default_exports_path", nullptr}, {"permissions_json", "{}"}, disclaimer.front(),
                  {"reconciliation_template", "CLIENT ACCOUNT RECONCILIATION\n\nPeriod: {{period}}\n\n{{disclaimer}}"},
                  {"ledger_template", "CLIENT LEDGER STATEMENT\n\nMatter: {{matter_reference}}\n\n{{ledger_lines}}\n\n{{disclaimer}}"},
                  {"voucher_template", "VOUCHER\n\nDate: {{date}}\nAmount: {{amount}}\n\n{{disclaimer}}"},
                  {"year_end_template", "YEAR-END SUMMARY\n\n{{disclaimer}}"},
                  {"trust_summary_template", "TRUST ACCOUNT SUMMARY\n\n{{disclaimer}}"}};
    // An existing settings row is left alone, so a changed VAT rate or tolerance survives the next
    // start.
    TB_TRY_VOID(seed_settings_row(c, "ca_settings", settings, now));
    TB_TRY(bool no_accounts, none(c, "SELECT COUNT(*) FROM ca_bank_accounts WHERE deleted_at IS NULL"));
    // A live account of whatever type is enough to stop here, so the default account is not added
    // beside accounts the firm has set up.
    if (!no_accounts) return {};
    // The account starts as the active default with a balance of 0 cents, and the bank details are
    // NULL, meaning not yet known, where the stamp duty settings use empty texts. Code that reads
    // these columns has to expect NULL.
    return insert_all(c, "ca_bank_accounts",
                      {Cols{{"name", "Client Account"}, {"account_type", "client"}, {"currency", "EUR"}, {"is_active", 1},
                            {"is_default_client_account", 1}, {"opening_balance_cents", 0}, {"sort_order", 0},
                            {"bank_name", nullptr}, {"sort_code", nullptr}, {"account_number", nullptr}, {"iban", nullptr},
                            {"opening_balance_date", nullptr}, {"notes", nullptr}}},
                      now);
}

// ------------------------------------------------------- template-library tools

Result<void> seed_lng_settings(Connection& c) {
    std::string now = now_rfc3339();
    // No values are passed, so the row consists of its id, its time and the declared column
    // defaults.
    TB_TRY_VOID(seed_settings_row(c, "lng_settings", {}, now));
    // Only live system rows are counted, so templates the firm has written do not keep the
    // built-in ones out. The blank slot added further down is a system row too and does count.
    TB_TRY(bool no_system, none(c, "SELECT COUNT(*) FROM lng_templates WHERE is_system = 1 AND deleted_at IS NULL"));
    if (no_system) {
        // These lists are built once and shared by the entries below. They are stored as JSON
        // text, for example ["litigation"] for the third, and must name matter types in the same
        // spelling as the intake templates.
        const std::string conv = json_array({"residential_purchase", "residential_sale", "purchase_and_sale"});
        const std::string purchase = json_array({"residential_purchase", "purchase_and_sale"});
        const std::string lit = json_array({"litigation"});
        std::vector<Cols> entries;
        // The last field is a std::string and not a const char*, because some entries pass one of
        // the lists built above and others the literal [], which converts. Entries without a
        // restriction to certain matter types use the empty list. The 25 letters get the positions
        // 0 to 24 in seed_templates.
        for (auto [key, title, category, types] : std::initializer_list<std::tuple<const char*, const char*, const char*, std::string>>{
                 {"client_progress_update", "Client progress update", "client_updates", "[]"},
                 {"client_funds_request", "Request for client funds", "client_updates", "[]"},
                 {"client_document_request", "Request for documents", "client_updates", "[]"},
                 {"section_150_notice", "Section 150 notice", "section_150_statutory", conv},
                 {"planning_referral", "Planning referral letter", "section_150_statutory", "[]"},
                 {"pre_action_letter", "Pre-action letter", "pre_action_wp", lit},
                 {"without_prejudice_offer", "Without prejudice offer", "pre_action_wp", lit},
                 {"undertaking_given", "Undertaking given confirmation", "undertaking_confirmation", "[]"},
                 {"undertaking_fulfilment", "Undertaking fulfilment confirmation", "undertaking_confirmation", "[]"},
                 {"undertaking_chase", "Undertaking chase letter", "chase_reminder", "[]"},
                 {"general_chase", "General chase letter", "chase_reminder", "[]"},
                 {"search_chase", "Search chase letter", "chase_reminder", "[]"},
                 {"requisitions_reply_cover", "Requisitions reply cover letter", "requisitions_rejoinders", purchase},
                 {"rejoinder_draft", "Rejoinder letter", "requisitions_rejoinders", "[]"},
                 {"completion_cover", "Completion cover letter", "completion_closing", conv},
                 {"keys_release", "Keys release letter", "completion_closing", "[]"},
                 {"mortgage_redemption_request", "Mortgage redemption request", "bank_lender_revenue", "[]"},
                 {"stamp_duty_cover", "Stamp duty cover letter", "bank_lender_revenue", "[]"},
                 {"retainer_followup", "Retainer follow-up", "general_practice", "[]"},
                 {"file_closure", "File closure letter", "general_practice", "[]"},
                 {"authority_request", "Authority request", "general_practice", "[]"},
                 {"deadline_chase_client", "Deadline reminder to client", "chase_reminder", "[]"},
                 {"ber_reminder", "BER certificate reminder", "section_150_statutory", "[]"},
                 {"lender_drawdown", "Lender drawdown request", "bank_lender_revenue", "[]"},
                 {"funds_statement", "Completion funds statement", "completion_closing", "[]"},
             })
            entries.push_back(Cols{{"template_key", key}, {"title", title}, {"category", category}, {"matter_types_json", types}});
        // The key is the first column of each entry, as seed_templates requires for its catalogue
        // lookup.
        TB_TRY_VOID(seed_templates(c, "lng_templates", catalogue::letters, entries, now));
    }
    // The slot comes after the letters on purpose. In the opposite order a failure between the two
    // steps, or simply the count above, would find a system row and the letters would be left out.
    // The category is passed as an extra column because not every template table is given one.
    TB_TRY_VOID(seed_blank_slot(c, "lng_templates", "once_off", "Once-off letter", now, {{"category", "general_practice"}}));
    // This runs on each start, also when nothing was inserted, so that letters seeded before their
    // catalogue was registered receive their texts.
    return fill_missing_texts(c, "lng_templates", catalogue::letters);
}

Result<void> seed_sda_settings(Connection& c) {
    std::string now = now_rfc3339();
    // One value is set and the rest of the row is left to the defaults. The text is a first value
    // only: the helper does not touch a row that exists.
    TB_TRY_VOID(seed_settings_row(
        c, "sda_settings",
        {{"default_jurat_text", "Declared before me by the above-named declarant who is personally known to me."}}, now));
    TB_TRY(bool no_system, none(c, "SELECT COUNT(*) FROM sda_templates WHERE is_system = 1 AND deleted_at IS NULL"));
    if (no_system) {
        std::vector<Cols> entries;
        // The third field becomes declaration_kind and is either statutory or affidavit. The two
        // court affidavits and no others have the second kind, so a new court form needs the right
        // word here, as the type system cannot catch a wrong one.
        for (auto [key, title, kind] : std::initializer_list<std::tuple<const char*, const char*, const char*>>{
                 {"identity_passport", "Identity / passport declaration", "statutory"},
                 {"pra_land_registry", "Land Registry / PRA declaration", "statutory"},
                 {"bank_mortgage", "Bank / mortgage lender declaration", "statutory"},
                 {"company_director", "Company / director declaration", "statutory"},
                 {"probate_executor", "Probate / executor declaration", "statutory"},
                 {"court_affidavit_general", "Court affidavit (general)", "affidavit"},
                 {"court_affidavit_family", "Family law affidavit", "affidavit"},
                 {"family_separation", "Separation declaration", "statutory"},
                 {"general_stat_dec", "General statutory declaration", "statutory"},
             })
            entries.push_back(Cols{{"template_key", key}, {"title", title}, {"declaration_kind", kind}});
        TB_TRY_VOID(seed_templates(c, "sda_templates", catalogue::declarations, entries, now));
    }
    // The blank form is given a kind as well, statutory, since it has no catalogue entry in this
    // list to take it from. It has its own guard, so it is restored when it alone was deleted.
    TB_TRY_VOID(seed_blank_slot(c, "sda_templates", "custom_blank", "Custom / blank declaration", now,
                                {{"declaration_kind", "statutory"}}));
    // The result of this last step is the result of the whole function, so a failure while filling
    // texts is reported to the caller in the same way as a failed insert.
    return fill_missing_texts(c, "sda_templates", catalogue::declarations);
}

Result<void> seed_lmud_settings(Connection& c) {
    std::string now = now_rfc3339();
    // As with the letters, the settings row is made of defaults and needs no values here.
    TB_TRY_VOID(seed_settings_row(c, "lmud_settings", {}, now));
    TB_TRY(bool no_system, none(c, "SELECT COUNT(*) FROM lmud_templates WHERE is_system = 1 AND deleted_at IS NULL"));
    if (no_system) {
        std::vector<Cols> entries;
        // An entry consists of a key and a title. Further columns can come from the catalogue
        // through its extra columns, at seeding when the source is registered and otherwise when
        // the missing texts are filled in.
        for (auto [key, title] : std::initializer_list<std::pair<const char*, const char*>>{
                 {"contract_special_conditions", "Contract special conditions \xE2\x80\x94 leasehold / MUD"},
                 {"requisitions_leasehold", "Requisitions on title \xE2\x80\x94 leasehold / MUD"},
                 {"closing_mud_apportionment", "Closing apportionment schedule \xE2\x80\x94 MUD charges"},
                 {"deed_of_assignment", "Deed of assignment \xE2\x80\x94 leasehold interest"},
                 {"share_transfer", "Share transfer \xE2\x80\x94 OMC membership"},
                 {"sinking_fund_certificate", "Sinking fund certificate request"},
                 {"service_charge_certificate", "Service charge certificate request"},
                 {"deed_of_covenant", "Deed of covenant \xE2\x80\x94 purchaser to management company"},
                 {"house_rules", "House rules acknowledgement letter"},
                 {"mud_act_compliance", "MUD Act 2011 compliance checklist letter"},
                 {"insurance_compliance", "Building insurance compliance letter"},
                 {"general_leasehold", "General leasehold / MUD correspondence"},
             })
            entries.push_back(Cols{{"template_key", key}, {"title", title}});
        TB_TRY_VOID(seed_templates(c, "lmud_templates", catalogue::leasehold, entries, now));
    }
    // No extra columns are passed, so in this table the slot gets the common columns alone and the
    // rest from the defaults.
    TB_TRY_VOID(seed_blank_slot(c, "lmud_templates", "custom_blank", "Custom / blank document", now));
    return fill_missing_texts(c, "lmud_templates", catalogue::leasehold);
}

namespace {
// The will drafter and the family law tool share the nine will texts.
Result<void> seed_will_library(Connection& c, const std::string& prefix, Cols settings) {
    // The prefix selects both tables: "wd" leads to wd_settings and wd_templates, "fls" to
    // fls_settings and fls_templates. The two sets of rows are independent after that, and editing
    // a will text for one tool does not change the other.
    std::string now = now_rfc3339();
    TB_TRY_VOID(seed_settings_row(c, prefix + "_settings", std::move(settings), now));
    // A table name cannot be bound as a parameter, so it is joined into the SQL text. The prefix
    // therefore has to be a literal from the code, as it is in both calls below.
    const std::string table = prefix + "_templates";
    TB_TRY(bool no_system, none(c, "SELECT COUNT(*) FROM " + table + " WHERE is_system = 1 AND deleted_at IS NULL"));
    // The nine keys must match those of the will catalogue, because the key is what the text is
    // looked up by. A key the catalogue does not know still gives a row, with an empty body.
    if (no_system) {
        std::vector<Cols> entries;
        for (auto [key, title] : std::initializer_list<std::pair<const char*, const char*>>{
                 {"simple_will", "Simple will \xE2\x80\x94 single testator"},
                 {"mirror_will_a", "Mirror will \xE2\x80\x94 testator A"},
                 {"mirror_will_b", "Mirror will \xE2\x80\x94 testator B"},
                 {"codicil", "Codicil to existing will"},
                 {"letter_of_advice", "Letter of advice \xE2\x80\x94 estate planning"},
                 {"executor_pack", "Executor pack \xE2\x80\x94 guidance checklist"},
                 {"discretionary_trust_schedule", "Discretionary trust schedule"},
                 {"life_interest_trust_schedule", "Life interest trust schedule"},
                 {"asset_summary", "Asset summary schedule"},
             })
            entries.push_back(Cols{{"template_key", key}, {"title", title}});
        TB_TRY_VOID(seed_templates(c, table, catalogue::will_texts, entries, now));
    }
    // The slot follows the nine texts because it would otherwise satisfy their guard, which counts
    // live system rows.
    TB_TRY_VOID(seed_blank_slot(c, table, "custom_blank", "Custom / blank document", now));
    return fill_missing_texts(c, table, catalogue::will_texts);
}
}  // namespace

Result<void> seed_will_drafter(Connection& c) {
    // No disclaimer is passed for this tool, so the column keeps the default of its table. The
    // archive restriction starts switched on and the attachment to new matters switched off.
    return seed_will_library(c, "wd",
                             Cols{{"default_mode", "simple"}, {"restrict_archive_by_profile", 1}, {"auto_attach_to_new_matters", 0},
                                  {"default_closing_checklist_json", "[]"}, {"default_letterhead_mode", "firm"},
                                  {"permissions_json", "{}"}});
}

Result<void> seed_family_law(Connection& c) {
    // The values are those of the will drafter plus a disclaimer of its own. The two lists are
    // written out separately, so a change meant for both tools has to be made in both.
    return seed_will_library(
        c, "fls",
        Cols{{"default_mode", "simple"}, {"restrict_archive_by_profile", 1}, {"auto_attach_to_new_matters", 0},
             {"default_closing_checklist_json", "[]"}, {"default_letterhead_mode", "firm"}, {"permissions_json", "{}"},
             {"disclaimer_text", "This tool assists with drafting separation agreements and consent orders under Irish family law for educational purposes only. All documents, calculations and risk assessments must be reviewed by a qualified solicitor. Generated content does not constitute legal advice and is not a substitute for professional family law advice."}});
}

Result<void> seed_time_billing(Connection& c) {
    std::string now = now_rfc3339();
    // The ordered type keeps the fields of a rule in the order they are added, starting with
    // tool_id. The plain json type would sort them by name, and the stored text would read
    // differently.
    nlohmann::ordered_json rules = nlohmann::ordered_json::array();
    // A rule is told apart by tool and action together: family-law-separation appears twice, with
    // 45 minutes for generate and 30 for wizard_complete. The minutes are an int, so they are
    // stored as a JSON number and not as text.
    for (auto [tool, action, minutes, category, description] :
         std::initializer_list<std::tuple<const char*, const char*, int, const char*, const char*>>{
             {"letters-notices", "generate", 15, "doc_generation", "Letter generated"},
             {"requisitions-on-title", "generate", 20, "conveyancing", "Requisitions document generated"},
             {"closing-statement", "generate", 25, "conveyancing", "Closing statement generated"},
             {"contract-for-sale", "generate", 30, "conveyancing", "Contract for sale generated"},
             {"statutory-declarations", "generate", 15, "doc_generation", "Statutory declaration generated"},
             {"will-drafter", "generate", 45, "wills", "Will document generated"},
             {"leasehold-mud", "generate", 30, "conveyancing", "Leasehold MUD generated"},
             {"court-bundle", "generate", 40, "court", "Court bundle generated"},
             {"inheritance-tax", "generate", 25, "probate", "Inheritance tax document generated"},
             {"pra-builder", "generate", 20, "conveyancing", "PRA application generated"},
             {"title-defects-resolver", "generate", 25, "conveyancing", "Title defects document generated"},
             {"agricultural-farm", "generate", 30, "conveyancing", "Farm transaction document generated"},
             {"family-law-separation", "generate", 45, "family", "Family law document generated"},
             {"family-law-separation", "wizard_complete", 30, "family", "Separation wizard completed"},
         })
        rules.push_back({{"tool_id", tool}, {"action", action}, {"enabled", true}, {"duration_minutes", minutes},
                         {"category", category}, {"description_template", description}});
    // The single requested column gives a list of one, so front() below has an entry to return.
    TB_TRY(Cols disclaimer, defaults_with_breaks(c, "trb_settings", {"disclaimer_text"}));
    // The rules go into the settings row as one JSON text, so they are seeded with it and not
    // afterwards: a rule added to the list above does not reach a database that already has the
    // row. Amounts are in cents, which makes 25000 a rate of 250.00 and 500000 a threshold of
    // 5,000.00.
    TB_TRY_VOID(seed_settings_row(
        c, "trb_settings",
        Cols{{"tool_enabled", 1}, {"auto_log_enabled", 1}, {"auto_log_rules_json", rules.dump()}, {"auto_attach_to_new_matters", 0},
             {"restrict_reports_by_profile", 1}, {"default_hourly_rate_cents", 25000}, {"default_vat_rate", 23.0},
             {"invoice_prefix", "INV"}, {"invoice_next_sequence", 1}, {"payment_terms_days", 30},
             {"wip_alert_threshold_cents", 500000}, {"custom_categories_json", "[]"}, disclaimer.front(),
             {"permissions_json", "{}"}, {"vat_registration_number", nullptr}, {"default_exports_path", nullptr}},
        now));
    // The custom slot below is a system row as well, so this count has to be taken before the slot
    // is written.
    TB_TRY(bool no_system, none(c, "SELECT COUNT(*) FROM trb_templates WHERE is_system = 1 AND deleted_at IS NULL"));
    if (no_system) {
        std::vector<Cols> entries;
        for (auto [key, title] : std::initializer_list<std::pair<const char*, const char*>>{
                 {"invoice_standard", "Standard invoice"}, {"fee_note_detailed", "Detailed fee note"},
                 {"fee_note_summarised", "Summarised fee note"}, {"interim_bill", "Interim bill"},
                 {"final_bill", "Final bill"}, {"credit_note", "Credit note"}})
            entries.push_back(Cols{{"template_key", key}, {"title", title}});
        TB_TRY_VOID(seed_templates(c, "trb_templates", catalogue::billing, entries, now));
    }
    // The slot is handled here and not by seed_blank_slot, because it starts with a short working
    // layout where that helper writes an empty body. Its guard looks for the key alone and does
    // not ask for is_system.
    TB_TRY(bool no_blank, none(c, "SELECT COUNT(*) FROM trb_templates WHERE template_key = 'custom_blank' AND deleted_at IS NULL"));
    if (no_blank)
        TB_TRY_VOID(insert_all(c, "trb_templates",
                               {Cols{{"template_key", "custom_blank"}, {"title", "Custom blank"}, {"is_system", 1},
                                     {"source_type", "builtin_text"}, {"sort_order", 9999},
                                     {"body_template", "{{firm_name}}\n\nDate: {{date}}\nRe: {{matter_reference}}\n\n{{narrative_text}}\n\n{{disclaimer}}"}}},
                               now));
    // This is called whether or not templates were added just now. The custom slot is not
    // affected, since its body is not empty.
    TB_TRY_VOID(fill_missing_texts(c, "trb_templates", catalogue::billing));
    TB_TRY(bool no_staff, none(c, "SELECT COUNT(*) FROM trb_staff_members WHERE deleted_at IS NULL"));
    if (!no_staff) return {};
    // The rate is read back from the table and not repeated as 25000, because an existing settings
    // row may hold another value. The settings step must therefore run first. read_count serves
    // here as a reader for a single integer, although nothing is counted.
    TB_TRY(auto rate, read_count(c, "SELECT default_hourly_rate_cents FROM trb_settings WHERE id = 'default'"));
    // A local holder for the two columns of the query below, filled in the same order as the
    // SELECT lists them: the id first, then the display name.
    struct P {
        std::string id, name;
    };
    // Profiles that were soft-deleted are left out. Sorting by name fixes the order in which the
    // staff rows are inserted.
    TB_TRY(auto profiles, c.query_all<P>("SELECT id, display_name FROM profiles WHERE deleted_at IS NULL ORDER BY display_name",
                                         [](const Row& r) { return P{r.text(0), r.text(1)}; }));
    std::vector<Cols> rows;
    // Each live profile becomes one active staff member linked by profile_id, with sort_order 0
    // for all of them. Without profiles the list stays empty, nothing is written, and the guard
    // lets a later run try again. Once a live staff row exists, profiles added afterwards get no
    // row from this step.
    for (const auto& p : profiles)
        rows.push_back(Cols{{"display_name", p.name}, {"role", "solicitor"}, {"profile_id", p.id},
                            {"default_hourly_rate_cents", rate}, {"is_active", 1}, {"sort_order", 0}});
    return insert_all(c, "trb_staff_members", rows, now);
}

// ------------------------------------------------------- title defects and farm

namespace {
// Two tools share this function and differ in the table prefix, their catalogues, the settings,
// the title of the first template and the key of the eleventh library entry. Anything else changed
// in here changes both tools.
Result<void> seed_defect_tool(Connection& c, const std::string& p, std::string_view templates_catalogue,
                              std::string_view library_catalogue, Cols settings, const char* first_title,
                              const char* eleventh_key) {
    std::string now = now_rfc3339();
    TB_TRY_VOID(seed_settings_row(c, p + "_settings", std::move(settings), now));
    // The guards for templates and library are separate, and neither returns early, so each part
    // is completed even if the other is already there.
    TB_TRY(bool no_templates, none(c, "SELECT COUNT(*) FROM " + p + "_templates WHERE is_system = 1 AND deleted_at IS NULL"));
    if (no_templates) {
        std::vector<Cols> entries;
        // The title of the first entry is supplied by the caller while its key is the same for
        // both tools. The texts still differ, because the lookup goes to the catalogue passed in.
        for (auto [key, title, category] : std::initializer_list<std::tuple<const char*, const char*, const char*>>{
                 {"investigation_report", first_title, "investigation"},
                 {"investigation_summary", "Investigation summary (internal)", "investigation"},
                 {"targeted_requisitions", "Targeted requisitions schedule", "resolution"},
                 {"defect_resolution_letter", "Defect resolution letter", "resolution"},
                 {"risk_advice_client", "Client risk advice letter", "client_advice"},
                 {"title_indemnity_memo", "Title indemnity memo", "client_advice"},
                 {"partner_review_note", "Partner review note", "internal"},
             })
            entries.push_back(Cols{{"template_key", key}, {"title", title}, {"category", category}});
        TB_TRY_VOID(seed_templates(c, p + "_templates", templates_catalogue, entries, now));
    }
    // The texts are filled before the library is looked at. No blank slot is written for these
    // tools.
    TB_TRY_VOID(fill_missing_texts(c, p + "_templates", templates_catalogue));
    // The word "library" in this name has an effect: fill_missing_texts recognises it and leaves
    // out the placeholder column.
    const std::string library = p + "_common_library";
    TB_TRY(bool no_library, none(c, "SELECT COUNT(*) FROM " + library + " WHERE is_system = 1 AND deleted_at IS NULL"));
    if (no_library) {
        std::vector<Cols> rows;
        int order = 0;
        // The eleventh entry takes its key from the caller, ins_title_defect or ins_farm_trans,
        // and gets position 10 as the count starts at 0. The last field is a JSON list of defect
        // keys, so one resolution can serve several defects, and the same defect may occur in
        // several entries: defect_planning_breach is in a requisition and in an undertaking.
        for (auto [key, category, title, description, type, defects] :
             std::initializer_list<std::tuple<const char*, const char*, const char*, const char*, const char*, std::string>>{
                 {"req_root_deed", "root_of_title", "Requisition \xE2\x80\x94 root of title", "Standard requisition for missing root deed", "requisition", json_array({"defect_missing_root"})},
                 {"req_folio_plan", "registration", "Requisition \xE2\x80\x94 folio plan", "Requisition for folio plan and mapping", "requisition", json_array({"defect_folio_mismatch", "defect_boundary_discrepancy"})},
                 {"req_pending_app", "registration", "Requisition \xE2\x80\x94 pending application", "Requisition regarding pending LR application", "requisition", json_array({"defect_pending_registration", "defect_lis_pendens"})},
                 {"req_planning_compliance", "planning", "Requisition \xE2\x80\x94 planning compliance", "Requisition for planning permission and compliance", "requisition", json_array({"defect_planning_breach", "defect_planning_enforcement"})},
                 {"sc_covenant_release", "covenants", "Special condition \xE2\x80\x94 covenant release", "Special condition requiring covenant release", "special_condition", json_array({"defect_restrictive_covenant"})},
                 {"sc_family_home_consent", "family_home", "Special condition \xE2\x80\x94 family home consent", "Special condition for spousal consent", "special_condition", json_array({"defect_family_home"})},
                 {"und_discharge_judgment", "root_of_title", "Undertaking \xE2\x80\x94 judgment discharge", "Undertaking to discharge judgment", "undertaking", json_array({"defect_judgment_lrm"})},
                 {"und_planning_regularisation", "planning", "Undertaking \xE2\x80\x94 planning regularisation", "Undertaking to regularise unauthorised works", "undertaking", json_array({"defect_planning_breach"})},
                 {"ind_boundary", "boundaries", "Indemnity \xE2\x80\x94 boundary discrepancy", "Boundary indemnity policy wording", "indemnity", json_array({"defect_boundary_discrepancy"})},
                 {"ind_covenant", "covenants", "Indemnity \xE2\x80\x94 restrictive covenant", "Covenant indemnity policy wording", "indemnity", json_array({"defect_restrictive_covenant"})},
                 {eleventh_key, "completion", "Title indemnity \xE2\x80\x94 general defect", "General title indemnity recommendation", "insurance", json_array({"defect_missing_root", "defect_right_of_way"})},
                 {"ins_environmental", "environmental", "Title indemnity \xE2\x80\x94 environmental", "Environmental indemnity recommendation", "insurance", json_array({"defect_environmental"})},
                 {"ins_flood", "environmental", "Title indemnity \xE2\x80\x94 flood risk", "Flood risk indemnity recommendation", "insurance", json_array({"defect_flood_risk"})},
                 {"req_lease_extension", "leasehold", "Requisition \xE2\x80\x94 lease extension", "Requisition for lease extension evidence", "requisition", json_array({"defect_lease_short"})},
                 {"req_mud_clearance", "leasehold", "Requisition \xE2\x80\x94 MUD clearance", "Requisition for management company clearance", "requisition", json_array({"defect_mud_arrears"})},
             }) {
            Cols r{{"library_key", key}, {"category", category}, {"title", title}, {"description", description},
                   {"resolution_type", type}, {"defect_keys_json", defects}, {"is_system", 1}, {"sort_order", order++}};
            // The key variable is used for the lookup, so the position of library_key in the row
            // does not matter here, unlike in seed_templates. False leaves out the placeholder
            // column.
            add_text(r, library_catalogue, key, false);
            rows.push_back(std::move(r));
        }
        TB_TRY_VOID(insert_all(c, library, rows, now));
    }
    // The key column must be named, because the default of the helper is template_key and these
    // rows are identified by library_key.
    return fill_missing_texts(c, library, library_catalogue, "library_key");
}
}  // namespace

Result<void> seed_tdr_settings(Connection& c) {
    // The empty list of settings gives a row of defaults. The templates and the library take their
    // texts from two different catalogues, and the order of those two arguments matters since both
    // are string views.
    return seed_defect_tool(c, "tdr", catalogue::title_defect_templates, catalogue::title_defect_library, {},
                            "Title investigation report", "ins_title_defect");
}

Result<void> seed_aft_settings(Connection& c) {
    // A disclaimer is the one setting passed in. The last two arguments are the title of the
    // investigation report and the key that replaces the general entry in the library.
    return seed_defect_tool(
        c, "aft", catalogue::farm_templates, catalogue::farm_library,
        {{"disclaimer_text", "This tool assists with farm transaction preparation and drafting only. Tax relief eligibility must be verified with Revenue. All outputs must be reviewed by a qualified solicitor. Generated content does not constitute legal or tax advice."}},
        "Farm transaction investigation report", "ins_farm_trans");
}

std::span<const ToolSeeder> tool_seeders() {
    // The table is static, so the span returned below stays valid after the function ends; a local
    // array would be gone by then. Each name repeats the name of its function as text, which the
    // compiler does not compare, so both have to be changed together. The seeders listed write to
    // tables of their own and do not read one another's, and a new one has to be added here to be
    // part of the returned list.
    static constexpr ToolSeeder kSeeders[] = {
        {"seed_contract_defaults", seed_contract_defaults},
        {"seed_pra_settings", seed_pra_settings},
        {"seed_sd_settings", seed_sd_settings},
        {"seed_rot_defaults", seed_rot_defaults},
        {"seed_cs_defaults", seed_cs_defaults},
        {"seed_sdd_defaults", seed_sdd_defaults},
        {"seed_intake_defaults", seed_intake_defaults},
        {"seed_court_bundle", seed_court_bundle},
        {"seed_it_settings", seed_it_settings},
        {"seed_ur_settings", seed_ur_settings},
        {"seed_deadline_diary", seed_deadline_diary},
        {"seed_client_account", seed_client_account},
        {"seed_lng_settings", seed_lng_settings},
        {"seed_sda_settings", seed_sda_settings},
        {"seed_lmud_settings", seed_lmud_settings},
        {"seed_will_drafter", seed_will_drafter},
        {"seed_time_billing", seed_time_billing},
        {"seed_tdr_settings", seed_tdr_settings},
        {"seed_aft_settings", seed_aft_settings},
        {"seed_family_law", seed_family_law},
    };
    return kSeeders;
}

}  // namespace tb::db
