# The GTK services (tray, key grabs, clipboard) tested against a real X server and a real
# session bus: the binary starts a private Xvfb and dbus-daemon of its own (see
# private_desktop.hpp), so it runs under plain ctest and beside other test processes.
if(TARGET quillomore_gtk_services)
  pkg_check_modules(QM_TEST_X11 REQUIRED IMPORTED_TARGET x11)
  file(GLOB qm_gtk_services_test_sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_LIST_DIR}/*_test.cpp
       ${CMAKE_CURRENT_LIST_DIR}/*_support.cpp)
  add_executable(gtk_services_tests ${qm_gtk_services_test_sources})
  target_include_directories(gtk_services_tests PRIVATE ${PROJECT_SOURCE_DIR}/src ${PROJECT_SOURCE_DIR}/tests)
  target_compile_definitions(gtk_services_tests PRIVATE QUILLOMORE_TRAY_PNG="${PROJECT_SOURCE_DIR}/icons/tray-88x88.png")
  target_link_libraries(gtk_services_tests PRIVATE quillomore_gtk_services quillomore_platform_gtk PkgConfig::QM_TEST_X11 GTest::gtest)
  gtest_discover_tests(gtk_services_tests DISCOVERY_TIMEOUT 60 PROPERTIES ENVIRONMENT "ASAN_OPTIONS=detect_leaks=0")
endif()
