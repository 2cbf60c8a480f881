# The plug-in format wrappers build from a patched copy of JUCE's
# juce_audio_plugin_client module (plugin/juce_audio_plugin_client.patch says
# what it changes and why). The copy is made at configure time under the build
# folder, from the modules find_package(JUCE) found, so the system's JUCE is
# never touched. JUCE 7.0.5 keeps the VST3 buffer mapping the wrapper uses in
# juce_audio_processors/format_types/juce_VST3Common.h, so that header is
# copied into the module's VST3 folder and patched there too.
find_program(ORVIA_PATCH patch REQUIRED)

set(ORVIA_PATCHED_JUCE_DIR "${CMAKE_BINARY_DIR}/juce-patched")
set(ORVIA_CLIENT_PATCH "${PROJECT_SOURCE_DIR}/plugin/juce_audio_plugin_client.patch")
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${ORVIA_CLIENT_PATCH}")

function(orvia_make_patched_plugin_client)
    set(original "${JUCE_MODULES_DIR}/juce_audio_plugin_client")
    set(copy "${ORVIA_PATCHED_JUCE_DIR}/juce_audio_plugin_client")
    set(stamp "${ORVIA_PATCHED_JUCE_DIR}/applied.stamp")

    # Redone whenever the patch or the JUCE it applies to changes.
    file(MD5 "${ORVIA_CLIENT_PATCH}" patch_hash)
    file(MD5 "${original}/VST3/juce_VST3_Wrapper.cpp" wrapper_hash)
    set(wanted "${JUCE_MODULES_DIR};${JUCE_VERSION};${patch_hash};${wrapper_hash}")
    if(EXISTS "${stamp}")
        file(READ "${stamp}" applied)
        if(applied STREQUAL wanted AND EXISTS "${copy}")
            return()
        endif()
    endif()

    file(REMOVE_RECURSE "${ORVIA_PATCHED_JUCE_DIR}")
    file(MAKE_DIRECTORY "${ORVIA_PATCHED_JUCE_DIR}")
    file(COPY "${original}" DESTINATION "${ORVIA_PATCHED_JUCE_DIR}")
    file(COPY "${JUCE_MODULES_DIR}/juce_audio_processors/format_types/juce_VST3Common.h" DESTINATION "${copy}/VST3")

    execute_process(COMMAND "${ORVIA_PATCH}" -p1 --forward --batch --input "${ORVIA_CLIENT_PATCH}"
        WORKING_DIRECTORY "${ORVIA_PATCHED_JUCE_DIR}"
        RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
    if(NOT result EQUAL 0)
        file(REMOVE_RECURSE "${ORVIA_PATCHED_JUCE_DIR}")
        message(FATAL_ERROR "plugin/juce_audio_plugin_client.patch does not apply to ${original}:\n${output}")
    endif()
    file(WRITE "${stamp}" "${wanted}")
endfunction()

orvia_make_patched_plugin_client()

# The wrapper targets juce_add_module made read their sources from the system
# module; point them (and the utilities every plug-in target links) at the copy.
foreach(wrapper IN ITEMS juce_audio_plugin_client_VST3 juce_audio_plugin_client_VST
                         juce_audio_plugin_client_Standalone juce_audio_plugin_client_utils)
    if(TARGET ${wrapper})
        get_target_property(sources ${wrapper} INTERFACE_SOURCES)
        string(REPLACE "${JUCE_MODULES_DIR}/juce_audio_plugin_client/"
            "${ORVIA_PATCHED_JUCE_DIR}/juce_audio_plugin_client/" sources "${sources}")
        set_target_properties(${wrapper} PROPERTIES INTERFACE_SOURCES "${sources}")
    endif()
endforeach()
