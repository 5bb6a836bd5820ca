target_sources(tilecafe_engine PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/Automation.cpp
  ${CMAKE_CURRENT_LIST_DIR}/AutomationSocket.cpp
  ${CMAKE_CURRENT_LIST_DIR}/Inspector.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ObjectPath.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ScreenCapture.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ScreenLocator.cpp
)
