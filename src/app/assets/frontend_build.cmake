# Builds frontend/ into frontend/dist with npm before the page is embedded. Sets
# QUILLOMORE_FRONTEND_BUILT to the file that changes whenever dist does.
find_program(QUILLOMORE_NPM npm)
if(NOT QUILLOMORE_NPM)
  message(FATAL_ERROR "frontend/package.json exists but npm was not found: install npm "
                      "(scripts/install-deps.sh), or set QUILLOMORE_PAGE_DIR to a built page folder")
endif()

# npm ci runs when node_modules is missing or package-lock.json changed since npm installed from
# it; otherwise the stamp keeps its time and nothing after it rebuilds.
set(npm_ci_stamp ${CMAKE_CURRENT_BINARY_DIR}/npm-ci.stamp)
add_custom_target(quillomore_frontend_packages
  COMMAND ${CMAKE_COMMAND} -DNPM=${QUILLOMORE_NPM} -DFRONTEND_DIR=${frontend_dir} -DSTAMP=${npm_ci_stamp}
          -P ${CMAKE_CURRENT_SOURCE_DIR}/npm_ci_when_needed.cmake
  BYPRODUCTS ${npm_ci_stamp}
  VERBATIM)

# Every file the front-end build reads, except node_modules and dist; new files are seen at the
# next build through CONFIGURE_DEPENDS.
file(GLOB frontend_top CONFIGURE_DEPENDS LIST_DIRECTORIES false ${frontend_dir}/*)
file(GLOB_RECURSE frontend_tree CONFIGURE_DEPENDS ${frontend_dir}/src/* ${frontend_dir}/public/*)

set(QUILLOMORE_FRONTEND_BUILT ${CMAKE_CURRENT_BINARY_DIR}/frontend-build.stamp)
add_custom_command(
  OUTPUT ${QUILLOMORE_FRONTEND_BUILT}
  COMMAND ${QUILLOMORE_NPM} run build
  COMMAND ${CMAKE_COMMAND} -E touch ${QUILLOMORE_FRONTEND_BUILT}
  WORKING_DIRECTORY ${frontend_dir}
  DEPENDS ${npm_ci_stamp} ${frontend_top} ${frontend_tree}
  COMMENT "Building the front end (npm run build)"
  VERBATIM)
