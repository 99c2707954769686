// The vCard reader, on any file content, and the summary each card becomes when imported into
// a profile.
#include "FuzzInput.hpp"
#include "app/ContactSummary.hpp"
#include "app/VCardReader.hpp"

using namespace penwright;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const Instant now{700000000.0};
    const UserProfile work = UserProfile::makeEmpty(ProfileKind::work, now);
    for (const ContactRecord& contact : VCardReader::parse(fuzz::textOf(data, size))) {
        fuzz::check(!contact.identifier.empty(), "every card has an identifier");
        const UserProfile imported = ContactSummary::summarizing(contact).applying(work, now);
        fuzz::check(imported.id == work.id, "importing keeps the profile");
    }
    return 0;
}
