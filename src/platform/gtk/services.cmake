# The desktop services of the GTK platform: the tray icon (StatusNotifierItem over GDBus with a
# dbusmenu menu, GtkStatusIcon where no watcher runs), global key grabs (keybinder) and the
# clipboard (GtkClipboard, read over a connection of its own with Xlib).
pkg_check_modules(QM_SERVICES_GTK REQUIRED IMPORTED_TARGET gtk+-3.0)
pkg_check_modules(QM_SERVICES_KEYBINDER REQUIRED IMPORTED_TARGET keybinder-3.0)
pkg_check_modules(QM_SERVICES_DBUSMENU REQUIRED IMPORTED_TARGET dbusmenu-glib-0.4)
pkg_check_modules(QM_SERVICES_X11 REQUIRED IMPORTED_TARGET x11)
find_program(QM_GLIB_COMPILE_RESOURCES glib-compile-resources REQUIRED)

# The tray's bell goes into the executable as a GResource.
set(qm_tray_generated ${PROJECT_BINARY_DIR}/generated/platform/gtk/tray)
set(qm_tray_resources_xml ${CMAKE_CURRENT_LIST_DIR}/tray/tray.gresource.xml)
add_custom_command(
  OUTPUT ${qm_tray_generated}/tray_resources.c ${qm_tray_generated}/tray_resources.h
  COMMAND ${CMAKE_COMMAND} -E make_directory ${qm_tray_generated}
  COMMAND ${QM_GLIB_COMPILE_RESOURCES} --sourcedir=${PROJECT_SOURCE_DIR}/icons --c-name=quillomore_tray
          --generate-source --target=${qm_tray_generated}/tray_resources.c ${qm_tray_resources_xml}
  COMMAND ${QM_GLIB_COMPILE_RESOURCES} --sourcedir=${PROJECT_SOURCE_DIR}/icons --c-name=quillomore_tray
          --generate-header --target=${qm_tray_generated}/tray_resources.h ${qm_tray_resources_xml}
  DEPENDS ${qm_tray_resources_xml} ${PROJECT_SOURCE_DIR}/icons/tray-88x88.png
  VERBATIM)
# Generated code: not ours to keep warning-free.
set_source_files_properties(${qm_tray_generated}/tray_resources.c PROPERTIES COMPILE_OPTIONS "-w")

file(GLOB qm_gtk_services_sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_LIST_DIR}/tray/*.cpp
     ${CMAKE_CURRENT_LIST_DIR}/keys/*.cpp ${CMAKE_CURRENT_LIST_DIR}/clipboard/*.cpp)
add_library(quillomore_gtk_services STATIC ${qm_gtk_services_sources} ${qm_tray_generated}/tray_resources.c)
target_include_directories(quillomore_gtk_services PUBLIC ${PROJECT_SOURCE_DIR}/src
                           PRIVATE ${PROJECT_BINARY_DIR}/generated)
target_link_libraries(quillomore_gtk_services
  PUBLIC quillomore_shell quillomore_platform_gtk PkgConfig::QM_SERVICES_GTK
  PRIVATE PkgConfig::QM_SERVICES_KEYBINDER PkgConfig::QM_SERVICES_DBUSMENU PkgConfig::QM_SERVICES_X11)
