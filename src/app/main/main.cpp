// quillomore: the desktop reminder application.

#include "app/main/desktop_host.hpp"

int main() { return quillomore::app::run_desktop(); }
