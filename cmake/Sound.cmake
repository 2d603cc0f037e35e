# Music and effects: every sound/NAME.score is rendered by tools/synth into
# ${HT_ASSET_DIR}/sound/NAME.ogg. One command per score, so touching one score re-renders only it.

file(GLOB HT_SCORES CONFIGURE_DEPENDS "${CMAKE_SOURCE_DIR}/sound/*.score")
foreach(score IN LISTS HT_SCORES)
  get_filename_component(name "${score}" NAME_WE)
  set(out "${HT_ASSET_DIR}/sound/${name}.ogg")
  add_custom_command(OUTPUT "${out}"
    COMMAND synth "${score}" "${out}"
    DEPENDS synth "${score}"
    COMMENT "sound ${name}.ogg" VERBATIM)
  set_property(GLOBAL APPEND PROPERTY HT_GENERATED_ASSETS "${out}")
endforeach()
