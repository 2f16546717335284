// The calling thread's identity: the process's own user, or the client a
// spooler thread impersonates. Registry, spooler and user-name services ask here.
#pragma once
#include "plat/types.h"
#include <memory>
#include <string>
#include <vector>

namespace plat::ident {

struct Identity {
    std::u16string user;          // the user name
    std::string sidText;          // S-1-5-21-...
    std::vector<BYTE> sid;        // the stored form
    bool linuxUser = false;       // the Linux user running the process
};

// The Linux user owning the state directory, and root, administer it and its
// queues; every other identity is an ordinary user.
bool administers(const Identity& id);
bool current_administers();

// The process's identity: the Linux user (or PLAT_USER, so that a test's second
// process can run as another user).
std::shared_ptr<const Identity> process();
// The thread's impersonated identity, else the process's.
std::shared_ptr<const Identity> current();
// Null when the thread does not impersonate.
std::shared_ptr<const Identity> impersonated();
void set_impersonation(std::shared_ptr<const Identity> id);   // null reverts
std::shared_ptr<const Identity> for_user(const std::u16string& user);
// The identity behind a token handle; null (ERROR_INVALID_HANDLE) when it is none.
std::shared_ptr<const Identity> of_token(HANDLE h);
// A new token handle for the identity.
HANDLE token_handle(std::shared_ptr<const Identity> id);

// Whether a descriptor is one of the owner-only ones ConvertStringSecurityDescriptorToSecurityDescriptorW
// made and that has not been freed since.
bool is_owner_only_descriptor(const void* sd);

}  // namespace plat::ident
