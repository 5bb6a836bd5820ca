# tilecafe_add_library(<folder> [SOURCES files...] [PUBLIC folders...] [PRIVATE folders...])
#
# One static library per src/<folder>, named tilecafe_<folder>. Its include root in the build tree
# holds only its own folder (include/<folder>/<folder> -> src/<folder>), so "<folder>/Header.h"
# resolves for the library itself and for what links it, and for nothing else: a header of a library
# that is not linked is not found. PUBLIC lists the libraries its headers include, PRIVATE the ones
# only its sources use. A library may only link libraries added before it, so the order of the
# add_subdirectory lines is the layering.
function(tilecafe_add_library folder)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "" "SOURCES;PUBLIC;PRIVATE")
  if(arg_UNPARSED_ARGUMENTS)
    message(FATAL_ERROR "tilecafe_add_library(${folder}): unknown arguments ${arg_UNPARSED_ARGUMENTS}")
  endif()
  set(target tilecafe_${folder})
  add_library(${target} STATIC ${arg_SOURCES})

  set(root ${CMAKE_BINARY_DIR}/include/${folder})
  file(MAKE_DIRECTORY ${root})
  file(CREATE_LINK ${CMAKE_SOURCE_DIR}/src/${folder} ${root}/${folder} SYMBOLIC)
  target_include_directories(${target} PUBLIC ${root})

  foreach(scope PUBLIC PRIVATE)
    foreach(dep ${arg_${scope}})
      if(NOT TARGET tilecafe_${dep})
        message(FATAL_ERROR "tilecafe_${folder} links ${dep}, which is not a library added before it "
                            "(a misspelt name, or a link against the layering)")
      endif()
      target_link_libraries(${target} ${scope} tilecafe_${dep})
    endforeach()
  endforeach()
endfunction()
