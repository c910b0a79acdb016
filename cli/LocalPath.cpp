/*
 * Takes local paths and file URL paths to be the same text, so nothing is converted or marked as
 * kept.
 */
#include "cli/LocalPath.h"

namespace parlune {

bool isLocalPath(std::string_view address) { return !address.empty() && address.front() == '/'; }

UrlPath urlPathOf(std::string_view absolutePath) { return {std::string(absolutePath), 0}; }

std::string localPathOfUrlPath(std::string path) { return path; }

}  // namespace parlune
