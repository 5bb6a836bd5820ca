target_sources(tilecafe_engine PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/DataFolderLock.cpp
  ${CMAKE_CURRENT_LIST_DIR}/Files.cpp
  ${CMAKE_CURRENT_LIST_DIR}/PrefStore.cpp
  ${CMAKE_CURRENT_LIST_DIR}/DateTime.cpp
  ${CMAKE_CURRENT_LIST_DIR}/Clock.cpp
  ${CMAKE_CURRENT_LIST_DIR}/Rng.cpp
  ${CMAKE_CURRENT_LIST_DIR}/Random.cpp
  ${CMAKE_CURRENT_LIST_DIR}/Settings.cpp
)
if(EMSCRIPTEN)
  target_sources(tilecafe_engine PRIVATE ${CMAKE_CURRENT_LIST_DIR}/HttpFetch.cpp ${CMAKE_CURRENT_LIST_DIR}/WebStorage.cpp)
else()
  target_sources(tilecafe_engine PRIVATE ${CMAKE_CURRENT_LIST_DIR}/Http.cpp)
endif()
