# The carrier's built-in samples and wavetables: synthesised at build time by
# our own generator, which also writes the source that assembles them into the
# shared-code target as read-only data and lists them for the engine. The list
# of files is the generator's alone.

set(ORVIA_CONTENT_DIR "${CMAKE_BINARY_DIR}/content")
set(ORVIA_CONTENT_EMBED "${CMAKE_BINARY_DIR}/content-embed/OrviaEmbeddedContent.cpp")

# A host tool: plain C++ without JUCE, always optimised and never sanitised so
# that it takes a second or two in any build type.
add_executable(orvia_content_generator
    "${PROJECT_SOURCE_DIR}/tools/content/OrviaContentGenerator.cpp")
target_include_directories(orvia_content_generator PRIVATE "${PROJECT_SOURCE_DIR}/source")
target_compile_options(orvia_content_generator PRIVATE ${ORVIA_WARNING_FLAGS} -O2 -fno-sanitize=all)
target_link_options(orvia_content_generator PRIVATE -fno-sanitize=all)
target_link_libraries(orvia_content_generator PRIVATE Threads::Threads)

# The content files are written before the source, so the source's time stamp
# stands for them all (.incbin is invisible to the compiler's dependency scan).
add_custom_command(
    OUTPUT "${ORVIA_CONTENT_EMBED}"
    COMMAND orvia_content_generator "${ORVIA_CONTENT_DIR}" "${ORVIA_CONTENT_EMBED}"
    DEPENDS orvia_content_generator
    COMMENT "Synthesising the carrier content"
    VERBATIM)
add_custom_target(OrviaContentFiles DEPENDS "${ORVIA_CONTENT_EMBED}")

target_sources(Orvia PRIVATE "${ORVIA_CONTENT_EMBED}")
set_source_files_properties("${ORVIA_CONTENT_EMBED}" TARGET_DIRECTORY Orvia
    PROPERTIES GENERATED TRUE SKIP_PRECOMPILE_HEADERS ON)
add_dependencies(Orvia OrviaContentFiles)
