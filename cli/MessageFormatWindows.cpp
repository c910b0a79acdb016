/*
 * Formats printf-style patterns, including ones that number their arguments. format() lets
 * readConversions split the pattern; if that fails or no conversion has a number, printfText gets
 * the pattern and the still unread arguments. Otherwise it notes the Kind of each argument by
 * position, reads the arguments once in the order they were passed, and joins the literal text
 * with what formattedOne makes of each conversion. A numbered pattern that leaves an argument
 * without a known type is returned unformatted.
 */
#include "cli/Messages.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <vector>

#include "cli/PrintfText.h"

// The C library here knows no "%2$s": a translation that reorders its
// arguments is formatted one conversion at a time, each argument read in
// its place's type first.
namespace parlune {
namespace {

// The C type an argument is fetched as. In format()'s list by position, none also marks an
// argument that no conversion has named yet.
enum class Kind { none, integer, longInteger, longLong, size, unsignedInteger, unsignedLong,
                  unsignedLongLong, real, text, pointer };

// For "%1$.*2$f" the position is 1, precisionPosition is 2 and text is "%.*f", a form the C
// library can take.
struct Conversion {
    std::size_t start = 0, end = 0;  // in the pattern, from '%' to past the letter
    int position = 0;                // of its argument, from 1
    int precisionPosition = 0;       // of a "*" precision's argument, or 0
    std::string text;                // the conversion without its positions
    Kind kind = Kind::none;          // none for "%%"
};

// One argument once read. Its Kind decides the member: signed kinds use integer, unsigned ones and
// size use whole, text and pointer share pointer. format() and formattedOne must agree on this.
union Argument {
    long long integer;
    unsigned long long whole;
    double real;
    const void* pointer;
};

// Leaves i on the first character that is no digit. Without digits it gives 0 and i does not move,
// which readPosition uses to tell that no number was there.
int readNumber(const char* pattern, std::size_t& i)
{
    int number = 0;
    while (pattern[i] >= '0' && pattern[i] <= '9') number = number * 10 + (pattern[i++] - '0');
    return number;
}

// "n$" at i, or 0 when there is none there (i stays).
int readPosition(const char* pattern, std::size_t& i)
{
    // Reads ahead on a copy: in "%5d" no '$' follows the 5, so i stays before it and the digit is
    // later taken as a width.
    std::size_t j = i;
    const int number = readNumber(pattern, j);
    if (j == i || pattern[j] != '$') return 0;
    i = j + 1;
    return number;
}

// The lengths "h" and "hh" fall through to the plain kinds, because a variadic call passes short
// and char as int.
Kind kindOf(std::string_view length, char letter)
{
    switch (letter) {
    case 'd': case 'i': case 'c':
        if (length == "l") return Kind::longInteger;
        if (length == "ll" || length == "j") return Kind::longLong;
        if (length == "z" || length == "t") return Kind::size;
        return Kind::integer;
    case 'u': case 'x': case 'X': case 'o':
        if (length == "l") return Kind::unsignedLong;
        if (length == "ll" || length == "j") return Kind::unsignedLongLong;
        if (length == "z" || length == "t") return Kind::size;
        return Kind::unsignedInteger;
    case 'e': case 'E': case 'f': case 'F': case 'g': case 'G': case 'a': case 'A':
        return Kind::real;
    case 's': return Kind::text;
    // Only 'p' gets here, since readConversions refuses other letters before it calls this.
    default: return Kind::pointer;
    }
}

// The pattern's conversions; false when one is not of the form
// %[n$][flags][width][.precision|.*[m$]][length]letter.
bool readConversions(const char* pattern, std::vector<Conversion>& conversions)
{
    for (std::size_t i = 0; pattern[i] != '\0'; ++i) {
        if (pattern[i] != '%') continue;
        Conversion conversion;
        conversion.start = i++;
        conversion.text = "%";
        if (pattern[i] == '%') {
            conversion.end = i + 1;
            conversion.text = "%%";
            conversions.push_back(conversion);
            continue;
        }
        conversion.position = readPosition(pattern, i);
        // strchr also finds the terminating '\0' of its list, so the end of the pattern has to be
        // ruled out first or the loop would run past it.
        while (pattern[i] != '\0' && std::strchr("-+ #0'", pattern[i]))
            conversion.text += pattern[i++];
        while (pattern[i] >= '0' && pattern[i] <= '9') conversion.text += pattern[i++];
        if (pattern[i] == '.') {
            conversion.text += pattern[i++];
            if (pattern[i] == '*') {
                ++i;
                conversion.text += '*';
                conversion.precisionPosition = readPosition(pattern, i);
                // A "*" needs a number here, as the arguments are later looked up by position. A
                // "*" width is refused too: it fails the letter test below.
                if (conversion.precisionPosition == 0) return false;
            }
            while (pattern[i] >= '0' && pattern[i] <= '9') conversion.text += pattern[i++];
        }
        const std::size_t lengthStart = i;
        while (pattern[i] != '\0' && std::strchr("hlLzjt", pattern[i])) ++i;
        const std::string_view length(pattern + lengthStart, i - lengthStart);
        const char letter = pattern[i];
        if (letter == '\0' || !std::strchr("diouxXeEfFgGaAcsp", letter)) return false;
        conversion.text.append(length);
        conversion.text += letter;
        conversion.kind = kindOf(length, letter);
        conversion.end = i + 1;
        conversions.push_back(conversion);
        // Stops on the letter, because the loop's own ++i then steps past it.
        i = conversion.end - 1;
    }
    return true;
}

// Formats a single conversion through snprintf. The precision is passed on only when the
// conversion has a "*" to take it.
std::string formattedOne(const Conversion& conversion, int precision, const Argument& argument)
{
    const char* text = conversion.text.c_str();
    const bool star = conversion.precisionPosition > 0;
    auto with = [&](auto value) {
        // The first call, with no buffer, only measures. For a result of 5 characters the buffer
        // gets 6 bytes, as snprintf also writes a '\0', and is then cut back to 5.
        const int length = star ? std::snprintf(nullptr, 0, text, precision, value)
                                : std::snprintf(nullptr, 0, text, value);
        if (length < 0) return std::string();
        std::string out(static_cast<std::size_t>(length) + 1, '\0');
        if (star) std::snprintf(out.data(), out.size(), text, precision, value);
        else std::snprintf(out.data(), out.size(), text, value);
        out.resize(static_cast<std::size_t>(length));
        return out;
    };
    // Each cast restores the exact type that the letter and length ask for; snprintf cannot check
    // or convert what it is given.
    switch (conversion.kind) {
    case Kind::none: return "%";
    case Kind::integer: return with(static_cast<int>(argument.integer));
    case Kind::longInteger: return with(static_cast<long>(argument.integer));
    case Kind::longLong: return with(argument.integer);
    case Kind::size: return with(static_cast<std::size_t>(argument.whole));
    case Kind::unsignedInteger: return with(static_cast<unsigned>(argument.whole));
    case Kind::unsignedLong: return with(static_cast<unsigned long>(argument.whole));
    case Kind::unsignedLongLong: return with(argument.whole);
    case Kind::real: return with(argument.real);
    case Kind::text: return with(static_cast<const char*>(argument.pointer));
    case Kind::pointer: return with(argument.pointer);
    }
    return {};
}

}  // namespace

std::string format(const char* pattern, ...)
{
    va_list arguments;
    va_start(arguments, pattern);
    std::vector<Conversion> conversions;
    bool positional = readConversions(pattern, conversions);
    if (positional) {
        positional = false;
        for (const Conversion& conversion : conversions)
            if (conversion.position > 0) positional = true;
    }
    // readConversions looks at the pattern alone, so the argument list is still at its start when
    // printfText takes it.
    if (!positional) {
        std::string text = printfText(pattern, arguments);
        va_end(arguments);
        return text;
    }

    // Which kind each argument is, then each read in turn.
    std::vector<Kind> kinds;
    // Notes the kind of the argument at a position counted from 1, growing the list as needed. For
    // "%2$s: %1$d" the first call makes it {none, text}, the second {integer, text}. A position of
    // 0 means the conversion had no number.
    auto place = [&](int position, Kind kind) {
        if (position <= 0) return false;
        if (kinds.size() < static_cast<std::size_t>(position)) kinds.resize(position, Kind::none);
        kinds[position - 1] = kind;
        return true;
    };
    for (const Conversion& conversion : conversions) {
        // "%%" takes no argument, so it needs no number even in a numbered pattern.
        if (conversion.kind == Kind::none) continue;
        // A pattern that numbers some arguments must number all of them.
        const bool placed = place(conversion.position, conversion.kind) &&
            (conversion.precisionPosition == 0 || place(conversion.precisionPosition, Kind::integer));
        if (!placed) {
            va_end(arguments);
            return pattern;
        }
    }
    std::vector<Argument> values(kinds.size());
    // va_arg only moves forward and must be told each type, so the arguments are read in passed
    // order, whatever order the pattern uses them in.
    for (std::size_t i = 0; i < kinds.size(); ++i) {
        switch (kinds[i]) {
        case Kind::none:  // a gap: nothing can be read past it
            va_end(arguments);
            return pattern;
        case Kind::integer: values[i].integer = va_arg(arguments, int); break;
        case Kind::longInteger: values[i].integer = va_arg(arguments, long); break;
        case Kind::longLong: values[i].integer = va_arg(arguments, long long); break;
        case Kind::size: values[i].whole = va_arg(arguments, std::size_t); break;
        case Kind::unsignedInteger: values[i].whole = va_arg(arguments, unsigned); break;
        case Kind::unsignedLong: values[i].whole = va_arg(arguments, unsigned long); break;
        case Kind::unsignedLongLong: values[i].whole = va_arg(arguments, unsigned long long); break;
        case Kind::real: values[i].real = va_arg(arguments, double); break;
        case Kind::text: values[i].pointer = va_arg(arguments, const char*); break;
        case Kind::pointer: values[i].pointer = va_arg(arguments, const void*); break;
        }
    }
    va_end(arguments);

    std::string text;
    std::size_t from = 0;
    // Copies the literal text between the end of the last conversion and this one, then the
    // formatted value. "%2$s: %1$d" with 7 and "a" becomes "a: 7".
    for (const Conversion& conversion : conversions) {
        text.append(pattern + from, conversion.start - from);
        const int precision = conversion.precisionPosition > 0
            ? static_cast<int>(values[conversion.precisionPosition - 1].integer)
            : 0;
        text += conversion.kind == Kind::none
            ? std::string("%")
            : formattedOne(conversion, precision, values[conversion.position - 1]);
        from = conversion.end;
    }
    // What follows the last conversion, or nothing if the pattern ends with it.
    text.append(pattern + from);
    return text;
}

}  // namespace parlune
