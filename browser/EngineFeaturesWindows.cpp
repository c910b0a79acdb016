#include "browser/EngineFeaturesWindows.h"

#include <mutex>

namespace parlune {
namespace {

constexpr INTERNETFEATURELIST lockdown[] = {
    // A page on the user's disk runs no script or control, so an HTML file
    // the user opens cannot read their other files.
    FEATURE_LOCALMACHINE_LOCKDOWN,
    // A web page cannot open an address of a more trusted zone, such as a file.
    FEATURE_ZONE_ELEVATION,
    // A download a page starts without the user's click is not offered.
    FEATURE_RESTRICT_FILEDOWNLOAD,
    // A page cannot offer to install a control.
    FEATURE_RESTRICT_ACTIVEXINSTALL,
    // The pop-up blocker, which the control leaves off unless asked.
    FEATURE_WEBOC_POPUPMANAGEMENT,
    // What the engine blocks is told in its bar, not asked about in a box.
    FEATURE_SECURITYBAND,
    // A file is not shown as a type other than the one its server declared.
    FEATURE_MIME_SNIFFING,
    FEATURE_MIME_HANDLING,
    // The old mk: scheme, which could reach into files on the disk.
    FEATURE_DISABLE_MK_PROTOCOL,
    // An object a page names is made only after the engine's safety checks.
    FEATURE_SAFE_BINDTOOBJECT,
    // A page saved from a share keeps the share's zone, not the disk's.
    FEATURE_UNC_SAVEDFILECHECK,
    // A malformed address a page goes to is refused.
    FEATURE_VALIDATE_NAVIGATE_URL,
    // A page cannot keep hold of objects of another site's page.
    FEATURE_OBJECT_CACHING,
};

}  // namespace

void lockDownEngine()
{
    static std::once_flag once;
    // A protection this Windows does not know is simply not there; the pane
    // works without it, and there is nothing for the user to do about it.
    std::call_once(once, [] {
        for (const INTERNETFEATURELIST feature : lockdown)
            static_cast<void>(CoInternetSetFeatureEnabled(feature, SET_FEATURE_ON_PROCESS, TRUE));
    });
}

std::span<const INTERNETFEATURELIST> engineLockdown()
{
    return lockdown;
}

}  // namespace parlune
