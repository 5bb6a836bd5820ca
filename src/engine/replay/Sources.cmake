target_sources(tilecafe_engine PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/ReplayCodec.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ReplayFile.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ReplaySink.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ReplayRecorder.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ReplayPlayer.cpp
  ${CMAKE_CURRENT_LIST_DIR}/SavedState.cpp
)
