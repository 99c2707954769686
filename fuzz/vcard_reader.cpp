// The vCard reader, on any file content, and the summary each card becomes when imported into
// a profile.
//
// Properties: every card has an identifier; importing keeps the profile's identity; the
// imported profile survives a vault round trip (saved and loaded back equal).
#include "FuzzInput.hpp"
#include "FuzzVault.hpp"
#include "app/ContactSummary.hpp"
#include "app/VCardReader.hpp"

using namespace penwright;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const ManualClock clock;
    const Instant now{700000000.0};
    AppData record = AppData::makeNew(now);
    for (const ContactRecord& contact : VCardReader::parse(fuzz::textOf(data, size))) {
        fuzz::check(!contact.identifier.empty(), "every card has an identifier");
        UserProfile& work = record.profiles.back();
        const UserProfile imported = ContactSummary::summarizing(contact).applying(work, now);
        fuzz::check(imported.id == work.id, "importing keeps the profile");
        work = imported;
        fuzz::checkSavesAndLoadsBack(record, clock);
    }
    return 0;
}
