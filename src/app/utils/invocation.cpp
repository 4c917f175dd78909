/*
 * Keeps one string in a function-local static; the getter returns a reference to it, not a copy.
 */
#include "utils/invocation.h"

namespace kyv::utils {

namespace {

std::string& Stored() {
  static std::string path;
  return path;
}

}  // namespace

void SetInvocationPath(std::string path) { Stored() = std::move(path); }

const std::string& InvocationPath() { return Stored(); }

}  // namespace kyv::utils
