#include <vector>

#include "kyv/miner/host_name.h"
#include "system_error_win32.h"

namespace kyv::miner {

// The DNS host name (what `hostname` prints), not the NetBIOS name, which is
// cut to 15 upper-case characters.
std::string HostName() {
  DWORD size = 0;
  ::GetComputerNameExW(ComputerNameDnsHostname, nullptr, &size);  // size with the terminating zero
  if (size == 0) return "";
  std::vector<wchar_t> buf(size);
  if (!::GetComputerNameExW(ComputerNameDnsHostname, buf.data(), &size)) return "";
  return win32::Narrow(std::wstring_view(buf.data(), size));
}

}  // namespace kyv::miner
