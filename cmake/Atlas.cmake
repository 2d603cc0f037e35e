# Generated pictures and bitmap fonts: the atlases of art/atlases/*.json, the single pictures of
# art/images.json and the bitmap fonts of art/fonts.json, written into ${HT_ASSET_DIR} by the
# tools atlas and fontbake. Every SVG is rasterised by its own command into a cache, so touching one
# SVG re-renders only that SVG and re-packs only its atlas. Contact sheets for review go to
# ${CMAKE_BINARY_DIR}/contact_sheets.

set(HT_ART_DIR "${CMAKE_SOURCE_DIR}/art" CACHE PATH "Sources of the generated pictures and bitmap fonts")
set(HT_CONTACT_DIR "${CMAKE_BINARY_DIR}/contact_sheets")
set(HT_RASTER_CACHE "${CMAKE_BINARY_DIR}/art_cache")
get_filename_component(HT_FONT_DIR "${HT_SYSTEM_FONT}" DIRECTORY)

# A new or removed SVG or manifest reconfigures, so the dependencies below stay complete.
file(GLOB_RECURSE HT_ART_SVGS CONFIGURE_DEPENDS "${HT_ART_DIR}/*.svg")
file(GLOB HT_ATLAS_MANIFESTS CONFIGURE_DEPENDS "${HT_ART_DIR}/atlases/*.json")

set(HT_ATLAS_OUTPUTS "")
set(HT_ATLAS_NAMES "")

