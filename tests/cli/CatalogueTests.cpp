/*
 * Checks lookups in the compiled Japanese catalogue against the .po source it is made from.
 * poEntries is a small separate reader of that source, so the expected texts do not come from the
 * code under test. The fixture loads the compiled file, and its tests look up the source's entries
 * and some texts the catalogue does not hold. The last test works on shortened copies of the same
 * bytes.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "cli/Catalogue.h"

namespace parlune {
namespace {

// A file that cannot be opened gives an empty string and no error, so the tests have to check that
// they got something.
std::string fileBytes(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), {});
}

// The entries of a .po file as msgfmt reads them: msgid, and msgstr or
// msgstr[0], each of quoted pieces joined, with C escapes.
struct PoEntry {
    std::string english;
    std::string translation;
    bool plural = false;
};

// Starting after the first quote skips a keyword such as msgid, and a line with only a quoted
// piece works the same way. An escaped quote does not end the text, and a backslash before any
// character but n or t just gives that character.
std::string unquoted(std::string_view line)
{
    std::string text;
    for (std::size_t i = line.find('"') + 1; i < line.size() && line[i] != '"'; ++i) {
        if (line[i] == '\\' && i + 1 < line.size()) {
            const char next = line[++i];
            text += next == 'n' ? '\n' : next == 't' ? '\t' : next;
        } else {
            text += line[i];
        }
    }
    return text;
}

std::vector<PoEntry> poEntries(const std::string& po)
{
    std::vector<PoEntry> entries;
    // Where the quoted pieces of the following lines go, or null while they are to be skipped. It
    // points into the last entry, and emplace_back may move the entries, so it is set anew right
    // after one is added.
    std::string* into = nullptr;
    std::size_t start = 0;
    while (start < po.size()) {
        std::size_t end = po.find('\n', start);
        // A last line without a line break ends at the end of the text; start then lies past it
        // and the loop stops.
        if (end == std::string::npos) end = po.size();
        const std::string_view line(po.data() + start, end - start);
        start = end + 1;
        if (line.starts_with("msgid ")) {
            entries.emplace_back();
            into = &entries.back().english;
        } else if (line.starts_with("msgid_plural ")) {
            entries.back().plural = true;
            // The plural English text is dropped, along with its continuation lines, because
            // lookups go by the singular.
            into = nullptr;
            continue;
        } else if (line.starts_with("msgstr ") || line.starts_with("msgstr[0] ")) {
            into = &entries.back().translation;
        } else if (line.starts_with("msgstr[")) {
            into = nullptr;
            continue;
        } else if (!line.starts_with("\"")) {
            // A blank line or a comment ends the current text, so a stray quoted line after it is
            // not joined on.
            into = nullptr;
            continue;
        }
        if (into) *into += unquoted(line);
    }
    return entries;
}

class JapaneseCatalogue : public ::testing::Test {
protected:
    // Must stay above catalogue: members are initialised in the order they are declared, and
    // catalogue is built from these bytes.
    const std::string bytes = fileBytes(PARLUNE_JAPANESE_CATALOGUE);
    const Catalogue catalogue{bytes};
};

TEST_F(JapaneseCatalogue, GivesEveryTranslationOfItsSource)
{
    ASSERT_FALSE(catalogue.empty());
    const std::vector<PoEntry> entries = poEntries(fileBytes(PARLUNE_SOURCE_DIR "/cli/po/ja.po"));
    // If ja.po were not found, the loop below would have nothing to check and the test would pass.
    ASSERT_GT(entries.size(), 40u);
    for (const PoEntry& entry : entries) {
        if (entry.english.empty()) continue;  // the header
        SCOPED_TRACE(entry.english);
        // One plural form in Japanese: every count takes it.
        for (const unsigned long count : {0ul, 1ul, 2ul, 11ul}) {
            const char* found = entry.plural ? catalogue.findPlural(entry.english.c_str(), count)
                                             : catalogue.find(entry.english.c_str());
            // Has to stop the test here, since the next line builds a std::string, which a null
            // pointer must not be given to.
            ASSERT_NE(found, nullptr);
            EXPECT_EQ(std::string(found), entry.translation);
        }
    }
}

TEST_F(JapaneseCatalogue, HasNothingForTextsItDoesNotHold)
{
    EXPECT_EQ(catalogue.find("no such message"), nullptr);
    EXPECT_EQ(catalogue.find("No"), nullptr);        // a prefix of "No."
    EXPECT_EQ(catalogue.find("No.."), nullptr);
    EXPECT_EQ(catalogue.findPlural("no such message", 2), nullptr);
}

// Cut anywhere, the bytes give the true translation or none, never
// another text or a read past their end.
TEST(Catalogue, BytesThatAreNoCatalogueOrAreCutShortGiveNothingElse)
{
    const std::string whole = fileBytes(PARLUNE_JAPANESE_CATALOGUE);
    const Catalogue full(whole);
    // The true texts, taken from the whole catalogue. Both messages must be in it, as a
    // std::string cannot be made from null.
    const std::string noFile = full.find("no such file");
    const std::string broken = full.findPlural("%zu broken", 2);
    EXPECT_EQ(Catalogue(std::string_view()).find("no such file"), nullptr);
    EXPECT_EQ(Catalogue("not a catalogue at all, but long enough").find("no such file"), nullptr);
    // Steps of 7 keep the test short and still cut at each offset within a four-byte word: 0, 7,
    // 14 and 21 leave 0, 3, 2 and 1.
    for (std::size_t size = 0; size < whole.size(); size += 7) {
        const std::string cut = whole.substr(0, size);
        const Catalogue catalogue(cut);
        if (const char* found = catalogue.find("no such file")) {
            EXPECT_EQ(found, noFile) << size;
        }
        if (const char* found = catalogue.findPlural("%zu broken", 2)) {
            EXPECT_EQ(found, broken) << size;
        }
    }
}

}  // namespace
}  // namespace parlune
