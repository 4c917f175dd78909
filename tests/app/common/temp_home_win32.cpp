#include <stdexcept>

#include "temp_home.h"
#include "utils/home.h"

namespace kyv::testing {

// The account's profile folder itself would carry whatever an earlier run of
// the application or of a test left there (its ~/miner with the real tools),
// so the home folder is a new temporary folder made the application's.
TempHome::TempHome() : folder_("home") {
  if (folder_.path().empty()) throw std::runtime_error("no temporary home folder");
  // In the system's form (backslashes), as the profile folder comes.
  utils::testing::SetHomeFolder(folder_.path());
  // With forward slashes, as the application writes paths below the home folder.
  path_ = utils::HomeJoin(folder_.path(), "");
}

TempHome::~TempHome() { utils::testing::SetHomeFolder(""); }

}  // namespace kyv::testing
