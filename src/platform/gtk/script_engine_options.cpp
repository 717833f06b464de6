#include "platform/gtk/script_engine_options.hpp"

#include <glib.h>

namespace quillomore::gtk {

void choose_script_engine_options() { g_setenv("JSC_useDFGJIT", "false", FALSE); }

}  // namespace quillomore::gtk
