/*
 * Profile and contact operations of AppModel, plus clipboard history calls passed straight to
 * history_. Loading contacts is a coroutine: it clears the last error, awaits the contacts
 * permission, fetches at most contactsLimit entries, then stores either the list or the error,
 * notifying observers before and after. Profile edits find the profile by id and do nothing when
 * no profile matches; each change that succeeds ends in persist().
 */
#include "app/AppModel.hpp"
#include "app/ContactsImporter.hpp"

#include <algorithm>

namespace penwright {

// ---- profiles and contacts ----

Task<void> AppModel::loadContacts() {
    // Clearing the error and notifying first lets observers show a fresh load with no stale
    // message while the permission request is pending.
    contactsError_.reset();
    notify(ModelChange::contacts);
    const auto granted = co_await permissions_.requestContacts();
    // A failed permission request and a refused one are both treated as not granted.
    if (!granted || !granted.value()) {
        contactsError_ = "Contacts permission was not granted.";
        notify(ModelChange::contacts);
        co_return;
    }
    auto fetched = ContactsImporter::fetch(env_.contacts, contactsLimit);
    if (fetched) {
        // On success the whole list is replaced; on failure the earlier contacts_ stay and only
        // contactsError_ is set.
        contacts_ = std::move(fetched).value();
    } else {
        contactsError_ = fetched.error();
    }
    notify(ModelChange::contacts);
}

void AppModel::startLoadContacts() {
    // Spawned into tasks_ so callers return at once; results reach observers through notify.
    tasks_.spawn(loadContacts());
}

void AppModel::importContact(const ContactSummary& contact, const Uuid& profileID) {
    const auto profile = std::find_if(data_.profiles.begin(), data_.profiles.end(),
                                      [&](const UserProfile& p) { return p.id == profileID; });
    // An unknown profile id is ignored: no activity is recorded and nothing is persisted.
    if (profile == data_.profiles.end()) {
        return;
    }
    *profile = contact.applying(*profile, scheduler_.now());
    insertActivity(ActivityAction::imported, FieldType::name, std::nullopt, std::nullopt,
                   "Contact reviewed and imported");
    applyRetention(scheduler_.now());
    persist();
}

void AppModel::replaceProfile(UserProfile edited) {
    const auto profile = std::find_if(data_.profiles.begin(), data_.profiles.end(),
                                      [&](const UserProfile& p) { return p.id == edited.id; });
    if (profile == data_.profiles.end()) {
        return;
    }
    // The model stamps updatedAt itself, so any time the caller set on the edited copy is
    // overwritten.
    edited.updatedAt = scheduler_.now();
    *profile = std::move(edited);
    persist();
    // Of the profile operations shown, only replaceProfile reports an outcome to observers.
    lastOutcome_ = FillOutcome{FillStatus::profileSaved};
    notify(ModelChange::lastOutcome);
}

void AppModel::setActiveProfile(const Uuid& id) {
    const bool exists = std::any_of(data_.profiles.begin(), data_.profiles.end(),
                                    [&](const UserProfile& p) { return p.id == id; });
    // An unknown id leaves the active profile as it was.
    if (!exists) {
        return;
    }
    data_.activeProfileID = id;
    persist();
}

// ---- clipboard history (persisting through the history's hook) ----

void AppModel::capture(ClipboardEntry entry) {
    history_.capture(std::move(entry), scheduler_.now(), scheduler_.elapsedSeconds());
}
void AppModel::applyRetention(Instant now) {
    history_.applyRetention(now);
}
void AppModel::setPinned(bool pinned, const Uuid& entryID) {
    history_.setPinned(pinned, entryID);
}
void AppModel::deleteClipboardEntry(const Uuid& id) {
    history_.deleteClipboardEntry(id);
}
void AppModel::splitClipboardEntry(const Uuid& id) {
    history_.splitClipboardEntry(id);
}
void AppModel::ungroupClipboardEntry(const Uuid& id) {
    history_.ungroupClipboardEntry(id);
}
void AppModel::correctClipboardValue(const Uuid& entryID, const Uuid& valueID, FieldType type) {
    history_.correctClipboardValue(entryID, valueID, type);
}
void AppModel::clearRecentClipboard() {
    history_.clearRecentClipboard();
}

} // namespace penwright
