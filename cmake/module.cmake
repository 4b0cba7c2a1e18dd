# kr_module(TARGET FILE_NAME LOADER SOURCE DEFINE NAME SOURCES ... LIBS ...): a module of the game's own,
# FILE_NAME.so, that the desktop game loads when it first needs what the module does, with the libraries
# behind it (LIBS). It sits beside the game in a build folder and in the library folder's kenal-rupiah/ when
# installed; the kr_platform source that loads it (LOADER) is told its file name as the definition NAME.
function(kr_module target file_name)
  cmake_parse_arguments(arg "" "LOADER;DEFINE" "SOURCES;LIBS" ${ARGN})
  add_library(${target} MODULE ${arg_SOURCES})
  set_target_properties(${target} PROPERTIES OUTPUT_NAME ${file_name} PREFIX ""
    LIBRARY_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR})
  target_include_directories(${target} PRIVATE ${KR_ROOTS}/platform_inside)
  target_link_libraries(${target} PRIVATE ${arg_LIBS})
  add_dependencies(kr_platform ${target})
  set_source_files_properties(${arg_LOADER} TARGET_DIRECTORY kr_platform PROPERTIES COMPILE_DEFINITIONS
    "${arg_DEFINE}=\"${file_name}.so\"")
endfunction()
