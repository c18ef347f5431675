# kv_gui_tests(target [BUS] [SCREEN WxHxD FILTER pattern])
# Registers a GoogleTest program whose cases need a display: each case runs
# on its own virtual display and private session bus. BUS labels the cases
# that talk on that bus "bus"; the others are labelled "gui". Called again
# with SCREEN, it adds the cases that FILTER names once more, on a screen of
# that size, as "Screen<WxHxD>.<case>".
function(kv_gui_tests target)
  cmake_parse_arguments(ARG "BUS" "SCREEN;FILTER" "" ${ARGN})
  set(labels gui)
  if(ARG_BUS)
    set(labels bus)
  endif()
  set_target_properties(${target} PROPERTIES CROSSCOMPILING_EMULATOR "${PROJECT_SOURCE_DIR}/scripts/with-display.sh")
  if(ARG_SCREEN)
    gtest_discover_tests(${target} TEST_PREFIX "Screen${ARG_SCREEN}." TEST_FILTER "${ARG_FILTER}"
                         PROPERTIES LABELS "${labels}" ENVIRONMENT "KV_TEST_SCREEN=${ARG_SCREEN}" DISCOVERY_TIMEOUT 30)
  else()
    gtest_discover_tests(${target} PROPERTIES LABELS "${labels}" DISCOVERY_TIMEOUT 30)
  endif()
endfunction()
