#pragma once

#include "app/ContactRecord.hpp"

#include <vector>

namespace penwright {

// The address book order used where the platform offers no user setting: by family name,
// then given name, compared the way the user's locale sorts text, ignoring case. A contact without
// a family name sorts by its given name, and one with neither by its formatted name (a company card
// is filed under the company). Ties keep a stable order by identifier.
void sortInAddressBookOrder(std::vector<ContactRecord>& contacts);

} // namespace penwright
