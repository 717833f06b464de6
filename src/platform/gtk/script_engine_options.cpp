#include "platform/gtk/script_engine_options.hpp"

#include <glib.h>

#include <string>

namespace quillomore::gtk {

void choose_script_engine_options() {
    for (const ScriptEngineOption& option : kScriptEngineOptions) {
        g_setenv(std::string(option.name).c_str(), std::string(option.value).c_str(), FALSE);
    }
}

}  // namespace quillomore::gtk
