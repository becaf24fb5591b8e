# SPDX-License-Identifier: MIT
# Read by CTest after the discovered tests. The tests that run for seconds
# under an emulator (most take a tenth of one), with their costs there:
# started first, they run beside the short ones. Without the timings of an
# earlier run, which a fresh build has none of, CTest starts the tests in the
# order they are listed, and these, late in the list, ran on alone at the
# end of the cross suites. A parameterized test's name ends in its parameter
# as GoogleTest prints it.
#
# CTest passes over a name it does not know, so every name is looked up in
# the discovered lists first (KALMIR_DISCOVERED_TESTS, the files
# gtest_discover_tests wrote), and a name not found is a failing test of its
# own, longest_tests.every_name_exists.
# The unit tests' (where each case is a test, KALMIR_UNIT_TESTS_DISCOVERED),
# then the end-to-end tests' (built in a cross build only on request,
# KALMIR_PROGRAM_TESTS_BUILT).
set(costs "")
if(KALMIR_UNIT_TESTS_DISCOVERED)
  list(APPEND costs
    10 [=[Generators/EachGeneratorFill.GivesTheValuesOfSuccessiveNextCalls/erlang_m32768_32767  # GetParam() = erlang]=]
    4 DistributionMoments.LargeSamplesShowTheTheoreticalMoments
    3 SequenceHash.EqualsTheX87Hardware
    3 UniformSource.AgreesWithTheStandardMinimalGenerator)
endif()
if(KALMIR_PROGRAM_TESTS_BUILT)
  list(APPEND costs
    10 VertprobBadInput.OnlyEightLetterBytesStartARun
    10 FitklassStatistics.HundredClassesFollowTheChiSquareLaw
    4 FitklassBadInput.TheClassCountIsReadByTheNumberRule
    3 FitklassBadInput.TheCountIsReadByTheNumberRule
    3 VertprobBadInput.TheCountIsReadByTheNumberRule
    3 VertprobBadInput.TheFirstParameterIsReadByTheNumberRule
    3 VertprobBadInput.TheSecondParameterIsReadByTheNumberRule
    3 [=[Programs/SharedBehaviour.AClockThatWouldZeroTheStateStartsOneSecondLater/VERTPROB  # GetParam() = VERTPROB]=])
endif()

set(discovered "")
foreach(file IN LISTS KALMIR_DISCOVERED_TESTS)
  if(EXISTS "${file}")
    file(READ "${file}" text)
    string(APPEND discovered "${text}")
  endif()
endforeach()

set(missing "")
if(costs)
  list(LENGTH costs length)
  math(EXPR last "${length} - 1")
  foreach(at RANGE 0 ${last} 2)
    math(EXPR name_at "${at} + 1")
    list(GET costs ${at} cost)
    list(GET costs ${name_at} name)
    string(FIND "${discovered}" "add_test([=[${name}]=]" found)
    if(found EQUAL -1)
      list(APPEND missing "${name}")
    else()
      set_tests_properties("${name}" PROPERTIES COST ${cost})
    endif()
  endforeach()
endif()

if(missing)
  list(JOIN missing "' '" shown)
  add_test(longest_tests.every_name_exists sh -c "echo \"longest_tests.cmake names no discovered test: '$0'\"; exit 1" "${shown}")
else()
  add_test(longest_tests.every_name_exists true)
endif()
