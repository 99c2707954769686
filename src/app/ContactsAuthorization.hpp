#pragma once

namespace penwright {

// The address book's answer to "may Penwright read contacts?", in the platform's vocabulary.
enum class ContactsAuthorization {
    notDetermined,
    restricted,
    denied,
    authorized,
    limited, // access to a subset the user chose
};

} // namespace penwright
