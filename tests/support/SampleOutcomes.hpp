#pragma once

#include "fill/FillOutcome.hpp"

namespace penwright::test_support {

// An e-mail fill ending in `status`, as the toast shows it: a profile source for a fill, three
// fields for a form fill.
inline FillOutcome sampleOutcome(FillStatus status) {
    FillOutcome o;
    o.status = status;
    o.fieldType = FieldType::email;
    if (status == FillStatus::filled) {
        o.source = CandidateSource::profile;
        o.sourceName = "Personal";
    }
    o.filledCount = status == FillStatus::filledForm ? 3 : 0;
    return o;
}

} // namespace penwright::test_support
