# The layers of src/, lowest first. A file may include headers of its own
# folder and of folders in lower layers; folders sharing a layer do not use
# each other. testing/ is test support: only test files may include it.
# docs/architecture.md explains each folder; keep the two in step.
set(LMR_LAYERS
  "platform"
  "image"
  "definition files"
  "fields"
  "screen"
  "widgets"
  "editor menus browser link"
  "radio"
  "printing settings"
  "fleet"
  "startup")

# Upward includes still waiting for their owner's change: "file include" pairs.
set(LMR_LAYER_EXCEPTIONS)

# Run as a script (cmake -DSOURCE_DIR=... -P Layers.cmake): checks every
# include under src/ against the table and names each one that goes up.
if(CMAKE_SCRIPT_MODE_FILE AND SOURCE_DIR)
  cmake_policy(VERSION 3.20)
  set(rank 0)
  foreach(layer ${LMR_LAYERS})
    string(REPLACE " " ";" folders "${layer}")
    foreach(folder ${folders})
      set(rank_${folder} ${rank})
    endforeach()
    math(EXPR rank "${rank} + 1")
  endforeach()

  set(faults "")
  set(used_exceptions "")
  file(GLOB_RECURSE sources RELATIVE ${SOURCE_DIR}/src ${SOURCE_DIR}/src/*.h ${SOURCE_DIR}/src/*.cpp)
  foreach(file ${sources})
    string(REGEX REPLACE "/.*" "" folder "${file}")
    string(REGEX MATCH "(_test|fixture)[^/]*$" is_test "${file}")
    if(folder STREQUAL "testing")
      continue()
    endif()
    if(NOT DEFINED rank_${folder})
      list(APPEND faults "src/${file}: folder ${folder}/ is in no layer of cmake/Layers.cmake")
      continue()
    endif()
    file(STRINGS ${SOURCE_DIR}/src/${file} includes REGEX "^[ \t]*#[ \t]*include[ \t]*\"")
    foreach(line ${includes})
      string(REGEX REPLACE "^[^\"]*\"([^\"]*)\".*" "\\1" included "${line}")
      if(NOT included MATCHES "/")
        continue()
      endif()
      string(REGEX REPLACE "/.*" "" used "${included}")
      if(used STREQUAL folder)
        continue()
      endif()
      if("${file} ${included}" IN_LIST LMR_LAYER_EXCEPTIONS)
        list(APPEND used_exceptions "${file} ${included}")
        continue()
      endif()
      if(used STREQUAL "testing")
        if(NOT is_test)
          list(APPEND faults "src/${file} includes \"${included}\": test support in product code")
        endif()
      elseif(NOT DEFINED rank_${used})
        list(APPEND faults "src/${file} includes \"${included}\": ${used}/ is in no layer")
      elseif(NOT rank_${used} LESS rank_${folder})
        list(APPEND faults "src/${file} includes \"${included}\": ${folder}/ may not use ${used}/")
      endif()
    endforeach()
  endforeach()
  foreach(exception ${LMR_LAYER_EXCEPTIONS})
    if(NOT exception IN_LIST used_exceptions)
      message(WARNING "No longer needed, remove it from cmake/Layers.cmake: ${exception}")
    endif()
  endforeach()
  if(faults)
    list(JOIN faults "\n" text)
    message(FATAL_ERROR "Includes against the layers:\n${text}")
  endif()
  message(STATUS "Every include goes down the layers.")
endif()
