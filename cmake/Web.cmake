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

# Exceptions are used by the JSON reader: WebAssembly's own (Chrome 95, Firefox 100, Safari 15.2),
# since emscripten's JavaScript ones route every call that may unwind through a JavaScript stub.
# Routines hand over to each other by tail call (symmetric transfer); browsers have had wasm tail
# calls since 2023-24 (Chrome 112, Firefox 121, Safari 18.2).
add_compile_options(-fwasm-exceptions -mtail-call -Wno-deprecated-experimental-coroutine)
add_link_options(-fwasm-exceptions -mtail-call)

# Debian's python has fontTools (the fonttools package), whatever python3 comes first on PATH.
find_program(TILECAFE_WEB_PYTHON python3 PATHS /usr/bin NO_DEFAULT_PATH)
if(NOT TILECAFE_WEB_PYTHON)
  set(TILECAFE_WEB_PYTHON python3)
endif()

# Emoji sprites come from a subset of the emoji font holding only the pictures the catalogue names.
# After the link the page's folder gets its icons, manifest, service worker and compressed copies.
set(TILECAFE_WEB_SITE ${CMAKE_BINARY_DIR}/site)
function(tilecafe_web_page target)
  set(content ${CMAKE_BINARY_DIR}/web-content)
  add_custom_target(web_content ALL
    COMMAND ${CMAKE_COMMAND} -E rm -rf ${content}
    COMMAND ${CMAKE_COMMAND} -E copy_directory ${TILECAFE_CONTENT_DIR} ${content}
    COMMAND ${TILECAFE_WEB_PYTHON} ${CMAKE_SOURCE_DIR}/web/subset_emoji.py ${content} ${CMAKE_SOURCE_DIR}/src
    DEPENDS content
    COMMENT "Laying out the page's content")
  add_dependencies(${target} web_content)
  set_target_properties(${target} PROPERTIES SUFFIX ".js" RUNTIME_OUTPUT_DIRECTORY ${TILECAFE_WEB_SITE})
  set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS ${CMAKE_SOURCE_DIR}/web/library_tilecafe.js
    ${CMAKE_SOURCE_DIR}/web/subset_emoji.py)
  target_link_options(${target} PRIVATE
    -sALLOW_MEMORY_GROWTH=1 -sINITIAL_MEMORY=134217728 -sFETCH=1 -sFORCE_FILESYSTEM=1
    -sEXPORTED_RUNTIME_METHODS=[ccall,UTF8ToString,FS]
    "--js-library=${CMAKE_SOURCE_DIR}/web/library_tilecafe.js"
    # Without these two the page stays black (the names start with $, so they come from a file).
    -sDEFAULT_LIBRARY_FUNCS_TO_INCLUDE=@${CMAKE_SOURCE_DIR}/web/library_funcs.json
    -sMINIFY_HTML=0 -sENVIRONMENT=web
    "--preload-file=${content}@/content")
  # The music renderer's own module, for a Web Worker of the page (web/synth_worker.js).
  add_executable(tilecafe_synth ${CMAKE_SOURCE_DIR}/web/synth_worker.cpp ${CMAKE_SOURCE_DIR}/src/engine/audio/Synth.cpp
    ${CMAKE_SOURCE_DIR}/src/engine/audio/SoundCatalog.cpp ${CMAKE_SOURCE_DIR}/src/engine/core/Log.cpp)
  target_include_directories(tilecafe_synth PRIVATE ${CMAKE_SOURCE_DIR}/src)
  target_link_libraries(tilecafe_synth PRIVATE nlohmann_json::nlohmann_json)
  set_target_properties(tilecafe_synth PROPERTIES SUFFIX ".js" RUNTIME_OUTPUT_DIRECTORY ${TILECAFE_WEB_SITE})
  target_link_options(tilecafe_synth PRIVATE -sENVIRONMENT=worker -sALLOW_MEMORY_GROWTH=1 -sINITIAL_MEMORY=16777216
    -sEXPORTED_RUNTIME_METHODS=[ccall,HEAP16])
  add_custom_command(OUTPUT ${TILECAFE_WEB_SITE}/sw.js
    COMMAND ${TILECAFE_WEB_PYTHON} ${CMAKE_SOURCE_DIR}/web/finish_site.py ${TILECAFE_WEB_SITE} ${CMAKE_SOURCE_DIR}
    DEPENDS ${target} tilecafe_synth ${CMAKE_SOURCE_DIR}/web/finish_site.py ${CMAKE_SOURCE_DIR}/web/index.html
      ${CMAKE_SOURCE_DIR}/web/synth_worker.js
      ${CMAKE_SOURCE_DIR}/web/sw.js ${CMAKE_SOURCE_DIR}/content/art/tile_body.svg
      ${CMAKE_SOURCE_DIR}/content/art/market/mug_mint.svg
    COMMENT "Finishing the page")
  add_custom_target(web_site ALL DEPENDS ${TILECAFE_WEB_SITE}/sw.js)
endfunction()
