# The web game's files, all in the folder web_files.cmake names (build/web-build/web/): the page and its
# script (web/), the module emcc makes (kenal-rupiah.js and .wasm), and kenal-rupiah.data, the game's
# assets, scenes and fonts and the voice's data, which the module puts at / before main runs. The videos
# are files of their own beside the page, fetched only when a video scene opens.
include(${CMAKE_SOURCE_DIR}/cmake/web_files.cmake)
set(KR_WEB_OUT ${KR_WEB_FILES_DIR})
set(KR_FONTS /usr/share/fonts/truetype)
set_target_properties(kenal-rupiah PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${KR_WEB_OUT} SUFFIX .js)
target_link_options(kenal-rupiah PRIVATE
  -sFETCH=1 -sALLOW_MEMORY_GROWTH=1 -sINITIAL_MEMORY=67108864 -sENVIRONMENT=web -lidbfs.js
  -sEXPORTED_RUNTIME_METHODS=[FS,ENV,ccall,UTF8ToString]
  -sEXPORTED_FUNCTIONS=[_main,_kr_driver_command,_kr_driver_failed,_kr_driver_settle_step,_kr_page_hold,_kr_page_frames,_kr_page_text,_kr_page_key]
  # SDL's audio calls these of the JavaScript library (it resumes the audio context on the first tap).
  -sDEFAULT_LIBRARY_FUNCS_TO_INCLUDE=@${CMAKE_SOURCE_DIR}/cmake/web_library_funcs.json
  "SHELL:--preload-file ${CMAKE_SOURCE_DIR}/assets@/assets"
  "SHELL:--exclude-file ${CMAKE_SOURCE_DIR}/assets/video"
  "SHELL:--preload-file ${CMAKE_SOURCE_DIR}/scenes@/scenes"
  "SHELL:--preload-file ${KR_WEB_ESPEAK}/espeak-ng-data@/espeak-ng-data"
  "SHELL:--preload-file ${KR_FONTS}/andika/Andika-Regular.ttf@/assets/fonts/Andika-Regular.ttf"
  "SHELL:--preload-file ${KR_FONTS}/andika/Andika-Bold.ttf@/assets/fonts/Andika-Bold.ttf"
  "SHELL:--preload-file ${KR_FONTS}/dejavu/DejaVuSans.ttf@/assets/fonts/DejaVuSans.ttf"
  "SHELL:--preload-file ${KR_FONTS}/dejavu/DejaVuSans-Bold.ttf@/assets/fonts/DejaVuSans-Bold.ttf")
# The faces of the other scripts the desktop draws (the currency list's ৳ ฿ ៛, and a name typed in them), whole:
# about 0.4 MB as transferred.
foreach(script Bengali Thai Khmer)
  foreach(weight Regular Bold)
    set(face NotoSans${script}UI-${weight}.ttf)
    target_link_options(kenal-rupiah PRIVATE "SHELL:--preload-file ${KR_FONTS}/noto/${face}@/assets/fonts/${face}")
  endforeach()
endforeach()
# kenal-rupiah.data is packed when the module links: it links again when an asset or a scene changes too
# (the videos are no part of it).
file(GLOB_RECURSE kr_data_files CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/assets/* ${CMAKE_SOURCE_DIR}/scenes/*)
list(FILTER kr_data_files EXCLUDE REGEX "/assets/video/")
set_property(TARGET kenal-rupiah APPEND PROPERTY LINK_DEPENDS ${kr_data_files})
file(GLOB kr_page_files CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/web/*)
list(FILTER kr_page_files EXCLUDE REGEX "[.]in$")
file(GLOB kr_videos CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/assets/video/*.mp4)
set(kr_worker_template ${CMAKE_SOURCE_DIR}/web/kenal-rupiah-sw.js.in)
set(kr_worker_script ${CMAKE_SOURCE_DIR}/cmake/web_service_worker.cmake)
# The pictures the page shows itself (the home-screen icons, the turn-sideways picture) come from the
# game's art, as the desktop icon does.
set(kr_images ${CMAKE_SOURCE_DIR}/assets/images/logo.svg ${CMAKE_SOURCE_DIR}/assets/images/latar_menu.svg)
find_program(KR_RSVG_CONVERT rsvg-convert REQUIRED)
# Made again whenever the module or a file of the page changes.
add_custom_command(OUTPUT ${KR_WEB_OUT}/kenal-rupiah-sw.js
  COMMAND ${CMAKE_COMMAND} -E copy_if_different ${kr_page_files} ${kr_images} ${kr_videos} ${KR_WEB_OUT}/
  COMMAND ${KR_RSVG_CONVERT} --width 192 --height 192 --output ${KR_WEB_OUT}/ikon-192.png ${KR_WEB_OUT}/logo.svg
  COMMAND ${KR_RSVG_CONVERT} --width 512 --height 512 --output ${KR_WEB_OUT}/ikon-512.png ${KR_WEB_OUT}/logo.svg
  # The service worker names every file of this build and the build's id (made of their contents), so that
  # a browser sees a new build as a new worker.
  COMMAND ${CMAKE_COMMAND} -DDIR=${KR_WEB_OUT} -DTEMPLATE=${kr_worker_template} -P ${kr_worker_script}
  # Compressed once here, so that the server sends NAME.gz to browsers that take gzip without packing
  # anything per request (PNG pictures and videos are packed already).
  COMMAND find ${KR_WEB_OUT} -maxdepth 1 -type f ! -name *.gz ! -name *.png ! -name *.mp4 -exec gzip -9 -k -f {} +
  DEPENDS kenal-rupiah ${kr_page_files} ${kr_images} ${kr_videos} ${kr_worker_template} ${kr_worker_script}
  COMMENT "The web game's page, and its files compressed")
add_custom_target(kr_web_page ALL DEPENDS ${KR_WEB_OUT}/kenal-rupiah-sw.js)
