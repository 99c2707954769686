// A PAM module for tests that asks what a login with a second factor asks: the password, then a
// code, both hidden. It appends to the file named by its argument "password" when the first
// prompt was answered and "code" when the second one was, and always fails: the tests look at
// what the conversation handed over, never at a login.
#include <cstdlib>
#include <fstream>
#include <security/pam_ext.h>
#include <security/pam_modules.h>

namespace {

bool answered(pam_handle_t* handle, const char* question) {
    char* reply = nullptr;
    const int status = pam_prompt(handle, PAM_PROMPT_ECHO_OFF, &reply, "%s", question);
    const bool given = status == PAM_SUCCESS && reply != nullptr;
    std::free(reply);
    return given;
}

} // namespace

extern "C" {

PAM_EXTERN int pam_sm_authenticate(pam_handle_t* handle, int, int argc, const char** argv) {
    if (argc < 1) {
        return PAM_SERVICE_ERR;
    }
    std::ofstream log(argv[0], std::ios::app);
    if (!answered(handle, "Password: ")) {
        return PAM_AUTH_ERR;
    }
    log << "password\n" << std::flush;
    if (!answered(handle, "Verification code: ")) {
        return PAM_AUTH_ERR;
    }
    log << "code\n";
    return PAM_AUTH_ERR;
}

PAM_EXTERN int pam_sm_setcred(pam_handle_t*, int, int, const char**) {
    return PAM_SUCCESS;
}

} // extern "C"
