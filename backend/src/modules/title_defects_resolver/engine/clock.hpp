#pragma once
// The day the tool's documents are dated with: the shared document day
// (services/docgen/document_day.hpp), today in UTC ("Date" fields, the date
// in output file names). Tests hold it at a fixed day with
// `ScopedTdrToday`, so dated names and texts are predictable.
#include "services/docgen/document_day.hpp"

namespace tb::title {

class ScopedTdrToday : public docgen::ScopedDocumentDay {
public:
    using docgen::ScopedDocumentDay::ScopedDocumentDay;
};

}  // namespace tb::title
