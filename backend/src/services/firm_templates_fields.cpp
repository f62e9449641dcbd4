/*
 * Supplies the key-to-value fields a firm template is filled with and the catalogue of fields it
 * can name. Tools hand in callbacks that are kept in process-wide state; a lookup takes the
 * registered callback or falls back to a built-in. Filling goes from the scope's own builder to
 * the letters tool's context and last to the shared letters context. Callbacks kept under the
 * mutex are copied out under the lock and run after it is released. The resolutions readers turn a
 * tool's table into text and pass on database errors instead of returning partial text.
 */
#include "services/firm_templates_fields.hpp"

#include <sqlite3.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <mutex>
#include <utility>

#include "base/registry.hpp"
#include "json/json.hpp"
#include "repositories/sqlite/branding.hpp"
#include "repositories/sqlite/settings.hpp"
#include "services/letters_context.hpp"
#include "services/docgen/merge_fields.hpp"

namespace tb::firm_templates {

namespace {

// What the tools registered: the letters tool's field source and output,
// each scope's field builder, and the scopes in their order.
struct Sources {
    // Guards the two members below. The two registries are separate objects that this mutex
    // doesn't cover.
    std::mutex m;
    LettersFieldSource letters;
    // Stays empty until a tool installs its output, which is how template_output() knows to answer
    // with its default.
    std::optional<TemplateOutput> output;
};
Sources& sources() {
    // Built on first use, so a registration made during static initialisation still finds it
    // constructed.
    static Sources r;
    return r;
}
RegistryOf<ScopeFieldBuilder>& scope_builders() {
    static RegistryOf<ScopeFieldBuilder> r;
    return r;
}
RegistryOf<std::pair<int, std::string>>& scopes() {
    static RegistryOf<std::pair<int, std::string>> r;
    return r;
}

// Each entry gives key, label, group and source. Keys are what values are matched by: in
// merge_available_fields a value whose key isn't in the catalogue becomes an extra entry under
// "Other", so changing a key here would part an entry from its value. "county" (the firm's) and
// "property_county" are separate keys.
std::vector<FieldCatalogEntry> core_placeholder_catalog() {
    const char* firm = "Firm & branding";
    const char* fs = "Firm settings";
    const char* matter = "Matter";
    const char* prop = "Property";
    const char* fin = "Financial";
    return {
        catalogue_field("firm_name", "Firm name", firm, fs),
        catalogue_field("address_line1", "Address line 1", firm, fs),
        catalogue_field("address_line2", "Address line 2", firm, fs),
        catalogue_field("city", "City", firm, fs),
        catalogue_field("county", "County (firm)", firm, fs),
        catalogue_field("property_county", "Property county", prop, "Derived from property address"),
        catalogue_field("eircode", "Eircode", firm, fs),
        catalogue_field("phone", "Phone", firm, fs),
        catalogue_field("email", "Email", firm, fs),
        catalogue_field("letterhead_footer", "Letterhead footer", firm, "Branding settings"),
        catalogue_field("date", "Date (long)", firm, "Today's date"),
        catalogue_field("date_short", "Date (short)", firm, "Today's date (YYYY-MM-DD)"),
        catalogue_field("signature", "Signature block", firm, "Generated signature lines"),
        catalogue_field("matter_title", "Matter title", matter, "Case Hub"),
        catalogue_field("matter_reference", "Matter reference", matter, "Case Hub"),
        catalogue_field("client_name", "Client name", matter, "Case Hub"),
        catalogue_field("matter_type", "Matter type", matter, "Case Hub"),
        catalogue_field("stage", "Matter stage", matter, "Case Hub"),
        catalogue_field("property_address", "Property address", prop, "Case Hub / Contract for Sale"),
        catalogue_field("purchase_price", "Purchase price", fin, "Case Hub / Contract for Sale"),
        catalogue_field("fee_estimate", "Fee estimate", fin, "Case Hub"),
        catalogue_field("completion_date", "Completion date", matter, "Case Hub key dates"),
        catalogue_field("contract_date", "Contract date", matter, "Case Hub key dates"),
        catalogue_field("seller_names", "Seller names", prop, "Contract for Sale"),
        catalogue_field("buyer_names", "Buyer names", prop, "Contract for Sale"),
        catalogue_field("deposit", "Deposit", fin, "Contract for Sale / Closing statement"),
        catalogue_field("balance_due", "Balance due", fin, "Contract for Sale / Closing statement"),
        catalogue_field("mortgage_lender", "Mortgage lender", fin, "Closing statement"),
        catalogue_field("loan_amount", "Loan amount", fin, "Closing statement"),
        catalogue_field("stamp_duty_amount", "Stamp duty amount", fin, "Stamp duty tool"),
        catalogue_field("requisitions_summary", "Requisitions summary", "Requisitions", "Requisitions on title"),
        catalogue_field("outstanding_replies", "Outstanding replies", "Requisitions", "Requisitions on title"),
        catalogue_field("outstanding_undertakings", "Outstanding undertakings", "Undertakings", "Undertakings register"),
        catalogue_field("fulfilled_undertakings", "Fulfilled undertakings", "Undertakings", "Undertakings register"),
        catalogue_field("overdue_deadlines", "Overdue deadlines", "Deadlines", "Deadline diary"),
        catalogue_field("upcoming_deadlines", "Upcoming deadlines", "Deadlines", "Deadline diary"),
        catalogue_field("outstanding_searches", "Outstanding searches", "Other", "Searches & due diligence"),
    };
}

}  // namespace

void set_letters_field_source(LettersFieldSource source) {
    auto& r = sources();
    std::lock_guard lock(r.m);
    r.letters = std::move(source);
}

void register_template_scope(std::string tool_id, int order) {
    // The id serves as both registry key and stored value. The key is copied first because the
    // next line moves from tool_id.
    std::string key = tool_id;
    scopes().put(std::move(key), {order, std::move(tool_id)});
}

std::vector<std::string> template_scopes() {
    std::vector<std::string> out;
    for (auto& [order, id] : scopes().ordered([](const auto& e) { return e.first; })) out.push_back(std::move(id));
    return out;
}

void set_template_output(TemplateOutput output) {
    auto& r = sources();
    std::lock_guard lock(r.m);
    r.output = std::move(output);
}

TemplateOutput template_output() {
    {
        auto& r = sources();
        std::lock_guard lock(r.m);
        // Returns a copy made while the lock is held, so the caller can use it unlocked even if
        // another output is installed meanwhile.
        if (r.output) return *r.output;
    }
    // letter_scope is left empty here, and the settings callback succeeds without touching the
    // database, giving no export path and an empty disclaimer.
    return TemplateOutput{"firm-template-hub", [](db::Connection&) -> Result<TemplateOutputSettings> { return TemplateOutputSettings{}; }};
}

void register_scope_field_builder(std::string tool_scope, ScopeFieldBuilder builder) {
    scope_builders().put(std::move(tool_scope), std::move(builder));
}

ScopeFieldBuilder scope_field_builder(const std::string& tool_scope) {
    // An unregistered scope gives an empty std::function. Calling that would throw, so test it
    // first, as build_firm_template_fields does.
    return scope_builders().find(tool_scope).value_or(nullptr);
}

FieldValues letters_render_context(db::Connection& c, const std::string& matter_id, const settings::AppSettings& s,
                                   const settings::BrandingSettings& b) {
    ContextBuilder custom;
    {
        auto& r = sources();
        std::lock_guard lock(r.m);
        // Only the copy happens under the lock. The builder does database work and may call back
        // into this module, and locking this non-recursive mutex twice on one thread would
        // deadlock.
        custom = r.letters.render_context;
    }
    return custom ? custom(c, matter_id, s, b) : letters_context::lng_render_context(c, matter_id, s, b);
}

FieldValues build_firm_template_fields(db::Connection& c, const std::string& matter_id,
                                       const std::optional<std::string>& tool_scope, const settings::AppSettings& s,
                                       const settings::BrandingSettings& b) {
    ScopeFieldBuilder builder;
    if (tool_scope) builder = scope_field_builder(*tool_scope);
    if (builder) {
        // Only nullopt falls through to the letters context. A builder that returns an empty map
        // has answered, and the template gets no fields.
        if (auto own = builder(c, matter_id, s, b)) return std::move(*own);
    }
    return letters_render_context(c, matter_id, s, b);
}

Result<std::vector<std::string>> collect_resolution_text_lines(db::Statement& rows) {
    std::vector<std::string> lines;
    while (true) {
        TB_TRY(bool has_row, rows.step());
        if (!has_row) return lines;
        const db::Row row = rows.row();
        // The types are checked before text() reads the columns, since SQLite leaves the type
        // undefined after a conversion. NULL and numeric values are skipped, but an empty string
        // is still text: title "" with body "x" gives ": x".
        if (sqlite3_column_type(row.raw(), 0) != SQLITE_TEXT || sqlite3_column_type(row.raw(), 1) != SQLITE_TEXT)
            continue;
        lines.push_back(row.text(0) + ": " + row.text(1));
    }
}

Result<std::string> read_resolutions_text(db::Connection& c, std::string_view table, const std::string& matter_id) {
    // The table is the calling tool's own, "<prefix>_resolutions"; it names
    // the SQL, so nothing else is taken.
    const std::string_view suffix = "_resolutions";
    // The "<=" also refuses a bare "_resolutions", whose prefix would be empty.
    if (table.size() <= suffix.size() || !table.ends_with(suffix)) return std::string();
    // "wills_resolutions" passes with prefix "wills", while "a_b_resolutions" is refused for the
    // underscore in its prefix. A refused name gives empty text, not an error.
    for (char ch : table.substr(0, table.size() - suffix.size()))
        if (ch < 'a' || ch > 'z') return std::string();
    // SQLite can't bind a table name as a parameter, so it is joined into the text after the
    // checks above; the matter id is bound. Rows with equal created_at come in no fixed order.
    TB_TRY(db::Statement rows, c.prepare("SELECT title, body_text FROM " + std::string(table) +
                                         " WHERE matter_id = ?1 AND deleted_at IS NULL ORDER BY created_at"));
    TB_TRY_VOID(rows.bind(matter_id));
    TB_TRY(std::vector<std::string> lines, collect_resolution_text_lines(rows));
    std::string out;
    // Every line holds at least ": ", so out is empty only before the first one. Rows (A, x) and
    // (B, y) give "A: x", a blank line, then "B: y".
    for (const auto& l : lines) out += (out.empty() ? "" : "\n\n") + l;
    return out;
}

std::vector<FieldCatalogEntry> letters_placeholder_catalog() {
    std::function<std::vector<FieldCatalogEntry>()> custom;
    {
        auto& r = sources();
        std::lock_guard lock(r.m);
        // Copied under the lock and called after it, as in letters_render_context.
        custom = r.letters.placeholder_catalog;
    }
    return custom ? custom() : core_placeholder_catalog();
}

Result<std::vector<FieldCatalogEntry>> lng_field_groups(db::Connection& c, const std::string& matter_id) {
    // A failed read of settings or branding returns here, before any field is built.
    TB_TRY(auto s, repo::read_settings(c));
    TB_TRY(auto b, repo::read_branding(c));
    auto ctx = letters_render_context(c, matter_id, s, b);
    // The map iterates by key, so the classifier receives the pairs in key order.
    std::vector<std::pair<std::string, std::string>> pairs(ctx.begin(), ctx.end());
    std::vector<FieldCatalogEntry> out;
    for (auto& f : docgen::classify_merge_fields(pairs))
        out.push_back(FieldCatalogEntry{std::move(f.key), std::move(f.label), std::move(f.value),
                                        std::move(f.source), std::move(f.group)});
    return out;
}

}  // namespace tb::firm_templates
