// Test support for permission faults. Root passes every permission check, so
// where a test needs a read-only directory to hold, a process running as root
// does that part as an unprivileged user (nobody, 65534:65534); any other user
// does it as itself.
#pragma once

#include <functional>
#include <string>

namespace zuvin::test {

// Whether permission bits bind this process; false for root.
bool PermissionsHold();

// When root, gives `path` and everything under it to the unprivileged user,
// so that its permission bits mean to that user what they mean to an owner.
// Nothing otherwise.
void GiveToUnprivileged(const std::string& path);

// When root, becomes the unprivileged user (groups, group, user); for a forked
// child about to exec. False when that fails; true without root.
bool DropToUnprivileged();

// Runs `body` where permission bits hold: in place when they do already,
// otherwise in a forked child that has dropped to the unprivileged user, whose
// test failures are reported here as this test's failures. The child works on
// a copy of this process's memory, so the body must check what it does
// itself; it shares this process's open descriptors.
void RunUnprivileged(const std::function<void()>& body);

}  // namespace zuvin::test
