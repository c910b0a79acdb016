/*
 * Checks what stands behind the pane's failure pages under WebKitGTK: certificate flags become
 * words, a GError from libsoup, GIO or WebKit becomes a failure or none, and a process's memory is
 * read by its id. The first two tests loop over tables; the last works on real processes, itself
 * and a child it starts.
 */
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <sys/wait.h>
#include <unistd.h>

#include <gio/gio.h>
#include <gtest/gtest.h>
#include <libsoup/soup.h>
#include <webkit2/webkit2.h>

#include "browser/LoadFailures.h"
#include "browser/MemoryWatch.h"
#include "browser/PanePages.h"

namespace parlune::test {
namespace {

// The flags are a bit set, so a certificate can have several reasons at once and each must be
// named: an unknown issuer with a wrong identity expects both phrases. With no flag set the words
// are those of the generic error.
TEST(PanePages, ACertificateIsRefusedForEachReasonItHas)
{
    struct Case {
        unsigned flags;
        std::vector<const char*> reasons;
    };
    const Case cases[] = {
        {G_TLS_CERTIFICATE_UNKNOWN_CA, {"発行元を信頼できません"}},
        {G_TLS_CERTIFICATE_UNKNOWN_CA | G_TLS_CERTIFICATE_BAD_IDENTITY,
         {"発行元を信頼できません", "このサイトのものではありません"}},
        {G_TLS_CERTIFICATE_EXPIRED, {"有効期限が切れています"}},
        {G_TLS_CERTIFICATE_NOT_ACTIVATED, {"まだ始まっていません"}},
        {G_TLS_CERTIFICATE_REVOKED, {"取り消されています"}},
        {G_TLS_CERTIFICATE_INSECURE, {"安全ではありません"}},
        {G_TLS_CERTIFICATE_GENERIC_ERROR, {"確かめられませんでした"}},
        {0, {"確かめられませんでした"}},
    };
    for (const Case& c : cases) {
        const std::string words = certificateReasons(c.flags);
        for (const char* reason : c.reasons)
            EXPECT_NE(words.find(reason), std::string::npos) << c.flags << ": " << words;
    }
}

TEST(LoadFailures, EachEngineErrorHasItsPageAndACancelHasNone)
{
    struct Case {
        GQuark domain;
        int code;
        std::optional<PaneFailure> failure;
    };
    // The libraries name the same trouble differently and must meet on one page: libsoup's failed
    // connect and GIO's refused one are both NoAnswer. nullopt marks loads that were stopped or
    // handed over, not failed; an unfamiliar error domain comes out as Other.
    const Case cases[] = {
        {SOUP_HTTP_ERROR, SOUP_STATUS_CANT_CONNECT, PaneFailure::NoAnswer},
        {SOUP_HTTP_ERROR, SOUP_STATUS_CANT_RESOLVE, PaneFailure::HostNotFound},
        {SOUP_HTTP_ERROR, SOUP_STATUS_IO_ERROR, PaneFailure::ConnectionLost},
        {SOUP_HTTP_ERROR, SOUP_STATUS_SSL_FAILED, PaneFailure::Certificate},
        {SOUP_HTTP_ERROR, SOUP_STATUS_CANCELLED, std::nullopt},
        {G_IO_ERROR, G_IO_ERROR_NOT_FOUND, PaneFailure::FileNotFound},
        {G_IO_ERROR, G_IO_ERROR_PERMISSION_DENIED, PaneFailure::FileNotReadable},
        {G_IO_ERROR, G_IO_ERROR_CONNECTION_REFUSED, PaneFailure::NoAnswer},
        {G_IO_ERROR, G_IO_ERROR_BROKEN_PIPE, PaneFailure::ConnectionLost},
        {G_IO_ERROR, G_IO_ERROR_CANCELLED, std::nullopt},
        {G_IO_ERROR, G_IO_ERROR_IS_DIRECTORY, PaneFailure::Other},
        {G_RESOLVER_ERROR, G_RESOLVER_ERROR_NOT_FOUND, PaneFailure::HostNotFound},
        {G_TLS_ERROR, G_TLS_ERROR_BAD_CERTIFICATE, PaneFailure::Certificate},
        {WEBKIT_NETWORK_ERROR, WEBKIT_NETWORK_ERROR_CANCELLED, std::nullopt},
        {WEBKIT_NETWORK_ERROR, WEBKIT_NETWORK_ERROR_FILE_DOES_NOT_EXIST, PaneFailure::FileNotFound},
        {WEBKIT_NETWORK_ERROR, WEBKIT_NETWORK_ERROR_UNKNOWN_PROTOCOL, PaneFailure::CannotShow},
        {WEBKIT_NETWORK_ERROR, WEBKIT_NETWORK_ERROR_FAILED, PaneFailure::Other},
        {WEBKIT_POLICY_ERROR, WEBKIT_POLICY_ERROR_FRAME_LOAD_INTERRUPTED_BY_POLICY_CHANGE, std::nullopt},
        {WEBKIT_POLICY_ERROR, WEBKIT_POLICY_ERROR_CANNOT_SHOW_URI, PaneFailure::CannotShow},
        {WEBKIT_POLICY_ERROR, WEBKIT_POLICY_ERROR_CANNOT_SHOW_MIME_TYPE, PaneFailure::CannotShow},
        {WEBKIT_POLICY_ERROR, WEBKIT_POLICY_ERROR_CANNOT_USE_RESTRICTED_PORT, PaneFailure::RestrictedPort},
        {WEBKIT_PLUGIN_ERROR, WEBKIT_PLUGIN_ERROR_WILL_HANDLE_LOAD, std::nullopt},
        {g_quark_from_static_string("some-other-error-quark"), 1, PaneFailure::Other},
    };
    for (const Case& c : cases) {
        // The error is owned here; EXPECT_EQ lets the loop go on to the free below, where an
        // ASSERT would return and leak it.
        GError* error = g_error_new_literal(c.domain, c.code, "message");
        EXPECT_EQ(failureOf(error), c.failure) << g_quark_to_string(c.domain) << " " << c.code;
        g_error_free(error);
    }
}

TEST(MemoryWatch, ReadsResidentMemoryAndFindsNoWebProcessWhereThereIsNone)
{
    const std::optional<std::uint64_t> own = residentBytes(::getpid());
    ASSERT_TRUE(own.has_value());
    // More than 1,048,576 bytes: a process of 20 MiB reported in 4 KiB pages would read 5,120 and
    // fail.
    EXPECT_GT(*own, std::uint64_t{1} << 20);
    // A process that has ended has no memory to read.
    const pid_t child = ::fork();
    // _exit skips the exit handlers and buffered output copied from the parent, and keeps the
    // child from running the remaining tests.
    if (child == 0)
        ::_exit(0);
    // A failed fork gives -1, which waitpid would take to mean any child. The wait must precede
    // the checks, as an ended process keeps its id until then.
    ASSERT_GT(child, 0);
    int status = 0;
    ::waitpid(child, &status, 0);
    EXPECT_FALSE(residentBytes(child).has_value());
    EXPECT_TRUE(webProcessesUnder(child).empty());
}

}  // namespace
}  // namespace parlune::test
