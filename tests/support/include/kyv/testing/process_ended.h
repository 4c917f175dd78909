// Looking at processes that are not the caller's children (a grandchild, a
// child of a program under test) through /proc; Linux only.
//
// A process counts as ended when it is gone or is a zombie that only waits
// for its new parent to reap it. Any thread; nothing fails: an unreadable
// /proc entry counts as gone.
#pragma once

#include <chrono>
#include <cstdint>
#include <vector>

namespace kyv::testing {

bool ProcessEnded(int64_t pid);
// Waits up to limit for ProcessEnded; its last answer.
bool WaitUntilEnded(int64_t pid, std::chrono::milliseconds limit = std::chrono::seconds(10));
// The processes whose parent is pid, zombies left out.
std::vector<int64_t> LiveChildrenOf(int64_t pid);

}  // namespace kyv::testing
