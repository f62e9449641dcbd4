#pragma once
// What a document or an export is made from, read once while it is made and
// again in the short write that stores it: when the two readings differ,
// nothing is stored and it is made again (or the change is answered).
#include <string>

#include "base/error.hpp"
#include "db/sqlite.hpp"

namespace tb::long_work {

// "The matter or its template changed while the document was being made;
// nothing was stored. Generate it again."
AppError changed_while_made();
// Whether `error` is that one.
bool is_changed_while_made(const AppError& error);

// What a document from a template is made from, as a stamp that every
// change to it moves: the matter's row (a change to the matter, or to a
// tool's data of it, touches it), the firm's settings and branding, and the
// template's version and edit time. Read in one statement, so that checking
// it costs the writer next to nothing. NotFound when the matter or the
// template is not live: a template withdrawn while the document was made is
// refused in `missing_template`, the words its tool answers for a template
// that was never there ("Template not found" for the tools' libraries), so
// the user reads the same refusal whenever the template went. A template
// table that counts its edits in another column (the official forms'
// `sync_version`) names it.
Result<std::string> made_from_stamp(db::Connection& c, const std::string& matter_id,
                                    const std::string& templates_table, const std::string& template_id,
                                    const std::string& version_column = "version_number",
                                    const std::string& missing_template = "Template not found");

// A stamp of made_from_stamp in its two parts: the matter's row, and the
// rest (the template, the firm's settings and branding). A document that
// checks the matter's facts it used itself (a letter of a batch) compares
// only the rest whole.
struct StampParts {
    std::string matter;
    std::string rest;
};
StampParts stamp_parts(const std::string& stamp);

// The same for a document made without a template: the matter's row, the
// firm's settings and branding. NotFound when the matter is not live.
Result<std::string> matter_made_from_stamp(db::Connection& c, const std::string& matter_id);

}  // namespace tb::long_work
