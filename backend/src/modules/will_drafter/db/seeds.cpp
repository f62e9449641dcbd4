/*
 * Supplies the will drafter's default settings and seeds its library through the shared seeding,
 * under the "wd" prefix.
 */
#include "modules/will_drafter/db/seeds.hpp"

#include "db/app_meta.hpp"
#include "db/seed_libraries.hpp"
#include "db/seed_rows.hpp"
#include "services/drafting/settings.hpp"

namespace tb::wills {

using namespace db;
using namespace db::seed;

// Built once on first use and kept for the whole run, so the document code can hold its address. A
// change to the wording has to be made in the table's column default too.
const drafting::DraftSettings& default_will_settings() {
    // The disclaimer is the settings table's column default, word for word.
    static const drafting::DraftSettings defaults = drafting::first_start_settings(
        "This tool assists with will drafting and estate planning under Irish law for educational purposes only. All "
        "documents, planning notes and calculations must be reviewed by a qualified solicitor. Generated content does "
        "not constitute legal advice and is not a substitute for professional wills and estate planning advice.");
    return defaults;
}

Result<void> seed_will_drafter(db::Connection& c) {
    return seed_will_library(c, "wd", default_will_settings(), catalogue::will_texts);
}

}  // namespace tb::wills
