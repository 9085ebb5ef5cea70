# The longest tests with their seconds under the sanitizers at -O0 on two cores (the lintian
# check: in the release tree). ctest starts the costliest first, so that none of them ends the
# run alone on one core while the other idles. A tree that has run its tests once schedules by
# the times it measured (Testing/Temporary/CTestCostData.txt); this list is for a fresh tree,
# as on CI. To refresh it: ctest --test-dir build/asan -j 3, then take the longest from there.
set(quorvelle_slow_tests
  "SystemRuns.AutopilotRunsOfEverySkillStayFiniteBoundedAndLeaveNothingBehind" 300
  "BalanceReport.EachProfileStartsItsRunsFromItsOwnRecord" 177
  "BalanceReport.TheSameOnOneWorkerAsOnThreeAndASelfContainedPage" 155
  "Ghost.TheSaveKeepsItsFarthestRunAndShowingItChangesNothingOfTheRun" 52
  "Session.ThreeAutopilotRunsAreCreditedToTheRecordThatTheDumpReadsBack" 27
  "Replays.ARecordedSessionPlaysBackToTheSameReportInUnderAKilobyteAMinute" 25
  "Session.ASecondCopyOnTheSameFolderSaysSoAndNeverWritesOverTheFirst" 21
  "CardPick.TheHeadlessReportListsThePicksAndTheFlagChangesThem" 20
  "CrashSafety.KilledStoreWriterAlwaysLeavesOneWholeRecordNoOlderThanItsLastAck" 17
  "Replays.APlaybackThatGoesItsOwnWayNamesTheFirstFrameWhoseStateDiffers" 16
  "Replays.OtherContentOrABuildOrADamagedFileIsRefusedAtOnce" 14
  "Autopilot.PlaysRunsInARowOnOneRecordEachCreditedByItsRestart" 14
  "Autopilot.PlaysARunToTheRestartAndTheSameSeedGivesTheSameReport" 11
  "Session.AFinalSaveThatFailsIsReportedWithStatusOne" 10
  "Replays.AReplayWatchedInAWindowPlaysAsItDidHeadless" 10
  "Session.SigtermEndsAHeadlessSessionWithItsSave" 10
  "SettingsPage.ASeededPilotRunReportsTheSameWithShakeOffReducedFlashAndToggleRising" 9
  "packaging_deb_lintian" 38
)
while(quorvelle_slow_tests)
  list(POP_FRONT quorvelle_slow_tests name cost)
  # A name no longer among the tests is skipped quietly by ctest.
  set_tests_properties("${name}" PROPERTIES COST ${cost})
endwhile()
