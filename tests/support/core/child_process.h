#pragma once

#include <functional>
#include <string>

namespace kettwerk::testing {

// Runs body in a forked child and returns its exit code (128 + signal number if a signal ended it). Used for
// tests that change process-wide state: limits, standard streams, the user id.
int RunInChild(const std::function<int()>& body);

// Inside a child: gives up root for the "nobody" user, so that file permissions apply. Returns false when that
// is impossible. A process that is not root keeps its own user and returns true.
bool DropRootPrivileges();

// Inside a child: 0 when ok, else 1 after saying on standard error what went wrong, so that the test's failure
// tells why and not only "1 vs 0".
int ChildVerdict(bool ok, const std::string& what);

}  // namespace kettwerk::testing
