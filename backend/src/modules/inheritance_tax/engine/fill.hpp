#pragma once
// What the estate document takes from elsewhere: the matter hub's facts
// (the deceased's name, the property), an intake's facts for a new matter,
// and the sample estate.
#include "modules/inheritance_tax/records/detail.hpp"
#include "records/matter/matter.hpp"
#include "services/intake_prefill.hpp"

namespace tb::inheritance {

// The hub's facts into the document; answers the number of fields changed.
// A property asset is added only to a document never stored: once the user
// has saved the estate, an asset they removed stays removed.
int apply_hub_to_inheritance_tax(InheritanceTaxDetail& d, const matter::Matter& m, bool stored);

// The intake's facts into a new matter's document: the deceased's name when
// none is entered, and one property asset when the estate has no assets and
// the price is above zero. Answers the number of fields changed.
int apply_intake_to_inheritance_tax(InheritanceTaxDetail& d, const prefill::IntakeFacts& facts);

// Whether the user has entered anything of an estate: a beneficiary, a gift,
// or an asset with a description or a value. (The hub's empty property asset
// and the deceased's name it fills do not count.)
bool has_estate_entries(const InheritanceTaxDetail& d);

// The sample estate over the document: a probate matter's estate left to a
// daughter, any other matter's to a spouse and a son.
void fill_sample_estate(InheritanceTaxDetail& d, const matter::Matter& m);

}  // namespace tb::inheritance
