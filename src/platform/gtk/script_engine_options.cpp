/*
 * Sets each variable in kScriptEngineOptions that the environment does not already hold, keeping
 * any existing value, and returns only the names it set itself.
 */
#include "platform/gtk/script_engine_options.hpp"

#include <glib.h>

#include <string>

namespace quillomore::gtk {

std::vector<std::string> choose_script_engine_options() {
    std::vector<std::string> set;
    for (const ScriptEngineOption& option : kScriptEngineOptions) {
        const std::string name(option.name);
        if (g_getenv(name.c_str()) != nullptr) continue;
        g_setenv(name.c_str(), std::string(option.value).c_str(), TRUE);
        set.push_back(name);
    }
    return set;
}

}  // namespace quillomore::gtk
