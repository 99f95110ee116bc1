# korvel_test(name sources...): one GoogleTest executable whose cases ctest runs as "<name>.<case>".
include(GoogleTest)

# One test executable per folder; each registers its cases with ctest under its own name ("core_tests.…"),
# so that `ctest -R <name>` picks one folder.
function(korvel_test name)
  add_executable(${name} ${ARGN})
  target_link_libraries(${name} PRIVATE GTest::gtest GTest::gtest_main)
  # Shared test helpers are included as "support/...".
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/tests)
  gtest_discover_tests(${name} TEST_PREFIX "${name}." DISCOVERY_TIMEOUT 30)
endfunction()
