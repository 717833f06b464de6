# Conversations with the quillomore-bridge driver, which the tests run as a subprocess.
if(TARGET quillomore-bridge)
  quillomore_test_binary(bridge_tests bridge quillomore_core)
  if(TARGET bridge_tests)
    target_compile_definitions(bridge_tests PRIVATE QUILLOMORE_BRIDGE_PATH="$<TARGET_FILE:quillomore-bridge>")
    add_dependencies(bridge_tests quillomore-bridge)
  endif()
endif()
