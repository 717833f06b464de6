# The driver's conversations are tested by running the built quillomore-bridge.
if(TARGET shell_tests AND TARGET quillomore-bridge)
  target_compile_definitions(shell_tests PRIVATE QUILLOMORE_BRIDGE_PATH="$<TARGET_FILE:quillomore-bridge>")
  add_dependencies(shell_tests quillomore-bridge)
endif()
