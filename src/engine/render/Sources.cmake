target_sources(tilecafe_engine PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/Camera.cpp
  ${CMAKE_CURRENT_LIST_DIR}/Fonts.cpp
  ${CMAKE_CURRENT_LIST_DIR}/FramePainter.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ParticleSystem.cpp
  ${CMAKE_CURRENT_LIST_DIR}/Renderer.cpp
  ${CMAKE_CURRENT_LIST_DIR}/SpriteAtlas.cpp
  ${CMAKE_CURRENT_LIST_DIR}/SpriteRasteriser.cpp
  ${CMAKE_CURRENT_LIST_DIR}/SpriteRenderer.cpp
  ${CMAKE_CURRENT_LIST_DIR}/Sprites.cpp
  ${CMAKE_CURRENT_LIST_DIR}/TextMetrics.cpp
  ${CMAKE_CURRENT_LIST_DIR}/TextRenderer.cpp
  ${CMAKE_CURRENT_LIST_DIR}/Window.cpp
)
