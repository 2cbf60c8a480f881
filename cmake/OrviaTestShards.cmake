# Run by CTest (a TEST_INCLUDE_FILES script, see tests/CMakeLists.txt): splits
# one GoogleTest binary into GoogleTest's own shards and registers each as a
# test, <area>.<i>of<n>, labelled <area>. Shards rather than a test per case:
# every process pays the start-up and, sanitized, the leak check at exit,
# which costs more than most cases; GoogleTest deals the cases out in turn, so
# a shard's slow cases spread over all of them.
#
# In: ORVIA_TEST_EXECUTABLE, ORVIA_TEST_AREA, ORVIA_TEST_SHARDS, ORVIA_TEST_TIMEOUT, ORVIA_CMAKE and
# ORVIA_TEST_FILTER (a GoogleTest filter of the cases to run; empty: all).
set(area "${ORVIA_TEST_AREA}")
set(filter_arguments "")
if(ORVIA_TEST_FILTER)
    set(filter_arguments "--gtest_filter=${ORVIA_TEST_FILTER}")
endif()

if(NOT EXISTS "${ORVIA_TEST_EXECUTABLE}")
    add_test("${area}.NOT_BUILT" "${ORVIA_CMAKE}" -E echo "${ORVIA_TEST_EXECUTABLE} is not built")
    set_tests_properties("${area}.NOT_BUILT" PROPERTIES LABELS "${area}" WILL_FAIL TRUE)
    return()
endif()

execute_process(COMMAND "${ORVIA_TEST_EXECUTABLE}" --gtest_list_tests ${filter_arguments}
    OUTPUT_VARIABLE listing ERROR_QUIET RESULT_VARIABLE result TIMEOUT 300)
if(NOT result EQUAL 0)
    # Runs the binary as it is, so that its output shows why it cannot list.
    add_test("${area}.LISTING_FAILED" "${ORVIA_TEST_EXECUTABLE}" --gtest_list_tests)
    set_tests_properties("${area}.LISTING_FAILED" PROPERTIES LABELS "${area}" WILL_FAIL TRUE)
    return()
endif()

# The cases are the indented lines of the listing.
string(REGEX MATCHALL "\n  [^ \n]" cases "${listing}")
list(LENGTH cases count)
if(count EQUAL 0)
    return()
endif()
set(shards ${ORVIA_TEST_SHARDS})
if(count LESS shards)
    set(shards ${count})
endif()

# The editor's cases and the hosted editors share one X display: its pointer,
# keyboard focus and stacking of windows. Their shards take turns on it, so
# no case's window or pointer move lands under another's.
set(resource_lock "")
if(area STREQUAL "ui" OR area STREQUAL "plugin")
    set(resource_lock RESOURCE_LOCK x-display)
endif()

math(EXPR last "${shards} - 1")
foreach(index RANGE ${last})
    math(EXPR number "${index} + 1")
    set(name "${area}.${number}of${shards}")
    add_test("${name}" "${ORVIA_TEST_EXECUTABLE}" --gtest_brief=1 ${filter_arguments})
    # Without timings from an earlier run CTest starts tests by cost: the
    # areas given the most shards are the slowest, so they go first.
    set_tests_properties("${name}" PROPERTIES LABELS "${area}" TIMEOUT "${ORVIA_TEST_TIMEOUT}"
        COST "${ORVIA_TEST_SHARDS}"
        ENVIRONMENT "GTEST_TOTAL_SHARDS=${shards};GTEST_SHARD_INDEX=${index}" ${resource_lock})
endforeach()
