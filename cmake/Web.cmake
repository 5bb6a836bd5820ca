# The browser build: the libraries come from the prefix scripts/web.sh builds from Debian's source
# packages, linked by path (emscripten would turn -lSDL2_mixer into a request for its own ports).
set(TILECAFE_WEB_PREFIX "" CACHE PATH "Prefix of the libraries built for the browser")
if(NOT TILECAFE_WEB_PREFIX)
  message(FATAL_ERROR "the browser build needs -DTILECAFE_WEB_PREFIX (scripts/web.sh sets it)")
endif()
set(web_lib ${TILECAFE_WEB_PREFIX}/lib)
set(web_inc ${TILECAFE_WEB_PREFIX}/include)

add_library(PkgConfig::SDL2 INTERFACE IMPORTED)
set_target_properties(PkgConfig::SDL2 PROPERTIES
  INTERFACE_INCLUDE_DIRECTORIES "${web_inc};${web_inc}/SDL2"
  INTERFACE_LINK_LIBRARIES
    "${web_lib}/libSDL2_mixer.a;${web_lib}/libSDL2_ttf.a;${web_lib}/libSDL2_image.a;${web_lib}/libSDL2.a;${web_lib}/libfreetype.a;${web_lib}/libpng16.a;${web_lib}/libz.a")
add_library(nlohmann_json::nlohmann_json INTERFACE IMPORTED)
set_target_properties(nlohmann_json::nlohmann_json PROPERTIES INTERFACE_INCLUDE_DIRECTORIES "${web_inc}")
add_library(pugixml::pugixml INTERFACE IMPORTED)
set_target_properties(pugixml::pugixml PROPERTIES
  INTERFACE_INCLUDE_DIRECTORIES "${web_inc}" INTERFACE_LINK_LIBRARIES "${web_lib}/libpugixml.a")
add_library(ZLIB::ZLIB INTERFACE IMPORTED)
set_target_properties(ZLIB::ZLIB PROPERTIES
  INTERFACE_INCLUDE_DIRECTORIES "${web_inc}" INTERFACE_LINK_LIBRARIES "${web_lib}/libz.a")
add_library(SQLite::SQLite3 INTERFACE IMPORTED)
set_target_properties(SQLite::SQLite3 PROPERTIES
  INTERFACE_INCLUDE_DIRECTORIES "${web_inc}" INTERFACE_LINK_LIBRARIES "${web_lib}/libsqlite3.a")
# No threads in the page (they would need cross-origin isolation headers from whoever serves it).
add_library(Threads::Threads INTERFACE IMPORTED)
set(CURL_INCLUDE_DIRS "")

# Exceptions are used by the JSON reader.
# Routines hand over to each other by tail call (symmetric transfer); browsers have had wasm tail
# calls since 2023-24 (Chrome 112, Firefox 121, Safari 18.2).
add_compile_options(-fexceptions -mtail-call -Wno-deprecated-experimental-coroutine)
add_link_options(-fexceptions -mtail-call)

# Emoji sprites come from a subset of the emoji font holding only the glyphs the catalogue names.
set(TILECAFE_WEB_SITE ${CMAKE_BINARY_DIR}/site)
function(tilecafe_web_page target)
  set(content ${CMAKE_BINARY_DIR}/web-content)
  add_custom_target(web_content ALL
    COMMAND ${CMAKE_COMMAND} -E rm -rf ${content}
    COMMAND ${CMAKE_COMMAND} -E copy_directory ${TILECAFE_CONTENT_DIR} ${content}
    COMMAND python3 ${CMAKE_SOURCE_DIR}/web/subset_emoji.py ${content} ${CMAKE_SOURCE_DIR}/src
    DEPENDS content
    COMMENT "Laying out the page's content")
  add_dependencies(${target} web_content)
  set_target_properties(${target} PROPERTIES SUFFIX ".js" RUNTIME_OUTPUT_DIRECTORY ${TILECAFE_WEB_SITE})
  target_link_options(${target} PRIVATE
    -sALLOW_MEMORY_GROWTH=1 -sINITIAL_MEMORY=134217728 -sFETCH=1 -sFORCE_FILESYSTEM=1 -lidbfs.js
    -sEXPORTED_RUNTIME_METHODS=[ccall,UTF8ToString,FS]
    # Without these two the page stays black (the names start with $, so they come from a file).
    -sDEFAULT_LIBRARY_FUNCS_TO_INCLUDE=@${CMAKE_SOURCE_DIR}/web/library_funcs.json
    -sMINIFY_HTML=0 -sENVIRONMENT=web
    "--preload-file=${content}@/content")
  add_custom_command(TARGET ${target} POST_BUILD
    COMMAND ${CMAKE_COMMAND} -E copy ${CMAKE_SOURCE_DIR}/web/index.html ${TILECAFE_WEB_SITE}/index.html)
endfunction()
