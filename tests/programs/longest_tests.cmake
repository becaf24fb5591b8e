# Read by CTest after the discovered tests. The tests that run for seconds
# under an emulator (most take a tenth of one), with their costs there:
# started first, they run beside the short ones. Without the timings of an
# earlier run, which a fresh build has none of, CTest starts the tests in the
# order they are listed, and these, late in the list, ran on alone at the
# end of the cross suites. A name not found is passed over; a parameterized
# test's name ends in its parameter as GoogleTest prints it.
set_tests_properties(
  VertprobBadInput.OnlyEightLetterBytesStartARun
  FitklassStatistics.HundredClassesFollowTheChiSquareLaw
  [=[Generators/EachGeneratorFill.GivesTheValuesOfSuccessiveNextCalls/erlang_14  # GetParam() = erlang]=]
  PROPERTIES COST 10)
set_tests_properties(
  DistributionMoments.LargeSamplesShowTheTheoreticalMoments
  FitklassBadInput.TheClassCountIsReadByTheNumberRule
  PROPERTIES COST 4)
set_tests_properties(
  FitklassBadInput.TheCountIsReadByTheNumberRule
  VertprobBadInput.TheCountIsReadByTheNumberRule
  VertprobBadInput.TheFirstParameterIsReadByTheNumberRule
  VertprobBadInput.TheSecondParameterIsReadByTheNumberRule
  [=[Programs/SharedBehaviour.AClockThatWouldZeroTheStateStartsOneSecondLater/VERTPROB  # GetParam() = VERTPROB]=]
  SequenceHash.EqualsTheX87Hardware
  UniformSource.AgreesWithTheStandardMinimalGenerator
  PROPERTIES COST 3)
