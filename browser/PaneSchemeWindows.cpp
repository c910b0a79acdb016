/*
 * Hands Internet Explorer the pane's own pages from memory. Keeping a page stores it and yields a
 * numbered address; when the engine asks for that address, the handler looks it up, adds the mode
 * tag and returns a stream over a copy. The handler shares ownership of the page store and reads
 * it at each request, so it serves the page kept last, beside the built-in start page.
 */
#include "browser/PaneSchemeWindows.h"

#include <cstddef>

#include <wx/filesys.h>
#include <wx/mstream.h>
#include <wx/webview.h>

extern const unsigned char parlune_start_html[];
extern const std::size_t parlune_start_html_size;

namespace parlune {
namespace {

constexpr std::string_view pagePrefix = "page-";

class SchemeHandler final : public wxWebViewHandler {
public:
    explicit SchemeHandler(std::shared_ptr<const PaneScheme> scheme)
        : wxWebViewHandler(PaneScheme::name)
        , scheme_(std::move(scheme))
    {
        // The engine puts the pages in the zone of this address, a web
        // site's, so they may do no more there than a stranger's page.
        SetSecurityURL("http://parlune.invalid/");
    }

    wxFSFile* GetFile(const wxString& uri) override
    {
        const std::optional<std::string_view> page = scheme_->pageAt(uri);
        if (!page)
            return nullptr;
        // A copy, as the engine may still be reading it when the pane
        // keeps its next page.
        const std::string served = inCurrentMode(*page);
        wxMemoryOutputStream copy;
        copy.Write(served.data(), served.size());
        return new wxFSFile(new wxMemoryInputStream(copy), uri, "text/html", wxString(),
                            wxDateTime::Now());
    }

private:
    std::shared_ptr<const PaneScheme> scheme_;
};

}  // namespace

// Replaces the page kept before, whose address then finds nothing: after a second call page-2
// resolves and page-1 does not. A view that pageAt gave of the old page must not be used after
// this.
wxString PaneScheme::keep(std::string page)
{
    page_ = std::move(page);
    ++serial_;
    return wxString::Format("%s:%s%u", name, wxString(pagePrefix.data(), pagePrefix.size()), serial_);
}

std::optional<std::string_view> PaneScheme::pageAt(const wxString& address) const
{
    const std::string text = address.utf8_string();
    const std::string scheme = std::string(name) + ":";
    if (text.rfind(scheme, 0) != 0)
        return std::nullopt;
    const std::string_view path = std::string_view(text).substr(scheme.size());
    if (path == "start.html")
        return std::string_view(reinterpret_cast<const char*>(parlune_start_html), parlune_start_html_size);
    // Without the check for zero, page-0 would match before any page was kept and serve an empty
    // one.
    if (serial_ != 0 && path == std::string(pagePrefix) + std::to_string(serial_))
        return std::string_view(page_);
    return std::nullopt;
}

std::string inCurrentMode(std::string_view page)
{
    constexpr std::string_view head = "<head>";
    constexpr std::string_view mode = "<meta http-equiv=\"X-UA-Compatible\" content=\"IE=edge\">";
    const std::size_t at = page.find(head);
    // The tag goes right after the opening head tag, as the engine heeds it only ahead of most
    // other head content. A page without that exact tag gets it at the very front.
    const std::size_t cut = at == std::string_view::npos ? 0 : at + head.size();
    std::string served;
    served.reserve(page.size() + mode.size());
    served.append(page.substr(0, cut)).append(mode).append(page.substr(cut));
    return served;
}

wxSharedPtr<wxWebViewHandler> schemeHandler(std::shared_ptr<const PaneScheme> scheme)
{
    return wxSharedPtr<wxWebViewHandler>(new SchemeHandler(std::move(scheme)));
}

}  // namespace parlune
