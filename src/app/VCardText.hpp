#pragma once

#include <string>
#include <string_view>
#include <vector>

// The text encodings found in vCard property values.
namespace penwright::vcard {

// Splits at every `separator` that is not escaped with a backslash; escapes stay in the parts.
std::vector<std::string_view> splitUnescaped(std::string_view value, char separator);

// Resolves "\n" (or "\N") to a line break and "\\", "\,", "\;", "\:" to the character itself.
// Any other backslash is kept as written.
std::string unescape(std::string_view raw);

// Decodes "=XX" byte escapes; a malformed escape is kept as written. Soft line breaks must
// already be joined.
std::string decodeQuotedPrintable(std::string_view encoded);

// Re-encodes ISO-8859-1 bytes as UTF-8.
std::string latin1ToUtf8(std::string_view bytes);

// `text` with every malformed UTF-8 sequence replaced by U+FFFD.
std::string validUtf8(std::string_view text);

} // namespace penwright::vcard
