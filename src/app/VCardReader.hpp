#pragma once

#include "app/ContactRecord.hpp"

#include <string_view>
#include <vector>

// Reads the address cards of a vCard file (versions 2.1, 3.0 and 4.0).
namespace penwright::VCardReader {

// Every well-formed card of `text` in file order. A malformed card (a line that is not a
// content line, a card without END, a card opened inside another) is skipped; the cards
// around it are still read. A card without UID gets an identifier derived from its content,
// the same on every read.
std::vector<ContactRecord> parse(std::string_view text);

} // namespace penwright::VCardReader
