# Refuses an #include whose path climbs with "..": "../cafe/Client.h" from src/shop (or "engine/../cafe/...")
# reaches a header through the source tree instead of through a library's include root, so the layering
# of cmake/TileCafeLibrary.cmake would not see it. Runs at configure time (include()) and as a ctest
# (cmake -DTILECAFE_ROOT=<source dir> -P CheckIncludes.cmake), so that a file added since the last
# configure is caught too.
function(tilecafe_check_includes root)
  set(offenders "")
  foreach(folder src tests tools bench)
    file(GLOB_RECURSE files LIST_DIRECTORIES false "${root}/${folder}/*")
    foreach(f ${files})
      if(NOT f MATCHES "\\.(h|hpp|c|cc|cpp|inl)$")
        continue()
      endif()
      file(STRINGS "${f}" hits REGEX "^[ \t]*#[ \t]*include[ \t]*[<\"]([^>\"]*/)?\\.\\.[/>\"]")
      foreach(line ${hits})
        file(RELATIVE_PATH rel "${root}" "${f}")
        string(STRIP "${line}" line)
        string(APPEND offenders "\n  ${rel}: ${line}")
      endforeach()
    endforeach()
  endforeach()
  if(offenders)
    message(FATAL_ERROR "an include climbs out of its folder with \"..\" (include \"<folder>/Header.h\" of a "
                        "library the target links instead):${offenders}")
  endif()
endfunction()

if(CMAKE_SCRIPT_MODE_FILE)
  tilecafe_check_includes("${TILECAFE_ROOT}")
else()
  tilecafe_check_includes("${CMAKE_SOURCE_DIR}")
endif()
