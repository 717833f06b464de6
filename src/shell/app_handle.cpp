/*
 * Picks the configured bin folder, else /usr/local/bin, leaving the executable override empty.
 */
#include "shell/app_handle.hpp"

namespace quillomore::shell {

InstallLocation default_install_location() {
#ifdef QUILLOMORE_INSTALL_BINDIR
    return InstallLocation{QUILLOMORE_INSTALL_BINDIR, {}};
#else
    return InstallLocation{"/usr/local/bin", {}};
#endif
}

}  // namespace quillomore::shell
