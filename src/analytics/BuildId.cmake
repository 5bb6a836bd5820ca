# Writes OUT with the app version and the build id. The build id is BUILD_ID when given, else
# `git describe` of SRC (a tag, the commits since it, the commit, and "-dirty" for local changes),
# else "unknown". The file is only rewritten when its text changes.
if(BUILD_ID)
  set(id "${BUILD_ID}")
else()
  execute_process(COMMAND git describe --tags --always --dirty
                  WORKING_DIRECTORY "${SRC}" OUTPUT_VARIABLE id ERROR_QUIET OUTPUT_STRIP_TRAILING_WHITESPACE
                  RESULT_VARIABLE failed)
  if(failed OR NOT id)
    set(id "unknown")
  endif()
endif()
string(REGEX REPLACE "[^A-Za-z0-9._+-]" "_" id "${id}")
set(text "#pragma once\n#define TILECAFE_APP_VERSION \"${VERSION}\"\n#define TILECAFE_APP_BUILD \"${id}\"\n")
if(EXISTS "${OUT}")
  file(READ "${OUT}" old)
endif()
if(NOT "${old}" STREQUAL "${text}")
  file(WRITE "${OUT}" "${text}")
endif()
