#include "browser/EngineSettings.h"

#include <mutex>
#include <string_view>
#include <vector>

#include <webkit2/webkit2.h>

namespace parlune {
namespace {

using Constructor = GObject* (*)(GType, guint, GObjectConstructParam*);
Constructor engineConstructor = nullptr;

WebKitMemoryPressureSettings* memoryLimit()
{
    // Lives as long as the process, as the context made with it does.
    static WebKitMemoryPressureSettings* const settings = [] {
        WebKitMemoryPressureSettings* s = webkit_memory_pressure_settings_new();
        webkit_memory_pressure_settings_set_memory_limit(s, webProcessMemoryLimitMiB);
        webkit_memory_pressure_settings_set_kill_threshold(s, 1.0);
        // The engine's 30 s would let a page run far past the limit first.
        webkit_memory_pressure_settings_set_poll_interval(s, 0.25);
        return s;
    }();
    return settings;
}

// The context the pane's views are made on is the engine's default one,
// made on first use with no properties, and the memory limit is a property
// that can only be given when a context is made. So the limit is put in
// while the default context is being made.
GObject* constructWithMemoryLimit(GType type, guint count, GObjectConstructParam* params)
{
    GValue limit = G_VALUE_INIT;
    g_value_init(&limit, WEBKIT_TYPE_MEMORY_PRESSURE_SETTINGS);
    g_value_set_static_boxed(&limit, memoryLimit());
    std::vector<GObjectConstructParam> given(params, params + count);
    for (GObjectConstructParam& param : given) {
        if (std::string_view(param.pspec->name) == "memory-pressure-settings" &&
            g_value_get_boxed(param.value) == nullptr)
            param.value = &limit;
    }
    GObject* context = engineConstructor(type, count, given.data());
    g_value_unset(&limit);
    return context;
}

void limitWebProcessMemory()
{
    auto* contextClass = G_OBJECT_CLASS(g_type_class_ref(WEBKIT_TYPE_WEB_CONTEXT));
    engineConstructor = contextClass->constructor;
    contextClass->constructor = constructWithMemoryLimit;
}

}  // namespace

bool sandboxCanStart(const char* bubblewrap)
{
    // The namespaces the engine asks bubblewrap for; a user namespace comes
    // with them unless the program runs as root.
    const char* trial[] = {bubblewrap,      "--ro-bind",     "/",  "/", "--unshare-pid",
                           "--unshare-net", "--unshare-uts", "--", "/bin/true", nullptr};
    gint status = 0;
    const auto flags = static_cast<GSpawnFlags>(G_SPAWN_STDOUT_TO_DEV_NULL | G_SPAWN_STDERR_TO_DEV_NULL);
    if (!g_spawn_sync(nullptr, const_cast<gchar**>(trial), nullptr, flags, nullptr, nullptr,
                      nullptr, nullptr, &status, nullptr))
        return false;
    return g_spawn_check_wait_status(status, nullptr);
}

void readUndeclaredTextAsUtf8(WebKitWebView* view)
{
    webkit_settings_set_default_charset(webkit_web_view_get_settings(view), "UTF-8");
}

WebKitWebContext* prepareEngine(const char* bubblewrap)
{
    static std::once_flag prepared;
    std::call_once(prepared, [bubblewrap] {
        limitWebProcessMemory();
        WebKitWebContext* context = webkit_web_context_get_default();
        // Where it cannot start, pages still show as they did before it,
        // rather than the engine ending the program at the first page.
        if (sandboxCanStart(bubblewrap))
            webkit_web_context_set_sandbox_enabled(context, TRUE);
    });
    return webkit_web_context_get_default();
}

}  // namespace parlune
