/*
 * Takes both date and text from the shared document day instead of reading a clock here.
 */
#include "modules/title_defects_resolver/engine/clock.hpp"

namespace tb::title {

std::chrono::sys_days tdr_today() { return docgen::document_day(); }

std::string tdr_today_text(const char* format) { return docgen::document_day_text(format); }

}  // namespace tb::title
