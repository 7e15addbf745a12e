# lmr_library(NAME [PUBLIC libs...] [PRIVATE libs...] [TEST_USES libs...])
# Builds lmr_NAME from src/NAME/*.cpp (tests and the executables' main.cpp and
# NAME_main.cpp left out). Its include root holds src/NAME alone, so a file
# sees only the folders of the libraries it names: PUBLIC for those its
# headers include, PRIVATE for those only its sources include. The
# *_test.cpp files beside it form the test program NAME_tests; TEST_USES
# names what the tests include beyond that.
set(LMR_LIBRARIES "" CACHE INTERNAL "")

# The include root of src/NAME: a directory whose only entry is NAME.
function(lmr_include_root name out)
  set(root ${CMAKE_BINARY_DIR}/include/${name})
  if(NOT EXISTS ${root}/${name})
    file(MAKE_DIRECTORY ${root})
    file(CREATE_LINK ${CMAKE_SOURCE_DIR}/src/${name} ${root}/${name} SYMBOLIC)
  endif()
  set(${out} ${root} PARENT_SCOPE)
endfunction()

function(lmr_library name)
  cmake_parse_arguments(ARG "" "" "PUBLIC;PRIVATE;TEST_USES" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/src/${name}/*.cpp)
  file(GLOB tests CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/src/${name}/*_test.cpp)
  if(tests)
    list(REMOVE_ITEM sources ${tests})
  endif()
  list(FILTER sources EXCLUDE REGEX "/([a-z_]+_)?main\\.cpp$")  # the executables' own
  add_library(lmr_${name} STATIC ${sources})
  lmr_include_root(${name} root)
  target_include_directories(lmr_${name} PUBLIC ${root})
  target_link_libraries(lmr_${name} PRIVATE lmr_flags)
  foreach(dep ${ARG_PUBLIC})
    target_link_libraries(lmr_${name} PUBLIC lmr_${dep})
  endforeach()
  foreach(dep ${ARG_PRIVATE})
    target_link_libraries(lmr_${name} PRIVATE lmr_${dep})
  endforeach()
  set(LMR_TESTS_${name} "${tests}" CACHE INTERNAL "")
  set(LMR_TEST_USES_${name} "${ARG_TEST_USES}" CACHE INTERNAL "")
  set(LMR_LIBRARIES "${LMR_LIBRARIES};${name}" CACHE INTERNAL "")
endfunction()

# lmr_test_program(NAME LABEL sources... LIBS libs...): one test program
# whose tests carry LABEL (unit or e2e).
function(lmr_test_program name label)
  cmake_parse_arguments(ARG "" "" "LIBS" ${ARGN})
  add_executable(${name} ${ARG_UNPARSED_ARGUMENTS})
  target_link_libraries(${name} PRIVATE lmr_flags lmr_test_support ${ARG_LIBS})
  set(timeout 1500)
  if(label STREQUAL "e2e")
    set(timeout 120)
    add_dependencies(${name} lmrconfig lmrconfig-fleet radio-sim)
  endif()
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 30
    PROPERTIES LABELS ${label} TIMEOUT ${timeout} ENVIRONMENT "LMR_SOURCE_DIR=${CMAKE_SOURCE_DIR}")
endfunction()

# The test programs of every library. Tests that start the radio simulator
# form a second program, NAME_e2e_tests.
function(lmr_tests)
  foreach(name ${LMR_LIBRARIES})
    if(name STREQUAL "" OR NOT LMR_TESTS_${name})
      continue()
    endif()
    set(unit "")
    set(e2e "")
    foreach(test ${LMR_TESTS_${name}})
      file(STRINGS ${test} starts_sim REGEX "#include \"link/radio_sim_fixture\\.h\"")
      if(starts_sim)
        list(APPEND e2e ${test})
      else()
        list(APPEND unit ${test})
      endif()
    endforeach()
    set(libs lmr_${name})
    foreach(dep ${LMR_TEST_USES_${name}})
      list(APPEND libs lmr_${dep})
    endforeach()
    if(unit)
      lmr_test_program(${name}_tests unit ${unit} LIBS ${libs})
    endif()
    if(e2e)
      lmr_test_program(${name}_e2e_tests e2e ${e2e} LIBS ${libs})
    endif()
  endforeach()
endfunction()
