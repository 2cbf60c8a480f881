# The editor's windows build from a patched copy of JUCE's juce_gui_basics
# module (plugin/juce_gui_basics.patch says what it changes and why), made at
# configure time under the build folder from the modules find_package(JUCE)
# found, so the system's JUCE is never touched.
find_program(ORVIA_PATCH patch REQUIRED)

set(ORVIA_PATCHED_GUI_DIR "${CMAKE_BINARY_DIR}/juce-patched-gui")
set(ORVIA_GUI_PATCH "${PROJECT_SOURCE_DIR}/plugin/juce_gui_basics.patch")
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${ORVIA_GUI_PATCH}")

function(orvia_make_patched_gui_basics)
    set(original "${JUCE_MODULES_DIR}/juce_gui_basics")
    set(copy "${ORVIA_PATCHED_GUI_DIR}/juce_gui_basics")
    set(stamp "${ORVIA_PATCHED_GUI_DIR}/applied.stamp")

    # Redone whenever the patch or the JUCE it applies to changes.
    file(MD5 "${ORVIA_GUI_PATCH}" patch_hash)
    file(MD5 "${original}/native/juce_linux_Windowing.cpp" windowing_hash)
    set(wanted "${JUCE_MODULES_DIR};${JUCE_VERSION};${patch_hash};${windowing_hash}")
    if(EXISTS "${stamp}")
        file(READ "${stamp}" applied)
        if(applied STREQUAL wanted AND EXISTS "${copy}")
            return()
        endif()
    endif()

    file(REMOVE_RECURSE "${ORVIA_PATCHED_GUI_DIR}")
    file(MAKE_DIRECTORY "${ORVIA_PATCHED_GUI_DIR}")
    file(COPY "${original}" DESTINATION "${ORVIA_PATCHED_GUI_DIR}")

    execute_process(COMMAND "${ORVIA_PATCH}" -p1 --forward --batch --input "${ORVIA_GUI_PATCH}"
        WORKING_DIRECTORY "${ORVIA_PATCHED_GUI_DIR}"
        RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
    if(NOT result EQUAL 0)
        file(REMOVE_RECURSE "${ORVIA_PATCHED_GUI_DIR}")
        message(FATAL_ERROR "plugin/juce_gui_basics.patch does not apply to ${original}:\n${output}")
    endif()
    file(WRITE "${stamp}" "${wanted}")
endfunction()

orvia_make_patched_gui_basics()

# The module's target reads its sources from the system module; point it at
# the copy. Its headers stay the system's, which the copy's equal.
get_target_property(orvia_gui_sources juce_gui_basics INTERFACE_SOURCES)
string(REPLACE "${JUCE_MODULES_DIR}/juce_gui_basics/" "${ORVIA_PATCHED_GUI_DIR}/juce_gui_basics/"
    orvia_gui_sources "${orvia_gui_sources}")
set_target_properties(juce_gui_basics PROPERTIES INTERFACE_SOURCES "${orvia_gui_sources}")
