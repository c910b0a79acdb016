/*
 * Makes the test's folder with mkdtemp, which creates it under a name not yet in use.
 */
#include "tests/support/ScratchFolder.h"

#include <stdlib.h>

#include <cerrno>
#include <system_error>

namespace parlune::test {

ScratchFolder::ScratchFolder(const std::filesystem::path& under)
{
    std::string pattern = (under / "parlune-test-XXXXXX").string();
    // The X's are overwritten in place, so pattern then holds the real path.
    if (::mkdtemp(pattern.data()) == nullptr)
        throw std::system_error(errno, std::generic_category(), "cannot make " + pattern);
    path_ = pattern;
}

}  // namespace parlune::test
