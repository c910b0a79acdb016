#include "cli/Messages.h"

#include <windows.h>

#include <cstdlib>
#include <optional>
#include <string>

#include "cli/Catalogue.h"

// The Japanese catalogue travels inside the program: Windows has no
// gettext, and one file is all a user has to unpack.
extern const unsigned char parlune_register_ja_mo[];
extern const std::size_t parlune_register_ja_mo_size;

namespace parlune {
namespace {

std::string languageOf(std::string_view locale)
{
    return std::string(locale.substr(0, locale.find_first_of("_.@")));
}

// As gettext chooses: the first of LC_ALL, LC_MESSAGES and LANG that is
// set, LANGUAGE before it unless that locale is "C"; without any of them,
// the language the user chose for Windows.
bool wantsJapanese()
{
    std::string locale;
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* value = std::getenv(name);
        if (value && *value) {
            locale = value;
            break;
        }
    }
    if (locale == "C" || locale == "POSIX") return false;
    if (const char* languages = std::getenv("LANGUAGE"); languages && *languages) {
        const std::string_view first(languages);
        return languageOf(first.substr(0, first.find(':'))) == "ja";
    }
    if (!locale.empty()) return languageOf(locale) == "ja";
    return PRIMARYLANGID(::GetUserDefaultUILanguage()) == LANG_JAPANESE;
}

std::string_view japanese()
{
    return {reinterpret_cast<const char*>(parlune_register_ja_mo), parlune_register_ja_mo_size};
}

// Chosen by initMessages at start-up, as gettext's domain is; until then
// every text is English.
std::optional<Catalogue>& catalogue()
{
    static std::optional<Catalogue> chosen;
    return chosen;
}

}  // namespace

void initMessages(const char*)
{
    if (wantsJapanese()) catalogue().emplace(japanese());
}

const char* tr(const char* english)
{
    const char* translated = catalogue() ? catalogue()->find(english) : nullptr;
    return translated ? translated : english;
}

const char* trn(const char* singular, const char* plural, unsigned long count)
{
    const char* translated = catalogue() ? catalogue()->findPlural(singular, count) : nullptr;
    if (translated) return translated;
    return count == 1 ? singular : plural;
}

}  // namespace parlune
