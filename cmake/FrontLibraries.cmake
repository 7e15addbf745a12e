# Run as a script (cmake -DPROGRAM=... -P FrontLibraries.cmake): fails when
# the front program loads a shared library beyond the C and C++ run-time (and
# the sanitizers' own). The terminal library is linked statically and the
# fleet's stores belong to the fleet program alone; see docs/architecture.md.
cmake_policy(VERSION 3.20)
find_program(READELF readelf REQUIRED)
execute_process(COMMAND ${READELF} -d ${PROGRAM} OUTPUT_VARIABLE dynamic RESULT_VARIABLE failed)
if(failed)
  message(FATAL_ERROR "readelf could not read ${PROGRAM}")
endif()
string(REGEX MATCHALL "\\(NEEDED\\)[^\n]*\\[[^]]*\\]" entries "${dynamic}")
set(libraries "")
set(others "")
foreach(entry ${entries})
  string(REGEX REPLACE ".*\\[(.*)\\]" "\\1" library "${entry}")
  list(APPEND libraries ${library})
  if(NOT library MATCHES "^(libstdc\\+\\+|libm|libgcc_s|libc|libasan|libubsan|ld-linux[-a-z0-9_]*)\\.so")
    list(APPEND others ${library})
  endif()
endforeach()
if(others)
  message(FATAL_ERROR "${PROGRAM} loads more than the run-time: ${others}")
endif()
message(STATUS "${PROGRAM} loads only the run-time: ${libraries}")
