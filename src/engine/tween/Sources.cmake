target_sources(tilecafe_engine PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/Ease.cpp
  ${CMAKE_CURRENT_LIST_DIR}/TweenPath.cpp
  ${CMAKE_CURRENT_LIST_DIR}/Tweens.cpp
  ${CMAKE_CURRENT_LIST_DIR}/MotionPolicy.cpp
  ${CMAKE_CURRENT_LIST_DIR}/Tween.cpp
  ${CMAKE_CURRENT_LIST_DIR}/AnimationClip.cpp
  ${CMAKE_CURRENT_LIST_DIR}/Animation.cpp
)
