# The plug-in format wrappers build from a patched copy of JUCE's
# juce_audio_plugin_client module (plugin/juce_audio_plugin_client.patch says
# what it changes and why). The copy is made at configure time under the build
# folder, from the modules find_package(JUCE) found, so the system's JUCE is
# never touched. JUCE 7.0.5 keeps the VST3 buffer mapping the wrapper uses in
# juce_audio_processors/format_types/juce_VST3Common.h, so that header is
# copied into the module's VST3 folder and patched there too.
include("${CMAKE_CURRENT_LIST_DIR}/OrviaPatchModule.cmake")

set(ORVIA_PATCHED_JUCE_DIR "${CMAKE_BINARY_DIR}/juce-patched")
orvia_patch_module_copy(juce_audio_plugin_client "${ORVIA_PATCHED_JUCE_DIR}"
    "${PROJECT_SOURCE_DIR}/plugin/juce_audio_plugin_client.patch" VST3/juce_VST3_Wrapper.cpp
    "${JUCE_MODULES_DIR}/juce_audio_processors/format_types/juce_VST3Common.h" VST3)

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
