// Any bytes whatever must read as some list of valid UTF-8 items, and those
// items, written and read again, must come back the same. The reader's own
// UTF-8 check is held against ICU's.

#include <unicode/utf8.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "datafiles/listfile/ListFile.h"

namespace {

using parlune::ItemList;
using parlune::NarrowCodePage;

bool isValidUtf8(std::string_view text)
{
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(text.data());
    const auto length = static_cast<std::int32_t>(text.size());
    for (std::int32_t i = 0; i < length;) {
        UChar32 c;
        U8_NEXT(bytes, i, length, c);
        if (c < 0) return false;
    }
    return true;
}

void check(bool holds)
{
    if (!holds) std::abort();
}

// Written in codePage and read back, items are unchanged; false when the
// code page cannot hold one of them.
bool survivesRoundTrip(const ItemList& items, const NarrowCodePage& codePage)
{
    const parlune::EncodedList encoded = encodeList(items, codePage);
    if (encoded.unencodableItem) {
        check(*encoded.unencodableItem < items.size());
        return false;
    }
    check(decodeList(encoded.bytes, codePage) == items);
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const NarrowCodePage utf8("UTF-8");
    static const NarrowCodePage cp932("windows-932");
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);

    std::string buffer;
    check((utf8.toUtf8(bytes, buffer).data() == bytes.data()) == isValidUtf8(bytes));

    for (const NarrowCodePage* codePage : {&utf8, &cp932}) {
        const ItemList items = decodeList(bytes, *codePage);
        for (std::string_view item : items) check(isValidUtf8(item));
        survivesRoundTrip(items, *codePage);
        // UTF-8 holds every character, whichever code page read them.
        check(survivesRoundTrip(items, utf8));
    }
    return 0;
}
