#include "platform/linux/PamOwnerAuthenticator.hpp"

#include "platform/linux/GlibScheduler.hpp"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <pwd.h>
#include <security/pam_appl.h>
#include <unistd.h>

namespace penwright::linux_platform {
namespace {

// The current user's login name, read once: getpwuid is not safe to call from the worker.
std::string currentUser() {
    const passwd* entry = ::getpwuid(::getuid());
    return entry != nullptr && entry->pw_name != nullptr ? std::string(entry->pw_name)
                                                         : std::string();
}

void freeReplies(pam_response* replies, int count) {
    for (int i = 0; i < count; ++i) {
        if (char* text = replies[i].resp; text != nullptr) {
            wipeBytes(text, std::strlen(text));
            std::free(text);
        }
    }
    std::free(replies);
}

// What one check's conversation knows: the password, whether PAM has had it, and the question
// that ended the check.
struct Conversation {
    const SecureBytes* password = nullptr;
    bool passwordGiven = false;
    std::optional<std::string> unanswerable;
};

// The first hidden prompt gets the password; PAM frees (and wipes) the copy. Any later prompt
// (a token code, a second factor) is not answered with the password again, nor is a visible
// one: the check ends there, with PAM's question.
int converse(int count, const pam_message** messages, pam_response** responses, void* data) {
    if (count <= 0 || count > PAM_MAX_NUM_MSG) {
        return PAM_CONV_ERR;
    }
    auto& conversation = *static_cast<Conversation*>(data);
    auto* replies = static_cast<pam_response*>(
        std::calloc(static_cast<std::size_t>(count), sizeof(pam_response)));
    if (replies == nullptr) {
        return PAM_BUF_ERR;
    }
    for (int i = 0; i < count; ++i) {
        const int style = messages[i]->msg_style;
        if (style == PAM_ERROR_MSG || style == PAM_TEXT_INFO) {
            continue;
        }
        if (style != PAM_PROMPT_ECHO_OFF || conversation.passwordGiven ||
            conversation.password == nullptr) {
            conversation.unanswerable =
                messages[i]->msg != nullptr ? std::string(messages[i]->msg) : std::string();
            freeReplies(replies, count);
            return PAM_CONV_ERR;
        }
        const SecureBytes& password = *conversation.password;
        auto* copy = static_cast<char*>(std::malloc(password.size() + 1));
        if (copy == nullptr) {
            freeReplies(replies, count);
            return PAM_BUF_ERR;
        }
        if (password.size() > 0) { // an empty buffer has no data to copy from
            std::memcpy(copy, password.data(), password.size());
        }
        copy[password.size()] = '\0';
        replies[i].resp = copy;
        conversation.passwordGiven = true;
    }
    *responses = replies;
    return PAM_SUCCESS;
}

// The question PAM asked beyond the password, as the user reads it.
std::string unanswerableText(std::string question) {
    while (!question.empty() &&
           (question.back() == ' ' || question.back() == ':' || question.back() == '\n')) {
        question.pop_back();
    }
    if (question.empty()) {
        return "Your login asks for more than your password, which Penwright cannot answer";
    }
    return "Your login also asks \u201c" + question + "\u201d, which Penwright cannot answer";
}

int startPam(const std::string& user, const std::optional<std::filesystem::path>& configDirectory,
             const pam_conv* conversation, pam_handle_t** handle) {
    if (configDirectory) {
        return pam_start_confdir(PamOwnerAuthenticator::serviceName, user.c_str(), conversation,
                                 configDirectory->c_str(), handle);
    }
    return pam_start(PamOwnerAuthenticator::serviceName, user.c_str(), conversation, handle);
}

// Runs on the worker: PAM's description of the failure, or nothing when the password is the
// user's and the account may be used now.
std::optional<std::string>
checkPassword(const std::string& user, const std::optional<std::filesystem::path>& configDirectory,
              const SecureBytes& password) {
    Conversation state{&password};
    const pam_conv conversation{&converse, &state};
    pam_handle_t* handle = nullptr;
    int status = startPam(user, configDirectory, &conversation, &handle);
    if (status != PAM_SUCCESS) {
        std::string failure = pam_strerror(handle, status);
        if (handle != nullptr) {
            pam_end(handle, status);
        }
        return failure;
    }
    status = pam_authenticate(handle, 0);
    if (status == PAM_SUCCESS) {
        status = pam_acct_mgmt(handle, 0);
        // An expired password still proves who is typing; changing it is the desktop's business.
        if (status == PAM_NEW_AUTHTOK_REQD) {
            status = PAM_SUCCESS;
        }
    }
    std::optional<std::string> failure;
    if (status != PAM_SUCCESS) {
        failure = state.unanswerable ? unanswerableText(*state.unanswerable)
                                     : std::string(pam_strerror(handle, status));
    }
    pam_end(handle, status);
    return failure;
}

} // namespace

PamOwnerAuthenticator::PamOwnerAuthenticator(GlibScheduler& loop, PasswordPrompting& prompt,
                                             const Clock& clock,
                                             std::optional<std::filesystem::path> configDirectory)
    : loop_(loop), prompt_(prompt), clock_(clock), configDirectory_(std::move(configDirectory)),
      user_(currentUser()) {}

PamOwnerAuthenticator::~PamOwnerAuthenticator() {
    *alive_ = false;
    if (worker_.joinable()) {
        worker_.join();
    }
}

std::string PamOwnerAuthenticator::waitText(int seconds) {
    return "Too many failed attempts. Try again in " + std::to_string(seconds) +
           (seconds == 1 ? " second." : " seconds.");
}

Expected<Done, std::string> PamOwnerAuthenticator::canAuthenticate() {
    if (user_.empty()) {
        return unexpected(std::string("Your user account could not be found."));
    }
    Conversation state;
    const pam_conv conversation{&converse, &state};
    pam_handle_t* handle = nullptr;
    const int status = startPam(user_, configDirectory_, &conversation, &handle);
    std::string failure;
    if (status != PAM_SUCCESS) {
        failure = std::string("Your login password cannot be checked: ") +
                  pam_strerror(handle, status) + ".";
    }
    if (handle != nullptr) {
        pam_end(handle, status);
    }
    if (status != PAM_SUCCESS) {
        return unexpected(std::move(failure));
    }
    return Done{};
}

void PamOwnerAuthenticator::authenticate(const std::string& reason, const std::string& cancelTitle,
                                         Answer done) {
    if (busy_) {
        done(unexpected(std::string("Penwright is already asking for your password.")));
        return;
    }
    if (waitUntil_) {
        const double remaining = waitUntil_->secondsSince(clock_.now());
        if (remaining > 0) {
            done(unexpected(waitText(static_cast<int>(std::ceil(remaining)))));
            return;
        }
    }
    busy_ = true;
    prompt_.ask(reason, cancelTitle, previousError(),
                [this, alive = alive_,
                 done = std::move(done)](std::optional<SecureBytes> password) mutable {
                    if (!*alive) {
                        return;
                    }
                    if (!password) {
                        busy_ = false;
                        done(unexpected(std::string(cancelledText)));
                        return;
                    }
                    check(std::move(*password), std::move(done));
                });
}

void PamOwnerAuthenticator::check(SecureBytes password, Answer done) {
    if (worker_.joinable()) {
        worker_.join(); // the last check's thread, which has already posted its answer
    }
    worker_ = std::thread([this, password = std::move(password), done = std::move(done)]() mutable {
        auto failure = checkPassword(user_, configDirectory_, password);
        password = SecureBytes(); // wiped now, not when the thread object goes
        loop_.post([this, alive = alive_, failure = std::move(failure), done = std::move(done)] {
            if (*alive) {
                finish(failure, done);
            }
        });
    });
}

void PamOwnerAuthenticator::finish(const std::optional<std::string>& failure, const Answer& done) {
    busy_ = false;
    if (!failure) {
        failuresInARow_ = 0;
        lastFailure_.reset();
        waitUntil_.reset();
        done(true);
        return;
    }
    ++failuresInARow_;
    lastFailure_ = *failure;
    if (failuresInARow_ >= failuresBeforeWait) {
        waitUntil_ = clock_.now().advanced(waitSeconds);
    }
    done(unexpected(*failure));
}

std::optional<std::string> PamOwnerAuthenticator::previousError() const {
    if (!lastFailure_) {
        return std::nullopt;
    }
    // The next failure starts (or restarts) the wait: say so before it happens.
    if (failuresInARow_ + 1 >= failuresBeforeWait) {
        return *lastFailure_ + ". After another failure, unlocking waits 30 seconds.";
    }
    return *lastFailure_ + ".";
}

} // namespace penwright::linux_platform
