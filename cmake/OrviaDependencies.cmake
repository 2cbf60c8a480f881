# System libraries. Debian's JUCE carries none of its bundled codecs, so every
# library JUCE or the engine uses is found here and linked explicitly.
find_package(JUCE CONFIG REQUIRED)
find_package(PkgConfig REQUIRED)
find_package(nlohmann_json 3 REQUIRED)
find_package(Threads REQUIRED)

pkg_check_modules(ORVIA_SYSTEM_LIBS REQUIRED IMPORTED_TARGET
    flac vorbis vorbisenc vorbisfile ogg sndfile libmpg123 libpng libjpeg zlib libcurl fftw3f fftw3 soxr
    alsa freetype2 fontconfig pugixml)

# Debian installs the VST2 interface (fst) under pluginterfaces/vst2.x.
# plugin/vst2-interface wraps them: see the note in its aeffect.h.
set(ORVIA_VST2_INTERFACE_DIR "${PROJECT_SOURCE_DIR}/plugin/vst2-interface" CACHE PATH "Folder holding pluginterfaces/vst2.x")
juce_set_vst2_sdk_path("${ORVIA_VST2_INTERFACE_DIR}")
