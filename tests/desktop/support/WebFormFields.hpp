#pragma once

#include "model/FieldType.hpp"

// What the tests and the benchmark fill into form.html (forms/web).
namespace penwright::desktop_test {

struct PageField {
    const char* id;
    FieldType type;
    const char* value;
};

// The blank fields of form.html Penwright should recognise, in document order, each labelled
// its own way: a linked label, a placeholder, aria-label, a linked label again, text beside it.
// Between company and street lie the prefilled city and the password, which stay as they are.
inline constexpr PageField webFormBlankFields[] = {
    {"email", FieldType::email, "jane.doe@example.com"},
    {"phone", FieldType::phone, "+1 555 0100"},
    {"company", FieldType::company, "Acme Tools"},
    {"street", FieldType::addressLine1, "12 Oak Street"},
    {"postalCode", FieldType::postalCode, "90210"},
};

} // namespace penwright::desktop_test
