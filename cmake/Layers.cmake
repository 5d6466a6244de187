# The layers of src/, bottom up, and which of their headers other layers may include. The build
# (morvella_layer in Morvella.cmake) and the include check (CheckLayers.cmake) both read this
# file, so what the compiler lets through and what the check allows cannot drift apart.

# A file may include headers of its own layer and of the layers before it, never of one after.
# `main` is the files directly in src/.
set(MORVELLA_LAYERS core store audio media ui model playback screens main)
set(MORVELLA_PLATFORM_LAYERS core store audio media ui)

set(MORVELLA_LAYER_FOLDER_core platform/core)
set(MORVELLA_LAYER_FOLDER_store platform/store)
set(MORVELLA_LAYER_FOLDER_audio platform/audio)
set(MORVELLA_LAYER_FOLDER_media platform/media)
set(MORVELLA_LAYER_FOLDER_ui platform/ui)
set(MORVELLA_LAYER_FOLDER_model model)
set(MORVELLA_LAYER_FOLDER_playback playback)
set(MORVELLA_LAYER_FOLDER_screens screens)

# Headers that only their own layer includes (and its own tests and benchmarks, which ask for
# them with morvella_layer_internals) live in the layer's detail/ folder: a header is internal by
# its place. No public header of the layer may include one: that would hand it to every includer.

# Headers that name third-party types: the platform layers above may include them, the app
# layers may not.
set(MORVELLA_LAYER_PLATFORM_ONLY_core ImageImpl.h)

# Sets `out` to public, platform or internal for `header` (a path inside the layer's folder). The
# build and the check ask only this.
function(morvella_header_visibility layer header out)
  if(header MATCHES "^detail/")
    set(${out} internal PARENT_SCOPE)
  elseif(header IN_LIST MORVELLA_LAYER_PLATFORM_ONLY_${layer})
    set(${out} platform PARENT_SCOPE)
  else()
    set(${out} public PARENT_SCOPE)
  endif()
endfunction()

# Sets `out_layer` to the layer that holds `path` (relative to src/) and `out_rest` to the path
# inside that layer's folder; `out_layer` is empty for a path in no layer.
function(morvella_layer_of path out_layer out_rest)
  set(${out_layer} "" PARENT_SCOPE)
  set(${out_rest} "" PARENT_SCOPE)
  foreach(layer IN LISTS MORVELLA_LAYERS)
    set(folder "${MORVELLA_LAYER_FOLDER_${layer}}")
    if(folder AND path MATCHES "^${folder}/(.+)$")
      set(${out_layer} ${layer} PARENT_SCOPE)
      set(${out_rest} "${CMAKE_MATCH_1}" PARENT_SCOPE)
      return()
    endif()
  endforeach()
  if(NOT path MATCHES "/")
    set(${out_layer} main PARENT_SCOPE)
    set(${out_rest} "${path}" PARENT_SCOPE)
  endif()
endfunction()
