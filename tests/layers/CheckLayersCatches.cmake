# The include check run on a small tree of faulty and allowed includes: it must fail, and report
# each fault and nothing else.
#
#   cmake -DCHECK=<CheckLayers.cmake> -DFIXTURE=<tree> -P CheckLayersCatches.cmake

cmake_minimum_required(VERSION 3.25)

set(expected
    "extra/Stray.cpp: in no layer folder"
    "model/Reaches.cpp: model includes platform/ui/detail/LayoutPass.h, internal to ui"
    "model/Reaches.cpp: model includes playback/SelectionManager.h of playback, a layer above it"
    "model/Reaches.cpp: model includes screens/TopBarHeight.h of screens, a layer above it"
    "platform/store/Records.cpp: store includes platform/audio/AudioPlayer.h of audio, a layer above it"
    "platform/ui/Painter.cpp: ui includes platform/media/detail/MprisPlayer.h, internal to media"
    "platform/ui/Widget.h: a public header of ui includes platform/ui/detail/ViewPainter.h, internal to ui"
    "screens/Screen.h: screens includes platform/core/ImageImpl.h, which only the platform layers may include")

execute_process(COMMAND ${CMAKE_COMMAND} -DSOURCE_DIR=${FIXTURE} -P ${CHECK}
                RESULT_VARIABLE result ERROR_VARIABLE output OUTPUT_VARIABLE output)
if(result EQUAL 0)
  message(FATAL_ERROR "The check passed a tree with faulty includes:\n${output}")
endif()

string(REPLACE "\n" ";" lines "${output}")
set(reported)
foreach(line IN LISTS lines)
  if(line MATCHES "^[^ ]+: ")
    list(APPEND reported "${line}")
  endif()
endforeach()
if(NOT reported STREQUAL expected)
  list(JOIN expected "\n  " expected_text)
  list(JOIN reported "\n  " reported_text)
  message(FATAL_ERROR "Expected:\n  ${expected_text}\nReported:\n  ${reported_text}")
endif()
