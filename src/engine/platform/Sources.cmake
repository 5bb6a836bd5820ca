target_sources(tilecafe_engine PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/DataFolderLock.cpp
  ${CMAKE_CURRENT_LIST_DIR}/Files.cpp
  ${CMAKE_CURRENT_LIST_DIR}/PrefStore.cpp
  ${CMAKE_CURRENT_LIST_DIR}/DateTime.cpp
  ${CMAKE_CURRENT_LIST_DIR}/Clock.cpp
  ${CMAKE_CURRENT_LIST_DIR}/Rng.cpp
  ${CMAKE_CURRENT_LIST_DIR}/Random.cpp
  ${CMAKE_CURRENT_LIST_DIR}/Settings.cpp
  ${CMAKE_CURRENT_LIST_DIR}/BuildId.cpp
  ${CMAKE_CURRENT_LIST_DIR}/CrashReporter.cpp
  ${CMAKE_CURRENT_LIST_DIR}/CrashTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/Watchdog.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ZipWriter.cpp
)
# A build without a GNU build id (the browser's) names itself by the revision it was configured from.
execute_process(COMMAND git rev-parse --short=12 HEAD WORKING_DIRECTORY ${CMAKE_SOURCE_DIR}
                OUTPUT_VARIABLE tilecafe_revision OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
if(NOT tilecafe_revision)
  set(tilecafe_revision unknown)
endif()
set_source_files_properties(${CMAKE_CURRENT_LIST_DIR}/BuildId.cpp PROPERTIES
                            COMPILE_DEFINITIONS TILECAFE_REVISION="${tilecafe_revision}")
if(EMSCRIPTEN)
  target_sources(tilecafe_engine PRIVATE ${CMAKE_CURRENT_LIST_DIR}/HttpFetch.cpp ${CMAKE_CURRENT_LIST_DIR}/WebStorage.cpp)
else()
  target_sources(tilecafe_engine PRIVATE ${CMAKE_CURRENT_LIST_DIR}/Http.cpp)
endif()
