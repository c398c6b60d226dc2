// The operating system's logon through PAM, in a library of its own
// (libqxpam.so beside the program), loaded at the first logon it checks
// (passwort.cpp), so a start that checks none does not load libpam.
#include <security/pam_appl.h>

#include <cstdlib>
#include <cstring>
#include <string>

namespace {

struct Conversation {
  const std::string* password;
};

int converse(int n, const pam_message** msg, pam_response** resp, void* appdata) {
  auto* answers = static_cast<pam_response*>(std::calloc(static_cast<std::size_t>(n), sizeof(pam_response)));
  if (!answers) return PAM_BUF_ERR;
  const auto* c = static_cast<const Conversation*>(appdata);
  for (int i = 0; i < n; ++i)
    if (msg[i]->msg_style == PAM_PROMPT_ECHO_OFF || msg[i]->msg_style == PAM_PROMPT_ECHO_ON)
      answers[i].resp = strdup(c->password->c_str());
  *resp = answers;
  return PAM_SUCCESS;
}

}  // namespace

// True when the service accepts the user with the password and the
// account may log on now.
extern "C" __attribute__((visibility("default"))) bool qx_pam_pruefen(const std::string& service,
                                                                     const std::string& user,
                                                                     const std::string& password) {
  Conversation c{&password};
  pam_conv conv{converse, &c};
  pam_handle_t* h = nullptr;
  if (pam_start(service.c_str(), user.c_str(), &conv, &h) != PAM_SUCCESS) return false;
  int rc = pam_authenticate(h, PAM_SILENT);
  if (rc == PAM_SUCCESS) rc = pam_acct_mgmt(h, PAM_SILENT);
  pam_end(h, rc);
  return rc == PAM_SUCCESS;
}
