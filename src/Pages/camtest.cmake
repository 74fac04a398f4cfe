# The camera test page: its model (places, recorder source, cameras, time windows, customer,
# runs pulled on this computer, the simulated print and the results) and its screen.
target_sources(TeravoApp PRIVATE
  CamTest/CamTestModel.h CamTest/CamTestModel.cpp CamTest/CamTestRuns.cpp
  CamTest/SnapshotCamTest.cpp
)
target_include_directories(TeravoApp PUBLIC ${CMAKE_CURRENT_SOURCE_DIR}/CamTest)
set(TERAVO_PAGES_CAMTEST_QML
  CamTest/CamTestView.qml
  CamTest/CamTestStep.qml
  CamTest/CamTestHeading.qml
  CamTest/CamTestLabeled.qml
  CamTest/CamTestPlace.qml
  CamTest/CamTestSource.qml
  CamTest/CamTestCameras.qml
  CamTest/CamTestTimes.qml
  CamTest/CamTestCustomer.qml
  CamTest/CamTestResults.qml
  CamTest/CamTestRow.qml
)
set(TERAVO_PAGES_CAMTEST_SOURCES
  CamTest/CamTestScreen.h CamTest/CamTestScreen.cpp
)
