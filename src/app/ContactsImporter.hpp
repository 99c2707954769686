#pragma once

#include "app/ContactSummary.hpp"
#include "app/ContactsProviding.hpp"
#include "model/Expected.hpp"

#include <cstddef>
#include <string>
#include <vector>

namespace penwright::ContactsImporter {

// At most `limit` summaries of the address book's contacts, in the book's order; contacts
// without a name to show are left out. Fails with the book's error when it cannot be read.
Expected<std::vector<ContactSummary>, std::string> fetch(ContactsProviding& contacts,
                                                         std::size_t limit);

} // namespace penwright::ContactsImporter
