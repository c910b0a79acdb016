#include "tests/support/ScratchFolder.h"

#include <random>
#include <system_error>

namespace parlune::test {

// As mkdtemp would: a new folder of a random name, never one that was there.
ScratchFolder::ScratchFolder(const std::filesystem::path& under)
{
    std::mt19937 random(std::random_device{}());
    std::uniform_int_distribution<int> letter(0, 25);
    for (int attempt = 0; attempt < 100; ++attempt) {
        std::string name = "parlune-test-";
        for (int i = 0; i < 6; ++i) name += static_cast<char>('a' + letter(random));
        if (std::filesystem::create_directory(under / name)) {
            path_ = under / name;
            return;
        }
    }
    throw std::system_error(std::make_error_code(std::errc::file_exists),
                            "cannot make a folder in " + under.string());
}

}  // namespace parlune::test
