# SPDX-License-Identifier: MIT
# cmake -P exports.cmake LIBRARY HEADER: the shared library exports nothing but
# the interface (nm -D, demangled): the public classes (their members, vtables
# and typeinfo) and functions; of detail, only the software extended type,
# which the inline arithmetic uses where long double is not the x87 format;
# nothing of the standard library's (cmake/libkalmir.map); and of the C
# interface exactly the functions its HEADER declares.
cmake_minimum_required(VERSION 3.25)
execute_process(COMMAND nm -D --defined-only --format=just-symbols "${CMAKE_ARGV3}" COMMAND c++filt
  OUTPUT_VARIABLE symbols COMMAND_ERROR_IS_FATAL ANY)
string(REPLACE "\n" ";" symbols "${symbols}")
list(REMOVE_ITEM symbols "")
set(allowed
  "^((vtable|typeinfo|typeinfo name) for )?kalmir::(RandomGenerator|UniformGenerator|ExponentialGenerator|NormalGenerator|ErlangGenerator|ConstantGenerator|LehmerEngine|ReplicationEngine|PhiloxEngine|PhiloxReplicationEngine|ConsoleStream|DecimalCounter)(::|$)"
  "^kalmir::(seed_for_clock|seed_shared_state|replication_engine|philox_replication_engine|integer_text|real_text|set_program_name|report_write_error|report_out_of_memory|operator<<|operator>>|operator-)\\("
  "^kalmir::console$" "^kalmir::detail::lent_source$" "^kalmir::detail::abi_mismatch_unless_library_has_hardware_extended_format$"
  "^kalmir::detail::(soft_extended::|(is_nan|is_inf|binary_exponent|abs|operator[-+*/]|operator<=>)\\(kalmir::detail::soft_extended)")
set(c_functions "")
foreach(symbol IN LISTS symbols)
  if(symbol MATCHES "^kalmir_[a-z0-9_]+$")
    list(APPEND c_functions ${symbol})
    continue()
  endif()
  set(known OFF)
  foreach(pattern IN LISTS allowed)
    if(symbol MATCHES "${pattern}")
      set(known ON)
    endif()
  endforeach()
  if(NOT known)
    message(SEND_ERROR "the library exports more than the interface: ${symbol}")
  endif()
endforeach()
file(READ "${CMAKE_ARGV4}" header)
string(REGEX MATCHALL "kalmir_[a-z0-9_]*\\(" declared "${header}")
list(TRANSFORM declared REPLACE "\\($" "")
list(REMOVE_DUPLICATES declared)
list(SORT declared)
list(SORT c_functions)
if(NOT c_functions STREQUAL declared)
  message(SEND_ERROR "the C functions exported (${c_functions}) are not the header's (${declared})")
endif()
foreach(symbol "kalmir::RandomGenerator::shared_seed" "kalmir::console" "vtable for kalmir::ErlangGenerator"
    "kalmir::seed_for_clock(long)" "kalmir::ConsoleStream::flush()")
  if(NOT symbol IN_LIST symbols)
    message(SEND_ERROR "the library does not export ${symbol}")
  endif()
endforeach()
list(LENGTH symbols count)
message("the library exports ${count} symbols")
