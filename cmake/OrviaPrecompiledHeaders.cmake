# Precompiled headers. Most of the engine's and the tests' compile time went
# into parsing JUCE (juce_audio_processors pulls in the GUI modules) and
# GoogleTest, so those are compiled once per target. A header that cannot be
# used is an error (-Winvalid-pch in the warning flags), not a silent slow-down.
set(ORVIA_PCH_JUCE_HEADERS
    <juce_audio_processors/juce_audio_processors.h>
    <juce_audio_formats/juce_audio_formats.h>)
set(ORVIA_PCH_TEST_HEADERS ${ORVIA_PCH_JUCE_HEADERS} <gtest/gtest.h>)

# The JUCE module sources built into the shared code must see nothing before
# their own configuration macros, so they never take the precompiled header.
file(GLOB ORVIA_JUCE_MODULE_SOURCES "${JUCE_MODULES_DIR}/*/*.cpp")

# Clang stamps a precompiled header with the time it was made, so no source
# compiled with it would come from the compiler cache in a fresh build folder.
if(CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    add_compile_options("SHELL:-Xclang -fno-pch-timestamp")
endif()
