#pragma once
// The name of this build, for what it writes that only the same build may read back (a journal):
// the project version and the source commit it was configured from, or where the commit is not
// known, the version and a hash of the binary itself.

#include <string>

namespace stuntline {

const std::string& buildId();

} // namespace stuntline
