# The build tree's asset folder: everything under assets/ plus what the asset tools generate.
# The game, the tests and the benchmarks read it from ${HT_ASSET_DIR}.

find_file(HT_SYSTEM_FONT NanumGothic.ttf
  PATHS /usr/share/fonts/truetype/nanum /usr/share/fonts/nanum /usr/share/fonts
  PATH_SUFFIXES truetype/nanum nanum
  NO_DEFAULT_PATH)
if(NOT HT_SYSTEM_FONT)
  message(FATAL_ERROR "NanumGothic.ttf not found: install the Debian package fonts-nanum (scripts/setup does)")
endif()

file(GLOB_RECURSE HT_ASSET_SOURCES CONFIGURE_DEPENDS RELATIVE "${CMAKE_SOURCE_DIR}/assets" "${CMAKE_SOURCE_DIR}/assets/*")
set(HT_ASSET_OUTPUTS "")
foreach(rel IN LISTS HT_ASSET_SOURCES)
  set(out "${HT_ASSET_DIR}/${rel}")
  add_custom_command(OUTPUT "${out}"
    COMMAND ${CMAKE_COMMAND} -E copy_if_different "${CMAKE_SOURCE_DIR}/assets/${rel}" "${out}"
    DEPENDS "${CMAKE_SOURCE_DIR}/assets/${rel}"
    COMMENT "asset ${rel}" VERBATIM)
  list(APPEND HT_ASSET_OUTPUTS "${out}")
endforeach()

set(HT_FONT_OUT "${HT_ASSET_DIR}/fonts/NanumGothic.ttf")
add_custom_command(OUTPUT "${HT_FONT_OUT}"
  COMMAND ${CMAKE_COMMAND} -E copy_if_different "${HT_SYSTEM_FONT}" "${HT_FONT_OUT}"
  DEPENDS "${HT_SYSTEM_FONT}" VERBATIM)
list(APPEND HT_ASSET_OUTPUTS "${HT_FONT_OUT}")

# Generated assets (atlases, bitmap fonts, music and effects) append their outputs to the global
# property HT_GENERATED_ASSETS; the `assets` target depends on all of them. The generators are
# defined after the tools (see the end of the top-level CMakeLists.txt).
set_property(GLOBAL PROPERTY HT_GENERATED_ASSETS "")
add_custom_target(assets ALL DEPENDS ${HT_ASSET_OUTPUTS})
