#include "datafiles/listfile/FileReplacement.h"

namespace parlune {
namespace {

constexpr std::string_view temporaryLetters =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
constexpr std::size_t temporarySuffixLength = 6;

}  // namespace

TemporaryNames::TemporaryNames() : random_(std::random_device()()) {}

std::string TemporaryNames::next(std::string_view fileName)
{
    std::uniform_int_distribution<std::size_t> pick(0, temporaryLetters.size() - 1);
    std::string name = ".";
    name += fileName;
    name += '.';
    for (std::size_t i = 0; i < temporarySuffixLength; ++i) name += temporaryLetters[pick(random_)];
    return name;
}

bool isTemporaryNameFor(std::string_view name, std::string_view fileName)
{
    if (name.size() != 2 + fileName.size() + temporarySuffixLength || name[0] != '.' ||
        name.substr(1, fileName.size()) != fileName || name[1 + fileName.size()] != '.')
        return false;
    const std::string_view suffix = name.substr(2 + fileName.size());
    return suffix.find_first_not_of(temporaryLetters) == std::string_view::npos;
}

FileReplacement::FileReplacement(const std::filesystem::path& path, std::error_code& error)
{
    target_ = followLinks(path, error);
    if (error) return;
    old_ = statusOf(target_);
    // Found now rather than at the rename, before any other file of the
    // save is replaced.
    if (old_ && old_->kind == FileKind::directory) {
        error = std::make_error_code(std::errc::is_a_directory);
        return;
    }
    // On POSIX only the owner may read the new file until it has the old
    // one's mode.
    if ((error = createTemporary(target_, old_ ? Readers::ownerOnly : Readers::usual, fd_, temporary_)))
        return;
    removeDeadTemporaries(target_, temporary_);
}

std::error_code FileReplacement::write(std::string_view bytes)
{
    if (auto error = writeAll(fd_, bytes)) return error;
    written_ += bytes.size();
    startWriteBack();
    return {};
}

}  // namespace parlune
