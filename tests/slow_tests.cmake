# The longest tests, by their seconds under the sanitizers on two cores: ctest starts the
# costliest first, so that they do not end the run alone on one core while the other idles.
# A tree that has run its tests once keeps the measured times (Testing/Temporary/
# CTestCostData.txt) and schedules by those instead; this list is for a fresh tree, as on CI.
# To refresh it: ctest --test-dir build/asan -j 3, then read the longest from that file.
set(quorvelle_slow_tests
  "SystemRuns.AutopilotRunsOfEverySkillStayFiniteBoundedAndLeaveNothingBehind" 300
  "BalanceReport.EachProfileStartsItsRunsFromItsOwnRecord" 200
  "BalanceReport.TheSameOnOneWorkerAsOnThreeAndASelfContainedPage" 140
  "Ghost.TheSaveKeepsItsFarthestRunAndShowingItChangesNothingOfTheRun" 70
  "Session.ThreeAutopilotRunsAreCreditedToTheRecordThatTheDumpReadsBack" 70
  "Session.SigtermEndsAHeadlessSessionWithItsSave" 70
  "Session.AFinalSaveThatFailsIsReportedWithStatusOne" 70
  "Session.ARunCutByTheTimeLimitIsNotCredited" 60
  "Session.ASecondCopyOnTheSameFolderSaysSoAndNeverWritesOverTheFirst" 60
  "Session.NoDisplayPlaysTheHeadlessAutopilotRun" 60
  "CardPick.TheHeadlessReportListsThePicksAndTheFlagChangesThem" 60
  "Replays.ARecordedSessionPlaysBackToTheSameReportInUnderAKilobyteAMinute" 50
  "Replays.APlaybackThatGoesItsOwnWayNamesTheFirstFrameWhoseStateDiffers" 50
  "Replays.OtherContentOrABuildOrADamagedFileIsRefusedAtOnce" 50
  "Replays.AReplayWatchedInAWindowPlaysAsItDidHeadless" 50
  "packaging_deb_lintian" 40
)
while(quorvelle_slow_tests)
  list(POP_FRONT quorvelle_slow_tests name cost)
  # A name no longer among the tests is skipped quietly by ctest.
  set_tests_properties("${name}" PROPERTIES COST ${cost})
endwhile()
