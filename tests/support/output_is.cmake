# SPDX-License-Identifier: MIT
# cmake -P output_is.cmake OUTPUT EXPECTED PROGRAM [ARG...]: runs PROGRAM,
# which writes OUTPUT (a file or a folder) where OUTPUT is one of its
# arguments, else its standard output is OUTPUT; then OUTPUT must be
# EXPECTED, byte for byte (diff -r).
cmake_minimum_required(VERSION 3.25)
set(command "")
foreach(i RANGE 5 ${CMAKE_ARGC})
  if(i LESS CMAKE_ARGC)
    list(APPEND command "${CMAKE_ARGV${i}}")
  endif()
endforeach()
file(REMOVE_RECURSE "${CMAKE_ARGV3}")
set(to_file OUTPUT_FILE "${CMAKE_ARGV3}")
if(CMAKE_ARGV3 IN_LIST command)
  set(to_file "")
endif()
execute_process(COMMAND ${command} ${to_file} RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "${command}: ${status}")
endif()
execute_process(COMMAND diff -r "${CMAKE_ARGV4}" "${CMAKE_ARGV3}" RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "${CMAKE_ARGV3} (>) is not ${CMAKE_ARGV4} (<)")
endif()