# Reads a JSON file into `out_var`; it is read again whenever it changes.
function(ht_read_json file out_var)
  set_property(DIRECTORY "${CMAKE_SOURCE_DIR}" APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${file}")
  file(READ "${file}" text)
  set(${out_var} "${text}" PARENT_SCOPE)
endfunction()

# The number of elements of the array at the given path, 0 when it is missing or not an array.
function(ht_json_length json out_var)
  string(JSON n ERROR_VARIABLE err LENGTH "${json}" ${ARGN})
  if(err)
    set(n 0)
  endif()
  set(${out_var} ${n} PARENT_SCOPE)
endfunction()

# A source the configure step cannot read still gets a command: it runs the tool on the file, which
# stops the build with the file, the line and the reason, instead of configure failing for
# everyone. Once the file is fixed, configure runs again and the check is gone.
function(ht_check_source file tool)
  file(RELATIVE_PATH rel "${HT_ART_DIR}" "${file}")
  string(MAKE_C_IDENTIFIER "${rel}" id)
  set(stamp "${HT_RASTER_CACHE}/check/${id}.ok")
  add_custom_command(OUTPUT "${stamp}"
    COMMAND ${tool} ${ARGN}
    COMMAND ${CMAKE_COMMAND} -E touch "${stamp}"
    DEPENDS ${tool} "${file}"
    COMMENT "Checking ${rel}" VERBATIM)
  set_property(GLOBAL APPEND PROPERTY HT_GENERATED_ASSETS "${stamp}")
endfunction()

# One rasterising command per SVG and size, shared by every atlas that uses it. A frame the
# manifest describes badly gets none: the pack command then reports it with its line.
function(ht_raster_frame json index out_var)
  set(${out_var} "" PARENT_SCOPE)
  string(JSON svg ERROR_VARIABLE e1 GET "${json}" frames ${index} svg)
  string(JSON w ERROR_VARIABLE e2 GET "${json}" frames ${index} width)
  string(JSON h ERROR_VARIABLE e3 GET "${json}" frames ${index} height)
  if(e1 OR e2 OR e3 OR NOT EXISTS "${HT_ART_DIR}/${svg}" OR NOT w MATCHES "^[0-9]+$" OR NOT h MATCHES "^[0-9]+$")
    return()
  endif()
  string(REGEX REPLACE "\\.svg$" "" stem "${svg}")
  set(raster "${HT_RASTER_CACHE}/${stem}@${w}x${h}.png")
  get_property(done GLOBAL PROPERTY HT_RASTERS)
  if(NOT raster IN_LIST done)
    add_custom_command(OUTPUT "${raster}"
      COMMAND atlas raster "${HT_ART_DIR}/${svg}" ${w} ${h} "${raster}"
      DEPENDS atlas "${HT_ART_DIR}/${svg}"
      COMMENT "Rasterising ${svg} at ${w} x ${h}" VERBATIM)
    set_property(GLOBAL APPEND PROPERTY HT_RASTERS "${raster}")
  endif()
  set(${out_var} "${raster}" PARENT_SCOPE)
endfunction()

foreach(manifest IN LISTS HT_ATLAS_MANIFESTS)
  ht_read_json("${manifest}" json)
  string(JSON atlas ERROR_VARIABLE err GET "${json}" atlas)
  if(err OR atlas STREQUAL "")
    ht_check_source("${manifest}" atlas pack "${manifest}" "${HT_ART_DIR}" "${HT_RASTER_CACHE}/check")
    continue()
  endif()
  if(atlas IN_LIST HT_ATLAS_NAMES)
    message(FATAL_ERROR "${manifest}: another manifest already writes the atlas \"${atlas}\"")
  endif()
  list(APPEND HT_ATLAS_NAMES "${atlas}")
  get_filename_component(sheet_name "${atlas}" NAME)
  ht_json_length("${json}" count frames)
  set(rasters "")
  if(count GREATER 0)
    math(EXPR last "${count} - 1")
    foreach(i RANGE ${last})
      ht_raster_frame("${json}" ${i} raster)
      list(APPEND rasters ${raster})
    endforeach()
  endif()
  set(outputs "${HT_ASSET_DIR}/${atlas}.png" "${HT_ASSET_DIR}/${atlas}.plist")
  add_custom_command(OUTPUT ${outputs}
    COMMAND atlas pack "${manifest}" "${HT_ART_DIR}" "${HT_ASSET_DIR}" --cache "${HT_RASTER_CACHE}"
    DEPENDS atlas "${manifest}" ${rasters}
    COMMENT "Packing atlas ${atlas}" VERBATIM)
  # The contact sheet is drawn by its own command, beside the packing.
  set(sheet "${HT_CONTACT_DIR}/${sheet_name}.png")
  add_custom_command(OUTPUT "${sheet}"
    COMMAND atlas sheet "${manifest}" "${HT_ART_DIR}" "${HT_CONTACT_DIR}"
            --cache "${HT_RASTER_CACHE}" --font "${HT_SYSTEM_FONT}"
    DEPENDS atlas "${manifest}" ${rasters} "${HT_SYSTEM_FONT}"
    COMMENT "Drawing the contact sheet of ${atlas}" VERBATIM)
  list(APPEND outputs "${sheet}")
  list(APPEND HT_ATLAS_OUTPUTS ${outputs})
endforeach()

# Single pictures: one command each.
set(HT_IMAGE_LIST "${HT_ART_DIR}/images.json")
if(EXISTS "${HT_IMAGE_LIST}")
  ht_read_json("${HT_IMAGE_LIST}" json)
  ht_json_length("${json}" count)
  string(JSON type ERROR_VARIABLE err TYPE "${json}")
  if(err OR NOT type STREQUAL "ARRAY")
    ht_check_source("${HT_IMAGE_LIST}" atlas images "${HT_IMAGE_LIST}" "${HT_ART_DIR}" "${HT_RASTER_CACHE}/check")
  elseif(count GREATER 0)
    math(EXPR last "${count} - 1")
    foreach(i RANGE ${last})
      string(JSON out ERROR_VARIABLE err GET "${json}" ${i} out)
      string(JSON svg ERROR_VARIABLE err2 GET "${json}" ${i} svg)
      if(err OR err2)
        ht_check_source("${HT_IMAGE_LIST}" atlas images "${HT_IMAGE_LIST}" "${HT_ART_DIR}" "${HT_RASTER_CACHE}/check")
        break()
      endif()
      set(deps "")
      if(EXISTS "${HT_ART_DIR}/${svg}")
        set(deps "${HT_ART_DIR}/${svg}")
      endif()
      add_custom_command(OUTPUT "${HT_ASSET_DIR}/${out}"
        COMMAND atlas images "${HT_IMAGE_LIST}" "${HT_ART_DIR}" "${HT_ASSET_DIR}" --only "${out}"
        DEPENDS atlas "${HT_IMAGE_LIST}" ${deps}
        COMMENT "Rendering ${out}" VERBATIM)
      list(APPEND HT_ATLAS_OUTPUTS "${HT_ASSET_DIR}/${out}")
    endforeach()
  endif()
endif()

# Bitmap fonts: one command each; the TrueType files come from fonts-nanum.
set(HT_FONT_LIST "${HT_ART_DIR}/fonts.json")
if(EXISTS "${HT_FONT_LIST}")
  ht_read_json("${HT_FONT_LIST}" json)
  ht_json_length("${json}" count)
  string(JSON type ERROR_VARIABLE err TYPE "${json}")
  set(font_check fontbake "${HT_FONT_LIST}" "${HT_RASTER_CACHE}/check" --font-dir "${HT_FONT_DIR}")
  if(err OR NOT type STREQUAL "ARRAY")
    ht_check_source("${HT_FONT_LIST}" ${font_check})
  elseif(count GREATER 0)
    math(EXPR last "${count} - 1")
    foreach(i RANGE ${last})
      string(JSON out ERROR_VARIABLE err GET "${json}" ${i} out)
      string(JSON ttf ERROR_VARIABLE err2 GET "${json}" ${i} ttf)
      if(err OR err2)
        ht_check_source("${HT_FONT_LIST}" ${font_check})
        break()
      endif()
      if(IS_ABSOLUTE "${ttf}")
        set(ttf_path "${ttf}")
      else()
        set(ttf_path "${HT_FONT_DIR}/${ttf}")
      endif()
      if(NOT EXISTS "${ttf_path}")
        message(FATAL_ERROR "${HT_FONT_LIST}: ${ttf} not found in ${HT_FONT_DIR}: install the Debian package fonts-nanum")
      endif()
      set(outputs "${HT_ASSET_DIR}/${out}.fnt" "${HT_ASSET_DIR}/${out}.png")
      add_custom_command(OUTPUT ${outputs}
        COMMAND fontbake "${HT_FONT_LIST}" "${HT_ASSET_DIR}" --font-dir "${HT_FONT_DIR}" --only "${out}"
        DEPENDS fontbake "${HT_FONT_LIST}" "${ttf_path}"
        COMMENT "Baking bitmap font ${out}" VERBATIM)
      list(APPEND HT_ATLAS_OUTPUTS ${outputs})
    endforeach()
  endif()
endif()

set_property(GLOBAL APPEND PROPERTY HT_GENERATED_ASSETS ${HT_ATLAS_OUTPUTS})

# The tool tests run the tools themselves; test_tools exists only once tests/ has been read.
function(ht_wire_tool_tests)
  if(TARGET test_tools)
    target_compile_definitions(test_tools PRIVATE HT_ATLAS_TOOL="$<TARGET_FILE:atlas>"
                                                  HT_FONTBAKE_TOOL="$<TARGET_FILE:fontbake>"
                                                  HT_SYSTEM_FONT="${HT_SYSTEM_FONT}" HT_FONT_DIR="${HT_FONT_DIR}")
    # The font tests measure the TrueType fonts themselves with stb_truetype.
    target_link_libraries(test_tools PRIVATE PkgConfig::HT_STB)
    add_dependencies(test_tools atlas fontbake)
  endif()
endfunction()
cmake_language(DEFER DIRECTORY "${CMAKE_SOURCE_DIR}" CALL ht_wire_tool_tests)
