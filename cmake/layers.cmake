# The layers, held apart by the build: each library gets include roots that hold only the folders of its own
# layer and of the layers below it, so that an include across the layers fails to compile.
#
#   kr_base      platform/json, the diagnostic log, small text and file helpers   (the score server uses only this)
#   kr_platform  platform/ (its own sources see all of it; its users see it without render/ and driver/)
#   kr_game      core/ games/ reference/ scores/ ads/ shell/ ui/ kemajuan/, on top of the platform's public folders
#
# The app, the tests and the benchmarks stand above every layer and see the whole source tree.
set(KR_ROOTS ${CMAKE_BINARY_DIR}/include_roots)

# kr_root(ROOT PATH...): ROOT/PATH points at the source file or folder PATH.
function(kr_root root)
  foreach(path ${ARGN})
    get_filename_component(parent ${KR_ROOTS}/${root}/${path} DIRECTORY)
    file(MAKE_DIRECTORY ${parent})
    file(CREATE_LINK ${CMAKE_SOURCE_DIR}/${path} ${KR_ROOTS}/${root}/${path} SYMBOLIC)
  endforeach()
endfunction()

kr_root(base platform/json platform/device/log.h platform/settings/broken_file.h platform/device/date_time_text.h platform/net/percent_encoding.h)
kr_root(platform_inside platform)
kr_root(platform platform/scene platform/controls platform/settings platform/net platform/json platform/device
  platform/audio platform/media platform/ads platform/recognizer platform/camera platform/speech platform/text platform/progress)
kr_root(game core games reference scores ads shell ui kemajuan)

# Game code may not include the libraries the platform wraps: a header of the same name that stops the compile
# comes first on the game's include path.
set(KR_GAME_GUARD ${KR_ROOTS}/game_guard)
# kr_guard(DIR PREFIX [NAME...]): guards PREFIX/NAME for the names given, or for every header in DIR.
function(kr_guard dir prefix)
  set(names ${ARGN})
  if(NOT names)
    file(GLOB names RELATIVE ${dir} ${dir}/*.h)
  endif()
  foreach(name ${names})
    file(WRITE ${KR_GAME_GUARD}/${prefix}${name}
      "#error \"game code may not include <${prefix}${name}>: it reaches that library through the platform\"\n")
  endforeach()
endfunction()

kr_guard(${SQLite3_INCLUDE_DIRS} "" sqlite3.h sqlite3ext.h)
kr_guard(${CMAKE_SOURCE_DIR} "" utf8proc.h)
kr_guard(${CMAKE_SOURCE_DIR} espeak-ng/ espeak_ng.h speak_lib.h encoding.h)
kr_guard(${CMAKE_SOURCE_DIR} opencv2/ core.hpp imgproc.hpp features2d.hpp flann.hpp calib3d.hpp videoio.hpp imgcodecs.hpp)
kr_guard(${CMAKE_SOURCE_DIR} librsvg/ rsvg.h)
foreach(dir ${CURL_INCLUDE_DIRS})
  kr_guard(${dir}/curl curl/)
endforeach()
get_target_property(sdl_dirs SDL2::SDL2 INTERFACE_INCLUDE_DIRECTORIES)
foreach(dir ${sdl_dirs})
  if(EXISTS ${dir}/SDL.h)
    kr_guard(${dir} SDL2/)
    kr_guard(${dir} "")
  endif()
endforeach()
foreach(dir ${CAIRO_INCLUDE_DIRS})
  if(EXISTS ${dir}/cairo.h)
    kr_guard(${dir} "" cairo.h cairo-pdf.h)
    kr_guard(${dir} cairo/ cairo.h cairo-pdf.h)
  endif()
endforeach()
find_path(KR_LIBAV_DIR libavcodec/avcodec.h)
foreach(lib libavcodec libavformat libavutil libswscale libswresample)
  if(EXISTS ${KR_LIBAV_DIR}/${lib})
    kr_guard(${KR_LIBAV_DIR}/${lib} ${lib}/)
  endif()
endforeach()
if(EMSCRIPTEN)
  # The browser's interfaces are the platform's too.
  kr_guard(${CMAKE_SOURCE_DIR} "" emscripten.h)
  kr_guard(${CMAKE_SOURCE_DIR} emscripten/ emscripten.h fetch.h html5.h)
endif()
