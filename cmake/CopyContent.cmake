# Mirrors the shipped content into the build and adds the Debian fonts beside it.
file(COPY ${SRC}/ DESTINATION ${DST})
set(fonts
  /usr/share/fonts/truetype/comfortaa/Comfortaa-Bold.ttf
  /usr/share/fonts/truetype/comfortaa/Comfortaa-Regular.ttf
  /usr/share/fonts/truetype/quicksand/Quicksand-Bold.ttf
  /usr/share/fonts/truetype/quicksand/Quicksand-Medium.ttf
  /usr/share/fonts/truetype/noto/NotoColorEmoji.ttf)
file(MAKE_DIRECTORY ${DST}/fonts)
foreach(f ${fonts})
  if(EXISTS ${f})
    file(COPY ${f} DESTINATION ${DST}/fonts)
  else()
    message(WARNING "font missing: ${f} (run scripts/setup.sh)")
  endif()
endforeach()
