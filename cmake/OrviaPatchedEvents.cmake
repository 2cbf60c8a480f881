# The message loop builds from a patched copy of JUCE's juce_events module
# (plugin/juce_events.patch says what it changes and why), made at configure
# time under the build folder from the modules find_package(JUCE) found, so the
# system's JUCE is never touched.
include("${CMAKE_CURRENT_LIST_DIR}/OrviaPatchModule.cmake")

set(ORVIA_PATCHED_EVENTS_DIR "${CMAKE_BINARY_DIR}/juce-patched-events")
orvia_patch_module_copy(juce_events "${ORVIA_PATCHED_EVENTS_DIR}" "${PROJECT_SOURCE_DIR}/plugin/juce_events.patch"
    native/juce_linux_Messaging.cpp)

# The module's target reads its sources from the system module; point it at
# the copy. Its headers stay the system's, which the copy's equal.
get_target_property(orvia_events_sources juce_events INTERFACE_SOURCES)
string(REPLACE "${JUCE_MODULES_DIR}/juce_events/" "${ORVIA_PATCHED_EVENTS_DIR}/juce_events/"
    orvia_events_sources "${orvia_events_sources}")
set_target_properties(juce_events PROPERTIES INTERFACE_SOURCES "${orvia_events_sources}")
