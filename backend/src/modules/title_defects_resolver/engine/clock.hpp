#pragma once
// The day the tool's documents are dated with: the shared document day
// (services/docgen/document_day.hpp), today in UTC ("Date" fields, the date
// in output file names). Tests hold it at a fixed day with
// `ScopedTdrToday`, so dated names and texts are predictable.
#include <chrono>
#include <string>

#include "services/docgen/document_day.hpp"

namespace tb::title {

std::chrono::sys_days tdr_today();
// Today written with a strftime format ("%d %B %Y", "%Y%m%d").
std::string tdr_today_text(const char* format);

class ScopedTdrToday : public docgen::ScopedDocumentDay {
public:
    using docgen::ScopedDocumentDay::ScopedDocumentDay;
};

}  // namespace tb::title
