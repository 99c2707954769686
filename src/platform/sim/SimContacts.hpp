#pragma once

#include "app/ContactsProviding.hpp"

#include <optional>
#include <vector>

namespace penwright::sim {

// An address book held in memory, already in the user's order.
class SimContacts final : public ContactsProviding {
public:
    ContactsAuthorization status = ContactsAuthorization::notDetermined;
    std::vector<ContactRecord> contacts;
    // Present: enumeration fails with this text (after visiting nothing).
    std::optional<std::string> enumerationError;

    // Present: access requests are answered at once with it (and an answer of true authorises
    // the book). Absent: requests wait for answerPendingRequest.
    std::optional<Expected<bool, std::string>> requestAnswer;
    int accessRequests = 0;
    std::size_t visitedCount = 0; // contacts handed out by the last enumeration

    bool hasPendingRequest() const { return static_cast<bool>(pending_); }
    void answerPendingRequest(Expected<bool, std::string> answer) {
        auto done = std::move(pending_);
        pending_ = nullptr;
        deliver(std::move(done), std::move(answer));
    }

    ContactsAuthorization authorizationStatus() override { return status; }

    void requestAccess(std::function<void(Expected<bool, std::string>)> done) override {
        ++accessRequests;
        if (requestAnswer) {
            deliver(std::move(done), *requestAnswer);
        } else {
            pending_ = std::move(done);
        }
    }

    Expected<Done, std::string>
    enumerate(const std::function<bool(const ContactRecord&)>& visit) override {
        visitedCount = 0;
        if (enumerationError) {
            return unexpected(*enumerationError);
        }
        for (const ContactRecord& contact : contacts) {
            ++visitedCount;
            if (!visit(contact)) {
                break;
            }
        }
        return Done{};
    }

private:
    void deliver(std::function<void(Expected<bool, std::string>)> done,
                 Expected<bool, std::string> answer) {
        if (answer.hasValue() && answer.value()) {
            status = ContactsAuthorization::authorized;
        }
        if (done) {
            done(std::move(answer));
        }
    }

    std::function<void(Expected<bool, std::string>)> pending_;
};

} // namespace penwright::sim
