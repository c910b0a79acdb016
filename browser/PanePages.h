#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace parlune {

// The pages of the program's own that the pane shows where it cannot or
// will not show the page asked for: small Japanese pages, made whole here,
// that say what happened in plain words and name the address. The address
// comes from outside and is shown as text, never as markup.

// Why a page is not shown; each has its heading, which is also the title.
enum class PaneFailure {
    NoAnswer,        // nothing answers at the address
    HostNotFound,    // its host name is not known
    FileNotFound,    // no file at the path
    FileNotReadable, // a file the user may not read
    ConnectionLost,  // the server went away while sending
    CannotShow,      // a kind of address or content the pane does not show
    RestrictedPort,  // a port the engine keeps for other protocols
    Certificate,     // its TLS certificate does not hold
    TooLong,         // longer than the pane opens whole
    TooMuchMemory,   // the page took more memory than a page may
    ProcessEnded,    // the process showing the page ended unasked
    Other,
};

// The heading of the page for a failure, in UTF-8.
std::string_view headingOf(PaneFailure failure);

// The page for a failure at an address. The detail, already in plain words
// (or the engine's own message for a failure with no words of ours), is
// added below the explanation when not empty.
std::string failurePage(PaneFailure failure, std::string_view address, std::string_view detail = {});

// The page for an address of the given length in characters, past the
// longest the pane opens: it names the address by its beginning only.
std::string tooLongPage(std::string_view address, std::size_t characters, std::size_t longest);

#ifndef _WIN32
// The reasons a certificate was refused, from the engine's TLS flags
// (GTlsCertificateFlags), one sentence each.
std::string certificateReasons(unsigned flags);
#endif

// Text made safe to stand in a page's markup.
std::string escapeHtml(std::string_view text);

// At most the given number of characters from the start of UTF-8 text, with
// an ellipsis when cut; never cuts a character in two.
std::string shortened(std::string_view text, std::size_t characters);

// What the pane shows for a script address (browser/ScriptAddress.h).
extern const char* const scriptNotRunPage;

}  // namespace parlune
