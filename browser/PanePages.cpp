/*
 * Builds whole HTML pages as UTF-8 strings for the pane to show in place of one it does not open.
 * A failure is looked up in one table for its heading and explanation, and a single function puts
 * these together with the address and an optional detail. Both builders of failure pages end in
 * that function, so the layout and the escaping of the address are kept in one place.
 */
#include "browser/PanePages.h"

#include <iterator>
#include <string>

#ifndef _WIN32
#include <gio/gio.h>
#endif

namespace parlune {
namespace {

struct Wording {
    PaneFailure failure;
    // Heading and explanation go into the markup unescaped, so neither may hold a bare ampersand
    // or angle bracket.
    const char* heading;
    const char* explanation;
};

// One line of words per failure, so the pages read alike.
constexpr Wording wordings[] = {
    {PaneFailure::NoAnswer, "接続できません",
     "このアドレスのサーバーから応答がありません。アドレスが正しいか、サーバーが動いているかを確かめてください。"},
    {PaneFailure::HostNotFound, "サーバーが見つかりません",
     "このアドレスのホスト名が見つかりません。綴りを確かめてください。"},
    {PaneFailure::FileNotFound, "ファイルが見つかりません",
     "このパスにファイルがありません。移動したか、削除されたのかもしれません。"},
    {PaneFailure::FileNotReadable, "ファイルを読めません",
     "このファイルを読む権限がありません。"},
    {PaneFailure::ConnectionLost, "接続が切れました",
     "ページを受け取っている途中で、サーバーとの接続が切れました。"},
    {PaneFailure::CannotShow, "このアドレスは表示できません",
     "この種類のアドレスや内容は、ここには表示できません。"},
    {PaneFailure::RestrictedPort, "このポートには接続しません",
     "このアドレスのポートはウェブ以外の通信に使われるため、接続しません。"},
    {PaneFailure::Certificate, "証明書に問題があります",
     "このサイトの証明書を確かめられないため、安全に接続できません。ページは開きませんでした。"},
    {PaneFailure::TooLong, "アドレスが長すぎます",
     "このアドレスは、ここで開ける長さを超えています。途中で切って開くことはしません。"},
    {PaneFailure::TooMuchMemory, "メモリを使いすぎたため止めました",
     "このページがメモリを使いすぎたため、表示を止めました。ほかのアドレスはこれまでどおり開けます。"},
    {PaneFailure::ProcessEnded, "ページの表示が止まりました",
     "ページを表示していたプロセスが、途中で終了しました。もう一度開くと表示できることがあります。"},
    {PaneFailure::Other, "ページを表示できません", "このページを読み込めませんでした。"},
};

const Wording& wordingOf(PaneFailure failure)
{
    for (const Wording& w : wordings) {
        if (w.failure == failure)
            return w;
    }
    // The last entry also answers for a failure missing from the table, so Other has to stay at
    // the end.
    return wordings[std::size(wordings) - 1];
}

// Sized for the pane's 401 × 209 and coloured as the start page is.
constexpr const char* pageStart =
    "<!DOCTYPE html><html lang=\"ja\"><head><meta charset=\"utf-8\">"
    "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\"><title>";
// Closes the title that pageStart leaves open; the heading goes in between the two.
constexpr const char* pageStyle =
    "</title><style>"
    "html{background:#f7f4ec}"
    "body{margin:0;padding:8px 10px;font:12px/1.45 \"Noto Sans CJK JP\",\"Droid Sans Fallback\",sans-serif;"
    "color:#233140;overflow-wrap:anywhere}"
    "h1{margin:0 0 6px;padding-left:7px;border-left:4px solid #b3403f;font-size:15px;line-height:1.3}"
    "p{margin:4px 0}"
    ".address{padding:2px 5px;border:1px solid #a9b4bf;border-radius:3px;background:#fff;"
    "font-family:monospace;font-size:11px}"
    ".detail{color:#4f5d6b;font-size:11px}"
    "ul{margin:4px 0;padding-left:17px;color:#4f5d6b;font-size:11px}"
    "</style></head><body>";

// Enough of an address to know it by, short of filling the pane.
constexpr std::size_t shownAddressCharacters = 300;

// The detail goes in as markup, so the caller must already have escaped whatever in it comes from
// outside.
std::string page(PaneFailure failure, std::string_view address, std::string_view detailMarkup)
{
    const Wording& w = wordingOf(failure);
    std::string html = pageStart;
    html += w.heading;
    html += pageStyle;
    html += "<h1>";
    html += w.heading;
    html += "</h1><p class=\"address\">";
    // Cut first, then escaped: the other way round, the cut could fall inside an entity, and the
    // limit would count the entity's letters.
    html += escapeHtml(shortened(address, shownAddressCharacters));
    html += "</p><p>";
    html += w.explanation;
    html += "</p>";
    html += detailMarkup;
    html += "</body></html>";
    return html;
}

std::string groupedDigits(std::size_t number)
{
    std::string digits = std::to_string(number);
    // Works from the right, so the places still to be filled do not shift: 1234567 becomes
    // 1234,567, then 1,234,567, and the loop stops with at = 1. Three digits or fewer get no
    // comma.
    for (std::size_t at = digits.size(); at > 3; at -= 3)
        digits.insert(at - 3, ",");
    return digits;
}

}  // namespace

const char* const scriptNotRunPage =
    "<!DOCTYPE html><html lang=\"ja\"><head><meta charset=\"utf-8\"><title>Parlune</title></head>"
#ifdef _WIN32
    "<body><p>このアドレスはスクリプト（javascript: や vbscript:）なので、実行しません。</p></body></html>";
#else
    "<body><p>このアドレスはスクリプト（javascript:）なので、実行しません。</p></body></html>";
#endif

std::string_view headingOf(PaneFailure failure)
{
    return wordingOf(failure).heading;
}

std::string failurePage(PaneFailure failure, std::string_view address, std::string_view detail)
{
    std::string markup;
    if (!detail.empty())
        markup = "<p class=\"detail\">" + escapeHtml(detail) + "</p>";
    return page(failure, address, markup);
}

std::string tooLongPage(std::string_view address, std::size_t characters, std::size_t longest)
{
    return page(PaneFailure::TooLong, address,
                "<p class=\"detail\">このアドレスの長さ: " + groupedDigits(characters) +
                    " 文字（開けるのは " + groupedDigits(longest) + " 文字まで）</p>");
}

#ifndef _WIN32
// The flags are bits, so several sentences may follow one another, in table order. A flag absent
// from the table adds nothing; the general sentence stands in only when no other was added.
std::string certificateReasons(unsigned flags)
{
    struct Reason {
        unsigned flag;
        const char* words;
    };
    constexpr Reason reasons[] = {
        {G_TLS_CERTIFICATE_UNKNOWN_CA, "証明書の発行元を信頼できません。"},
        {G_TLS_CERTIFICATE_BAD_IDENTITY, "証明書がこのサイトのものではありません。"},
        {G_TLS_CERTIFICATE_NOT_ACTIVATED, "証明書の有効期間がまだ始まっていません。"},
        {G_TLS_CERTIFICATE_EXPIRED, "証明書の有効期限が切れています。"},
        {G_TLS_CERTIFICATE_REVOKED, "証明書は取り消されています。"},
        {G_TLS_CERTIFICATE_INSECURE, "証明書の暗号方式が安全ではありません。"},
    };
    std::string words;
    for (const Reason& r : reasons) {
        if (flags & r.flag)
            words += r.words;
    }
    if (words.empty())
        words = "証明書を確かめられませんでした。";
    return words;
}
#endif

// Goes over the bytes once, so an ampersand written here is not escaped again. Bytes of multi-byte
// UTF-8 characters never equal these ASCII marks and pass unchanged. Both quote marks are covered,
// so the result also fits inside a quoted attribute.
std::string escapeHtml(std::string_view text)
{
    std::string escaped;
    escaped.reserve(text.size());
    for (const char c : text) {
        switch (c) {
        case '&': escaped += "&amp;"; break;
        case '<': escaped += "&lt;"; break;
        case '>': escaped += "&gt;"; break;
        case '"': escaped += "&quot;"; break;
        case '\'': escaped += "&#39;"; break;
        default: escaped += c;
        }
    }
    return escaped;
}

std::string shortened(std::string_view text, std::size_t characters)
{
    std::size_t counted = 0;
    for (std::size_t at = 0; at < text.size(); ++at) {
        // Each character starts at a byte that is not a continuation byte.
        if ((static_cast<unsigned char>(text[at]) & 0xC0) == 0x80)
            continue;
        // Reached at the first byte of the character after the last one allowed, so text of
        // exactly the limit comes back whole, with no ellipsis. With a limit of 2, "aéb" counts a
        // and é, stops at b (byte 3) and gives "aé…".
        if (counted == characters)
            return std::string(text.substr(0, at)) + "…";
        ++counted;
    }
    return std::string(text);
}

}  // namespace parlune
