# SPDX-License-Identifier: MIT
# cmake -P run_all_copy.cmake RUN_ALL REGEX BUILT STEP...: runs a copy of
# tests/run-all alone in a fresh folder outside any checkout, with the steps
# named; it must end with status 1 and print a line matching REGEX (and, where
# BUILT is OFF, make no build/ folder).
cmake_minimum_required(VERSION 3.25)
string(RANDOM LENGTH 12 name)
set(folder "$ENV{TMPDIR}")
if(NOT folder)
  set(folder /tmp)
endif()
set(folder "${folder}/run-all-${name}")
file(COPY "${CMAKE_ARGV3}" DESTINATION "${folder}/tests")
set(steps "")
foreach(i RANGE 6 ${CMAKE_ARGC})
  if(i LESS CMAKE_ARGC)
    list(APPEND steps "${CMAKE_ARGV${i}}")
  endif()
endforeach()
execute_process(COMMAND "${folder}/tests/run-all" ${steps} OUTPUT_VARIABLE output ERROR_VARIABLE output
  RESULT_VARIABLE status)
message("${output}")
set(built OFF)
if(EXISTS "${folder}/build")
  set(built ON)
endif()
file(REMOVE_RECURSE "${folder}")
if(NOT status EQUAL 1 OR NOT output MATCHES "${CMAKE_ARGV4}" OR (built AND NOT CMAKE_ARGV5))
  message(FATAL_ERROR "run-all ${steps}: status ${status}, built: ${built}")
endif()
