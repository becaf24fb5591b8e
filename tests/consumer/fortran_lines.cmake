# SPDX-License-Identifier: MIT
# cmake -P fortran_lines.cmake KNOWN_ANSWERS PROGRAM: the Fortran check's 7
# lines, each as the known-answer file has it: the 10,000th state of seed 1,
# each generator's first variate from seed 1, and replication 1 of 9,999 draws
# starting at that 10,000th state.
cmake_minimum_required(VERSION 3.25)
execute_process(COMMAND "${CMAKE_ARGV4}" OUTPUT_VARIABLE output COMMAND_ERROR_IS_FATAL ANY)
file(READ "${CMAKE_ARGV3}" known)
string(TOLOWER "${output}" output)
string(REGEX REPLACE "\n$" "" output "${output}")
string(REPLACE "\n" ";" lines "${output}")
list(LENGTH lines count)
if(NOT count EQUAL 7)
  message(FATAL_ERROR "the Fortran check wrote ${count} lines: ${output}")
endif()
foreach(line IN LISTS lines)
  if(line MATCHES "^(engine seed=1 count=10000 state=|replication seed=1 index=1 length=9999 first=)([0-9]+)( used=1)?$")
    set(pattern "\nengine seed=1 count=10000 [^\n]* last=${CMAKE_MATCH_2} ")
  elseif(line MATCHES "^next ([a-z]+)\\(([0-9.,]+)\\) seed=1 first=([0-9a-f:]+)$")
    set(pattern "\nnext ${CMAKE_MATCH_1}.${CMAKE_MATCH_2}. seed=1 count=[0-9]* first=${CMAKE_MATCH_3} ")
  else()
    message(FATAL_ERROR "the Fortran check wrote '${line}'")
  endif()
  if(NOT "\n${known}" MATCHES "${pattern}")
    message(FATAL_ERROR "the Fortran check's '${line}' is not the known answer")
  endif()
endforeach()
