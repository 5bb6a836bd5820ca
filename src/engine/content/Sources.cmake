target_sources(tilecafe_engine PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/Content.cpp
)
