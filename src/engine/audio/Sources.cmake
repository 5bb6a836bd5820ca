target_sources(tilecafe_engine PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/Audio.cpp
  ${CMAKE_CURRENT_LIST_DIR}/AudioEventLog.cpp
  ${CMAKE_CURRENT_LIST_DIR}/HapticPattern.cpp
  ${CMAKE_CURRENT_LIST_DIR}/Haptics.cpp
  ${CMAKE_CURRENT_LIST_DIR}/MixerAudioBackend.cpp
  ${CMAKE_CURRENT_LIST_DIR}/MusicStream.cpp
  ${CMAKE_CURRENT_LIST_DIR}/RecordingAudioBackend.cpp
  ${CMAKE_CURRENT_LIST_DIR}/RumbleHapticsBackend.cpp
  ${CMAKE_CURRENT_LIST_DIR}/SoundBank.cpp
  ${CMAKE_CURRENT_LIST_DIR}/SoundCatalog.cpp
  ${CMAKE_CURRENT_LIST_DIR}/Synth.cpp
)
