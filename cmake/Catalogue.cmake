# The names of the built-in patches and of the twelve keys, written only here. The build reads
# them to know which pad files to render, and generates catalogue/CatalogueNames.h from them for
# the C++ code: the model, padsynth, imagegen and the tests. Pad files and pictures are named after
# these names, so a change here renames files the library and the bundle refer to.

# In catalogue order: the first five make the first sound pack, the other five the second.
set(MORVELLA_PATCH_NAMES
    Ambrel Corvane Dellisk Fennow Galvio
    Hestra Ilvanne Jorreth Kessil Lumarre)
# From A upwards in semitones, sharps only.
set(MORVELLA_KEY_NAMES "A" "A#" "B" "C" "C#" "D" "D#" "E" "F" "F#" "G" "G#")

function(morvella_cxx_string_list out)
  list(TRANSFORM ARGN PREPEND "\"")
  list(TRANSFORM ARGN APPEND "\"")
  list(JOIN ARGN ", " joined)
  set(${out} "${joined}" PARENT_SCOPE)
endfunction()

list(LENGTH MORVELLA_PATCH_NAMES MORVELLA_PATCH_COUNT)
list(LENGTH MORVELLA_KEY_NAMES MORVELLA_KEY_COUNT)
morvella_cxx_string_list(MORVELLA_PATCH_NAME_LITERALS ${MORVELLA_PATCH_NAMES})
morvella_cxx_string_list(MORVELLA_KEY_NAME_LITERALS ${MORVELLA_KEY_NAMES})
configure_file("${CMAKE_CURRENT_LIST_DIR}/CatalogueNames.h.in"
               "${CMAKE_BINARY_DIR}/generated/catalogue/CatalogueNames.h" @ONLY)

add_library(morvella_catalogue_names INTERFACE)
target_include_directories(morvella_catalogue_names INTERFACE "${CMAKE_BINARY_DIR}/generated")
