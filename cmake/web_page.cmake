# The web game's files, all in build/web-build/web/: the page and its script (web/), the module emcc makes
# (kenal-rupiah.js and .wasm), and kenal-rupiah.data, the game's assets, scenes and fonts and the voice's
# data, which the module puts at / before main runs.
set(KR_WEB_OUT ${CMAKE_BINARY_DIR}/web)
set(KR_FONTS /usr/share/fonts/truetype)
set_target_properties(kenal-rupiah PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${KR_WEB_OUT} SUFFIX .js)
target_link_options(kenal-rupiah PRIVATE
  -sFETCH=1 -sALLOW_MEMORY_GROWTH=1 -sINITIAL_MEMORY=67108864 -sENVIRONMENT=web -lidbfs.js
  -sEXPORTED_RUNTIME_METHODS=[FS,ENV,ccall,UTF8ToString]
  -sEXPORTED_FUNCTIONS=[_main,_kr_driver_command,_kr_driver_failed,_kr_driver_settle_step]
  # SDL's audio calls these of the JavaScript library (it resumes the audio context on the first tap).
  -sDEFAULT_LIBRARY_FUNCS_TO_INCLUDE=@${CMAKE_SOURCE_DIR}/cmake/web_library_funcs.json
  "SHELL:--preload-file ${CMAKE_SOURCE_DIR}/assets@/assets"
  "SHELL:--preload-file ${CMAKE_SOURCE_DIR}/scenes@/scenes"
  "SHELL:--preload-file ${KR_WEB_ESPEAK}/espeak-ng-data@/espeak-ng-data"
  "SHELL:--preload-file ${KR_FONTS}/andika/Andika-Regular.ttf@/assets/fonts/Andika-Regular.ttf"
  "SHELL:--preload-file ${KR_FONTS}/andika/Andika-Bold.ttf@/assets/fonts/Andika-Bold.ttf"
  "SHELL:--preload-file ${KR_FONTS}/dejavu/DejaVuSans.ttf@/assets/fonts/DejaVuSans.ttf"
  "SHELL:--preload-file ${KR_FONTS}/dejavu/DejaVuSans-Bold.ttf@/assets/fonts/DejaVuSans-Bold.ttf")
file(GLOB kr_page_files CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/web/*)
add_custom_command(TARGET kenal-rupiah POST_BUILD
  COMMAND ${CMAKE_COMMAND} -E copy_if_different ${kr_page_files} ${KR_WEB_OUT}/
  # Compressed once here, so that the server sends NAME.gz to browsers that take gzip without packing
  # anything per request.
  COMMAND find ${KR_WEB_OUT} -maxdepth 1 -type f ! -name *.gz -exec gzip -9 -k -f {} +
  COMMENT "The web game's page, and its files compressed")
