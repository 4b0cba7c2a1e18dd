# The web build's libraries: built for WebAssembly from Debian's source packages by scripts/web-libs into the
# folder KR_WEB_LIBS names. They take the names the desktop build finds its system libraries under, so the
# layers link them alike; curl, libav and cairo have no web build (their platform pieces have a browser
# backend or say plainly that they are not available). The voice, espeak-ng with its Indonesian data only, is
# built apart by scripts/web-espeak into the folder KR_WEB_ESPEAK names.
set(KR_WEB_LIBS "" CACHE PATH "Prefix of the web build's libraries (scripts/web-libs prints it)")
if(NOT EXISTS ${KR_WEB_LIBS}/.complete)
  message(FATAL_ERROR "KR_WEB_LIBS does not name the libraries scripts/web-libs builds: scripts/web-build runs it")
endif()
set(KR_WEB_ESPEAK "" CACHE PATH "Prefix of the web build's voice (scripts/web-espeak prints it)")
if(NOT EXISTS ${KR_WEB_ESPEAK}/.complete)
  message(FATAL_ERROR "KR_WEB_ESPEAK does not name the voice scripts/web-espeak builds: scripts/web-build runs it")
endif()
list(APPEND CMAKE_FIND_ROOT_PATH ${KR_WEB_LIBS})
list(APPEND CMAKE_PREFIX_PATH ${KR_WEB_LIBS})

# kr_web_library(TARGET LIBRARY...): an imported target of static libraries in the prefix.
function(kr_web_library target)
  add_library(${target} INTERFACE IMPORTED GLOBAL)
  set(files)
  foreach(lib ${ARGN})
    list(APPEND files ${KR_WEB_LIBS}/lib/lib${lib}.a)
  endforeach()
  target_link_libraries(${target} INTERFACE ${files})
  target_include_directories(${target} INTERFACE ${KR_WEB_LIBS}/include)
endfunction()

kr_web_library(SQLite::SQLite3 sqlite3)
set(SQLite3_INCLUDE_DIRS ${KR_WEB_LIBS}/include)
kr_web_library(simdjson::simdjson simdjson)
kr_web_library(PkgConfig::UTF8PROC utf8proc)
target_compile_definitions(PkgConfig::UTF8PROC INTERFACE UTF8PROC_STATIC)
add_library(nlohmann_json::nlohmann_json INTERFACE IMPORTED GLOBAL)
target_include_directories(nlohmann_json::nlohmann_json INTERFACE ${KR_WEB_LIBS}/include)
add_library(SDL2::SDL2 INTERFACE IMPORTED GLOBAL)
target_include_directories(SDL2::SDL2 INTERFACE ${KR_WEB_LIBS}/include/SDL2)
target_link_libraries(SDL2::SDL2 INTERFACE ${KR_WEB_LIBS}/lib/libSDL2.a)
kr_web_library(PkgConfig::SDL2_EXTRA SDL2_ttf SDL2_image SDL2_mixer freetype)
target_include_directories(PkgConfig::SDL2_EXTRA INTERFACE ${KR_WEB_LIBS}/include/SDL2
  ${KR_WEB_LIBS}/include/freetype2)
add_library(PkgConfig::ESPEAK INTERFACE IMPORTED GLOBAL)
target_include_directories(PkgConfig::ESPEAK INTERFACE ${KR_WEB_ESPEAK}/include)
target_link_libraries(PkgConfig::ESPEAK INTERFACE ${KR_WEB_ESPEAK}/lib/libespeak-ng.a)
add_library(Threads::Threads INTERFACE IMPORTED GLOBAL)
set(CURL_INCLUDE_DIRS)
set(CAIRO_INCLUDE_DIRS)

# The toolchain's C++20: <coroutine> from its experimental header, exceptions switched on.
include_directories(BEFORE SYSTEM ${CMAKE_SOURCE_DIR}/cmake/web_include)
add_compile_options(-fexceptions -Wno-deprecated-experimental-coroutine)
add_link_options(-fexceptions)
