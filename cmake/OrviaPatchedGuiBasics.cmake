# The editor's windows build from a patched copy of JUCE's juce_gui_basics
# module (plugin/juce_gui_basics.patch says what it changes and why), made at
# configure time under the build folder from the modules find_package(JUCE)
# found, so the system's JUCE is never touched.
include("${CMAKE_CURRENT_LIST_DIR}/OrviaPatchModule.cmake")

set(ORVIA_PATCHED_GUI_DIR "${CMAKE_BINARY_DIR}/juce-patched-gui")
orvia_patch_module_copy(juce_gui_basics "${ORVIA_PATCHED_GUI_DIR}" "${PROJECT_SOURCE_DIR}/plugin/juce_gui_basics.patch"
    native/juce_linux_Windowing.cpp)

# The module's target reads its sources from the system module; point it at
# the copy. Its headers stay the system's, which the copy's equal.
get_target_property(orvia_gui_sources juce_gui_basics INTERFACE_SOURCES)
string(REPLACE "${JUCE_MODULES_DIR}/juce_gui_basics/" "${ORVIA_PATCHED_GUI_DIR}/juce_gui_basics/"
    orvia_gui_sources "${orvia_gui_sources}")
set_target_properties(juce_gui_basics PROPERTIES INTERFACE_SOURCES "${orvia_gui_sources}")
