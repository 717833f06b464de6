# cmake -DNPM=<npm> -DFRONTEND_DIR=<frontend> -DSTAMP=<stamp> -P npm_ci_when_needed.cmake
# Runs `npm ci` when node_modules is missing or package-lock.json changed after npm last
# installed from it (npm keeps its own record, node_modules/.package-lock.json, so an install
# made outside this build counts too). The stamp changes only when packages were installed,
# so an up-to-date tree rebuilds nothing after it.
set(lock ${FRONTEND_DIR}/package-lock.json)
set(installed ${FRONTEND_DIR}/node_modules/.package-lock.json)
if(NOT EXISTS ${lock})
  message(FATAL_ERROR "${lock} is missing: npm ci installs only from a lock file")
endif()
if(EXISTS ${installed} AND NOT ${lock} IS_NEWER_THAN ${installed})
  # Also true when the stamp is missing: a fresh build folder, or packages installed since.
  if(${installed} IS_NEWER_THAN ${STAMP})
    file(TOUCH ${STAMP})
  endif()
  return()
endif()
message(STATUS "Installing the front end's packages (npm ci)")
execute_process(COMMAND ${NPM} ci --no-audit --no-fund --loglevel=error WORKING_DIRECTORY ${FRONTEND_DIR}
                RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "npm ci failed in ${FRONTEND_DIR}")
endif()
file(TOUCH ${STAMP})
